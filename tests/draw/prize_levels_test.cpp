/*
 * Tests draw::PrizeLevels over a temporary event database. Level names and quotas come from jxmc,
 * optional ranks and pictures from level_rank, and winners from photo or wz depending on the draw
 * mode. Each test seeds these tables and builds PrizeLevels over the connection, a fake screen and
 * event.values. It then checks the ordered level list, picture paths, winner counts and their
 * text, places left, quota refusals and the stop check. Some tests break a table to see how each
 * call reports a database failure.
 */
#include <QTest>

#include "draw/prize_levels.h"
#include "platform/messages.h"
#include "store/db_error.h"
#include "store/statements.h"
#include "support/fake_draw_screen.h"
#include "support/temp_event.h"

using platform::Messages;

class PrizeLevelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test, so the Messages checks start from reset dialogs.
    void init() { testing::resetDialogs(); }

    // With no ranks, levels keep the order they were inserted in.
    void levelsComeInStoredOrder() {
        testing::TempEvent event;
        for (const char* name : {"三等奖", "一等奖", "特等奖"}) {
            event.exec(QStringLiteral("insert into jxmc(name,amount) values(?,0)"), {QString::fromUtf8(name)});
        }
        testing::FakeDrawScreen screen;
        draw::PrizeLevels levels(event.data.connection, screen, event.values);
        QCOMPARE(levels.fillPrizeLevels(),
                 (QStringList{QStringLiteral("三等奖"), QStringLiteral("一等奖"), QStringLiteral("特等奖")}));
    }

    // Ranks set in the level editor order the levels; levels without one follow in stored order. A rename
    // keeps the rank and picture, a deleted level drops them, and the order expression the lists sort by agrees.
    void ranksOrderTheLevels() {
        testing::TempEvent event;
        for (const char* name : {"三等奖", "一等奖", "特等奖", "二等奖", "纪念奖"}) {
            event.exec(QStringLiteral("insert into jxmc(name,amount) values(?,0)"), {QString::fromUtf8(name)});
        }
        // Three levels get ranks 0, 1 and 2, and only 特等奖 gets a picture.
        event.exec(
            QStringLiteral("insert into level_rank(name,rank,picture) values('特等奖',0,'levels/car.jpg'),"
                           "('一等奖',1,null),('二等奖',2,null)"));
        testing::FakeDrawScreen screen;
        draw::PrizeLevels levels(event.data.connection, screen, event.values);
        const QStringList expected{QStringLiteral("特等奖"), QStringLiteral("一等奖"), QStringLiteral("二等奖"),
                                   QStringLiteral("三等奖"), QStringLiteral("纪念奖")};
        // Ranked levels come first by rank, then the unranked ones in stored order.
        QCOMPARE(levels.fillPrizeLevels(), expected);
        // The stored picture path is relative and is resolved against the event folder.
        QCOMPARE(levels.picturePath(QStringLiteral("特等奖")), event.path() + QStringLiteral("levels/car.jpg"));
        // Empty for a ranked level without a picture, and for a level that does not exist.
        QCOMPARE(levels.picturePath(QStringLiteral("一等奖")), QString());
        QCOMPARE(levels.picturePath(QStringLiteral("无此奖")), QString());

        QStringList sorted;
        // '未知' is in no table, so the order expression puts it after every known level.
        for (const QVariantList& row : event.rows(QStringLiteral("select l from (select '未知' l union all select "
                                                                 "name from jxmc) order by ") +
                                                  store::statements::prizeOrderOf(QStringLiteral("l")))) {
            sorted.append(row.at(0).toString());
        }
        QCOMPARE(sorted, expected + QStringList{QStringLiteral("未知")});

        // The rename and the delete happen after PrizeLevels was built, and the next fill sees
        // both.
        event.exec(QStringLiteral("update jxmc set name='头奖' where name='特等奖'"));
        event.exec(QStringLiteral("delete from jxmc where name='一等奖'"));
        QCOMPARE(levels.fillPrizeLevels(), (QStringList{QStringLiteral("头奖"), QStringLiteral("二等奖"),
                                                        QStringLiteral("三等奖"), QStringLiteral("纪念奖")}));
        QCOMPARE(levels.picturePath(QStringLiteral("头奖")), event.path() + QStringLiteral("levels/car.jpg"));
        // The deleted level's rank row is gone too.
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from level_rank where name='一等奖'")), 0);
    }

    void fillingFromABrokenDatabaseRaises() {
        testing::TempEvent event;
        // Without jxmc the fill throws instead of returning an empty list.
        event.exec(QStringLiteral("drop table jxmc"));
        testing::FakeDrawScreen screen;
        draw::PrizeLevels levels(event.data.connection, screen, event.values);
        QVERIFY_THROWS_EXCEPTION(store::DbError, levels.fillPrizeLevels());
    }

    void countsFollowTheDrawMode() {
        testing::TempEvent event;
        // Two photo winners at 一等奖 and one unwon row.
        event.exec(
            QStringLiteral("insert into photo(xm,class,filename) values('a','一等奖','/a.jpg'),"
                           "('b','一等奖','/b.jpg'),('c',null,'/c.jpg')"));
        // One text winner at the same level.
        event.exec(QStringLiteral("insert into wz(wz,prize) values('001','一等奖')"));
        testing::FakeDrawScreen screen;
        draw::PrizeLevels levels(event.data.connection, screen, event.values);
        // The default mode counts photo rows.
        QCOMPARE(levels.winnerCount(QStringLiteral("一等奖")), 2);
        QCOMPARE(levels.winnerCountText(QStringLiteral("一等奖")), QStringLiteral("一等奖已中奖2人"));
        // Changed after construction and still honoured, so the mode is read on each call.
        event.values.drawMode = store::DrawMode::Texts;
        QCOMPARE(levels.winnerCountText(QStringLiteral("一等奖")), QStringLiteral("一等奖已中奖1人"));
        // A level with no winners gives a count of 0, not an empty text.
        QCOMPARE(levels.winnerCountText(QStringLiteral("二等奖")), QStringLiteral("二等奖已中奖0人"));
    }

    // Winners at every level in both tables: each level's count, places left, quota and stop check see that
    // level's winners of the current mode only.
    void eachLevelCountsItsOwnWinners_data() {
        // texts picks the mode; won and left are the expected count and places for the level.
        QTest::addColumn<bool>("texts");
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("won");
        QTest::addColumn<int>("left");  // -1: no limit
        // Quota 3 less 1 photo winner leaves 2; the texts rows count 2 of 3 wz winners, leaving 1.
        QTest::newRow("photos, first") << false << QStringLiteral("一等奖") << 1 << 2;
        QTest::newRow("photos, second") << false << QStringLiteral("二等奖") << 2 << 2;
        // A quota of 0 means no limit.
        QTest::newRow("photos, unlimited") << false << QStringLiteral("三等奖") << 3 << -1;
        QTest::newRow("texts, first") << true << QStringLiteral("一等奖") << 2 << 1;
        QTest::newRow("texts, second") << true << QStringLiteral("二等奖") << 1 << 3;
        QTest::newRow("texts, unlimited") << true << QStringLiteral("三等奖") << 0 << -1;
    }

    void eachLevelCountsItsOwnWinners() {
        QFETCH(bool, texts);
        QFETCH(QString, level);
        QFETCH(int, won);
        QFETCH(int, left);
        testing::TempEvent event;
        event.exec(QStringLiteral("insert into jxmc(name,amount) values('一等奖',3),('二等奖',4),('三等奖',0)"));
        // Photo winners per level, with two unwon rows (nullptr gives a null class).
        const QList<std::pair<const char*, int>> photos{{"一等奖", 1}, {"二等奖", 2}, {"三等奖", 3}, {nullptr, 2}};
        for (const auto& [name, count] : photos) {
            for (int i = 0; i < count; ++i) {
                event.exec(QStringLiteral("insert into photo(xm,class,filename) values('p',?,'/p.jpg')"),
                           {name ? QVariant(QString::fromUtf8(name)) : QVariant()});
            }
        }
        // Text winners differ from the photo winners at each level, so a count from the wrong
        // table would show up.
        const QList<std::pair<const char*, int>> lines{{"一等奖", 2}, {"二等奖", 1}, {nullptr, 4}};
        for (const auto& [name, count] : lines) {
            for (int i = 0; i < count; ++i) {
                event.exec(QStringLiteral("insert into wz(wz,prize) values('t',?)"),
                           {name ? QVariant(QString::fromUtf8(name)) : QVariant()});
            }
        }
        event.values.drawMode = texts ? store::DrawMode::Texts : store::DrawMode::Photos;
        testing::FakeDrawScreen screen;
        draw::PrizeLevels levels(event.data.connection, screen, event.values);

        QCOMPARE(levels.winnerCount(level), won);
        // nullopt when the level has no limit.
        QCOMPARE(levels.placesLeft(level), left < 0 ? std::nullopt : std::optional<int>(left));
        // Asking for exactly the places left is allowed; with no limit, 10 is allowed.
        QVERIFY(!levels.quotaRefusal(level, left < 0 ? 10 : left));
        if (left >= 0) {
            // One more than is left is refused, and the message names the number left.
            const std::optional<platform::Notice> refusal = levels.quotaRefusal(level, left + 1);
            QVERIFY(refusal);
            QVERIFY2(refusal->text.endsWith(QStringLiteral("请修改当前抽奖人数为：%1！").arg(left)),
                     qPrintable(refusal->text));
        }
        // Already within quota, so checkStop must not throw.
        QVERIFY_THROWS_NO_EXCEPTION(levels.checkStop(level));  // within its quota
        QVERIFY(Messages::recorded().isEmpty());
    }

    void failedCountGivesZeroAndEmptyText() {
        testing::TempEvent event;
        // With photo gone, both calls fall back instead of throwing.
        event.exec(QStringLiteral("drop table photo"));
        testing::FakeDrawScreen screen;
        draw::PrizeLevels levels(event.data.connection, screen, event.values);
        QCOMPARE(levels.winnerCount(QStringLiteral("一等奖")), 0);
        QCOMPARE(levels.winnerCountText(QStringLiteral("一等奖")), QString());
        QCOMPARE(Messages::recorded().size(), 4);  // the runner's two boxes, twice
    }

    void quota_data() {
        // amount is a QVariant so that a null quota can be tested.
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<int>("won");
        QTest::addColumn<int>("perDraw");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("message");
        const QString full = QStringLiteral(
            "一等奖的已中奖人数已经达到设定的最大中奖人数，不能再继续进行抽奖，如果要继续抽奖，请修改当前奖级的最大中"
            "奖人数！");
        // Null, zero or negative amounts all mean no limit, even with 9 winners.
        QTest::newRow("no limit when null") << QVariant() << 9 << 6 << true << QString();
        QTest::newRow("no limit when 0") << QVariant(0) << 9 << 6 << true << QString();
        QTest::newRow("no limit when negative") << QVariant(-3) << 9 << 6 << true << QString();
        // Once winners reach the quota, any draw is refused with the full message, even for one
        // person.
        QTest::newRow("full whatever n") << QVariant(5) << 5 << 1 << false << full;
        QTest::newRow("over full") << QVariant(5) << 7 << 1 << false << full;
        // 3 of 5 won and 3 asked for is one too many; the message suggests 5 - 3 = 2.
        QTest::newRow("n too many names what is left")
            << QVariant(5) << 3 << 3 << false
            << QStringLiteral(
                   "一等奖的已中奖人数为：3，设定的最大中奖人数为：5，当前准备抽奖人数为：3，超过了最大中奖人数，"
                   "请修改当前抽奖人数为：2！");
        // 3 won plus 2 asked equals 5 exactly, which is allowed.
        QTest::newRow("exactly fills") << QVariant(5) << 3 << 2 << true << QString();
    }

    void quota() {
        QFETCH(QVariant, amount);
        QFETCH(int, won);
        QFETCH(int, perDraw);
        QFETCH(bool, allowed);
        QFETCH(QString, message);
        testing::TempEvent event;
        event.exec(QStringLiteral("insert into jxmc(name,amount) values('一等奖',?)"), {amount});
        for (int i = 0; i < won; ++i) {
            event.exec(QStringLiteral("insert into photo(xm,class,filename) values('p','一等奖','/p.jpg')"));
        }
        testing::FakeDrawScreen screen;
        draw::PrizeLevels levels(event.data.connection, screen, event.values);
        const std::optional<platform::Notice> refusal = levels.quotaRefusal(QStringLiteral("一等奖"), perDraw);
        // allowed means quotaRefusal returned nothing.
        QCOMPARE(!refusal, allowed);
        QCOMPARE(refusal.value_or(platform::Notice()).text, message);
        if (refusal) {
            // Refusals use the plain box style.
            QCOMPARE(refusal->style, platform::BoxStyle::Plain);
        }
        // quotaRefusal returns the notice and does not show it.
        QVERIFY(Messages::recorded().isEmpty());
    }

    void quotaUsesTheFirstOfTwoRowsAndNoRowMeansNoLimit() {
        testing::TempEvent event;
        // Two rows for one level. The first, with quota 1, wins over the second, whose 0 would
        // mean no limit.
        event.exec(QStringLiteral("insert into jxmc(name,amount) values('一等奖',1),('一等奖',0)"));
        event.exec(QStringLiteral("insert into photo(xm,class,filename) values('p','一等奖','/p.jpg')"));
        testing::FakeDrawScreen screen;
        draw::PrizeLevels levels(event.data.connection, screen, event.values);
        // One winner already fills the quota of 1, so asking for 1 more is refused.
        QVERIFY(levels.quotaRefusal(QStringLiteral("一等奖"), 1));
        // A level with no jxmc row, or an empty level name, has no limit.
        QVERIFY(!levels.quotaRefusal(QStringLiteral("未设奖级"), 6));
        QVERIFY(!levels.quotaRefusal(QString(), 6));
    }

    void unreadableAmountIsASystemError() {
        testing::TempEvent event;
        // Without jxmc the quota cannot be read.
        event.exec(QStringLiteral("drop table jxmc"));
        testing::FakeDrawScreen screen;
        draw::PrizeLevels levels(event.data.connection, screen, event.values);
        const std::optional<platform::Notice> refusal = levels.quotaRefusal(QStringLiteral("一等奖"), 1);
        QCOMPARE(Messages::recordedTexts().size(), 2);  // the database's error and the statement
        // The refusal carries the generic system-error text rather than a quota message.
        QCOMPARE(refusal.value_or(platform::Notice()).text, QStringLiteral("系统错误！"));
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(PrizeLevelsTest)
#include "prize_levels_test.moc"
