#include <QTest>

#include "draw/draw_session.h"
#include "draw/event_reset.h"
#include "draw/photo_draw.h"
#include "draw/prize_levels.h"
#include "draw/text_draw.h"
#include "draw/winner_absence.h"
#include "platform/messages.h"
#include "store/connection.h"
#include "store/journal.h"
#include "store/query.h"
#include "support/draw_stop.h"
#include "support/fake_draw_screen.h"
#include "support/temp_event.h"

using platform::Answer;
using platform::Messages;
using store::Journal;

namespace {

// A text event of ten tickets and two levels, driven through the real cycle.
struct Evening {
    Evening() {
        event.values.drawMode = store::DrawMode::Texts;
        for (int i = 1; i <= 10; ++i) {
            event.exec(QStringLiteral("insert into wz(wz) values(?)"),
                       {QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0'))});
        }
        event.exec(QStringLiteral("insert into jxmc(name,amount) values('一等奖',2),('二等奖',0)"));
        event.exec(QStringLiteral("insert into zb1(wz,prize) values('VIP','二等奖')"));
    }

    // Arms, rolls one step and stops: the texts on screen win the level.
    QStringList draw(const QString& level, int perDraw) { return testing::drawOnce(session, level, perDraw); }

    qint64 rowOf(const QString& text) { return event.scalar(QStringLiteral("select id from wz where wz=?"), {text}); }

    testing::TempEvent event;
    testing::FakeDrawScreen screen;
    draw::DrawSession session{event.data.connection, screen, event.values};
    draw::TextDraw& texts = session.texts;
    draw::PrizeLevels& levels = session.levels;
    draw::DrawCycle& cycle = session.cycle;
};

QStringList kinds(const QList<store::JournalEntry>& entries) {
    QStringList result;
    for (const store::JournalEntry& entry : entries) {
        result.append(entry.kind);
    }
    return result;
}

QStringList strings(const QJsonValue& array) {
    QStringList result;
    for (const QJsonValue& value : array.toArray()) {
        result.append(value.toString());
    }
    return result;
}

}  // namespace

class DrawJournalTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    // Stops, an absence, a redraw of the freed place, a preset, a restore refused, a reset: each one entry,
    // in order, saying what the database says, and the chain intact.
    void scriptedEveningIsJournaledInOrder() {
        Evening e;
        const QStringList first = e.draw(QStringLiteral("一等奖"), 2);
        QCOMPARE(first.size(), 2);
        QVERIFY(e.levels.quotaRefusal(QStringLiteral("一等奖"), 1));  // the level is full
        Messages::clearRecorded();

        Messages::setNextAnswer(Answer::Yes);
        QVERIFY(draw::WinnerAbsence(e.event.data.connection, true, e.event.desk).markAbsent(e.rowOf(first.at(0))));
        QVERIFY(!e.levels.quotaRefusal(QStringLiteral("一等奖"), 1));  // exactly one place is free
        QVERIFY(e.levels.quotaRefusal(QStringLiteral("一等奖"), 2));
        Messages::clearRecorded();
        const QStringList redraw = e.draw(QStringLiteral("一等奖"), 1);
        QCOMPARE(redraw.size(), 1);
        QVERIFY(!first.contains(redraw.first()));  // the absent winner does not come back
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from wz where prize='一等奖'")), 3);
        QCOMPARE(e.levels.winnerCount(QStringLiteral("一等奖")), 2);

        const QStringList preset = e.draw(QStringLiteral("二等奖"), 3);
        QCOMPARE(preset.first(), QStringLiteral("VIP"));

        Messages::setNextAnswer(Answer::Yes);
        QVERIFY(!draw::WinnerAbsence(e.event.data.connection, true, e.event.desk)
                     .restore(e.rowOf(first.at(0))));  // level full

        Messages::setNextAnswer(Answer::Yes);
        QVERIFY(draw::EventReset(e.event.data.connection, e.event.values, e.event.desk).resetEvent());
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from text_absence")), 0);  // reset ends absences

        Journal journal(e.event.data.connection);
        const QList<store::JournalEntry> entries = journal.entries();
        QCOMPARE(kinds(entries),
                 (QStringList{Journal::kStop, Journal::kAbsent, Journal::kStop, Journal::kStop, Journal::kReset}));
        QCOMPARE(entries.at(0).level, QStringLiteral("一等奖"));
        QCOMPARE(entries.at(0).mode, Journal::kTextMode);
        QCOMPARE(entries.at(0).detail.value(QStringLiteral("pool")).toInteger(), 10);
        QCOMPARE(strings(entries.at(0).detail.value(QStringLiteral("winners"))), first);
        QCOMPARE(entries.at(1).detail.value(QStringLiteral("winner")).toString(), first.at(0));
        QCOMPARE(entries.at(2).detail.value(QStringLiteral("pool")).toInteger(), 8);
        QCOMPARE(strings(entries.at(2).detail.value(QStringLiteral("winners"))), redraw);
        QVERIFY(entries.at(3).detail.value(QStringLiteral("preset")).toBool());
        QVERIFY(!entries.at(2).detail.value(QStringLiteral("preset")).toBool());
        QCOMPARE(strings(entries.at(3).detail.value(QStringLiteral("winners"))), preset);
        QCOMPARE(entries.at(4).detail.value(QStringLiteral("winners")).toInteger(),
                 6);  // 2+1, then VIP in the first of 3 places
        for (qsizetype i = 1; i < entries.size(); ++i) {
            QCOMPARE(entries.at(i).prevHash, entries.at(i - 1).hash);
        }
        QCOMPARE(journal.verify().text, QStringLiteral("记录完整"));
    }

