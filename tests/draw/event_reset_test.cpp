/*
 * Tests EventReset::resetEvent in photo and text modes against a temporary event database. Each
 * test fills both pools with fillEvent, sometimes breaks a table or adds a trigger, then runs the
 * reset and compares table snapshots with the exact list of recorded dialog texts. The reset first
 * asks a question and changes nothing on No. On going ahead, it clears the current mode's levels,
 * deletes the rows that its presets name, and sets those presets' done flag to 0, leaving the
 * other mode's tables as they were.
 */
#include <QTest>

#include "draw/event_reset.h"
#include "platform/messages.h"
#include "support/temp_event.h"

using draw::EventReset;
using platform::Answer;
using platform::Messages;
using namespace Qt::StringLiterals;

namespace {

// The question names the mode and the winners it frees.
QString question(bool textMode, int winners) {
    // The count is the number of rows with a level set; in fillEvent that is 3 in each pool (张三,
    // 王五, O'Neil and A001, P'1, the second P2), so both modes ask with 3.
    return textMode
               ? u"初始化将完全重新开始文字抽奖：已经中奖的 %1 人将会再次参与抽奖（照片抽奖不受影响），继续吗？"_s.arg(
                     winners)
               : u"初始化将完全重新开始照片抽奖：已经中奖的 %1 人将会再次参与抽奖（文字抽奖不受影响），继续吗？"_s.arg(
                     winners);
}
// Recorded last when a reset finishes, and checked to be missing when one stops on an error.
const QString kDone = u"初始化完毕!"_s;

// Both pools with winners and presets, some used.
void fillEvent(testing::TempEvent& event) {
    // Photo rows get ids 1 to 5 in insert order, which the expected snapshots below rely on.
    const QString photo = u"insert into photo(xm,class,filename) values(?,?,?)"_s;
    event.exec(photo, {u"张三"_s, u"一等奖"_s, u"/p/张三.jpg"_s});
    event.exec(photo, {u"李四"_s, QVariant(), u"/p/李四.jpg"_s});
    event.exec(photo, {u"王五"_s, u"二等奖"_s, u"/p/王五.jpg"_s});
    // Both rows share one filename, so one delete by filename removes two rows, and a blocked
    // delete leaves two.
    event.exec(photo, {u"王五"_s, QVariant(), u"/p/王五.jpg"_s});  // the same person imported twice
    event.exec(photo, {u"O'Neil"_s, u"二等奖"_s, u"/p/O'Neil.jpg"_s});
    // The mixed done values of 1 and 0 show that the reset sets every preset back to 0, not just
    // the used ones.
    const QString zb = u"insert into zb(filename,class,done) values(?,?,?)"_s;
    event.exec(zb, {u"/p/王五.jpg"_s, u"一等奖"_s, 1});
    event.exec(zb, {u"/p/王五.jpg"_s, u"二等奖"_s, 0});  // two presets, two levels
    event.exec(zb, {u"/p/O'Neil.jpg"_s, u"三等奖"_s, 1});

    const QString wz = u"insert into wz(wz,prize) values(?,?)"_s;
    event.exec(wz, {u"A001"_s, u"一等奖"_s});
    event.exec(wz, {u"A002"_s, QVariant()});
    // The apostrophes in O'Neil and P'1 check that the reset's statements quote names; the trigger
    // test finds the O'Neil row gone.
    event.exec(wz, {u"P'1"_s, u"一等奖"_s});  // brought in by its preset
    event.exec(wz, {u"P2"_s, QVariant()});    // imported although it has a preset that was never used
    event.exec(wz, {u"P2"_s, u"二等奖"_s});
    const QString zb1 = u"insert into zb1(wz,prize,done) values(?,?,?)"_s;
    event.exec(zb1, {u"P'1"_s, u"一等奖"_s, 1});
    event.exec(zb1, {u"P2"_s, u"二等奖"_s, 0});
}

// Snapshots are ordered by id or rowid so that comparisons before and after do not depend on
// storage order.
QList<QVariantList> photos(testing::TempEvent& event) {
    return event.rows(u"select id,xm,class,filename from photo order by id"_s);
}
QList<QVariantList> texts(testing::TempEvent& event) {
    return event.rows(u"select id,wz,prize from wz order by id"_s);
}
QList<QVariantList> presets(testing::TempEvent& event) {
    // Photo presets come first, then text presets, in one list.
    return event.rows(u"select filename,class,done from zb order by rowid"_s) +
           event.rows(u"select wz,prize,done from zb1 order by rowid"_s);
}

// Wraps the value at index of each row in a one-element row, so it compares against a literal list
// of rows.
QList<QVariantList> column(const QList<QVariantList>& rows, int index) {
    QList<QVariantList> out;
    for (const QVariantList& row : rows) {
        out.append({row.at(index)});
    }
    return out;
}

}  // namespace

class EventResetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test compares the full list of recorded texts, so recording from the previous test must
    // not carry over.
    void init() { testing::resetDialogs(); }

    void answeringNoChangesNothing_data() {
        QTest::addColumn<int>("drawMode");
        // Stored mode 0 is photos and 1 is texts; the tests take any non-zero value as text mode.
        QTest::newRow("photo mode") << 0;
        QTest::newRow("text mode") << 1;
    }

    void answeringNoChangesNothing() {
        QFETCH(int, drawMode);
        testing::TempEvent event;
        event.values.drawMode = store::drawModeFromStored(drawMode);
        fillEvent(event);
        const auto before = photos(event) + texts(event) + presets(event);
        Messages::setNextAnswer(Answer::No);
        // Answering No makes resetEvent return false and leaves all three snapshots unchanged,
        // with only the question recorded.
        QVERIFY(!EventReset(event.data.connection, event.values, event.desk).resetEvent());
        QCOMPARE(photos(event) + texts(event) + presets(event), before);
        QCOMPARE(Messages::recordedTexts(), QStringList{question(drawMode != 0, 3)});
        QCOMPARE(Messages::recorded().first().style, platform::BoxStyle::Skinned);
        QCOMPARE(Messages::recorded().first().buttons, platform::Buttons::YesNoDefaultNo);
    }

    void textResetFreesWinnersAndTakesPresetTextsOut() {
        testing::TempEvent event;
        event.values.drawMode = store::DrawMode::Texts;
        fillEvent(event);
        const auto photosBefore = photos(event);
        const auto photoPresetsBefore = event.rows(u"select * from zb order by rowid"_s);
        // No answer is set here, and the test still expects the reset to go ahead.
        QVERIFY(EventReset(event.data.connection, event.values, event.desk).resetEvent());

        // Of the five text rows, P'1 and both P2 rows are gone because zb1 names them, used or
        // not; A001 and A002 stay with ids 1 and 2 and no prize.
        QCOMPARE(texts(event), (QList<QVariantList>{{1, u"A001"_s, QVariant()}, {2, u"A002"_s, QVariant()}}));
        QCOMPARE(event.rows(u"select wz,prize,done from zb1 order by rowid"_s),
                 (QList<QVariantList>{{u"P'1"_s, u"一等奖"_s, 0}, {u"P2"_s, u"二等奖"_s, 0}}));
        QCOMPARE(photos(event), photosBefore);
        QCOMPARE(event.rows(u"select * from zb order by rowid"_s), photoPresetsBefore);
        QCOMPARE(Messages::recordedTexts(), (QStringList{question(true, 3), kDone}));
        QCOMPARE(Messages::recorded().last().style, platform::BoxStyle::Skinned);
    }

    void photoResetFreesWinnersAndTakesPresetPeopleOut() {
        testing::TempEvent event;
        event.values.drawMode = store::DrawMode::Photos;
        fillEvent(event);
        const auto textsBefore = texts(event);
        const auto textPresetsBefore = event.rows(u"select * from zb1 order by rowid"_s);
        QVERIFY(EventReset(event.data.connection, event.values, event.desk).resetEvent());

        // Both 王五 rows and O'Neil are deleted because zb names them; 张三 and 李四 stay with their
        // level cleared.
        QCOMPARE(photos(event), (QList<QVariantList>{{1, u"张三"_s, QVariant(), u"/p/张三.jpg"_s},
                                                     {2, u"李四"_s, QVariant(), u"/p/李四.jpg"_s}}));
        QCOMPARE(column(event.rows(u"select done from zb order by rowid"_s), 0), (QList<QVariantList>{{0}, {0}, {0}}));
        QCOMPARE(texts(event), textsBefore);
        QCOMPARE(event.rows(u"select * from zb1 order by rowid"_s), textPresetsBefore);
        QCOMPARE(Messages::recordedTexts(), (QStringList{question(false, 3), kDone}));
    }

    void resetWithoutPresetsOnlyClearsTheLevels_data() {
        QTest::addColumn<int>("drawMode");
        QTest::newRow("photo mode") << 0;
        QTest::newRow("text mode") << 1;
    }

    void resetWithoutPresetsOnlyClearsTheLevels() {
        QFETCH(int, drawMode);
        testing::TempEvent event;
        event.values.drawMode = store::drawModeFromStored(drawMode);
        event.exec(u"insert into photo(xm,class,filename) values('a','一等奖','/p/a.jpg')"_s);
        event.exec(u"insert into wz(wz,prize) values('A','一等奖')"_s);
        QVERIFY(EventReset(event.data.connection, event.values, event.desk).resetEvent());
        const bool textMode = drawMode != 0;
        // Without presets no row is deleted: the current mode's one winner loses its level, the
        // other pool keeps its winner, and the total stays 2.
        QCOMPARE(event.scalar(u"select count(*) from photo where class is null"_s), textMode ? 0 : 1);
        QCOMPARE(event.scalar(u"select count(*) from wz where prize is null"_s), textMode ? 1 : 0);
        QCOMPARE(event.scalar(u"select count(*) from photo"_s) + event.scalar(u"select count(*) from wz"_s), 2);
        QCOMPARE(Messages::recordedTexts(), (QStringList{question(textMode, 1), kDone}));
    }

    // A statement run directly stops the reset with its error; what ran before it stays done.
    void failingDirectStatementEndsTheTextReset() {
        testing::TempEvent event;
        event.values.drawMode = store::DrawMode::Texts;
        fillEvent(event);
        // The reset runs into the missing table after levels are cleared: all five wz rows remain
        // with no prize, and it returns false after two messages, the question and the error.
        event.exec(u"drop table zb1"_s);
        QVERIFY(!EventReset(event.data.connection, event.values, event.desk).resetEvent());
        QCOMPARE(Messages::recorded().size(), 2);
        QVERIFY(Messages::recordedTexts().at(1).contains(u"no such table: zb1"_s));
        QCOMPARE(event.scalar(u"select count(*) from wz where prize is not null"_s), 0);
        QCOMPARE(event.scalar(u"select count(*) from wz"_s), 5);
    }

    // Draw mode is left at its default here, and the test expects the photo tables to be reset.
    void unreadablePhotoPresetListEndsThePhotoReset() {
        testing::TempEvent event;
        fillEvent(event);
        event.exec(u"drop table zb"_s);
        // The new zb has no filename column, so reading the preset list fails, but its done column
        // can still be set to 0.
        event.exec(u"create table zb(class text, done integer not null default 1)"_s);
        event.exec(u"insert into zb(class) values('一等奖')"_s);
        QVERIFY(!EventReset(event.data.connection, event.values, event.desk).resetEvent());
        const QStringList shown = Messages::recordedTexts();
        QCOMPARE(shown.size(), 4);  // question, the runner's error and statement, the closed list
        // The runner reports the error with this suffix in one message and the failing statement
        // in the next; kDone never follows.
        QVERIFY(shown.at(1).endsWith(u"\r\n错误"_s));
        QCOMPARE(shown.at(2), u"select filename from zb"_s);
        QVERIFY(!shown.contains(kDone));
        QCOMPARE(event.scalar(u"select count(*) from photo where class is not null"_s), 0);
        QCOMPARE(event.scalar(u"select done from zb"_s), 0);
    }

    // A delete that fails is shown and the reset goes on with the next preset.
    void failingPhotoDeleteGoesOn() {
        testing::TempEvent event;
        fillEvent(event);
        // The trigger aborts only deletes of 王五, and each of the two presets naming him makes a
        // delete attempt.
        event.exec(
            u"create trigger keep before delete on photo when old.filename='/p/王五.jpg' "
            "begin select raise(abort,'locked'); end"_s);
        // Failed deletes are shown but do not stop the reset, which still returns true and ends
        // with kDone while O'Neil is removed.
        QVERIFY(EventReset(event.data.connection, event.values, event.desk).resetEvent());
        const QStringList shown = Messages::recordedTexts();
        QCOMPARE(shown.size(), 4);  // question, two failed deletes (two presets name him), done
        QVERIFY(shown.at(1).endsWith(u"delete from photo where filename='/p/王五.jpg'"_s));
        QCOMPARE(shown.last(), kDone);
        QCOMPARE(event.scalar(u"select count(*) from photo where filename='/p/O''Neil.jpg'"_s), 0);
        QCOMPARE(event.scalar(u"select count(*) from photo where filename='/p/王五.jpg'"_s), 2);
    }
};

QTEST_GUILESS_MAIN(EventResetTest)
#include "event_reset_test.moc"
