#include <QDir>
#include <QSet>
#include <QTest>

#include "draw/draw_session.h"
#include "platform/messages.h"
#include "store/connection.h"
#include "store/level_rules.h"
#include "store/settings.h"
#include "support/fake_draw_screen.h"
#include "support/photos.h"
#include "support/temp_event.h"

using draw::DrawCycle;
using platform::Messages;
using store::RuleEntry;
using store::RuleKind;
using store::RuleMode;

namespace {

const QString kFirst = QStringLiteral("一等奖");
const QString kSecond = QStringLiteral("二等奖");
const QString kThird = QStringLiteral("三等奖");
const QString kFinance = QStringLiteral("财务部");
const QString kResearch = QStringLiteral("研发部");
const QString kMarket = QStringLiteral("市场部");
constexpr int kPeople = 12;

// Candidate i is "人i" (photos) or "Ti" (texts). 0-3 in finance, 4-7 in research, 8-9 in marketing, each with
// employee number "Ei"; 10 and 11 came without a roster row.
QString departmentOf(int i) {
    return i < 4 ? kFinance : i < 8 ? kResearch : i < 10 ? kMarket : QString();
}

struct Rig {
    explicit Rig(int drawMode) : text(drawMode != 0) {
        event.values.drawMode = store::drawModeFromStored(drawMode);
        QDir().mkpath(event.file(QStringLiteral("p")));
        for (int i = 0; i < kPeople; ++i) {
            const QString file = event.file(QStringLiteral("p/%1.jpg").arg(i));
            testing::writePhoto(file, QColor::fromHsv(i * 30, 200, 200));
            event.exec(QStringLiteral("insert into photo(id,xm,filename) values(?,?,?)"),
                       {i + 1, QStringLiteral("人%1").arg(i), file});
            event.exec(QStringLiteral("insert into wz(id,wz) values(?,?)"), {i + 1, QStringLiteral("T%1").arg(i)});
            if (i < 10) {
                for (const char* table : {"photo_person(photo_id", "text_person(wz_id"}) {
                    event.exec(QStringLiteral("insert into %1,employee_no,department) values(?,?,?)")
                                   .arg(QString::fromLatin1(table)),
                               {i + 1, QStringLiteral("E%1").arg(i), departmentOf(i)});
                }
            }
        }
        for (const auto& [level, amount] : {std::pair{kFirst, 3}, std::pair{kSecond, 4}, std::pair{kThird, 0}}) {
            event.exec(QStringLiteral("insert into jxmc(name,amount) values(?,?)"), {level, amount});
        }
        // Only finance and E5 may win the first prize; research and candidate 10 may not win the second.
        setRules(kFirst, RuleMode::Only,
                 {{RuleKind::Department, kFinance}, {RuleKind::Employee, QStringLiteral("E5")}});
        setRules(
            kSecond, RuleMode::Except,
            {{RuleKind::Department, kResearch}, {text ? RuleKind::TextRow : RuleKind::PhotoRow, QStringLiteral("11")}});
        session.photos.seedPicks(7);
        session.texts.seedPicks(7);
        cycle.setSoundFiles(QStringLiteral("/roll.mp3"), QStringLiteral("/result.wav"));
    }

    void setRules(const QString& level, RuleMode mode, const QList<RuleEntry>& entries) {
        store::writeLevelRules(event.data.connection, level, {mode, entries});
    }

    // Who may win each level, written out by hand (candidate 10 is row 11).
    static QSet<int> allowed(const QString& level) {
        if (level == kFirst) {
            return {0, 1, 2, 3, 5};
        }
        if (level == kSecond) {
            return {0, 1, 2, 3, 8, 9, 11};
        }
        QSet<int> everyone;
        for (int i = 0; i < kPeople; ++i) {
            everyone.insert(i);
        }
        return everyone;
    }

    // The candidate a shown name stands for.
    static int person(const QString& name) { return name.mid(1).toInt(); }

    QStringList onScreen() const {
        if (text) {
            return screen.lines;
        }
        QStringList names;
        for (int i = 0; i < session.photos.shownCount(); ++i) {
            names.append(session.photos.name(i));
        }
        return names;
    }

