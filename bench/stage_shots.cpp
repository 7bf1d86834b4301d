// Screenshots of the stage as the audience sees it, on the screens venues have: 1024x768, 1280x720, 1366x768,
// 1920x1080 and 3840x2160 without a scale setting and at a 2x scale factor. For each, both stages show the start
// screen, a stop of six photos and a stop of ten text lines, drawn by the real draw window on a demo event.
// Each screen runs in a process of its own (the scale is fixed when the application starts), set up as the
// program sets itself up: font aliases, the scale for controls on large screens, the interface font.
//
// A last shot per screen stops on one photo at the level of the demo's preset winner, so that the same face can
// be compared between screens (its sharpness at 4K without a scale setting and at 2x, say).
//
//   stage_shots <folder>      writes <screen>-<stage>-<start|photo6|text10|photo1>.png into the folder

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_kit.h"
#include "shot_kit.h"
#include "demo/demo_event.h"
#include "draw/draw_session.h"
#include "platform/media_player.h"
#include "platform/messages.h"
#include "screen/draw_window.h"
#include "store/event_database.h"
#include "store/event_settings.h"
#include "store/program_values.h"
#include "store/settings.h"
#include "widgets/control_scale.h"

namespace {

constexpr int kLevelWithTenPlaces = 2;  // the demo's 二等奖
constexpr int kLevelWithThePreset = 3;  // the demo's 三等奖: its preset winner comes out at its first stop
constexpr quint32 kFixedPicks = 2027;

using bench::waitMs;

// One shot on a fresh copy of the demo event: the window as it opens, or after a roll and a stop.
void shoot(const QString& base, const QString& out, const QString& name, bool modern, int mode, int count,
           int level = kLevelWithTenPlaces) {
    QTemporaryDir copy;
    std::filesystem::copy(QFile::encodeName(base).constData(), QFile::encodeName(copy.path()).constData(),
                          std::filesystem::copy_options::recursive);
    store::ProgramValues values;
    values.appPath = store::withTrailingSeparator(copy.path());
    platform::MessageDesk desk;
    store::EventSettings settings(values.appPath, desk);
    settings.write(store::setting::stageLayout, modern ? QStringLiteral("1") : QStringLiteral("0"));
    settings.write(store::setting::drawMode, QString::number(mode));
    store::EventDatabase data;
    screen::DrawWindow window(values, data, settings);
    window.showFullScreen();
    waitMs(600);
    if (count > 0) {
        draw::DrawSession& session = bench::part<draw::DrawSession>(window, QStringLiteral("drawSession"));
        bench::part<QComboBox>(window, QStringLiteral("levelBox")).setCurrentIndex(level);
        bench::part<QSpinBox>(window, QStringLiteral("perDrawBox")).setValue(count);
        session.photos.seedPicks(kFixedPicks);
        session.cycle.handleKey(draw::DrawKey::Next);
        session.cycle.handleKey(draw::DrawKey::StartStop);
        waitMs(800);
        session.cycle.handleKey(draw::DrawKey::StartStop);
        waitMs(3500);  // the congratulation comes in and settles
    }
    window.grab().save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
    window.close();
}

int runScreen(const QString& out, const QString& label, int argc, char* argv[]) {
    widgets::scaleControlsForLargeScreens(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir base;
    if (!bench::prepareShots(base.path(), "stage_shots")) {
        return 1;
    }
    for (const bool modern : {false, true}) {
        const QString stage = label + (modern ? QStringLiteral("-modern") : QStringLiteral("-classic"));
        shoot(base.path(), out, stage + QStringLiteral("-start"), modern, 0, 0);
        shoot(base.path(), out, stage + QStringLiteral("-photo6"), modern, 0, 6);
        shoot(base.path(), out, stage + QStringLiteral("-text10"), modern, 1, 10);
    }
    shoot(base.path(), out, label + QStringLiteral("-classic-photo1"), false, 0, 1, kLevelWithThePreset);
    std::printf("%s done\n", label.toUtf8().constData());
    return 0;
}

void spawnScreen(const std::string& out, int width, int height, int factor) {
    bench::spawnShotScreen("stage_shots", out, width, height, factor);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc > 2 && std::strncmp(argv[1], "--screen=", 9) == 0) {
        return runScreen(QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[1] + 9), argc, argv);
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: stage_shots <folder>\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QDir().mkpath(out);
    const std::string folder = out.toStdString();
    spawnScreen(folder, 1024, 768, 0);
    spawnScreen(folder, 1280, 720, 0);
    spawnScreen(folder, 1366, 768, 0);
    spawnScreen(folder, 1920, 1080, 0);
    spawnScreen(folder, 3840, 2160, 0);
    spawnScreen(folder, 3840, 2160, 2);
    return 0;
}
