// The hall on the real draw window, offscreen at 1920x1080 (60 Hz), rolling a step every 10 ms: for 3 000 and
// 10 000 photo candidates (realistic 640x853 JPEGs in the event's TempPhoto, as the import leaves them) it
// prints the frames a second, the paint time, the gaps between frames, the peak memory and the processor
// time while rolling; the processor time while armed and at rest; and the time from opening the window to the
// first frame of the hall. The modern layout, rolling the same event in the same run, is the baseline. Each
// run is a process of its own, so the peak memory is its own.
//
//   hall_bench [seconds]      (default: 8 seconds of rolling and 4 at rest per run)
//   hall_bench shots <folder> writes the hall's screenshots on the demo event (400 people): armed, rolling,
//                             stops of 1, 3 and 6 photos and of ten text lines, at 1024x768, 1366x768,
//                             1920x1080 and 3840x2160, as <screen>-hall-<shot>.png

#include <unistd.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_kit.h"
#include "demo/demo_event.h"
#include "draw/draw_session.h"
#include "platform/messages.h"
#include "screen/draw_window.h"
#include "screen/hall_stage.h"
#include "store/connection.h"
#include "store/event_database.h"
#include "store/event_settings.h"
#include "store/program_values.h"
#include "store/query.h"
#include "store/settings.h"

namespace {

using bench::peakMemoryMb;
using bench::percentile;
using bench::processCpuSeconds;
using bench::resetPeakMemory;

constexpr int kDistinctPhotos = 240;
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

void makeEvent(const QString& folder, int candidates, int layout) {
    const QString photos = folder + QStringLiteral("TempPhoto/");
    QDir().mkpath(photos);
    QRandomGenerator random(2025);
    QStringList distinct;
    for (int i = 0; i < kDistinctPhotos; ++i) {
        distinct.append(photos + QStringLiteral("source%1.jpg").arg(i));
        bench::portrait(random).save(distinct.last(), "JPEG", 85);
    }
    store::EventDatabase data;
    data.connection.setConnectionString(store::eventConnectionString(folder));
    store::Query query(&data.connection);
    store::Transaction transaction(data.connection);
    for (int i = 0; i < candidates; ++i) {
        const QString name = QStringLiteral("员工%1").arg(i);
        const QString file = photos + name + QStringLiteral("_0000abcd.jpg");
        if (::link(QFile::encodeName(distinct.at(i % kDistinctPhotos)).constData(),
                   QFile::encodeName(file).constData()) != 0) {
            QFile::copy(distinct.at(i % kDistinctPhotos), file);
        }
        query.setStatement(
            store::Statement(QStringLiteral("insert into photo(xm,filename) values(?,?)"), {name, file}));
        query.exec();
    }
    query.setStatement(store::Statement(QStringLiteral("insert into jxmc(name,amount) values('一等奖',0)")));
    query.exec();
    transaction.commit();
    QImage background(1920, 1080, QImage::Format_RGB32);
    background.fill(QColor(150, 20, 25));
    background.save(folder + QStringLiteral("bg.jpg"), "JPEG", 90);
    store::ProgramValues values;
    values.appPath = folder;
    QFile ini(values.settingsPath());
    if (ini.open(QIODevice::WriteOnly)) {
        ini.write("[prize]\nmode=0\nPhotoNumber=6\nShowWinner=0\nStageLayout=" + QByteArray::number(layout) + "\n");
    }
}

void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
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
    makeEvent(folder, candidates, layout);
    const QByteArray label = layout == 2 ? "hall" : "modern";

