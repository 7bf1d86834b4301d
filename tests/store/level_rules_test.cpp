#include <QTest>

#include "store/level_rules.h"
#include "store/query.h"
#include "support/temp_event.h"

using store::LevelRules;
using store::RuleEntry;
using store::RuleKind;
using store::RuleMode;

namespace {

const QString kFirst = QStringLiteral("一等奖");
const QString kSecond = QStringLiteral("二等奖");

// Six texts: 1-2 in finance (F1, F2), 3 in research (R3), 4 without a department (employee number N4), 5-6
// without a roster row. Text 1 has won the second prize.
void addTexts(testing::TempEvent& event) {
    for (int i = 1; i <= 6; ++i) {
        event.exec(QStringLiteral("insert into wz(id,wz) values(?,?)"), {i, QStringLiteral("T%1").arg(i)});
    }
    event.exec(
        QStringLiteral("insert into text_person(wz_id,employee_no,department) values"
                       "(1,'F1','财务部'),(2,'F2','财务部'),(3,'R3','研发部'),(4,'N4',null)"));
    event.exec(QStringLiteral("insert into jxmc(name,amount) values(?,3),(?,0)"), {kFirst, kSecond});
    event.exec(QStringLiteral("update wz set prize=? where id=1"), {kSecond});
}

// "d=部门", "e=工号", "t=3" (a text row), "p=3" (a photo row).
QList<RuleEntry> entriesOf(const QStringList& written) {
    QList<RuleEntry> entries;
    for (const QString& one : written) {
        const QChar kind = one.at(0);
        entries.append({kind == u'd'   ? RuleKind::Department
                        : kind == u'e' ? RuleKind::Employee
                        : kind == u't' ? RuleKind::TextRow
                                       : RuleKind::PhotoRow,
                        one.mid(2)});
    }
    return entries;
}

}  // namespace

class LevelRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    // The first prize's pool under each kind of rule, in text mode (five unwon texts: 2-6).
    void eligiblePoolSize_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<qint64>("eligible");
        const QString finance = QStringLiteral("d=财务部");
        const QString n4 = QStringLiteral("e=N4");
        const QString text5 = QStringLiteral("t=5");
        const QString photo5 = QStringLiteral("p=5");
        QTest::newRow("everyone") << int(RuleMode::Everyone) << QStringList{finance} << qint64(5);
        // A winner is in no pool; candidates without a department are not "in" one.
        QTest::newRow("only finance") << int(RuleMode::Only) << QStringList{finance} << qint64(1);
        QTest::newRow("except finance") << int(RuleMode::Except) << QStringList{finance} << qint64(4);
        QTest::newRow("only a person and a row") << int(RuleMode::Only) << QStringList{n4, text5} << qint64(2);
        QTest::newRow("except a person and a row") << int(RuleMode::Except) << QStringList{n4, text5} << qint64(3);
        // A photo's row names nobody in text mode.
        QTest::newRow("only another mode's row") << int(RuleMode::Only) << QStringList{photo5} << qint64(0);
        QTest::newRow("except another mode's row") << int(RuleMode::Except) << QStringList{photo5} << qint64(5);
    }
    void eligiblePoolSize() {
        QFETCH(int, mode);
        QFETCH(QStringList, entries);
        QFETCH(qint64, eligible);
        testing::TempEvent event;
        addTexts(event);
        store::writeLevelRules(event.data.connection, kFirst, {RuleMode(mode), entriesOf(entries)});
        const QList<store::LevelPool> pools = store::levelPools(event.data.connection, true);
        QCOMPARE(pools.size(), 2);
        QCOMPARE(pools.at(0).level, kFirst);
        QCOMPARE(pools.at(0).eligible, eligible);
        QCOMPARE(pools.at(0).cannotFill(), eligible < 3);
        QCOMPARE(pools.at(1).eligible, qint64(5));  // the second prize has no rules
        QCOMPARE(pools.at(1).won, qint64(1));
        QVERIFY(!pools.at(1).cannotFill());  // no limit
        const QList<qint64> ids =
            store::Query::integers(event.data.connection, store::eligibility::eligibleIds(true, kFirst));
        QCOMPARE(ids.size(), eligible);
    }

    // Rules are keyed by the level's name: a renamed level keeps them, a level gone from jxmc drops them, and
    // of two levels of one name, renaming or removing one leaves the other its rules.
    void rulesFollowTheLevelsName() {
        testing::TempEvent event;
        addTexts(event);
        store::Connection& connection = event.data.connection;
        const LevelRules rules{RuleMode::Except, {{RuleKind::Department, QStringLiteral("研发部")}}};
        store::writeLevelRules(connection, kFirst, rules);
        event.exec(QStringLiteral("update jxmc set name='特等奖' where name=?"), {kFirst});
        QCOMPARE(store::readLevelRules(connection, QStringLiteral("特等奖")), rules);
        QCOMPARE(store::readLevelRules(connection, kFirst), LevelRules());

        event.exec(QStringLiteral("insert into jxmc(name,amount) values('特等奖',1)"));
        event.exec(
            QStringLiteral("update jxmc set name='大奖' where rowid=(select min(rowid) from jxmc"
                           " where name='特等奖')"));
        QCOMPARE(store::readLevelRules(connection, QStringLiteral("大奖")), rules);
        QCOMPARE(store::readLevelRules(connection, QStringLiteral("特等奖")), rules);

        event.exec(QStringLiteral("delete from jxmc where name='大奖'"));
        QCOMPARE(store::readLevelRules(connection, QStringLiteral("大奖")), LevelRules());
        QCOMPARE(store::readLevelRules(connection, QStringLiteral("特等奖")), rules);
    }

    // The search takes the operator's words as text: % and _ match themselves.
    void findCandidatesMatchesTheWordsLiterally() {
        testing::TempEvent event;
        for (const char* text : {"50%", "5_0", "500", "甲"}) {
            event.exec(QStringLiteral("insert into wz(wz) values(?)"), {QString::fromUtf8(text)});
        }
        event.exec(QStringLiteral("insert into text_person(wz_id,employee_no,department) values(4,'A50%','x')"));
        auto found = [&](const QString& words) {
            QStringList names;
            for (const store::RuleCandidate& candidate :
                 store::findCandidates(event.data.connection, true, words, 10)) {
                names.append(candidate.name);
            }
            return names;
        };
        QCOMPARE(found(QStringLiteral("50%")), (QStringList{QStringLiteral("50%"), QStringLiteral("甲")}));
        QCOMPARE(found(QStringLiteral("_")), QStringList{QStringLiteral("5_0")});
        const store::RuleCandidate withNumber =
            store::findCandidates(event.data.connection, true, QStringLiteral("甲"), 1).value(0);
        QCOMPARE(withNumber.entry(), (RuleEntry{RuleKind::Employee, QStringLiteral("A50%")}));
        const store::RuleCandidate without =
            store::findCandidates(event.data.connection, true, QStringLiteral("500"), 1).value(0);
        QCOMPARE(without.entry(), (RuleEntry{RuleKind::TextRow, QStringLiteral("3")}));
        QCOMPARE(store::candidateOf(event.data.connection, true, withNumber.entry()).name, QStringLiteral("甲"));
    }
};

QTEST_GUILESS_MAIN(LevelRulesTest)
#include "level_rules_test.moc"
