// Times the photo roll as the audience sees it: six tiles on a 1920x1080 screen, a roll step every 10 ms,
// for a given time, on an event of N photo candidates whose files are realistic 640x853 JPEGs of 60-120 KB.
// "Ours" is the program's own roll path (the draw window with its sampler, photo cache, frame clock and
// tiles); the baseline is the straightforward way measured in the same run on the same window: a
// random-order query per step and a full synchronous decode of every photo shown.
//
// Frames: the offscreen screen runs at 60 Hz and the window paints whenever its frame clock puts a new set
// on the tiles. Every paint is checked as the audience would: a frame is a paint that shows a set not shown
// before, and a painted tile is stale when its photo is not that of the candidate the set last handed to the
// window names for it.
//
//   roll_bench [N] [seconds]      (defaults: 10000 candidates, 10 seconds each)

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numeric>

#include "bench_kit.h"
#include "draw/draw_session.h"
#include "draw/photo_cache.h"
#include "draw/photo_roll.h"
#include "photo_event_kit.h"
#include "platform/media_player.h"
#include "platform/messages.h"
#include "screen/draw_window.h"
#include "screen/stage_picture.h"
#include "store/connection.h"
#include "store/event_database.h"
#include "store/event_settings.h"
#include "store/program_values.h"
#include "store/query.h"
#include "store/query_runner.h"
#include "store/settings.h"
#include "store/statements.h"

namespace {

using bench::peakMemoryMb;
using bench::percentile;
using bench::portrait;
using bench::resetPeakMemory;
using bench::SilentPlayer;

using bench::kDistinctPhotos;
constexpr int kTiles = 6;
constexpr int kIntervalMs = 10;

// What the audience saw: each paint of the window, checked tile by tile against the names of the set last
// handed to the window.
struct Frames {
    QString photos;  // the event's photo folder; a candidate's file is <photos><name>.jpg
    QList<const screen::StagePicture*> tiles;
    std::function<QStringList()> onScreen;
    QElapsedTimer clock;
    QStringList lastSet;
    qint64 lastNewSetNs = -1;
    QList<double> gapsMs;
    qint64 newSets = 0;
    qint64 tilesPainted = 0;
    qint64 staleTiles = 0;

    void painted() {
        const QStringList names = onScreen();
        if (names.isEmpty()) {
            return;
        }
        for (qsizetype i = 0; i < names.size() && i < tiles.size(); ++i) {
            ++tilesPainted;
            const QString expected = photos + names.at(i) + QStringLiteral(".jpg");
            staleTiles += tiles.at(i)->picture().text(draw::PhotoCache::kSourceKey) != expected ? 1 : 0;
        }
        if (names != lastSet) {
            lastSet = names;
            ++newSets;
            const qint64 now = clock.nsecsElapsed();
            if (lastNewSetNs >= 0) {
                gapsMs.append(static_cast<double>(now - lastNewSetNs) / 1e6);
            }
            lastNewSetNs = now;
        }
    }
};

// Counts the time the window spends painting (one UpdateRequest paints everything that changed) and checks
// what each paint showed.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::UpdateRequest) {
            return QApplication::notify(receiver, event);
        }
        QElapsedTimer clock;
        clock.start();
        const bool result = QApplication::notify(receiver, event);
        paintNs += clock.nsecsElapsed();
        ++paints;
        if (frames && window && receiver == window) {
            frames->painted();
        }
        return result;
    }
    qint64 paintNs = 0;
    qint64 paints = 0;
    Frames* frames = nullptr;
    QPointer<screen::DrawWindow> window;
};

struct Event {
    QTemporaryDir dir;
    store::ProgramValues values;
    store::EventDatabase data;
    qint64 bytes = 0;
    QStringList distinct;
};

void makeEvent(Event& event, int candidates) {
    event.values.appPath = store::withTrailingSeparator(event.dir.path());
    event.data.connection.setConnectionString(store::eventConnectionString(event.values.appPath));
    const bench::PhotoEvent made =
        bench::makePhotoEvent(event.data.connection, event.values.appPath, QStringLiteral("photos/"), candidates, 2024,
                              QStringLiteral(".jpg"), "mode=0\nPhotoNumber=6\nShowWinner=0\nPhotoFullScreen=0\n");
    event.distinct = made.distinct;
    event.bytes = made.bytes;
}

struct Run {
    QList<double> stepsMs;
    double seconds = 0;
    double cpuSeconds = 0;
    double stepsPerSecond() const { return seconds > 0 ? static_cast<double>(stepsMs.size()) / seconds : 0; }
};

