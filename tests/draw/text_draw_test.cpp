#include <QSet>
#include <QTest>
#include <limits>

#include "draw/stop_refused.h"
#include "draw/text_draw.h"
#include "platform/messages.h"
#include "store/connection.h"
#include "store/db_error.h"
#include "store/query.h"
#include "store/statements.h"
#include "support/fake_draw_screen.h"
#include "support/raised_db_error.h"
#include "support/temp_event.h"

using draw::TextDraw;
using namespace Qt::StringLiterals;
using platform::Messages;

namespace {

const QString kFirst = QStringLiteral("一等奖");
const QString kSecond = QStringLiteral("二等奖");
const QChar kCr = QChar(13);

void addTexts(testing::TempEvent& event, const QStringList& texts) {
    for (const QString& text : texts) {
        event.exec(QStringLiteral("insert into wz(wz) values(?)"), {text});
    }
}

QStringList numbered(int count) {
    QStringList texts;
    for (int i = 1; i <= count; ++i) {
        texts.append(QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    return texts;
}

QStringList labelLines(const testing::FakeDrawScreen& screen) {
    return screen.lines;
}

// The texts of wz that have won the level, sorted.
QStringList winners(testing::TempEvent& event, const QString& level) {
    QStringList texts;
    for (const QVariantList& row : event.rows(QStringLiteral("select wz from wz where prize=? order by wz"), {level})) {
        texts.append(row.at(0).toString());
    }
    return texts;
}

QStringList sorted(QStringList texts) {
    texts.sort();
    return texts;
}

struct Draw {
    explicit Draw(int drawMode = 1) {
        event.values.drawMode = store::drawModeFromStored(drawMode);
        event.values.fontName = QStringLiteral("Noto Sans CJK SC");
        event.values.fontSize = 60;
        event.values.fontColor = 255;
    }
    // The lines on the stage as one text, a line a row.
    QString label() const { return screen.lines.join(kCr); }

    testing::TempEvent event;
    testing::FakeDrawScreen screen;
    TextDraw text{event.data.connection, screen, event.values};
};

}  // namespace

class TextDrawTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void fontSizeByLineCount_data() {
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("expected");
        QTest::newRow("1 line adds 100") << 60 << 1 << 160;
        QTest::newRow("2 lines add 80") << 60 << 2 << 140;
        QTest::newRow("3 lines add 60") << 60 << 3 << 120;
        QTest::newRow("4 lines add 40") << 60 << 4 << 100;
        QTest::newRow("5 lines add 20") << 60 << 5 << 80;
        QTest::newRow("6 lines fixed 66") << 60 << 6 << 66;
        QTest::newRow("10 lines fixed 66") << 60 << 10 << 66;
        QTest::newRow("fixed 66 ignores a small size") << 12 << 8 << 66;
        QTest::newRow("1 line on a small size") << 12 << 1 << 112;
        // A size from a damaged or hostile settings file: the winner stays on the screen.
        QTest::newRow("the integer limit is taken as the largest size")
            << std::numeric_limits<int>::max() << 1 << TextDraw::kLargestFontSize + 100;
        QTest::newRow("a huge size on many lines") << std::numeric_limits<int>::max() << 10 << 66;
        QTest::newRow("zero is taken as 1") << 0 << 2 << 81;
        QTest::newRow("negative is taken as 1") << -500 << 1 << 101;
    }

    void fontSizeByLineCount() {
        QFETCH(int, fontSize);
        QFETCH(int, n);
        QFETCH(int, expected);
        Draw d;
        d.event.values.fontSize = fontSize;
        addTexts(d.event, numbered(12));
        d.text.arm();
        d.text.rollTexts(n);
        QCOMPARE(d.screen.fontName, QStringLiteral("Noto Sans CJK SC"));
        QCOMPARE(d.screen.fontSize, expected);
        QCOMPARE(d.screen.fontColour, QColor(255, 0, 0));
        QCOMPARE(labelLines(d.screen).size(), n);
    }

    // Each step shows distinct unwon texts, never more than there are, and each step draws afresh.
    void rollShowsDistinctUnwonTexts() {
        Draw d;
        addTexts(d.event, numbered(12));
        d.event.exec(QStringLiteral("update wz set prize=? where wz in ('A001','A005','A009')"), {kSecond});
        const QStringList won{QStringLiteral("A001"), QStringLiteral("A005"), QStringLiteral("A009")};
        d.text.arm();
        QSet<QString> seen;
        for (int step = 0; step < 40; ++step) {
            d.text.rollTexts(4);
            const QStringList lines = labelLines(d.screen);
            QCOMPARE(lines.size(), 4);
            QCOMPARE(QSet<QString>(lines.begin(), lines.end()).size(), 4);
            for (const QString& line : lines) {
                QVERIFY2(!won.contains(line), qPrintable(line));
                seen.insert(line);
            }
        }
        QCOMPARE(seen.size(), 9);  // 40 steps of 4 out of 9 reach every candidate

        d.text.rollTexts(10);
        QCOMPARE(sorted(labelLines(d.screen)), sorted(QStringList(seen.begin(), seen.end())));
        QCOMPARE(d.text.shownTexts(), labelLines(d.screen));
    }

    // The roll sees every write made after arming: a reset or a win during a roll, a deleted text.
    void rollFollowsChangesMadeDuringTheRoll() {
        Draw d;
        addTexts(d.event, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
        d.event.exec(QStringLiteral("update wz set prize=? where wz='D'"), {kSecond});
        d.text.arm();
        d.event.exec(QStringLiteral("update wz set prize=? where wz in ('A','B')"), {kFirst});
        d.text.rollTexts(10);
        QCOMPARE(labelLines(d.screen), QStringList{QStringLiteral("C")});

        d.event.exec(QStringLiteral("update wz set prize=null"));
        d.text.rollTexts(10);
        QCOMPARE(sorted(labelLines(d.screen)), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));

        d.event.exec(QStringLiteral("delete from wz where wz='C'"));
        d.text.rollTexts(10);
        QCOMPARE(sorted(labelLines(d.screen)), (QStringList{u"A"_s, u"B"_s, u"D"_s}));

        // A write through another connection is seen as well.
        store::Connection other;
        other.setConnectionString(d.event.data.connection.connectionString());
        other.execute(QStringLiteral("update wz set prize='x' where wz='B'"));
        d.text.rollTexts(10);
        QCOMPARE(sorted(labelLines(d.screen)), (QStringList{u"A"_s, u"D"_s}));
    }

    void rollWithNothingLeftEmptiesTheLabel() {
        Draw d;
        addTexts(d.event, {QStringLiteral("A")});
        d.text.arm();
        d.text.rollTexts(3);
        QCOMPARE(d.label(), QStringLiteral("A"));
        d.event.exec(QStringLiteral("update wz set prize='x'"));
        d.text.rollTexts(3);
        QCOMPARE(d.label(), QString());
        d.text.recordTextWinners(kFirst);
        QVERIFY(winners(d.event, kFirst).isEmpty());
    }

    // A failed step raises for the cycle to show (roll_error_test) and leaves the last good texts, so the
    // error text is never recorded.
    void failedRollKeepsTheLabel() {
        Draw d;
        addTexts(d.event, {QStringLiteral("A"), QStringLiteral("B")});
        d.text.arm();
        d.text.rollTexts(2);
        const QString before = d.label();
        d.event.exec(QStringLiteral("alter table wz rename to wz_away"));
        QVERIFY_THROWS_EXCEPTION(store::DbError, d.text.rollTexts(2));
        QCOMPARE(d.label(), before);
        QVERIFY(Messages::recorded().isEmpty());

        d.event.exec(QStringLiteral("alter table wz_away rename to wz"));
        d.text.rollTexts(2);
        d.text.recordTextWinners(kFirst);
        QCOMPARE(winners(d.event, kFirst), (QStringList{u"A"_s, u"B"_s}));
        QCOMPARE(d.event.scalar(QStringLiteral("select count(*) from wz")), 2);
    }

    // Whatever a candidate holds, it is shown and recorded as it stands.
    void unusualTextsRollAndRecordExactly_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe") << QStringLiteral("O'Neil");
        QTest::newRow("double quotes") << QStringLiteral("\"No.8\" 王'五");
        QTest::newRow("50 CJK characters") << QString(50, QChar(0x9F8D));
        QTest::newRow("leading and trailing blanks") << QStringLiteral("  138 0000 0000  ");
        QTest::newRow("comma") << QStringLiteral("A,B");
    }

