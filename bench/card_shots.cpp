// Screenshots of the modern stage's cards as the audience sees them, at 1024x768, 1366x768, 1920x1080 and
// 3840x2160: the grand prize with its picture (during the celebration and the calm card after it), stops of
// three and six photos, ten text lines, and three photos made landscape and square with the face off centre.
// The faces are found as the import finds them.
//
//   card_shots <folder>      writes <screen>-<grand|grand-calm|photo3|photo6|text10|landscape3|square3>.png

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_kit.h"
#include "demo/demo_event.h"
#include "draw/draw_session.h"
#include "imaging/face_crop.h"
#include "platform/media_player.h"
#include "platform/messages.h"
#include "screen/draw_window.h"
#include "shot_kit.h"
#include "store/connection.h"
#include "store/event_database.h"
#include "store/event_settings.h"
#include "store/photo_faces.h"
#include "store/program_values.h"
#include "store/query.h"
#include "store/settings.h"
#include "widgets/control_scale.h"

namespace {

constexpr int kLevelWithTenPlaces = 2;  // the demo's 二等奖
constexpr quint32 kFixedPicks = 2027;

enum class Shape { Portrait, Landscape, Square };

using bench::waitMs;

// A prize's picture, as an operator would choose one: a gift on a soft ground.
QImage prizePicture() {
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient ground(QPointF(320, 220), 420);
    ground.setColorAt(0, QColor(255, 244, 220));
    ground.setColorAt(1, QColor(214, 170, 110));
    painter.fillRect(image.rect(), ground);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(196, 24, 34));
    painter.drawRoundedRect(QRectF(190, 190, 260, 210), 14, 14);
    painter.setBrush(QColor(170, 16, 26));
    painter.drawRoundedRect(QRectF(170, 150, 300, 70), 12, 12);
    painter.setBrush(QColor(246, 200, 80));
    painter.drawRect(QRectF(300, 150, 40, 250));
    painter.drawEllipse(QRectF(250, 95, 70, 60));
    painter.drawEllipse(QRectF(320, 95, 70, 60));
    return image;
}

// The photo redrawn as a landscape or square picture with the person right of the middle, over a soft ground,
// into a file of the event's own (the demo's rows may name the first event's photos); the file to show.
QString reshape(const QString& file, const QString& appPath, Shape shape) {
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QImage portrait = reader.read();
    if (portrait.isNull() || shape == Shape::Portrait) {
        return file;
    }
    const int height = portrait.height();
    const QSize size = shape == Shape::Landscape ? QSize(height * 16 / 9, height) : QSize(height, height);
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient ground(QPointF(0, 0), QPointF(size.width(), size.height()));
    ground.setColorAt(0, QColor(70, 96, 120));
    ground.setColorAt(1, QColor(150, 160, 130));
    painter.fillRect(picture.rect(), ground);
    const QSize person = portrait.size().scaled(size.width() * 3 / 4, height * 9 / 10, Qt::KeepAspectRatio);
    painter.drawImage(
        QRect(QPoint(size.width() - person.width() - size.width() / 12, height - person.height()), person), portrait);
    painter.end();
    QDir(appPath).mkpath(QStringLiteral("shaped"));
    const QString shaped = appPath + QStringLiteral("shaped/") + QFileInfo(file).fileName();
    picture.save(shaped, "JPEG", 90);
    return shaped;
}

// What the import keeps: each photo's face, found in the photo as it is now.
void findFaces(const QString& appPath, Shape shape) {
    store::Connection connection;
    connection.setConnectionString(store::eventConnectionString(appPath));
    connection.open();
    store::Query photos(&connection);
    photos.setStatement(store::Statement(QStringLiteral("select id, filename from photo")));
    photos.open();
    int found = 0;
    for (const QVariantList& row : photos.rows()) {
        const QString file = reshape(QDir(appPath).absoluteFilePath(row.at(1).toString()), appPath, shape);
        store::Query renamed(&connection);
        renamed.setStatement(
            store::Statement(QStringLiteral("update photo set filename=? where id=?"), {file, row.at(0)}));
        renamed.exec();
        QImageReader reader(file);
        reader.setAutoTransform(true);
        const QRectF face = imaging::findFace(reader.read());
        found += face.isEmpty() ? 0 : 1;
        store::savePhotoFace(connection, row.at(0).toLongLong(), face);
    }
    std::printf("faces found: %d of %lld\n", found, static_cast<long long>(photos.rows().size()));
}

struct Shot {
    QString name;
    int mode = 0;
    int count = 1;
    int level = kLevelWithTenPlaces;
    int settleMs = 3500;
    Shape shape = Shape::Portrait;
};

void shoot(const QString& base, const QString& out, const Shot& shot) {
    QTemporaryDir copy;
    std::filesystem::copy(QFile::encodeName(base).constData(), QFile::encodeName(copy.path()).constData(),
                          std::filesystem::copy_options::recursive);
    store::ProgramValues values;
    values.appPath = store::withTrailingSeparator(copy.path());
    findFaces(values.appPath, shot.shape);
    platform::MessageDesk desk;
    store::EventSettings settings(values.appPath, desk);
    settings.write(store::setting::stageLayout, QStringLiteral("1"));
    settings.write(store::setting::drawMode, QString::number(shot.mode));
    store::EventDatabase data;
    screen::DrawWindow window(values, data, settings);
    window.showFullScreen();
    waitMs(600);
    auto& levels = bench::part<QComboBox>(window, QStringLiteral("levelBox"));
    if (shot.level == 0) {
        prizePicture().save(values.appPath + QStringLiteral("prize.jpg"), "JPEG", 90);
        store::Query picture(&data.connection);
        picture.setStatement(store::Statement(
            QStringLiteral("insert or replace into level_rank(name, rank, picture) values(?, 0, 'prize.jpg')"),
            {levels.itemText(0)}));
        picture.exec();
    }
    draw::DrawSession& session = bench::part<draw::DrawSession>(window, QStringLiteral("drawSession"));
    levels.setCurrentIndex(shot.level);
    bench::part<QSpinBox>(window, QStringLiteral("perDrawBox")).setValue(shot.count);
    session.photos.seedPicks(kFixedPicks);
    session.cycle.handleKey(draw::DrawKey::Next);
    session.cycle.handleKey(draw::DrawKey::StartStop);
    waitMs(800);
    session.cycle.handleKey(draw::DrawKey::StartStop);
    waitMs(shot.settleMs);
    window.grab().save(out + QLatin1Char('/') + shot.name + QStringLiteral(".png"));
    window.close();
}

int runScreen(const QString& out, const QString& label, int argc, char* argv[]) {
    widgets::scaleControlsForLargeScreens(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir base;
    if (!bench::prepareShots(base.path(), "card_shots")) {
        return 1;
    }
    const QString at = label + QLatin1Char('-');
    for (const Shot& shot :
         {Shot{at + QStringLiteral("grand"), 0, 1, 0, 1300}, Shot{at + QStringLiteral("grand-calm"), 0, 1, 0},
          Shot{at + QStringLiteral("photo3"), 0, 3}, Shot{at + QStringLiteral("photo6"), 0, 6},
          Shot{at + QStringLiteral("text10"), 1, 10},
          Shot{at + QStringLiteral("landscape3"), 0, 3, kLevelWithTenPlaces, 3500, Shape::Landscape},
          Shot{at + QStringLiteral("square3"), 0, 3, kLevelWithTenPlaces, 3500, Shape::Square}}) {
        shoot(base.path(), out, shot);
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
