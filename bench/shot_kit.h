#pragma once

// What the screenshot programs share: each screen in a process of its own, set up as the program sets itself
// up, on a fresh demo event; one shot of the real draw window on a copy of it.

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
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
#include "store/connection.h"
#include "store/event_database.h"
#include "store/event_settings.h"
#include "store/photo_faces.h"
#include "store/program_values.h"
#include "store/query.h"
#include "store/settings.h"

namespace bench {

inline void waitMs(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// The interface font as the program sets it, boxes that answer themselves and a silent player; then a demo
// event of that many photos (0: the demo's own number) in folder. False (said on stderr) when the event
// cannot be made.
inline bool prepareShots(const QString& folder, const char* program, int photos = 0) {
    const QString family = QStringLiteral("Noto Sans CJK SC");
    if (QFontDatabase::hasFamily(family)) {
        QFont font = QApplication::font();
        font.setFamily(family);
        QApplication::setFont(font);
    }
    platform::Messages::setAutomatic(true);
    platform::setMediaPlayerFactory([] { return std::make_unique<SilentPlayer>(); });
    demo::DemoEventOptions options;
    options.assetFolder = QCoreApplication::applicationDirPath();
    if (photos > 0) {
        options.photos = photos;
    }
    const QString problem = demo::makeDemoEvent(folder, options);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", program, problem.toLocal8Bit().constData());
        return false;
    }
    return true;
}

// One screen in a fresh process on an offscreen screen of that size, with the program's font aliases;
// factor 0 leaves the scale to the program. A non-empty `only` goes to the program after the folder.
inline void spawnShotScreen(const std::string& program, const std::string& out, int width, int height, int factor,
                            const std::string& only = {}) {
    const QString fonts = QStringLiteral("FONTCONFIG_FILE=") + QCoreApplication::applicationDirPath() +
                          QStringLiteral("/lumora-fonts.conf");
    const QString scale =
        factor > 0 ? QStringLiteral("QT_SCALE_FACTOR=%1").arg(factor) : QStringLiteral("QT_SCALE_FACTOR");
    const QString label =
        QStringLiteral("%1x%2%3").arg(width).arg(height).arg(factor > 0 ? QStringLiteral("-2x") : QString());
    std::vector<std::string> arguments{program, "--screen=" + label.toStdString(), out};
    if (!only.empty()) {
        arguments.push_back(only);
    }
    runOnScreen(width, height, {scale.toStdString(), "QT_SCREEN_SCALE_FACTORS", fonts.toStdString()}, arguments);
}

// The shape the shot's photos are given: as the demo makes them, or redrawn landscape or square with the
// person right of the middle.
enum class Shape { Portrait, Landscape, Square };

// A prize's picture, as an operator would choose one: a gift on a soft ground.
inline QImage prizePicture() {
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
inline QString reshape(const QString& file, const QString& appPath, Shape shape) {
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

// What the import keeps: each photo's face, found in the photo as it is now (shaped first).
inline void findFaces(const QString& appPath, Shape shape) {
    store::Connection connection;
    connection.setConnectionString(store::eventConnectionString(appPath));
    connection.open();
    store::Query photos(&connection);
    photos.setStatement(store::Statement(QStringLiteral("select id, filename from photo")));
    photos.open();
    int found = 0;
    for (const QVariantList& row : photos.rows()) {
        const QString stored = QDir(appPath).absoluteFilePath(row.at(1).toString());
        const QString file = reshape(stored, appPath, shape);
        if (file != stored) {
            store::Query renamed(&connection);
            renamed.setStatement(
                store::Statement(QStringLiteral("update photo set filename=? where id=?"), {file, row.at(0)}));
            renamed.exec();
        }
        QImageReader reader(file);
        reader.setAutoTransform(true);
        const QRectF face = imaging::findFace(reader.read());
        found += face.isEmpty() ? 0 : 1;
        store::savePhotoFace(connection, row.at(0).toLongLong(), face);
    }
    std::printf("faces found: %d of %lld\n", found, static_cast<long long>(photos.rows().size()));
}

inline constexpr int kShotLevel = 2;  // the demo's 二等奖, ten places
inline constexpr quint32 kShotPicks = 2027;

// One shot: a stage layout and draw mode; count winners (0: the window as it opens) of the level, rolled
// and stopped, then left to settle.
struct Shot {
    QString name;
    int layout = 1;
    int mode = 0;
    int count = 1;
    int level = kShotLevel;
    int settleMs = 3500;
    Shape shape = Shape::Portrait;
    bool arm = true;     // with count 0: armed, not rolled
    bool stop = true;    // false: mid-roll
    bool rearm = false;  // after the stop, the next round armed
    int armMs = 0;       // how long the arming is left before the roll (the hall's turn, its thumbnails)
    int keep = 0;        // only this many photo candidates (0: all)
};

// The shot on a fresh copy of the event in base, written as <out>/<name>.png. The level's picture is set for
// the first level (the grand prize).
inline void shoot(const QString& base, const QString& out, const Shot& shot) {
    QTemporaryDir copy;
    std::filesystem::copy(QFile::encodeName(base).constData(), QFile::encodeName(copy.path()).constData(),
                          std::filesystem::copy_options::recursive);
    store::ProgramValues values;
    values.appPath = store::withTrailingSeparator(copy.path());
    if (shot.shape != Shape::Portrait) {
        findFaces(values.appPath, shot.shape);
    }
    platform::MessageDesk desk;
    store::EventSettings settings(values.appPath, desk);
    settings.write(store::setting::stageLayout, QString::number(shot.layout));
    settings.write(store::setting::drawMode, QString::number(shot.mode));
    store::EventDatabase data;
    screen::DrawWindow window(values, data, settings);
    if (shot.keep > 0) {
        store::Query fewer(&data.connection);
        fewer.setStatement(store::Statement(
            QStringLiteral("delete from photo where id not in (select id from photo order by id limit ?)"),
            {shot.keep}));
        fewer.exec();
    }
    window.showFullScreen();
    waitMs(600);
    if (shot.count == 0 && !shot.arm) {
        window.grab().save(out + QLatin1Char('/') + shot.name + QStringLiteral(".png"));
        return;
    }
    auto& levels = part<QComboBox>(window, QStringLiteral("levelBox"));
    if (shot.level == 0) {
        prizePicture().save(values.appPath + QStringLiteral("prize.jpg"), "JPEG", 90);
        store::Query picture(&data.connection);
        picture.setStatement(store::Statement(
            QStringLiteral("insert or replace into level_rank(name, rank, picture) values(?, 0, 'prize.jpg')"),
            {levels.itemText(0)}));
        picture.exec();
    }
    draw::DrawSession& session = part<draw::DrawSession>(window, QStringLiteral("drawSession"));
    levels.setCurrentIndex(shot.level);
    part<QSpinBox>(window, QStringLiteral("perDrawBox")).setValue(std::max(1, shot.count));
    session.photos.seedPicks(kShotPicks);
    session.cycle.handleKey(draw::DrawKey::Next);
    waitMs(shot.armMs);
    if (shot.count > 0) {
        session.cycle.handleKey(draw::DrawKey::StartStop);
        waitMs(800);
        if (shot.stop) {
            session.cycle.handleKey(draw::DrawKey::StartStop);
            waitMs(shot.settleMs);
        }
        if (shot.rearm) {
            session.cycle.handleKey(draw::DrawKey::Next);
            waitMs(2000);
        }
    }
    window.grab().save(out + QLatin1Char('/') + shot.name + QStringLiteral(".png"));
    window.close();
}

}  // namespace bench
