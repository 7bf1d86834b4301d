/*
 * Checks that a draw's stop is all or nothing. Rig builds one event holding photo and text
 * candidates, a pending preset for the level in zb (photos) and zb1 (texts), and a jxmc row for
 * the level, then requests three places at the fastest roll. Each test arms, forces one roll step
 * and stops, through keys or the start button. snapshot turns every table the stop may write into
 * one text, so the state after a failed stop can be compared with the state before it. Failures
 * are provoked by triggers, by a deferred foreign key, or by writes through a second
 * store::Connection between the roll and the stop.
 */
#include <QDir>
#include <QTest>

#include "draw/draw_session.h"
#include "platform/messages.h"
#include "store/connection.h"
#include "store/settings.h"
#include "support/fake_draw_screen.h"
#include "support/photos.h"
#include "support/temp_event.h"

using draw::DrawCycle;
using platform::Messages;

namespace {

// The level used by every request, preset and jxmc row in these tests.
const QString kLevel = QStringLiteral("一等奖");
// The exact text expected as the last message when the stop's writes fail.
const QString kFailed = QStringLiteral("写入中奖信息失败，请重新抽奖！");

// Both modes over one event: four photos and four texts, each mode with one pending preset for the level.
struct Rig {
    // Five images are written but only the first four become photo rows; p/4.jpg is referenced by
    // the zb preset alone. All five texts go into wz.
    explicit Rig(int drawMode) {
        event.values.drawMode = store::drawModeFromStored(drawMode);
        QDir().mkpath(event.file(QStringLiteral("p")));
        for (int i = 0; i < 5; ++i) {
            const QString file = event.file(QStringLiteral("p/%1.jpg").arg(i));
            testing::writePhoto(file, QColor::fromHsv(i * 40, 200, 200));
            if (i < 4) {
                event.exec(QStringLiteral("insert into photo(xm,filename) values(?,?)"),
                           {QStringLiteral("人%1").arg(i), file});
            }
            event.exec(QStringLiteral("insert into wz(wz) values(?)"), {QStringLiteral("T%1").arg(i)});
        }
        event.exec(QStringLiteral("insert into zb(filename,class,rq) values(?,?,'2024-01-01')"),
                   {event.file(QStringLiteral("p/4.jpg")), kLevel});
        event.exec(QStringLiteral("insert into zb1(wz,prize) values('预设',?)"), {kLevel});
        // With amount 0 the three-winner stop in
        // aCompleteStopHasAsManyWinnersAsPlacesAndUsesThePreset passes, while a quota lowered to 1
        // is refused.
        event.exec(QStringLiteral("insert into jxmc(name,amount) values(?,0)"), {kLevel});
        // Three places: three of the four photos, or three of the five texts.
        cycle.setRequest({kLevel, 3, draw::kFastestRollMs});
        // Sound files are set so that a finished stop can be detected as "start /result.wav once"
        // in screen.sounds.
        cycle.setSoundFiles(QStringLiteral("/roll.mp3"), QStringLiteral("/result.wav"));
    }

    // Everything the stop may write, as one text to compare before and after.
    QString snapshot() {
        QString text;
        // These four queries cover the candidate rows and both preset tables with their done
        // flags; the ordering keeps the text stable between two calls.
        for (const char* sql : {"select id,xm,class,filename from photo order by id", "select * from wz order by id",
                                "select filename,class,done from zb", "select wz,prize,done from zb1"}) {
            for (const QVariantList& row : event.rows(QString::fromLatin1(sql))) {
                for (const QVariant& value : row) {
                    // Nulls get a marker, so a column that a failed stop left written cannot pass
                    // for one that is still null.
                    text += value.isNull() ? QStringLiteral("<null>") : value.toString();
                    text += QLatin1Char('|');
                }
                text += QLatin1Char('\n');
            }
        }
        return text;
    }

    // Next arms, the first StartStop starts the roll, the forced step fills the lines, and the
    // second StartStop stops and records.
    void drawOnce() {
        cycle.handleKey(draw::DrawKey::Next);
        cycle.handleKey(draw::DrawKey::StartStop);
        session.pacer.stepNow();
        cycle.handleKey(draw::DrawKey::StartStop);
    }

    testing::TempEvent event;
    testing::FakeDrawScreen screen;
    // Declared after event and screen, so member initialisation hands it a ready connection and
    // screen; cycle must come after session for the same reason.
    draw::DrawSession session{event.data.connection, screen, event.values};
    DrawCycle& cycle = session.cycle;
};

}  // namespace

