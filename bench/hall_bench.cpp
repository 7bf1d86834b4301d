// The hall on the real draw window, offscreen at 1920x1080 (60 Hz), rolling a step every 10 ms: for 3 000 and
// 10 000 photo candidates (realistic 640x853 JPEGs in the event's TempPhoto, as the import leaves them) it
// prints the frames a second, the paint time, the gaps between frames, the peak memory and the processor
// time while rolling; the processor time while armed and at rest; and the time from opening the window to the
// first frame of the hall. The modern layout, rolling the same event in the same run, is the baseline. Each
// run is a process of its own, so the peak memory is its own.
//
//   hall_bench [seconds]      (default: 8 seconds of rolling and 4 at rest per run)
//   hall_bench shots <folder> [WxH [shot]]
//                             writes the hall's screenshots on the demo event (400 people) into <folder>/<screen>/
//                             at 1024x768, 1366x768, 1920x1080 and 3840x2160: armed, rolling, the grand prize
//                             with its picture (celebrating and calm), stops of 3 and 6 photos, the next
//                             round's row, ten text lines, landscape and square photos, and the wall (40 people)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench_kit.h"
#include "draw/draw_session.h"
#include "photo_event_kit.h"
#include "platform/messages.h"
#include "screen/draw_window.h"
#include "screen/hall_stage.h"
#include "shot_kit.h"
#include "store/connection.h"
#include "store/event_database.h"
#include "store/event_settings.h"
#include "store/program_values.h"
#include "store/settings.h"
#include "widgets/control_scale.h"

namespace {

using bench::peakMemoryMb;
using bench::percentile;
using bench::processCpuSeconds;
using bench::resetPeakMemory;
using bench::Shape;
using bench::Shot;

constexpr int kIntervalMs = 10;

// Times every paint of the window (one UpdateRequest paints all that changed) and when it happened.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::UpdateRequest || receiver != window) {
            return QApplication::notify(receiver, event);
        }
        QElapsedTimer paint;
        paint.start();
        const bool result = QApplication::notify(receiver, event);
        if (recording) {
            paintsMs.append(static_cast<double>(paint.nsecsElapsed()) / 1e6);
            const qint64 now = clock.nsecsElapsed();
            if (lastPaintNs >= 0) {
                gapsMs.append(static_cast<double>(now - lastPaintNs) / 1e6);
            }
            lastPaintNs = now;
        }
        if (firstFrame) {
            firstFrame();
        }
        return result;
    }
    void record() {
        paintsMs.clear();
        gapsMs.clear();
        lastPaintNs = -1;
        clock.start();
        recording = true;
    }
    QPointer<QWidget> window;
    bool recording = false;
    QElapsedTimer clock;
    qint64 lastPaintNs = -1;
    QList<double> paintsMs;
    QList<double> gapsMs;
    std::function<void()> firstFrame;
};

void makeEvent(store::EventDatabase& data, const QString& folder, int candidates, int layout) {
    data.connection.setConnectionString(store::eventConnectionString(folder));
    bench::makePhotoEvent(data.connection, folder, QStringLiteral("TempPhoto/"), candidates, 2025,
                          QStringLiteral("_0000abcd.jpg"),
                          "mode=0\nPhotoNumber=6\nShowWinner=0\nStageLayout=" + QByteArray::number(layout) + "\n");
}

void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// At rest once the hall's thumbnails are in and the modern stage's roll copies made (both this first time,
// then kept beside the photos) and the arming's turn is over.
void waitForCopies(const screen::DrawWindow& window, const screen::HallStage* hall, const QElapsedTimer& opening,
                   int candidates) {
    if (hall) {
        while (hall->loadingFaces() && opening.elapsed() < 600000) {
            wait(50);
        }
        std::printf("hall N=%d thumbnails made and shown ms: %.0f\n", candidates,
                    static_cast<double>(opening.nsecsElapsed()) / 1e6);
    }
    const draw::PhotoCache& cache =
        bench::part<draw::DrawSession>(window, QStringLiteral("drawSession")).photos.cache();
    while (cache.makingRollCopies() && opening.elapsed() < 600000) {
        wait(50);
    }
}

