#include <QSet>
#include <QTest>
#include <memory>

#include "draw/candidate_sampler.h"
#include "draw/photo_draw.h"
#include "draw/roll_pacer.h"
#include "draw/text_draw.h"
#include "store/connection.h"
#include "support/fake_draw_screen.h"
#include "support/temp_event.h"

namespace {

const QString kFirst = QStringLiteral("一等奖");

// A draw of either mode over twelve candidates, beside another program on the same database that wins a
// picked candidate at 二等奖 the moment a step picks it: after the step found its pool current, before it read
// the rows. The pool is then stale while the stamp the step compared with had not moved.
struct Race {
    explicit Race(bool textMode) : texts(textMode) {
        if (texts) {
            for (int i = 0; i < 12; ++i) {
                event.exec(QStringLiteral("insert into wz(wz) values(?)"), {QStringLiteral("T%1").arg(i)});
            }
            event.values.drawMode = store::DrawMode::Texts;
            auto text = std::make_unique<draw::TextDraw>(event.data.connection, screen, event.values);
            text->seedPicks(26);
            draw = std::move(text);
        } else {
            event.addPhotoCandidates(12);
            photos = new draw::PhotoDraw(event.data.connection, screen, pacer);
            photos->seedPicks(26);
            draw.reset(photos);
        }
        other.setConnectionString(event.data.connection.connectionString());
        draw::CandidateSampler::setPickedHook([this](const QList<qint64>& ids) {
            if (takeNext && !ids.isEmpty()) {
                takeNext = false;
                const QString table = texts ? QStringLiteral("wz set prize") : QStringLiteral("photo set class");
                other.execute(QStringLiteral("update %1='二等奖' where id=%2").arg(table).arg(ids.first()));
                taken.append(name(ids.first()));
            }
        });
    }
    ~Race() { draw::CandidateSampler::setPickedHook({}); }

    QString name(qint64 id) {
        const QString sql =
            texts ? QStringLiteral("select wz from wz where id=?") : QStringLiteral("select xm from photo where id=?");
        return event.rows(sql, {id}).first().first().toString();
    }

    // One roll step with a candidate taken under it; the names on the stage once it shows the step.
    QStringList step(int places) {
        takeNext = true;
        draw->roll(places);
        if (photos) {
            if (!QTest::qWaitFor([this] { return photos->photoRoll().setsWaiting() == 0; })) {
                return {};
            }
            return screen.names;
        }
        return screen.lines;
    }

    qint64 count(const QString& level) {
        return event.scalar(texts ? QStringLiteral("select count(*) from wz where prize=?")
                                  : QStringLiteral("select count(*) from photo where class=?"),
                            {level});
    }

    bool texts;
    testing::TempEvent event;
    testing::FakeDrawScreen screen;
    draw::RollPacer pacer;
    draw::PhotoDraw* photos = nullptr;  // the draw, in photo mode
    std::unique_ptr<draw::ModeDraw> draw;
    store::Connection other;
    bool takeNext = false;
    QStringList taken;
};

}  // namespace

class CandidateRaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void mode_data() {
        QTest::addColumn<bool>("texts");
        QTest::newRow("photos") << false;
        QTest::newRow("texts") << true;
    }

    // Whatever another program took between a step's check and its read is neither shown nor recorded, and
    // the step picks again from what is left, so it still fills every place.
    void aCandidateTakenBetweenTheCheckAndTheReadIsReplaced_data() { mode_data(); }
    void aCandidateTakenBetweenTheCheckAndTheReadIsReplaced() {
        QFETCH(bool, texts);
        Race race(texts);
        race.draw->arm();
        for (int step = 0; step < 4; ++step) {
            const QStringList shown = race.step(3);
            QCOMPARE(race.taken.size(), step + 1);
            QCOMPARE(shown.size(), 3);
            QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), 3);
            for (const QString& name : std::as_const(race.taken)) {
                QVERIFY2(!shown.contains(name), qPrintable(name));
            }
        }
        race.draw->endRoll();
        QVERIFY_THROWS_NO_EXCEPTION(race.draw->record(kFirst));
        const QStringList recorded = race.draw->recordedWinners();
        QCOMPARE(recorded.size(), 3);
        for (const QString& name : std::as_const(race.taken)) {
            QVERIFY2(!recorded.contains(name), qPrintable(name));
        }
        QCOMPARE(race.count(kFirst), 3);
        QCOMPARE(race.count(QStringLiteral("二等奖")), 4);  // the other program's winners keep their level
    }
};

QTEST_GUILESS_MAIN(CandidateRaceTest)
#include "candidate_race_test.moc"
