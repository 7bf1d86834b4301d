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
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <string>

#include "shot_kit.h"
#include "widgets/control_scale.h"

namespace {

constexpr int kLevelWithThePreset = 3;  // the demo's 三等奖: its preset winner comes out at its first stop

using bench::Shot;

int runScreen(const QString& out, const QString& label, int argc, char* argv[]) {
    widgets::scaleControlsForLargeScreens(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir base;
    if (!bench::prepareShots(base.path(), "stage_shots")) {
        return 1;
    }
    for (const int layout : {0, 1}) {
        const QString stage = label + (layout == 1 ? QStringLiteral("-modern") : QStringLiteral("-classic"));
        Shot start{stage + QStringLiteral("-start"), layout, 0, 0};
        start.arm = false;
        bench::shoot(base.path(), out, start);
        bench::shoot(base.path(), out, Shot{stage + QStringLiteral("-photo6"), layout, 0, 6});
        bench::shoot(base.path(), out, Shot{stage + QStringLiteral("-text10"), layout, 1, 10});
    }
    bench::shoot(base.path(), out, Shot{label + QStringLiteral("-classic-photo1"), 0, 0, 1, kLevelWithThePreset});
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
