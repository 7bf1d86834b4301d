// Screenshots of the modern stage's cards as the audience sees them, at 1024x768, 1366x768, 1920x1080 and
// 3840x2160: the grand prize with its picture (during the celebration and the calm card after it), stops of
// three and six photos, ten text lines, and three photos made landscape and square with the face off centre.
// The faces are found as the import finds them.
//
//   card_shots <folder>      writes <screen>-<grand|grand-calm|photo3|photo6|text10|landscape3|square3>.png

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <string>

#include "shot_kit.h"
#include "store/settings.h"
#include "widgets/control_scale.h"

namespace {

using bench::Shape;
using bench::Shot;

int runScreen(const QString& out, const QString& label, int argc, char* argv[]) {
    widgets::scaleControlsForLargeScreens(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir base;
    if (!bench::prepareShots(base.path(), "card_shots")) {
        return 1;
    }
    const QString at = label + QLatin1Char('-');
    bench::findFaces(store::withTrailingSeparator(base.path()), Shape::Portrait);
    for (const Shot& shot :
         {Shot{at + QStringLiteral("grand"), 1, 0, 1, 0, 1300}, Shot{at + QStringLiteral("grand-calm"), 1, 0, 1, 0},
          Shot{at + QStringLiteral("photo3"), 1, 0, 3}, Shot{at + QStringLiteral("photo6"), 1, 0, 6},
          Shot{at + QStringLiteral("text10"), 1, 1, 10},
          Shot{at + QStringLiteral("landscape3"), 1, 0, 3, bench::kShotLevel, 3500, Shape::Landscape},
          Shot{at + QStringLiteral("square3"), 1, 0, 3, bench::kShotLevel, 3500, Shape::Square}}) {
        bench::shoot(base.path(), out, shot);
    }
    std::printf("%s done\n", label.toUtf8().constData());
    return 0;
}

void spawnScreen(const std::string& out, int width, int height) {
    bench::spawnShotScreen("card_shots", out, width, height, 0);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc > 2 && std::strncmp(argv[1], "--screen=", 9) == 0) {
        return runScreen(QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[1] + 9), argc, argv);
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: card_shots <folder>\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QDir().mkpath(out);
    const std::string folder = out.toStdString();
    spawnScreen(folder, 1024, 768);
    spawnScreen(folder, 1366, 768);
    spawnScreen(folder, 1920, 1080);
    spawnScreen(folder, 3840, 2160);
    return 0;
}