    void unusualTextsRollAndRecordExactly() {
        QFETCH(QString, text);
        Draw d;
        addTexts(d.event, {text, QStringLiteral("other")});
        d.event.exec(QStringLiteral("update wz set prize='x' where wz='other'"));
        d.text.arm();
        d.text.rollTexts(1);
        QCOMPARE(d.label(), text);
        d.text.recordTextWinners(kFirst);
        QCOMPARE(winners(d.event, kFirst), QStringList{text});
        QCOMPARE(d.event.scalar(QStringLiteral("select count(*) from wz")), 2);
        QVERIFY(Messages::recorded().isEmpty());
    }

    void equalTextsBothWin() {
        Draw d;
        addTexts(d.event, {QStringLiteral("张三"), QStringLiteral("张三"), QStringLiteral("李四")});
        d.text.arm();
        d.text.rollTexts(1);
        QCOMPARE(labelLines(d.screen).size(), 1);
        d.text.rollTexts(3);
        QCOMPARE(sorted(labelLines(d.screen)), (QStringList{u"张三"_s, u"张三"_s, u"李四"_s}));
        d.text.recordTextWinners(kFirst);
        QCOMPARE(winners(d.event, kFirst), (QStringList{u"张三"_s, u"张三"_s, u"李四"_s}));
        QCOMPARE(d.event.scalar(QStringLiteral("select count(*) from wz")), 3);
    }

