// The photo roll on a 4K screen as the audience sees it: the real draw window, six photos on the classic stage
// and on the modern one, a roll step every 10 ms, shown through a 60 Hz frame clock of the benchmark's own. Each mode
// runs in a child process of its own, because the toolkit's scale factor is fixed when the application starts:
//
//   3840x2160 at QT_SCALE_FACTOR 1 and 2 (photos decoded at device pixels), and as the baseline of the same
//   run 1920x1080 at factor 1 (the screen the program was tuned on); each on both stages (the modern
//   stage's lines say "modern").
//
// The window paints as it does in the program (on its update requests, as the roll changes the tiles). The
// frame clock ticks on the 60 Hz grid, as a display's vertical sync, and presents what was painted last; a
// tick that finds no new paint since the one before shows the old frame again. It prints per mode:
//   frames/s          new frames presented per second (60 at most)
//   stale tiles %     tiles that show at a frame the same picture as at the frame before, though the roll
//                     (a step every 10 ms) changed them in between
//   frame gap p99 ms  the 99th percentile of the time between two presented frames
//   paint mean/p99 ms the time the window takes to paint a frame (the clock's tick waits for a paint under way)
//   peak MB           the process's peak resident memory
//   cpu % of a core   the process's processor time over the wall time of the roll
//
//   roll_4k_bench [seconds]      (default 10; run it pinned: taskset -c 0,1 roll_4k_bench)

#include <sys/resource.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "bench_kit.h"
#include "draw/draw_session.h"
#include "platform/media_player.h"
#include "platform/messages.h"
#include "screen/draw_window.h"
#include "screen/stage.h"
#include "screen/stage_picture.h"
#include "store/connection.h"
#include "store/event_database.h"
#include "store/event_settings.h"
#include "store/program_values.h"
#include "store/query.h"
#include "store/settings.h"
#include "store/statements.h"

namespace {

using bench::peakMemoryMb;
using bench::percentile;
using bench::portrait;
using bench::SilentPlayer;

constexpr int kDistinctPhotos = 120;
constexpr int kCandidates = 3000;
constexpr int kTiles = 6;
constexpr int kRollIntervalMs = 10;
constexpr double kFrameMs = 1000.0 / 60.0;

void makeEvent(const QString& folder, bool modern, store::ProgramValues& values, store::EventDatabase& data) {
    values.appPath = store::withTrailingSeparator(folder);
    const QString photos = values.appPath + QStringLiteral("photos/");
    QDir().mkpath(photos);
    QRandomGenerator random(2160);
    QStringList distinct;
    for (int i = 0; i < kDistinctPhotos; ++i) {
        distinct.append(photos + QStringLiteral("source%1.jpg").arg(i));
        portrait(random).save(distinct.last(), "JPEG", 85);
    }
    data.connection.setConnectionString(store::eventConnectionString(values.appPath));
    store::Query query(&data.connection);
    store::Transaction transaction(data.connection);
    for (int i = 0; i < kCandidates; ++i) {
        // A file of its own per candidate (a hard link), so no two share a cache entry.
        const QString file = photos + QStringLiteral("员工%1.jpg").arg(i);
        if (::link(QFile::encodeName(distinct.at(i % kDistinctPhotos)).constData(),
                   QFile::encodeName(file).constData()) != 0) {
            QFile::copy(distinct.at(i % kDistinctPhotos), file);
        }
        query.setStatement(store::Statement(QStringLiteral("insert into photo(xm,filename) values(?,?)"),
                                            {QStringLiteral("员工%1").arg(i), file}));
        query.exec();
    }
    query.setStatement(store::Statement(QStringLiteral("insert into jxmc(name,amount) values('一等奖',0)")));
    query.exec();
    transaction.commit();
    QImage background(1920, 1080, QImage::Format_RGB32);
    QPainter p(&background);
    QLinearGradient fill(0, 0, 1920, 1080);
    fill.setColorAt(0, QColor(200, 30, 30));
    fill.setColorAt(1, QColor(80, 0, 10));
    p.fillRect(background.rect(), fill);
    p.end();
    background.save(values.appPath + QStringLiteral("bg.jpg"), "JPEG", 90);
    QFile ini(values.settingsPath());
    if (ini.open(QIODevice::WriteOnly)) {
        ini.write(QByteArray("[prize]\nmode=0\nPhotoNumber=6\nShowWinner=0\nPhotoFullScreen=0\nStageLayout=") +
                  (modern ? "1" : "0") + "\n");
    }
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Notes what each finished paint of the window left on screen: the pictures in the stage's places (the classic
// tiles or the modern cards).
class PaintWatchingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        QElapsedTimer paint;
        paint.start();
        const bool result = QApplication::notify(receiver, event);
        if (event->type() == QEvent::UpdateRequest && watched && receiver == watched) {
            paintMs.append(static_cast<double>(paint.nsecsElapsed()) / 1e6);
            ++paints;
            for (int i = 0; i < kTiles; ++i) {
                painted.at(static_cast<std::size_t>(i)) = stage->layout().photo(i).cacheKey();
            }
        }
        return result;
    }
    screen::DrawWindow* watched = nullptr;
    const screen::Stage* stage = nullptr;
    qint64 paints = 0;
    QList<double> paintMs;
    std::vector<qint64> painted = std::vector<qint64>(kTiles, 0);
};