    // The winners of the level as candidate numbers.
    QList<int> winners(const QString& level) {
        QList<int> found;
        const QString sql = text ? QStringLiteral("select id-1 from wz where prize=?")
                                 : QStringLiteral("select id-1 from photo where class=?");
        for (const QVariantList& row : event.rows(sql, {level})) {
            found.append(row.at(0).toInt());
        }
        return found;
    }

    void arm(const QString& level, int count) {
        cycle.setRequest({level, count, draw::kFastestRollMs});
        cycle.handleKey(draw::DrawKey::Next);
    }

    bool text;
    testing::TempEvent event;
    testing::FakeDrawScreen screen;
    draw::DrawSession session{event.data.connection, screen, event.values};
    DrawCycle& cycle = session.cycle;
};

}  // namespace

class EligibilityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void modes_data() {
        QTest::addColumn<int>("drawMode");
        QTest::newRow("photos") << 0;
        QTest::newRow("texts") << 1;
    }

    // A whole evening, the levels' rules in place: no candidate a level keeps out is ever shown for it or
    // recorded, and the levels fill from what their rules leave.
    void nobodyIneligibleIsDrawnOverAnEvening_data() { modes_data(); }
    void nobodyIneligibleIsDrawnOverAnEvening() {
        QFETCH(int, drawMode);
        Rig rig(drawMode);
        // The second prize takes the last four its rules leave, whoever the first took.
        for (const auto& [level, count, stops] :
             {std::tuple{kFirst, 1, 3}, std::tuple{kSecond, 2, 2}, std::tuple{kThird, 2, 2}}) {
            for (int stop = 0; stop < stops; ++stop) {
                rig.arm(level, count);
                QVERIFY2(rig.cycle.startRoll(), qPrintable(Messages::recordedTexts().join(u'\n')));
                for (int step = 0; step < 15; ++step) {
                    rig.session.pacer.stepNow();
                    for (const QString& name : rig.onScreen()) {
                        QVERIFY2(Rig::allowed(level).contains(rig.person(name)), qPrintable(level + name));
                    }
                }
                rig.cycle.handleKey(draw::DrawKey::StartStop);
                QVERIFY2(Messages::recordedTexts().isEmpty(), qPrintable(Messages::recordedTexts().join(u'\n')));
            }
        }
        QCOMPARE(rig.winners(kFirst).size(), 3);
        QCOMPARE(rig.winners(kSecond).size(), 4);
        QCOMPARE(rig.winners(kThird).size(), 4);
        for (const QString& level : {kFirst, kSecond, kThird}) {
            for (int winner : rig.winners(level)) {
                QVERIFY2(Rig::allowed(level).contains(winner), qPrintable(level + QString::number(winner)));
            }
        }
    }

    // The only candidates left for a level are all ineligible: the roll does not start, the operator is told
    // what to do, and the draw stays armed for another level.
    void aLevelWithNobodyEligibleRefusesTheRoll_data() { modes_data(); }
    void aLevelWithNobodyEligibleRefusesTheRoll() {
        QFETCH(int, drawMode);
        Rig rig(drawMode);
        rig.setRules(kThird, RuleMode::Only, {{RuleKind::Employee, QStringLiteral("E0")}});
        rig.event.exec(rig.text ? QStringLiteral("update wz set prize=? where id=1")
                                : QStringLiteral("update photo set class=? where id=1"),
                       {kFirst});
        rig.arm(kThird, 1);
        QVERIFY(!rig.cycle.startRoll());
        QCOMPARE(rig.cycle.state(), DrawCycle::State::Armed);
        QCOMPARE(Messages::recordedTexts().size(), 1);
        QVERIFY(Messages::recordedTexts().first().contains(QStringLiteral("抽奖范围")));
        rig.cycle.setRequest({kFirst, 1, draw::kFastestRollMs});
        QVERIFY(rig.cycle.startRoll());
    }

    // Another program narrows the level's rules while the roll runs: the stop re-checks them inside its
    // transaction and records nobody; the next draw follows the new rules.
    void aRuleChangedBetweenArmAndStopRefusesTheStop_data() { modes_data(); }
    void aRuleChangedBetweenArmAndStopRefusesTheStop() {
        QFETCH(int, drawMode);
        Rig rig(drawMode);
        rig.arm(kThird, 3);
        QVERIFY(rig.cycle.startRoll());
        rig.session.pacer.stepNow();
        QCOMPARE(rig.onScreen().size(), 3);
        {
            // Nobody on screen may win it any more.
            store::Connection other;
            other.setConnectionString(store::eventConnectionString(rig.event.path()));
            for (const QString& name : rig.onScreen()) {
                other.execute(QStringLiteral("insert into level_rule(level,mode,kind,value) values('三等奖','except',"
                                             "'%1','%2')")
                                  .arg(rig.text ? QStringLiteral("text") : QStringLiteral("photo"))
                                  .arg(rig.person(name) + 1));
            }
        }
        const QStringList banned = rig.onScreen();
        rig.cycle.handleKey(draw::DrawKey::StartStop);
        QCOMPARE(rig.winners(kThird), QList<int>());
        QCOMPARE(rig.event.scalar(QStringLiteral("select count(*) from journal where kind='stop'")), 0);
        QCOMPARE(Messages::recordedTexts().size(), 1);
        QVERIFY2(Messages::recordedTexts().first().contains(QStringLiteral("抽奖范围")),
                 qPrintable(Messages::recordedTexts().first()));

        testing::resetDialogs();
        rig.arm(kThird, 3);
        QVERIFY(rig.cycle.startRoll());
        for (int step = 0; step < 10; ++step) {
            rig.session.pacer.stepNow();
            for (const QString& name : rig.onScreen()) {
                QVERIFY(!banned.contains(name));
            }
        }
        rig.cycle.handleKey(draw::DrawKey::StartStop);
        QCOMPARE(rig.winners(kThird).size(), 3);
    }

    // A preset names its winner whatever the level's rules say; the places rolled beside it keep to them.
    void aPresetNamesItsWinnerWhateverTheRules_data() { modes_data(); }
    void aPresetNamesItsWinnerWhateverTheRules() {
        QFETCH(int, drawMode);
        Rig rig(drawMode);
        if (rig.text) {
            rig.event.exec(QStringLiteral("insert into zb1(wz,prize) values('T8',?)"), {kFirst});
        } else {
            rig.event.exec(QStringLiteral("insert into zb(filename,class,rq) values(?,?,'2024-01-01')"),
                           {rig.event.file(QStringLiteral("p/8.jpg")), kFirst});
        }
        rig.arm(kFirst, 3);
        QVERIFY(rig.cycle.startRoll());
        rig.session.pacer.stepNow();
        rig.cycle.handleKey(draw::DrawKey::StartStop);
        QVERIFY2(Messages::recordedTexts().isEmpty(), qPrintable(Messages::recordedTexts().join(u'\n')));
        QList<int> won = rig.winners(kFirst);
        QCOMPARE(won.size(), 3);
        QVERIFY(won.removeOne(8));
        for (int winner : won) {
            QVERIFY(Rig::allowed(kFirst).contains(winner));
        }
    }

    // The stage is told each candidate's department beside the name; none where the roster gave none.
    void departmentsGoToTheStage_data() { modes_data(); }
    void departmentsGoToTheStage() {
        QFETCH(int, drawMode);
        Rig rig(drawMode);
        rig.arm(kThird, 6);
        QVERIFY(rig.cycle.startRoll());
        for (int step = 0; step < 5; ++step) {
            rig.session.pacer.stepNow();
        }
        QStringList names;
        QStringList departments;
        if (rig.text) {
            names = rig.screen.lines;
            departments = rig.screen.lineDepartments;
        } else {
            QTRY_VERIFY(!rig.screen.shown.isEmpty());
            names = rig.screen.shown.last().names;
            departments = rig.screen.shown.last().departments;
        }
        QCOMPARE(names.size(), 6);
        QCOMPARE(departments.size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            QCOMPARE(departments.at(i), departmentOf(rig.person(names.at(i))));
        }
    }
};

QTEST_GUILESS_MAIN(EligibilityTest)
#include "eligibility_test.moc"
