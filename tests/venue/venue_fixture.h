/*
 * Test helpers for venue tests. VenueEvents builds event folders inside one QTemporaryDir and
 * offers static helpers to run SQL, read rows and copy folders. DrawProbe runs a draw against an
 * event and reports which files the screen received. Each helper opens its own store::Connection
 * from the folder's connection string, so tests share no connection between calls.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "draw/photo_draw.h"
#include "draw/roll_pacer.h"
#include "platform/messages.h"
#include "store/connection.h"
#include "store/event_settings.h"
#include "store/ini_file.h"
#include "store/query.h"
#include "store/settings.h"
#include "support/fake_draw_screen.h"
#include "support/photos.h"

namespace testing {

// Event folders made inside one temporary folder, so they can be moved and copied about.
class VenueEvents {
public:
    // Always ends with a slash, so callers append relative paths such as TempPhoto/x.jpg directly.
    QString folder(const QString& name) const { return root.path() + QLatin1Char('/') + name + QLatin1Char('/'); }

    // A photo event: count people with photos under TempPhoto/, three levels, a preset, and prize.ini with
    // the operator's own background and a built-in-style roll sound. Paths are stored absolute (as older
    // versions wrote them) or relative (as this version does).
    void create(const QString& name, int count, bool absolutePaths) {
        // Folders exist before any write. Photo i is written as TempPhoto/p{i}_0000abcd.jpg with
        // hue i*37 mod 360, so for example i = 5 gives 185 and neighbouring photos differ in
        // colour.
        const QString at = folder(name);
        QDir().mkpath(at + QStringLiteral("TempPhoto"));
        QDir().mkpath(at + QStringLiteral("media"));
        store::Connection connection;
        connection.setConnectionString(store::eventConnectionString(at));
        for (int i = 0; i < count; ++i) {
            const QString relative = QStringLiteral("TempPhoto/p%1_0000abcd.jpg").arg(i);
            writePhoto(at + relative, QColor::fromHsv(i * 37 % 360, 200, 200));
            run(connection, QStringLiteral("insert into photo(xm,filename) values(?,?)"),
                {QStringLiteral("人%1").arg(i), absolutePaths ? at + relative : relative});
        }
        // The levels hold 1, 2 and 3 places, 6 in total, which a six-person event fills exactly.
        for (const auto& [level, amount] : {std::pair{"一等奖", 1}, std::pair{"二等奖", 2}, std::pair{"三等奖", 3}}) {
            run(connection, QStringLiteral("insert into jxmc(name,amount) values(?,?)"),
                {QString::fromUtf8(level), amount});
        }
        // The row in zb reuses p0's file, so it points at an existing photo only when count is at
        // least 1.
        const QString preset = QStringLiteral("TempPhoto/p0_0000abcd.jpg");
        run(connection, QStringLiteral("insert into zb(filename,class,rq) values(?,?,'2026-12-01')"),
            {absolutePaths ? at + preset : preset, QStringLiteral("三等奖")});
        writePhoto(at + QStringLiteral("media/hall.jpg"), Qt::darkRed, QSize(320, 180));
        const QString background = QStringLiteral("media/hall.jpg");
        // All settings go to store::kSettingsFileName in one write. The background follows the
        // absolutePaths choice like the database rows, and both sound keys are None.
        store::IniFile(at + store::kSettingsFileName)
            .write(
                {{QStringLiteral("prize"), QStringLiteral("mode"), QStringLiteral("0")},
                 {QStringLiteral("prize"), QStringLiteral("bg"), QStringLiteral("22")},
                 {QStringLiteral("prize"), QStringLiteral("background"), absolutePaths ? at + background : background},
                 {QStringLiteral("prize"), QStringLiteral("BackGroundSound1"), QStringLiteral("None")},
                 {QStringLiteral("prize"), QStringLiteral("BackGroundSound2"), QStringLiteral("None")}});
    }

    // Binds the values in order to the statement's placeholders and executes it through a Query on
    // the given connection.
    static void run(store::Connection& connection, const QString& sql, const QVariantList& values) {
        store::Query query(&connection);
        query.setStatement(store::Statement(sql, values));
        query.exec();
    }

    // Opens a fresh connection for one query, so rows written through other connections are read
    // back, and returns every row.
    static QList<QVariantList> rows(const QString& at, const QString& sql) {
        store::Connection connection;
        connection.setConnectionString(store::eventConnectionString(at));
        store::Query query(&connection);
        query.setStatement(store::Statement(sql));
        query.open();
        return query.rows();
    }

    // Copies recursively, hidden entries included, and returns false at the first entry that
    // fails; QFile::copy does not overwrite, so the target should not already hold these files.
    static bool copyFolder(const QString& from, const QString& to) {
        QDir().mkpath(to);
        const QDir source(from);
        for (const QFileInfo& entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const QString target = QDir(to).filePath(entry.fileName());
            if (entry.isDir() ? !copyFolder(entry.absoluteFilePath(), target)
                              : !QFile::copy(entry.absoluteFilePath(), target)) {
                return false;
            }
        }
        return true;
    }

    QTemporaryDir root;
};

// Rolls a few steps on the event and gives the files the stage was handed; silhouettes are counted.
struct DrawProbe {
    // Only the connection string is set here; a new PhotoDraw is built for each rollOnce.
    explicit DrawProbe(const QString& at) { connection.setConnectionString(store::eventConnectionString(at)); }

    QStringList rollOnce(int count) {
        draw::PhotoDraw draw(connection, screen, pacer);
        draw.arm();
        draw.rollPhotos(count);
        // Waits until no photo set is still pending, for at most QTest::qWaitFor's default
        // timeout. The outcome is ignored and screen.files is returned as it stands, so callers
        // check the count.
        [[maybe_unused]] const bool shown = QTest::qWaitFor([&draw] { return draw.photoRoll().setsWaiting() == 0; });
        return screen.files;
    }

    store::Connection connection;
    FakeDrawScreen screen;
    draw::RollPacer pacer;
};

}  // namespace testing