// A stop writes its preset and its winners together or not at all.
class StopTransactionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void aCompleteStopHasAsManyWinnersAsPlacesAndUsesThePreset_data() {
        QTest::addColumn<int>("drawMode");
        QTest::newRow("photos") << 0;
        QTest::newRow("texts") << 1;
    }

    void aCompleteStopHasAsManyWinnersAsPlacesAndUsesThePreset() {
        QFETCH(int, drawMode);
        Rig rig(drawMode);
        rig.drawOnce();
        QVERIFY(Messages::recorded().isEmpty());
        const char* winners =
            drawMode == 0 ? "select count(*) from photo where class=?" : "select count(*) from wz where prize=?";
        // Three winners means every place was filled, even though the preset takes one of them.
        QCOMPARE(rig.event.scalar(QString::fromLatin1(winners), {kLevel}), 3);
        const char* done = drawMode == 0 ? "select done from zb" : "select done from zb1";
        // done set to 1 marks the preset as used up by this stop.
        QCOMPARE(rig.event.scalar(QString::fromLatin1(done)), 1);
        QVERIFY(rig.screen.sounds.contains(QStringLiteral("start /result.wav once")));
    }

    // Each way a stop can fail after the preset step has written: a winner's statement is refused, or the
    // commit itself is (a deferred foreign key is checked only there).
    void aFailedStopLeavesNothingAndClaimsNoWinners_data() {
        QTest::addColumn<int>("drawMode");
        QTest::addColumn<QString>("sabotage");
        // Aborts any update that gives a row its first level value, except on rows whose key
        // column matches the preset pattern; the preset's own write goes through and a rolled
        // winner's write is refused. The arguments are table, level column, key column and
        // pattern.
        const QString refuseRolled = QStringLiteral(
            "create trigger refuse before update on %1 when old.%2 is null and new.%2 is not null and "
            "old.%3 not like '%4' begin select raise(abort,'disk full'); end");
        QTest::newRow("photos: a winner refused")
            << 0
            << refuseRolled.arg(QStringLiteral("photo"), QStringLiteral("class"), QStringLiteral("filename"),
                                QStringLiteral("%/4.jpg"));
        QTest::newRow("texts: a winner refused") << 1
                                                 << refuseRolled.arg(QStringLiteral("wz"), QStringLiteral("prize"),
                                                                     QStringLiteral("wz"), QStringLiteral("预设"));
        const QString refuseCommit = QStringLiteral(
            "create table guard(x integer references jxmc(rowid) deferrable initially deferred)|"
            "create trigger dangle after update on %1 begin insert into guard values(424242); end");
        QTest::newRow("photos: the commit refused") << 0 << refuseCommit.arg(QStringLiteral("zb"));
        QTest::newRow("texts: the commit refused") << 1 << refuseCommit.arg(QStringLiteral("zb1"));
    }

    void aFailedStopLeavesNothingAndClaimsNoWinners() {
        QFETCH(int, drawMode);
        QFETCH(QString, sabotage);
        Rig rig(drawMode);
        // Runs each statement of the row in turn, creating the table before the trigger that
        // inserts into it.
        for (const QString& sql : sabotage.split(QLatin1Char('|'))) {
            rig.event.exec(sql);
        }
        // Taken after the sabotage exists, so the comparison covers only what the stop writes.
        const QString before = rig.snapshot();
        // Cleared so that only sounds played by this stop are checked.
        rig.screen.sounds.clear();
        rig.drawOnce();
        QCOMPARE(rig.snapshot(), before);
        QCOMPARE(Messages::recordedTexts().last(), kFailed);
        QCOMPARE(rig.cycle.state(), DrawCycle::State::Idle);
        QCOMPARE(rig.screen.congratulations, 0);
        QVERIFY(rig.screen.sounds.filter(QStringLiteral("result")).isEmpty());
        QVERIFY(rig.screen.status != QStringLiteral("按回车键开始下一次抽奖"));
        QCOMPARE(rig.screen.names, QStringList());
        QCOMPARE(rig.screen.lines, QStringList());
        // A failed stop must leave no transaction open on the session's connection.
        QVERIFY(!rig.event.data.connection.inTransaction());

        // Once the cause is gone, the next draw records as usual, preset included.
        rig.event.exec(QStringLiteral("drop trigger if exists refuse"));
        rig.event.exec(QStringLiteral("drop trigger if exists dangle"));
        // Cleared so the check after the second draw sees only that draw's messages.
        Messages::clearRecorded();
        rig.drawOnce();
        QVERIFY(Messages::recorded().isEmpty());
        const char* done = drawMode == 0 ? "select done from zb" : "select done from zb1";
        // done is 1 again, so the failed stop had left the preset pending.
        QCOMPARE(rig.event.scalar(QString::fromLatin1(done)), 1);
    }

    // Another program on the same event (its own connection) changes what the stop depends on while this one
    // rolls: the stop records nothing, says why, congratulates nobody, and the controls come back for the next
    // draw. Whatever the screen shows, the stop checks the rows, the level and the quota itself.
    void aStopWhoseGroundMovedMeanwhileIsRefusedWhole_data() {
        QTest::addColumn<int>("drawMode");
        // Each row gives the outside write and a fragment the single message must contain: taken
        // for candidates won elsewhere or deleted, full for the lowered quota, gone for the
        // renamed level.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("told");
        const QString taken = QStringLiteral("有人刚刚在别处中奖或被删除");
        QTest::newRow("photos: every candidate won elsewhere")
            << 0 << QStringLiteral("update photo set class='二等奖'") << taken;
        QTest::newRow("texts: every candidate won elsewhere")
            << 1 << QStringLiteral("update wz set prize='二等奖'") << taken;
        QTest::newRow("photos: candidates deleted") << 0 << QStringLiteral("delete from photo") << taken;
        QTest::newRow("texts: candidates deleted") << 1 << QStringLiteral("delete from wz") << taken;
        const QString full = QStringLiteral("将超过设定的最大中奖人数");
        // A quota of 1 against a request for three places.
        QTest::newRow("photos: quota lowered") << 0 << QStringLiteral("update jxmc set amount=1") << full;
        QTest::newRow("texts: quota lowered") << 1 << QStringLiteral("update jxmc set amount=1") << full;
        const QString gone = QStringLiteral("已经不存在");
        QTest::newRow("photos: level renamed") << 0 << QStringLiteral("update jxmc set name='特等奖'") << gone;
        QTest::newRow("texts: level renamed") << 1 << QStringLiteral("update jxmc set name='特等奖'") << gone;
    }

    void aStopWhoseGroundMovedMeanwhileIsRefusedWhole() {
        QFETCH(int, drawMode);
        QFETCH(QString, meanwhile);
        QFETCH(QString, told);
        Rig rig(drawMode);
        rig.cycle.handleKey(draw::DrawKey::Next);
        rig.cycle.startButtonClicked();
        rig.session.pacer.stepNow();
        // While rolling, neither the count box nor the level box can be edited.
        QVERIFY(!rig.screen.countEditable);
        QVERIFY(!rig.screen.levelEditable);
        {
            // The other connection exists only inside this block and writes between the step and
            // the stop, as another program would.
            store::Connection other;
            other.setConnectionString(store::eventConnectionString(rig.event.path()));
            other.execute(meanwhile);
        }
        // Taken after the outside write, so the comparison shows that this stop changed nothing,
        // its preset step included.
        const QString before = rig.snapshot();
        rig.cycle.startButtonClicked();

        QCOMPARE(rig.snapshot(), before);  // the preset step's writes went back too
        // Exactly one message: the refusal is reported once, not once per winner.
        QCOMPARE(Messages::recordedTexts().size(), 1);
        QVERIFY2(Messages::recordedTexts().last().contains(told), qPrintable(Messages::recordedTexts().last()));
        QCOMPARE(rig.screen.congratulations, 0);
        QCOMPARE(rig.cycle.recordedWinners(), QStringList());
        QCOMPARE(rig.cycle.state(), DrawCycle::State::Idle);
        QVERIFY(!rig.event.data.connection.inTransaction());
        // As after a stop: both boxes editable, and the start button arms the next draw at once.
        QVERIFY(rig.screen.countEditable);
        QVERIFY(rig.screen.levelEditable);
        // Next as the start step means one click on the start button arms the next draw.
        QCOMPARE(rig.cycle.startStep(), draw::StartStep::Next);
    }

    // Two stops racing for the last candidate: the one that comes second records nothing.
    void theLastCandidateTakenByAnotherStopIsNotAnnouncedTwice() {
        // Text mode with T0 as the only text and no preset, so a one-place roll can show nothing
        // but T0.
        Rig rig(1);
        rig.event.exec(QStringLiteral("delete from wz where wz<>'T0'"));
        rig.event.exec(QStringLiteral("delete from zb1"));
        rig.cycle.setRequest({kLevel, 1, draw::kFastestRollMs});
        rig.cycle.handleKey(draw::DrawKey::Next);
        rig.cycle.handleKey(draw::DrawKey::StartStop);
        rig.session.pacer.stepNow();
        QCOMPARE(rig.screen.lines, QStringList{QStringLiteral("T0")});
        {
            store::Connection other;
            other.setConnectionString(store::eventConnectionString(rig.event.path()));
            // The other program records T0 for the level first, between the step and this stop.
            other.execute(QStringLiteral("update wz set prize='一等奖' where wz='T0'"));
        }
        rig.cycle.handleKey(draw::DrawKey::StartStop);
        // The single prize is the other program's; this stop added none.
        QCOMPARE(rig.event.scalar(QStringLiteral("select count(*) from wz where prize is not null")), 1);
        // No stop entry in the journal: the refused stop logged nothing.
        QCOMPARE(rig.event.scalar(QStringLiteral("select count(*) from journal where kind='stop'")), 0);
        QCOMPARE(rig.cycle.recordedWinners(), QStringList());
    }
};

QTEST_GUILESS_MAIN(StopTransactionTest)
#include "stop_transaction_test.moc"
