/*
 * Tests venue::checkEvent, which inspects an event folder and returns a ReadinessReport made of
 * topic lines, each with a level, text, details and a remedy, plus an overall exit code. Each test
 * builds a fresh six-person event with testing::VenueEvents and may spoil one thing on disk, in
 * prize.ini or in the database. It then checks the report against the two-screen setup from
 * projector(). The data-driven case pairs each spoil with the topic and level it must raise, and
 * ties the exit code to that level: 1 for a warning, 2 for a failure.
 */
#include <unistd.h>
#include <QDir>
#include <QTest>
#include <functional>

#include "store/event_lock.h"
#include "store/ini_file.h"
#include "support/temp_event.h"
#include "venue/readiness_check.h"
#include "venue/sound_probe.h"
#include "venue_fixture.h"

using testing::VenueEvents;
using venue::CheckLevel;

namespace {

// Two screens, eDP-1 at 1366×768 and HDMI-1 at 1920×1080, carry opposite flags; the ready-event
// text expects eDP-1 to be named for full screen.
venue::CheckOptions projector() {
    venue::CheckOptions options;
    options.screens = {{QStringLiteral("eDP-1"), QSize(1366, 768), true},
                       {QStringLiteral("HDMI-1"), QSize(1920, 1080), false}};
    return options;
}

// Returns the first line whose topic and level both match, or nullptr; the pointer points into
// report.lines, so the report must outlive it.
const venue::CheckLine* lineAbout(const venue::ReadinessReport& report, const QString& topic, CheckLevel level) {
    for (const venue::CheckLine& line : report.lines) {
        if (line.topic == topic && line.level == level) {
            return &line;
        }
    }
    return nullptr;
}

// Writes one key in the prize section of the event's prize.ini.
void setIni(const QString& at, const QString& key, const QString& value) {
    store::IniFile(at + QStringLiteral("prize.ini")).write(QStringLiteral("prize"), key, value);
}

// Opens a new connection for each statement and binds no values, so the statement text must be
// complete in itself.
void sql(const QString& at, const QString& statement) {
    store::Connection connection;
    connection.setConnectionString(store::eventConnectionString(at));
    VenueEvents::run(connection, statement, {});
}

}  // namespace

class ReadinessCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    // Six people against levels of 1, 2 and 3 places give 6 remaining places in total, so every
    // level can be filled and the exit code is 0.
    void readyEventIsAllGreen() {
        VenueEvents events;
        events.create(QStringLiteral("a"), 6, false);
        const venue::ReadinessReport report = venue::checkEvent(events.folder(QStringLiteral("a")), projector());
        QVERIFY2(report.exitCode() == 0, qPrintable(report.text()));
        // Nothing has been drawn on a freshly created event, so it has no winners yet.
        QVERIFY(!report.hasWinners);
        const QString text = report.text();
        for (const char* expected : {"抽奖名单中 6 人，照片找到并可读取 6 张", "3 个奖项，剩余名额 6",
                                     "一等奖（所有人）可抽 6 人，剩余名额 1",
                                     "全屏将使用 eDP-1（1366×768）", "结论：活动已准备就绪。"}) {
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
        }
    }

    // Each thing that can be missing turns its own line amber (shows on stage) or red (cannot run).
    void eachMissingThingHasItsLine_data() {
        using Spoil = std::function<void(const QString&)>;
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("mentions");
        // Levels travel through the data table as int, the declared column type, and are cast back
        // to CheckLevel in the test function.
        const auto warn = static_cast<int>(CheckLevel::Warning);
        const auto fail = static_cast<int>(CheckLevel::Failure);
        QTest::newRow("photo gone") << Spoil([](const QString& at) {
            QFile::remove(at + QStringLiteral("TempPhoto/p3_0000abcd.jpg"));
        }) << QStringLiteral("照片") << warn
                                    << QStringLiteral("p3_0000abcd.jpg");
        // The file still exists but holds plain text, so it is counted as unreadable rather than
        // missing.
        QTest::newRow("photo no picture") << Spoil([](const QString& at) {
            testing::writeBytes(at + QStringLiteral("TempPhoto/p2_0000abcd.jpg"), "not a jpeg");
        }) << QStringLiteral("照片") << warn
                                          << QStringLiteral("无法读取 1 张");
        // A second row pointing at p1's file gives two entries for the same photo.
        QTest::newRow("duplicate") << Spoil([](const QString& at) {
            sql(at, QStringLiteral("insert into photo(xm,filename) values('人1','TempPhoto/p1_0000abcd.jpg')"));
        }) << QStringLiteral("重复")
                                   << warn << QStringLiteral("p1_0000abcd.jpg");
        // Raising the third level to 5 makes 1 + 2 + 5 = 8 places against 6 people, so the levels
        // cannot all be filled.
        QTest::newRow("pool too small") << Spoil([](const QString& at) {
            sql(at, QStringLiteral("update jxmc set amount=5 where name='三等奖'"));
        }) << QStringLiteral("奖项") << warn
                                        << QStringLiteral("不够抽满");
        // A rule limiting the second level to employee E9 leaves it 0 eligible people for its 2
        // places.
        QTest::newRow("level out of reach") << Spoil([](const QString& at) {
            sql(at, QStringLiteral("insert into level_rule(level,mode,kind,value)"
                                   " values('二等奖','only','employee','E9')"));
        }) << QStringLiteral("范围") << warn << QStringLiteral("二等奖（仅限：1 人）可抽 0 人，剩余名额 2，不够抽满");
        // Deleting every level, or below every person, is expected as a failure, not a warning.
        QTest::newRow("no levels") << Spoil([](const QString& at) { sql(at, QStringLiteral("delete from jxmc")); })
                                   << QStringLiteral("奖项") << fail << QStringLiteral("还没有设置奖项");
        QTest::newRow("empty pool") << Spoil([](const QString& at) { sql(at, QStringLiteral("delete from photo")); })
                                    << QStringLiteral("照片") << fail << QStringLiteral("没有可抽的人");
        // Mode 1 with no text entries is expected to fail under its own topic, with the count of 0
        // in the text.
        QTest::newRow("text mode, no texts")
            << Spoil([](const QString& at) { setIni(at, QStringLiteral("mode"), QStringLiteral("1")); })
            << QStringLiteral("号码") << fail << QStringLiteral("文本名单 0 条");
        QTest::newRow("background gone") << Spoil([](const QString& at) {
            QFile::remove(at + QStringLiteral("media/hall.jpg"));
        }) << QStringLiteral("背景") << warn
                                         << QStringLiteral("找不到");
        // The sound key names a file that was never written, so the line must name gone.wav.
        QTest::newRow("sound gone") << Spoil([](const QString& at) {
            setIni(at, QStringLiteral("BackGroundSound1"), QStringLiteral("sound/gone.wav"));
        }) << QStringLiteral("声音") << warn
                                    << QStringLiteral("gone.wav 找不到");
        // Deleting db.mdb and changing the Database Password key both fail the same topic, each
        // with its own wording.
        QTest::newRow("no database") << Spoil([](const QString& at) { QFile::remove(at + QStringLiteral("db.mdb")); })
                                     << QStringLiteral("数据库") << fail << QStringLiteral("找不到数据库");
        QTest::newRow("wrong password") << Spoil([](const QString& at) {
            store::IniFile(at + QStringLiteral("prize.ini"))
                .write(QStringLiteral("Database"), QStringLiteral("Password"), QStringLiteral("other"));
        }) << QStringLiteral("数据库") << fail
                                        << QStringLiteral("数据库无法读取");
        // HDMI-2 is not among the screens projector() lists, which is expected only as a warning.
        QTest::newRow("projector unplugged") << Spoil([](const QString& at) {
            setIni(at, QStringLiteral("FullScreenDisplay"), QStringLiteral("HDMI-2"));
        }) << QStringLiteral("屏幕") << warn << QStringLiteral("HDMI-2 没有连接");
    }
    // Each row starts from a fresh event, so only the one spoiled thing differs from the all-green
    // case.
    void eachMissingThingHasItsLine() {
        QFETCH(std::function<void(const QString&)>, spoil);
        QFETCH(QString, topic);
        QFETCH(int, level);
        QFETCH(QString, mentions);
        VenueEvents events;
        events.create(QStringLiteral("a"), 6, false);
        const QString at = events.folder(QStringLiteral("a"));
        spoil(at);
        const venue::ReadinessReport report = venue::checkEvent(at, projector());
        const venue::CheckLine* found = lineAbout(report, topic, static_cast<CheckLevel>(level));
        QVERIFY2(found != nullptr, qPrintable(report.text()));
        // The text and the details joined by spaces are searched together, so the expected words
        // may sit in either.
        QVERIFY2(QString(found->text + found->detail.join(u' ')).contains(mentions), qPrintable(report.text()));
        // Every reported problem must carry a remedy for the operator.
        QVERIFY(!found->remedy.isEmpty());
        QCOMPARE(report.exitCode(), level == static_cast<int>(CheckLevel::Warning) ? 1 : 2);
    }

    void anotherProgramHoldingTheEventCannotRun() {
        VenueEvents events;
        events.create(QStringLiteral("a"), 6, false);
        const QString at = events.folder(QStringLiteral("a"));
        // Taking the event lock here makes checkEvent find the event held by someone else.
        store::EventLock lock(at);
        QVERIFY(lock.tryLock());
        QVERIFY(lineAbout(venue::checkEvent(at, projector()), QStringLiteral("占用"), CheckLevel::Failure) != nullptr);
        venue::CheckOptions own = projector();
        own.lockedByThisProgram = true;  // the running program checking its own event
        // With lockedByThisProgram set, the held lock is not reported, and the otherwise ready
        // event scores 0.
        QCOMPARE(venue::checkEvent(at, own).exitCode(), 0);
    }

    void aSoundThatIsNoSoundIsFound() {
        VenueEvents events;
        events.create(QStringLiteral("a"), 6, false);
        const QString at = events.folder(QStringLiteral("a"));
        // 4096 bytes of 'x' make a file that exists under a .wav name but is not sound, and
        // probeSound must already reject it.
        QVERIFY(testing::writeBytes(at + QStringLiteral("media/drum.wav"), QByteArray(4096, 'x')));
        QVERIFY(!venue::probeSound(at + QStringLiteral("media/drum.wav")).ok);
        setIni(at, QStringLiteral("BackGroundSound1"), QStringLiteral("media/drum.wav"));
        // Using that file as the first background sound gives a warning line rather than a
        // failure.
        QVERIFY(lineAbout(venue::checkEvent(at, projector()), QStringLiteral("声音"), CheckLevel::Warning) != nullptr);
    }
};

QTEST_MAIN(ReadinessCheckTest)
#include "readiness_check_test.moc"