struct Frames {
    QList<double> gapsMs;
    qint64 tileFrames = 0;
    qint64 staleTiles = 0;
    int frames = 0;
};

// The 60 Hz clock: each tick presents the last paint, if there was a new one, and compares its tiles with the
// frame before.
Frames runFrameClock(PaintWatchingApplication& app, int seconds) {
    Frames result;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> shown(kTiles, 0);
    double lastPresent = -1;
    qint64 paintsSeen = app.paints;
    qint64 tick = 0;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QEventLoop loop;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (app.paints != paintsSeen) {
            paintsSeen = app.paints;
            if (lastPresent >= 0) {
                result.gapsMs.push_back(now - lastPresent);
                for (std::size_t i = 0; i < shown.size(); ++i) {
                    result.staleTiles += app.painted.at(i) == shown.at(i) ? 1 : 0;
                    ++result.tileFrames;
                }
            }
            shown = app.painted;
            lastPresent = now;
            ++result.frames;
        }
        if (now >= seconds * 1000.0) {
            loop.quit();
            return;
        }
        // The next grid point still ahead: a late frame waits for the following one, as at vertical sync.
        tick = std::max(tick + 1, static_cast<qint64>(std::floor(now / kFrameMs)) + 1);
        timer.start(std::max(0, static_cast<int>(std::lround(static_cast<double>(tick) * kFrameMs - now))));
    });
    timer.start(0);
    loop.exec();
    return result;
}

int runMode(const QString& label, int seconds, int argc, char* argv[]) {
    PaintWatchingApplication app(argc, argv);
    platform::Messages::setAutomatic(true);
    platform::setMediaPlayerFactory([] { return std::make_unique<SilentPlayer>(); });
    QTemporaryDir folder;
    store::ProgramValues values;
    store::EventDatabase data;
    makeEvent(folder.path(), label.endsWith(QStringLiteral("modern")), values, data);
    platform::MessageDesk desk;
    store::EventSettings settings(values.appPath, desk);
    screen::DrawWindow window(values, data, settings);
    window.setGeometry(window.screen()->geometry());
    window.show();
    QCoreApplication::processEvents();

    draw::DrawSession& session = bench::part<draw::DrawSession>(window, QStringLiteral("drawSession"));
    const auto& stage = bench::part<screen::Stage>(window, QStringLiteral("stage"));
    bench::part<QSlider>(window, QStringLiteral("speedSlider")).setValue(kRollIntervalMs);
    session.cycle.handleKey(draw::DrawKey::Next);
    session.cycle.handleKey(draw::DrawKey::StartStop);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    app.watched = &window;
    app.stage = &stage;
    const Frames frames = runFrameClock(app, seconds);
    const double wallSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    session.cycle.halt();

    // A place: the classic tile with its frame, or the modern card's photo box.
    const auto* tile = window.findChild<const screen::StagePicture*>(QStringLiteral("tile1"));
    const QSize place = tile ? tile->size() : stage.layout().photoSize(0);
    const QSize device = session.photos.cache().tileSize();
    const QByteArray name = label.toUtf8();
    std::printf("photo-roll %s tile px: %dx%d device px: %dx%d\n", name.constData(), place.width(), place.height(),
                device.width(), device.height());
    std::printf("photo-roll %s frames/s: %.1f\n", name.constData(), frames.frames / wallSeconds);
    std::printf("photo-roll %s stale tiles %%: %.2f\n", name.constData(),
                frames.tileFrames ? 100.0 * static_cast<double>(frames.staleTiles) / frames.tileFrames : 0.0);
    std::printf("photo-roll %s frame gap p99 ms: %.1f\n", name.constData(), percentile(frames.gapsMs, 0.99));
    const double paintMean = app.paintMs.isEmpty() ? 0.0
                                                   : std::accumulate(app.paintMs.begin(), app.paintMs.end(), 0.0) /
                                                         static_cast<double>(app.paintMs.size());
    std::printf("photo-roll %s paint mean ms: %.1f p99 ms: %.1f\n", name.constData(), paintMean,
                percentile(app.paintMs, 0.99));
    std::printf("photo-roll %s peak MB: %.0f\n", name.constData(), peakMemoryMb());
    std::printf("photo-roll %s cpu %% of a core: %.0f\n", name.constData(), 100.0 * cpu / wallSeconds);
    std::fflush(stdout);
    return 0;
}

// One mode in a fresh process on an offscreen screen of its size, at its scale factor.
void spawnMode(const char* self, int width, int height, int factor, bool modern, int seconds) {
    const std::string label = (height >= 2160 ? std::string("4k") : std::to_string(height) + "p") + " dpr" +
                              std::to_string(factor) + (modern ? " modern" : "");
    bench::runOnScreen(width, height, {"QT_SCALE_FACTOR=" + std::to_string(factor)},
                       {self, "--mode=" + label, std::to_string(seconds)});
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strncmp(argv[1], "--mode=", 7) == 0) {
        const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
        return runMode(QString::fromUtf8(argv[1] + 7), seconds, argc, argv);
    }
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    for (const bool modern : {false, true}) {
        spawnMode(argv[0], 1920, 1080, 1, modern, seconds);  // the baseline: the screen the program was tuned on
        spawnMode(argv[0], 3840, 2160, 1, modern, seconds);
        spawnMode(argv[0], 3840, 2160, 2, modern, seconds);
    }
    return 0;
}