// The program's roll: arm, start, let the pacer run, stop at the end.
Run runOurs(screen::DrawWindow& window, int seconds, int intervalMs = kIntervalMs) {
    Run run;
    draw::DrawCycle& cycle = bench::part<draw::DrawSession>(window, QStringLiteral("drawSession")).cycle;
    QObject::connect(&cycle, &draw::DrawCycle::rollStepDone, &window,
                     [&run](qint64 ns) { run.stepsMs.append(static_cast<double>(ns) / 1e6); });
    bench::part<QSlider>(window, QStringLiteral("speedSlider")).setValue(intervalMs);
    cycle.handleKey(draw::DrawKey::Next);
    cycle.handleKey(draw::DrawKey::StartStop);
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = bench::processCpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    run.cpuSeconds = bench::processCpuSeconds() - cpuBefore;
    cycle.handleKey(draw::DrawKey::StartStop);  // the stop: the next run arms afresh
    QObject::disconnect(&cycle, &draw::DrawCycle::rollStepDone, &window, nullptr);
    return run;
}

// The straightforward roll on the same window: the random-order query per step, then every photo decoded
// in full from its file and handed to the window as the step's set; the tiles scale them when painting.
Run runNaive(screen::DrawWindow& window, store::Connection& connection, int seconds, QStringList* shown) {
    Run run;
    store::Query query(&connection);
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(kIntervalMs);
    QObject::connect(&timer, &QTimer::timeout, &window, [&] {
        QElapsedTimer step;
        step.start();
        if (store::openSql(store::statements::pickRandomPhotos(kTiles), query)) {
            draw::PhotoSet set;
            QList<QImage> images;
            for (const QVariantList& row : query.rows()) {
                const QString file = row.at(1).toString();
                if (QFileInfo(file).isFile()) {
                    set.ids.append(row.at(0).toLongLong());
                    set.names.append(row.at(2).toString());
                    set.files.append(file);
                    images.append(QImage(file));
                    images.last().setText(draw::PhotoCache::kSourceKey, file);
                }
            }
            *shown = set.names;
            window.showPhotoSet(set, images);
            query.close();
        }
        run.stepsMs.append(static_cast<double>(step.nsecsElapsed()) / 1e6);
        timer.start();
    });
    QElapsedTimer clock;
    clock.start();
    timer.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    timer.stop();
    run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    return run;
}

// The two ways of decoding at tile size, on the same files.
void compareDecoders(const QStringList& files, const QSize& tile) {
    const int rounds = 3;
    QElapsedTimer clock;
    clock.start();
    for (int r = 0; r < rounds; ++r) {
        for (const QString& file : files) {
            draw::PhotoCache::decode(file, tile, false);
        }
    }
    const double turbo = static_cast<double>(clock.nsecsElapsed()) / 1e6 / (rounds * files.size());
    clock.restart();
    for (int r = 0; r < rounds; ++r) {
        for (const QString& file : files) {
            draw::PhotoCache::decode(file, tile, false, draw::PhotoCache::Quality::Rolling);
        }
    }
    const double rolling = static_cast<double>(clock.nsecsElapsed()) / 1e6 / (rounds * files.size());
    clock.restart();
    for (int r = 0; r < rounds; ++r) {
        for (const QString& file : files) {
            QImageReader reader(file);
            reader.setScaledSize(draw::PhotoCache::shownSize(reader.size(), tile, false));
            reader.read();
        }
    }
    const double qt = static_cast<double>(clock.nsecsElapsed()) / 1e6 / (rounds * files.size());
    std::printf("decode full-quality ms: %.2f\n", turbo);
    std::printf("decode rolling-quality ms: %.2f\n", rolling);
    std::printf("decode qimagereader-scaled ms: %.2f\n", qt);
}

QString offscreenScreen(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(R"({"screens":[{"name":"bench","x":0,"y":0,"width":1920,"height":1080,)"
                   R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    }
    return path;
}

// What a roll step costs, ours against the naive way.
void printSteps(int candidates, const Run& ours, const Run& naive) {
    const double ourMedian = percentile(ours.stepsMs, 0.5);
    const double naiveMedian = percentile(naive.stepsMs, 0.5);
    std::printf("naive-roll steps/s: %.1f\n", naive.stepsPerSecond());
    std::printf("photo-roll N=%d steps/s: %.1f nominal: %d\n", candidates, ours.stepsPerSecond(), 1000 / kIntervalMs);
    std::printf(
        "photo-step mean ms: %.3f p90 ms: %.3f\n",
        std::accumulate(ours.stepsMs.begin(), ours.stepsMs.end(), 0.0) / std::max<qsizetype>(1, ours.stepsMs.size()),
        percentile(ours.stepsMs, 0.9));
    std::printf("photo-step median ms: %.3f p99 ms: %.3f\n", ourMedian, percentile(ours.stepsMs, 0.99));
    std::printf("naive-step median ms: %.3f\n", naiveMedian);
    std::printf("photo-roll ratio naive/ours: %.1f\n", ourMedian > 0 ? naiveMedian / ourMedian : 0.0);
}