// One window on one event: open, arm, rest, roll; prints its lines under label.
int runChild(int candidates, int layout, int seconds) {
    int argc = 1;
    char name[] = "hall_bench";
    char* argv[] = {name, nullptr};
    TimedApplication app(argc, argv);
    platform::Messages::setAutomatic(true);
    platform::setMediaPlayerFactory([] { return std::make_unique<bench::SilentPlayer>(); });
    QTemporaryDir dir;
    const QString folder = store::withTrailingSeparator(dir.path());
    store::EventDatabase data;
    makeEvent(data, folder, candidates, layout);
    const QByteArray label = layout == 2 ? "hall" : "modern";

    store::ProgramValues values;
    values.appPath = folder;
    platform::MessageDesk desk;
    store::EventSettings settings(folder, desk);
    QElapsedTimer opening;
    opening.start();
    auto* window = new screen::DrawWindow(values, data, settings);
    app.window = window;
    window->show();
    draw::DrawCycle& cycle = bench::part<draw::DrawSession>(*window, QStringLiteral("drawSession")).cycle;
    bench::part<QSlider>(*window, QStringLiteral("speedSlider")).setValue(kIntervalMs);
    double startMs = -1;
    auto* hall = window->findChild<screen::HallStage*>(QStringLiteral("hallStage"));
    app.firstFrame = [&] {
        if (startMs < 0 && (!hall || hall->cardsOnSphere() > 0)) {
            startMs = static_cast<double>(opening.nsecsElapsed()) / 1e6;
        }
    };
    cycle.handleKey(draw::DrawKey::Next);
    while (startMs < 0 && opening.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    app.firstFrame = nullptr;
    if (layout == 2) {
        std::printf("hall start N=%d ms: %.0f\n", candidates, startMs);
    }
    waitForCopies(*window, hall, opening, candidates);
    wait(1500);
    if (layout == 2) {
        const double restCpu = processCpuSeconds();
        QElapsedTimer rest;
        rest.start();
        wait(4000);
        std::printf("hall idle cpu %% of a core: %.1f\n",
                    100 * (processCpuSeconds() - restCpu) / (static_cast<double>(rest.nsecsElapsed()) / 1e9));
    }

    resetPeakMemory();
    const double cpu = processCpuSeconds();
    app.record();
    cycle.handleKey(draw::DrawKey::StartStop);
    wait(seconds * 1000);
    const double wall = static_cast<double>(app.clock.nsecsElapsed()) / 1e9;
    const double cpuPercent = 100 * (processCpuSeconds() - cpu) / wall;
    app.recording = false;
    cycle.handleKey(draw::DrawKey::StartStop);
    std::printf("%s N=%d frames/s: %.1f\n", label.constData(), candidates, app.paintsMs.size() / wall);
    std::printf("%s N=%d paint median ms: %.2f\n", label.constData(), candidates, percentile(app.paintsMs, 0.5));
    std::printf("%s N=%d frame gap p99 ms: %.1f\n", label.constData(), candidates, percentile(app.gapsMs, 0.99));
    std::printf("%s N=%d peak MB: %.0f\n", label.constData(), candidates, peakMemoryMb());
    std::printf("%s N=%d cpu %% of a core: %.0f\n", label.constData(), candidates, cpuPercent);
    std::fflush(stdout);
    delete window;
    return 0;
}

// The hall's shots on the demo event (400 people, the faces found as the import finds them).
int runShots(const QString& out, const QString& label, const QString& only, int argc, char* argv[]) {
    widgets::scaleControlsForLargeScreens(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir base;
    if (!bench::prepareShots(base.path(), "hall_bench", 400)) {
        return 1;
    }
    bench::findFaces(store::withTrailingSeparator(base.path()), Shape::Portrait);
    const QString at = label + QStringLiteral("-hall-");
    const auto shot = [&at](const char* name, int mode, int count, int level) {
        Shot made{at + QLatin1String(name), 2, mode, count, level};
        made.armMs = 2500;  // the arming's turn, and the thumbnails
        return made;
    };
    Shot rolling = shot("rolling6", 0, 6, 2);
    rolling.stop = false;
    Shot grand = shot("grand1", 0, 1, 0);
    grand.settleMs = 1300;  // the celebration
    Shot calm = shot("grand1-calm", 0, 1, 0);
    calm.settleMs = 6000;  // the flight, the celebration, then the calm card
    Shot nextRound = shot("next-round", 0, 3, 2);
    nextRound.rearm = true;
    Shot landscape = shot("landscape3", 0, 3, 2);
    landscape.shape = Shape::Landscape;
    Shot square = shot("square3", 0, 3, 2);
    square.shape = Shape::Square;
    Shot wall = shot("wall-rolling", 0, 3, 2);
    wall.keep = 40;
    wall.stop = false;
    Shot wallStop = shot("wall-stop3", 0, 3, 2);
    wallStop.keep = 40;
    for (const Shot& one :
         {shot("armed", 0, 0, 2), rolling, grand, calm, shot("stop3", 0, 3, 1), shot("stop6", 0, 6, 2), nextRound,
          shot("text10", 1, 10, 2), landscape, square, wall, wallStop}) {
        if (only.isEmpty() || one.name.endsWith(only)) {
            bench::shoot(base.path(), out, one);
        }
    }
    std::printf("%s done\n", label.toUtf8().constData());
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc >= 5 && std::string(argv[1]) == "child") {
        return runChild(std::atoi(argv[2]), std::atoi(argv[3]), std::max(1, std::atoi(argv[4])));
    }
    if (argc > 2 && std::strncmp(argv[1], "--screen=", 9) == 0) {
        const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
        return runShots(QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[1] + 9), only, argc, argv);
    }
    if (argc >= 3 && std::string(argv[1]) == "shots") {
        QCoreApplication app(argc, argv);
        const QString out = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
        const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();  // one screen, as "1920x1080"
        for (const auto& [w, h] : {std::pair{1024, 768}, {1366, 768}, {1920, 1080}, {3840, 2160}}) {
            if (!only.isEmpty() && only != QStringLiteral("%1x%2").arg(w).arg(h)) {
                continue;
            }
            const QString folder = out + QStringLiteral("/%1x%2").arg(w).arg(h);
            QDir().mkpath(folder);
            bench::spawnShotScreen("hall_bench", folder.toStdString(), w, h, 0, argc > 4 ? argv[4] : "");
        }
        return 0;
    }
    const std::string seconds = argc > 1 ? argv[1] : "8";
    for (const char* candidates : {"3000", "10000"}) {
        for (const char* layout : {"2", "1"}) {
            std::fflush(stdout);
            bench::runOnScreen(1920, 1080, {}, {argv[0], "child", candidates, layout, seconds});
        }
    }
    return 0;
}