    store::ProgramValues values;
    values.appPath = folder;
    store::EventDatabase data;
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
    // At rest once the thumbnails are in (made this first time) and the arming's turn is over.
    if (hall) {
        while (hall->loadingFaces() && opening.elapsed() < 600000) {
            wait(50);
        }
        std::printf("hall N=%d thumbnails made and shown ms: %.0f\n", candidates,
                    static_cast<double>(opening.nsecsElapsed()) / 1e6);
    }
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

// One shot on a fresh copy of the demo event: armed, mid-roll, or after the stop of count winners.
void shoot(const QString& base, const QString& out, const QString& name, int mode, int count, int level, bool stop,
           bool rearm = false) {
    QTemporaryDir copy;
    std::filesystem::copy(QFile::encodeName(base).constData(), QFile::encodeName(copy.path()).constData(),
                          std::filesystem::copy_options::recursive);
    store::ProgramValues values;
    values.appPath = store::withTrailingSeparator(copy.path());
    platform::MessageDesk desk;
    store::EventSettings settings(values.appPath, desk);
    settings.write(store::setting::stageLayout, QStringLiteral("2"));
    settings.write(store::setting::drawMode, QString::number(mode));
    store::EventDatabase data;
    screen::DrawWindow window(values, data, settings);
    window.showFullScreen();
    wait(600);
    draw::DrawSession& session = bench::part<draw::DrawSession>(window, QStringLiteral("drawSession"));
    bench::part<QComboBox>(window, QStringLiteral("levelBox")).setCurrentIndex(level);
    bench::part<QSpinBox>(window, QStringLiteral("perDrawBox")).setValue(std::max(1, count));
    session.photos.seedPicks(2027);
    session.cycle.handleKey(draw::DrawKey::Next);
    wait(2500);  // the turn of the arming, and the thumbnails
    if (count > 0) {
        session.cycle.handleKey(draw::DrawKey::StartStop);
        wait(900);
        if (stop) {
            session.cycle.handleKey(draw::DrawKey::StartStop);
            wait(3800);  // the flight, then the reveal comes in and settles
        }
        if (rearm) {
            session.cycle.handleKey(draw::DrawKey::Next);  // the next round: the winners' row under the sphere
            wait(2000);
        }
    }
    window.grab().save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
    window.close();
}

int runShots(const QString& out, const QString& label, int argc, char* argv[]) {
    QApplication app(argc, argv);
    platform::Messages::setAutomatic(true);
    platform::setMediaPlayerFactory([] { return std::make_unique<bench::SilentPlayer>(); });
    QTemporaryDir base;
    demo::DemoEventOptions options;
    options.photos = 400;
    options.assetFolder = QCoreApplication::applicationDirPath();
    const QString problem = demo::makeDemoEvent(base.path(), options);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "hall_bench: %s\n", problem.toLocal8Bit().constData());
        return 1;
    }
    const QString stage = label + QStringLiteral("-hall-");
    shoot(base.path(), out, stage + QStringLiteral("armed"), 0, 0, 2, false);
    shoot(base.path(), out, stage + QStringLiteral("rolling6"), 0, 6, 2, false);
    shoot(base.path(), out, stage + QStringLiteral("stop1"), 0, 1, 0, true);
    shoot(base.path(), out, stage + QStringLiteral("stop3"), 0, 3, 1, true);
    shoot(base.path(), out, stage + QStringLiteral("stop6"), 0, 6, 2, true);
    shoot(base.path(), out, stage + QStringLiteral("next-round"), 0, 3, 2, true, true);
    shoot(base.path(), out, stage + QStringLiteral("text10"), 1, 10, 2, true);
    std::printf("%s done\n", label.toUtf8().constData());
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc >= 5 && std::string(argv[1]) == "child") {
        return runChild(std::atoi(argv[2]), std::atoi(argv[3]), std::max(1, std::atoi(argv[4])));
    }
    if (argc >= 4 && std::string(argv[1]) == "shot") {
        return runShots(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[2]), argc, argv);
    }
    if (argc >= 3 && std::string(argv[1]) == "shots") {
        const QString out = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
        QDir().mkpath(out);
        const std::string fonts =
            "FONTCONFIG_FILE=" + QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath().toStdString() +
            "/lumora-fonts.conf";
        for (const auto& [w, h] : {std::pair{1024, 768}, {1366, 768}, {1920, 1080}, {3840, 2160}}) {
            const std::string label = std::to_string(w) + "x" + std::to_string(h);
            bench::runOnScreen(w, h, {fonts}, {argv[0], "shot", label, out.toStdString()});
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