    // Equal texts are separate candidates: a stop that drew one "张三" records that row only, and the others
    // stay in the draw (a whole pool of equal lines must not win at once).
    void oneShownTextWinsOnlyItsOwnRow() {
        Draw d;
        addTexts(d.event, {QStringLiteral("张三"), QStringLiteral("张三"), QStringLiteral("张三")});
        d.event.exec(QStringLiteral("update wz set prize='x' where id=2"));
        d.text.arm();
        d.text.rollTexts(1);
        QCOMPARE(d.label(), QStringLiteral("张三"));
        d.text.recordTextWinners(kFirst);
        QCOMPARE(winners(d.event, kFirst), QStringList{u"张三"_s});
        QCOMPARE(winners(d.event, QStringLiteral("x")), QStringList{u"张三"_s});
        QCOMPARE(d.event.scalar(QStringLiteral("select count(*) from wz where prize is null")), 1);
        QCOMPARE(d.text.recordedWinners(), QStringList{u"张三"_s});
    }

    // A shown row that won elsewhere or was deleted before the stop refuses the whole recording: nobody the
    // table lacks is announced, and no equal text is recorded in its place.
    void aRowTakenBeforeTheStopRefusesTheRecording_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("won elsewhere") << QStringLiteral("update wz set prize='别处' where wz=?");
        QTest::newRow("deleted") << QStringLiteral("delete from wz where wz=?");
    }

    void aRowTakenBeforeTheStopRefusesTheRecording() {
        QFETCH(QString, meanwhile);
        Draw d;
        addTexts(d.event, {QStringLiteral("A"), QStringLiteral("B")});
        d.text.arm();
        d.text.rollTexts(1);
        const QString shown = d.label();
        d.event.exec(QStringLiteral("insert into wz(wz) values(?)"), {shown});  // an equal text stays unwon
        d.event.exec(meanwhile + QStringLiteral(" and id<3"), {shown});
        QVERIFY_THROWS_EXCEPTION(draw::StopRefused, d.text.recordTextWinners(kFirst));
        QVERIFY(winners(d.event, kFirst).isEmpty());
    }

    // A candidate typed with a line break stays one candidate: one line on screen, its own row recorded.
    void textWithLineBreakStaysOneCandidate() {
        Draw d;
        const QString broken = QStringLiteral("王五\r\n销售部");
        addTexts(d.event, {broken, QStringLiteral("C\rD"), QStringLiteral("E")});
        d.text.arm();
        d.text.rollTexts(3);
        QCOMPARE(sorted(labelLines(d.screen)), (QStringList{u"C D"_s, u"E"_s, u"王五 销售部"_s}));
        d.text.recordTextWinners(kFirst);
        QCOMPARE(winners(d.event, kFirst), sorted({broken, QStringLiteral("C\rD"), QStringLiteral("E")}));
        QCOMPARE(d.event.scalar(QStringLiteral("select count(*) from wz")), 3);
    }

    // Empty texts: none before the first line; the recording changes the shown rows and inserts nothing.
    void emptyTextsAreNeverInserted() {
        Draw d;
        addTexts(d.event, {QString(), QStringLiteral("X"), QStringLiteral("   ")});
        d.text.arm();
        d.text.rollTexts(3);
        QCOMPARE(d.text.shownTexts().join(kCr), d.label());
        QVERIFY(d.text.shownTexts().contains(QStringLiteral("X")));
        QVERIFY(d.text.shownTexts().isEmpty() || !d.text.shownTexts().first().isEmpty());
        d.text.recordTextWinners(kFirst);
        QVERIFY(winners(d.event, kFirst).contains(u"X"_s));
        QCOMPARE(d.event.scalar(QStringLiteral("select count(*) from wz")), 3);
    }

    void failedRecordingStatementEndsTheStop() {
        Draw d;
        addTexts(d.event, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        d.event.exec(
            QStringLiteral("create trigger no_b before update on wz when new.wz='B' begin select raise(abort,'B is "
                           "locked'); end"));
        d.text.arm();
        d.text.rollTexts(3);
        // The stop's transaction rolls back what came before (draw_cycle_test); here the error must escape.
        const auto error = testing::raisedDbError([&] { d.text.recordTextWinners(kFirst); });
        QVERIFY(error);
        QCOMPARE(error->notices().size(), 1);  // for the stop to show before its own message
        QVERIFY(error->notices().first().text.contains(QStringLiteral("B is locked")));
        QVERIFY(Messages::recorded().isEmpty());
    }

    void aMissingTableEndsTheRecording() {
        Draw d;
        addTexts(d.event, {QStringLiteral("A"), QStringLiteral("B")});
        d.text.arm();
        d.text.rollTexts(2);
        d.event.exec(QStringLiteral("alter table wz rename to wz_away"));
        const auto error = testing::raisedDbError([&] { d.text.recordTextWinners(kFirst); });
        QVERIFY(error);
        QVERIFY(!error->notices().isEmpty());  // the database's error with the statement
        QVERIFY(Messages::recorded().isEmpty());
        QCOMPARE(d.event.scalar(QStringLiteral("select count(*) from wz_away where prize is not null")), 0);
    }

    void stopBeforeTheFirstStepRecordsOnlyThePreset() {
        Draw d;
        addTexts(d.event, {QStringLiteral("A")});
        d.event.exec(QStringLiteral("insert into zb1(wz,prize) values('P',?)"), {kFirst});
        d.text.arm();
        d.text.applyTextPreset(kFirst);
        d.text.recordTextWinners(kFirst);
        QCOMPARE(d.label(), u"P"_s);  // the audience sees the winner it gets
        QCOMPARE(winners(d.event, kFirst), QStringList{u"P"_s});
        QCOMPARE(d.event.scalar(QStringLiteral("select done from zb1")), 1);
    }

    // The preset takes the first line's place; the stop still has as many winners as lines.
    void presetTakesTheFirstLine() {
        Draw d;
        addTexts(d.event, numbered(3));
        const QString preset = QStringLiteral("O'Preset");
        d.event.exec(QStringLiteral("insert into zb1(wz,prize) values(?,?)"), {preset, kFirst});
        d.event.exec(QStringLiteral("insert into zb1(wz,prize) values('Later',?)"), {kFirst});
        d.text.arm();
        d.text.rollTexts(3);
        const QStringList rolled = labelLines(d.screen);
        d.text.applyTextPreset(kFirst);
        QCOMPARE(labelLines(d.screen), QStringList{preset} + rolled.mid(1));
        d.text.recordTextWinners(kFirst);
        QCOMPARE(winners(d.event, kFirst), sorted(QStringList{preset} + rolled.mid(1)));
        QCOMPARE(d.event.scalar(QStringLiteral("select count(*) from wz where wz=?"), {preset}), 1);
        QCOMPARE(d.event.scalar(QStringLiteral("select done from zb1 where wz=?"), {preset}), 1);
        QCOMPARE(d.event.scalar(QStringLiteral("select done from zb1 where wz='Later'")), 0);
    }

    // A recorded winner is never changed by a later stop: the preset is used up without effect.
    void presetOfAWinnerIsVoid() {
        Draw d;
        addTexts(d.event, numbered(2));
        d.event.exec(QStringLiteral("insert into wz(wz,prize) values('P',?)"), {kSecond});
        d.event.exec(QStringLiteral("insert into zb1(wz,prize) values('P',?)"), {kFirst});
        d.text.arm();
        d.text.rollTexts(2);
        const QString rolled = d.label();
        d.text.applyTextPreset(kFirst);
        d.text.recordTextWinners(kFirst);
        QCOMPARE(d.label(), rolled);
        QCOMPARE(winners(d.event, kSecond), QStringList{u"P"_s});
        QCOMPARE(winners(d.event, kFirst), sorted(numbered(2)));
        QCOMPARE(d.event.scalar(QStringLiteral("select done from zb1")), 1);
    }

    // A preset text also rolled onto another line is shown and recorded once; that line gets a fresh text.
    void presetOnAnotherLineMakesRoomForAFreshText() {
        Draw d;
        addTexts(d.event, numbered(5));
        d.event.exec(QStringLiteral("insert into zb1(wz,prize) values('A002',?)"), {kFirst});
        d.text.arm();
        do {
            d.text.rollTexts(3);
        } while (d.text.shownTexts().first() == u"A002"_s || !d.text.shownTexts().contains(u"A002"_s));
        d.text.applyTextPreset(kFirst);
        const QStringList shown = labelLines(d.screen);
        QCOMPARE(shown.first(), u"A002"_s);
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), 3);
        d.text.recordTextWinners(kFirst);
        QCOMPARE(winners(d.event, kFirst), sorted(shown));
    }

    void presetOfAnotherLevelOrBlankTakesNoPlace() {
        Draw d;
        addTexts(d.event, numbered(2));
        d.event.exec(QStringLiteral("insert into zb1(wz,prize) values('P',?)"), {kSecond});
        d.event.exec(QStringLiteral("insert into zb1(wz,prize) values(null,?)"), {kFirst});
        d.event.exec(QStringLiteral("insert into zb1(wz,prize) values('  ',?)"), {kFirst});
        d.text.arm();
        d.text.rollTexts(2);
        const QString rolled = d.label();
        d.text.applyTextPreset(kFirst);  // the null preset: used up, nobody displaced
        d.text.applyTextPreset(kFirst);  // the blank one
        d.text.applyTextPreset(kFirst);  // none left
        QCOMPARE(d.label(), rolled);
        QCOMPARE(d.event.scalar(QStringLiteral("select count(*) from zb1 where done=1")), 2);
        QCOMPARE(d.event.scalar(QStringLiteral("select done from zb1 where wz='P'")), 0);
        QCOMPARE(d.event.scalar(QStringLiteral("select count(*) from wz")), 2);
    }

    void failedPresetLookupEndsTheStop() {
        Draw d;
        addTexts(d.event, numbered(2));
        d.event.exec(QStringLiteral("drop table zb1"));
        d.text.arm();
        d.text.rollTexts(2);
        const auto error = testing::raisedDbError([&] { d.text.applyTextPreset(kFirst); });
        QVERIFY(error);
        QCOMPARE(error->notices().size(), 2);
        QVERIFY(error->notices().first().text.endsWith(QStringLiteral("\r\n错误")));
        QVERIFY(Messages::recorded().isEmpty());
        QVERIFY(winners(d.event, kFirst).isEmpty());
    }

    void armingForgetsTheLastStop() {
        Draw d;
        addTexts(d.event, numbered(3));
        d.text.arm();
        d.text.rollTexts(2);
        d.text.recordTextWinners(kFirst);
        d.text.arm();
        QVERIFY(d.text.shownTexts().isEmpty());
        d.text.recordTextWinners(kSecond);
        QVERIFY(winners(d.event, kSecond).isEmpty());
        d.text.rollTexts(3);
        QCOMPARE(labelLines(d.screen).size(), 1);  // the two winners are out of the pool
    }

    // After its own recording the draw keeps its pool without the winners; anything else that touched the
    // texts since (equal texts that won along, another program's write, a recording that did not last)
    // makes the next arming load the pool again.
    void theNextArmingKeepsThePoolOnlyWhenTheWinnersAreAllThatChanged_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("afterwards");
        const QStringList six{u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s, u"戊"_s, u"己"_s};
        QTest::newRow("own recording") << six << QString();
        QTest::newRow("an equal text stays in") << QStringList{u"张三"_s, u"张三"_s, u"李四"_s, u"王五"_s} << QString();
        QTest::newRow("another program wrote") << six << u"elsewhere"_s;
        QTest::newRow("recording undone") << six << u"rollback"_s;
    }

    void theNextArmingKeepsThePoolOnlyWhenTheWinnersAreAllThatChanged() {
        QFETCH(QStringList, texts);
        QFETCH(QString, afterwards);
        Draw d;
        addTexts(d.event, texts);
        d.text.arm();
        // Stop on a line that is one of two equal texts when there are any.
        for (int step = 0; step < 200 && (step == 0 || d.text.shownTexts().first() != texts.first()); ++step) {
            d.text.rollTexts(1);
        }
        const QStringList shown = d.text.shownTexts();
        if (afterwards == u"rollback"_s) {
            store::Transaction undone(d.event.data.connection);
            d.text.record(kFirst);
        } else {
            d.text.record(kFirst);
        }
        if (afterwards == u"elsewhere"_s) {
            store::Connection other;
            other.setConnectionString(d.event.data.connection.connectionString());
            store::Query insert(&other);
            insert.setStatement(store::statements::insertText(u"新"_s));
            insert.exec();
        }
        QStringList unwon;
        for (const QVariantList& row : d.event.rows(QStringLiteral("select wz from wz where prize is null"))) {
            unwon.append(row.at(0).toString());
        }

        d.text.arm();
        QCOMPARE(d.text.knownUnwonCount().value_or(-1), unwon.size());
        d.text.rollTexts(10);
        QCOMPARE(sorted(d.text.shownTexts()), sorted(unwon));
        if (afterwards != u"rollback"_s) {
            QCOMPARE(d.text.shownTexts().count(shown.first()), texts.count(shown.first()) - 1);
        }
    }
};

QTEST_GUILESS_MAIN(TextDrawTest)
#include "text_draw_test.moc"