    // A million ids take a visible moment to read: after its own stop (winners and journal entry) the draw
    // keeps its pool, and it reads it again after any other write, here or from another program.
    void thePoolIsReadAgainOnlyAfterOtherWrites_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("loads");
        QTest::newRow("own stop only") << QString() << 0;
        QTest::newRow("this connection") << QStringLiteral("here") << 1;
        QTest::newRow("another program") << QStringLiteral("elsewhere") << 1;
    }

    void thePoolIsReadAgainOnlyAfterOtherWrites() {
        QFETCH(QString, write);
        QFETCH(int, loads);
        Evening e;
        const QStringList won = e.draw(QStringLiteral("一等奖"), 2);
        QCOMPARE(won.size(), 2);
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from journal")), 1);
        const int before = e.texts.poolLoads();
        if (write == QLatin1String("here")) {
            e.event.exec(QStringLiteral("insert into wz(wz) values('B001')"));
        } else if (write == QLatin1String("elsewhere")) {
            store::Connection other;
            other.setConnectionString(e.event.data.connection.connectionString());
            store::Query query(&other);
            query.setStatement(store::Statement(QStringLiteral("insert into wz(wz) values('B001')")));
            query.exec();
        }
        e.cycle.handleKey(draw::DrawKey::Next);
        QCOMPARE(e.cycle.state(), draw::DrawCycle::State::Armed);
        QCOMPARE(e.texts.poolLoads() - before, loads);
        // Either way the winners are out of the pool.
        e.cycle.handleKey(draw::DrawKey::StartStop);
        for (int step = 0; step < 30; ++step) {
            e.session.pacer.stepNow();
            for (const QString& text : e.texts.shownTexts()) {
                QVERIFY(!won.contains(text));
            }
        }
    }

    // The stop and its entry are one unit: when the entry cannot be written, the winners are not either.
    void stopAndEntryAreKeptTogetherOrNotAtAll() {
        Evening e;
        e.event.exec(QStringLiteral(
            "create trigger refuse before insert on journal begin select raise(abort,'disk gone'); end"));
        e.draw(QStringLiteral("一等奖"), 2);
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("写入中奖信息失败，请重新抽奖！")});
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from wz where prize is not null")), 0);
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from journal")), 0);
        QCOMPARE(e.cycle.state(), draw::DrawCycle::State::Idle);

        // Once the journal takes entries again, the next stop records both.
        e.event.exec(QStringLiteral("drop trigger refuse"));
        Messages::clearRecorded();
        e.draw(QStringLiteral("一等奖"), 1);
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from wz where prize is not null")), 1);
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from journal")), 1);
    }

    void absenceAndItsEntryAreKeptTogether() {
        Evening e;
        const QStringList won = e.draw(QStringLiteral("一等奖"), 1);
        e.event.exec(QStringLiteral(
            "create trigger refuse before insert on journal begin select raise(abort,'disk gone'); end"));
        Messages::setNextAnswer(Answer::Yes);
        QVERIFY(!draw::WinnerAbsence(e.event.data.connection, true, e.event.desk).markAbsent(e.rowOf(won.first())));
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from text_absence")), 0);
    }
};

QTEST_GUILESS_MAIN(DrawJournalTest)
#include "draw_journal_test.moc"