// What the audience saw of each roll: new sets a second, stale tiles, gaps between frames.
void printFrames(const Frames& ourFrames, const Run& ours, const Frames& naiveFrames, const Run& naive) {
    const auto framesPerSecond = [](const Frames& f, const Run& r) {
        return r.seconds > 0 ? static_cast<double>(f.newSets) / r.seconds : 0.0;
    };
    const auto stalePercent = [](const Frames& f) {
        return f.tilesPainted ? 100.0 * static_cast<double>(f.staleTiles) / static_cast<double>(f.tilesPainted) : 0.0;
    };
    std::printf("photo-roll frames/s: %.1f\n", framesPerSecond(ourFrames, ours));
    std::printf("photo-roll stale tiles %%: %.2f\n", stalePercent(ourFrames));
    std::printf("photo-roll frame gap p99 ms: %.1f\n", percentile(ourFrames.gapsMs, 0.99));
    std::printf("naive-roll frames/s: %.1f\n", framesPerSecond(naiveFrames, naive));
    std::printf("naive-roll stale tiles %%: %.2f\n", stalePercent(naiveFrames));
    std::printf("naive-roll frame gap p99 ms: %.1f\n", percentile(naiveFrames.gapsMs, 0.99));
    std::printf("photo-roll ratio frames ours/naive: %.1f\n",
                framesPerSecond(naiveFrames, naive) > 0
                    ? framesPerSecond(ourFrames, ours) / framesPerSecond(naiveFrames, naive)
                    : 0.0);
}

// The roll copies are made once, at the first arm (then kept beside the photos): the roll is timed as at every
// later opening.
void makeRollCopies(draw::DrawSession& session) {
    QElapsedTimer making;
    making.start();
    session.cycle.handleKey(draw::DrawKey::Next);
    while (session.photos.cache().makingRollCopies() && making.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    std::printf("photo-roll copies made ms: %lld\n", static_cast<long long>(making.elapsed()));
}

}  // namespace

int main(int argc, char* argv[]) {
    const int candidates = argc > 1 ? std::max(6, std::atoi(argv[1])) : 10000;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;

    QTemporaryDir screenDir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(offscreenScreen(screenDir)));
    }
    TimedApplication app(argc, argv);
    platform::Messages::setAutomatic(true);
    platform::setMediaPlayerFactory([] { return std::make_unique<SilentPlayer>(); });

    Event event;
    makeEvent(event, candidates);
    std::printf("photo files: %d distinct, mean KB: %.0f\n", kDistinctPhotos,
                static_cast<double>(event.bytes) / kDistinctPhotos / 1024.0);

    platform::MessageDesk desk;
    store::EventSettings settings(event.values.appPath, desk);
    auto* window = new screen::DrawWindow(event.values, event.data, settings);
    window->show();
    QCoreApplication::processEvents();

    const auto tile = [window](int number) {
        return &bench::part<screen::StagePicture>(*window, QStringLiteral("tile%1").arg(number));
    };
    compareDecoders(event.distinct.mid(0, 60), tile(1)->photoArea());

    draw::DrawSession& session = bench::part<draw::DrawSession>(*window, QStringLiteral("drawSession"));
    app.window = window;
    Frames ourFrames;
    ourFrames.photos = event.values.appPath + QStringLiteral("photos/");
    for (int i = 1; i <= kTiles; ++i) {
        ourFrames.tiles.append(tile(i));
    }
    Frames naiveFrames = ourFrames;
    ourFrames.onScreen = [&session] { return session.photos.photoRoll().shown().names; };
    QStringList naiveShown;
    naiveFrames.onScreen = [&naiveShown] { return naiveShown; };
    const double startMb = peakMemoryMb();

    makeRollCopies(session);

    app.paintNs = 0;
    app.paints = 0;
    app.frames = &ourFrames;
    resetPeakMemory();
    ourFrames.clock.start();
    const Run ours = runOurs(*window, seconds);
    const double ourPeakMb = peakMemoryMb();
    app.frames = nullptr;
    std::printf("photo-roll paints: %lld mean ms: %.3f\n", static_cast<long long>(app.paints),
                app.paints ? static_cast<double>(app.paintNs) / 1e6 / static_cast<double>(app.paints) : 0.0);
    const draw::PhotoCache& cache = session.photos.cache();
    std::printf("photo-cache hits: %lld misses: %lld limit MB: %.1f\n", static_cast<long long>(cache.hits()),
                static_cast<long long>(cache.misses()), static_cast<double>(cache.byteLimit()) / (1 << 20));

    app.frames = &naiveFrames;
    naiveFrames.clock.start();
    const Run naive = runNaive(*window, event.data.connection, seconds, &naiveShown);
    app.frames = nullptr;

    const Run paced = runOurs(*window, std::max(3, seconds / 2), 50);
    const double pacedNominal = 1000.0 / 50;
    const double paceError = std::abs(paced.stepsPerSecond() - pacedNominal) / pacedNominal * 100;

    printSteps(candidates, ours, naive);
    printFrames(ourFrames, ours, naiveFrames, naive);
    std::printf("photo-roll peak MB: %.0f (at start %.0f)\n", ourPeakMb, startMb);
    std::printf("photo-roll cpu %% of a core: %.0f\n", ours.seconds > 0 ? 100 * ours.cpuSeconds / ours.seconds : 0.0);
    std::printf("photo-roll pace error %% at 50 ms: %.2f (steps/s %.2f)\n", paceError, paced.stepsPerSecond());
    delete window;
    return 0;
}
