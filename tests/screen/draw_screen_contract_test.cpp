#include <QFile>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <memory>

#include "platform/media_player.h"
#include "screen/draw_window.h"
#include "screen/hall_stage.h"
#include "screen_fixture.h"
#include "support/fake_draw_screen.h"
#include "support/fake_media_player.h"

// One contract for every stage the draw talks to: the fake the draw tests use and the draw window itself. The
// same draw (a real session: pacer, photo roll, cycle) runs against each, and each is read the way its
// audience would see it.

namespace {

const QString kLevel = QStringLiteral("一等奖");

// What a stage under test shows, read back in the same terms for both.
class StageUnderTest {
public:
    virtual ~StageUnderTest() = default;
    virtual draw::DrawSession& session() = 0;
    virtual QStringList names() = 0;  // the people on the stage, in place order
    virtual int pictures() = 0;       // places that show a picture (a photo, or a plate with the name)
    virtual QStringList lines() = 0;  // the text draw's lines
    virtual QList<qint64> pool() = 0;  // the candidates a stage that shows the pool shows, by id, sorted

    testing::ScreenEvent event;

protected:
    explicit StageUnderTest(const QByteArray& ini) : event(ini, 4) {}
};

class FakeStage : public StageUnderTest {
public:
    explicit FakeStage(const QByteArray& ini) : StageUnderTest(ini) {
        store::ProgramValues& values = event.event.values;
        values.drawMode = ini.contains("mode=1") ? store::DrawMode::Texts : store::DrawMode::Photos;
        screen_.poolWanted = ini.contains("StageLayout=2");
        session_ = std::make_unique<draw::DrawSession>(event.event.data.connection, screen_, values);
    }
    draw::DrawSession& session() override { return *session_; }
    QStringList names() override { return screen_.names; }
    int pictures() override { return static_cast<int>(screen_.names.size()); }  // a null photo is a plate
    QStringList lines() override { return screen_.lines; }
    QList<qint64> pool() override {
        QList<qint64> ids = screen_.pools.isEmpty() ? QList<qint64>() : screen_.pools.last().ids;
        std::sort(ids.begin(), ids.end());
        return ids;
    }

private:
    testing::FakeDrawScreen screen_;
    std::unique_ptr<draw::DrawSession> session_;
};

class WindowStage : public StageUnderTest {
public:
    explicit WindowStage(const QByteArray& ini) : StageUnderTest(ini) {
        testing::TempEvent& e = event.event;
        window_ = std::make_unique<screen::DrawWindow>(e.values, e.data, e.settings);
        window_->show();
    }
    draw::DrawSession& session() override { return testing::sessionOf(*window_); }
    QStringList names() override { return testing::namesOnScreen(*window_); }
    int pictures() override {
        int count = 0;
        for (int tile = 1; tile <= draw::kMostPhotos; ++tile) {
            const screen::StagePicture* picture = testing::tileOf(*window_, tile);
            count += picture && picture->isVisibleTo(window_.get()) && picture->hasPicture() ? 1 : 0;
        }
        return count;
    }
    QStringList lines() override {
        const QString text = testing::linesOf(*window_).rawText();
        return text.isEmpty() ? QStringList() : text.split(QChar(13));
    }
    QList<qint64> pool() override {
        const auto* hall = window_->findChild<screen::HallStage*>(QStringLiteral("hallStage"));
        QList<qint64> ids;
        for (const QVariantList& row : event.event.rows(QStringLiteral("select id from photo order by id"))) {
            if (hall && hall->onSphere(row.at(0).toLongLong())) {
                ids.append(row.at(0).toLongLong());
            }
        }
        return ids;
    }

private:
    std::unique_ptr<screen::DrawWindow> window_;
};

std::unique_ptr<StageUnderTest> makeStage(const QString& kind, const QByteArray& ini) {
    if (kind == QLatin1String("window")) {
        return std::make_unique<WindowStage>(ini);
    }
    return std::make_unique<FakeStage>(ini);
}

// Arms, starts and runs one step, then lets the display's frames put the set on the stage.
bool armAndRoll(StageUnderTest& stage, int count) {
    draw::DrawSession& session = stage.session();
    session.cycle.setRequest({kLevel, count, 60000});  // steps come from the test only
    session.cycle.handleKey(draw::DrawKey::Next);
    session.cycle.handleKey(draw::DrawKey::StartStop);
    session.pacer.stepNow();
    return QTest::qWaitFor([&] {
        return session.photos.photoRoll().setsWaiting() == 0 &&
               stage.names() == session.photos.photoRoll().shown().names;
    });
}

void stages_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("fake") << QStringLiteral("fake");
    QTest::newRow("window") << QStringLiteral("window");
}

QStringList winnersOf(testing::TempEvent& event) {
    QStringList names;
    for (const QVariantList& row : event.rows(QStringLiteral("select xm from photo where class=?"), {kLevel})) {
        names.append(row.at(0).toString());
    }
    return names;
}

}  // namespace

class DrawScreenContractTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        platform::setMediaPlayerFactory([] { return std::make_unique<testing::FakeMediaPlayer>(); });
    }
    void init() { testing::resetScreenTest(); }

    // A roll step's set reaches the stage whole, and the stop records exactly the people on it.
    void aSetIsShownWholeAndTheStopRecordsIt_data() { stages_data(); }
    void aSetIsShownWholeAndTheStopRecordsIt() {
        QFETCH(QString, kind);
        const std::unique_ptr<StageUnderTest> stage = makeStage(kind, "[prize]\nmode=0\nPhotoNumber=3\n");
        QVERIFY(armAndRoll(*stage, 3));
        const QStringList shown = stage->names();
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), 3);
        QCOMPARE(stage->pictures(), 3);
        stage->session().cycle.handleKey(draw::DrawKey::StartStop);
        QCOMPARE(stage->names(), shown);
        QCOMPARE(stage->session().cycle.recordedWinners(), shown);
        QStringList won = winnersOf(stage->event.event);
        won.sort();
        QStringList expected = shown;
        expected.sort();
        QCOMPARE(won, expected);
    }

    // A stage that shows the whole pool is given everyone still in the draw at every arm: winners are gone.
    void theArmGivesThePoolWithoutTheWinners_data() { stages_data(); }
    void theArmGivesThePoolWithoutTheWinners() {
        QFETCH(QString, kind);
        const std::unique_ptr<StageUnderTest> stage = makeStage(kind, "[prize]\nmode=0\nPhotoNumber=2\nStageLayout=2\n");
        testing::TempEvent& event = stage->event.event;
        const auto idsWhere = [&event](const QString& sql) {
            QList<qint64> ids;
            for (const QVariantList& row : event.rows(sql)) {
                ids.append(row.at(0).toLongLong());
            }
            return ids;
        };
        QVERIFY(armAndRoll(*stage, 2));
        QCOMPARE(stage->pool(), idsWhere(QStringLiteral("select id from photo order by id")));
        stage->session().cycle.handleKey(draw::DrawKey::StartStop);
        stage->session().cycle.handleKey(draw::DrawKey::Next);
        const QList<qint64> left = idsWhere(QStringLiteral("select id from photo where class is null order by id"));
        QCOMPARE(left.size(), 2);
        QCOMPARE(stage->pool(), left);
    }

    // A photo that cannot be read keeps its person's place: the stage shows a plate, never a gap or the one
    // before.
    void aMissingPhotoKeepsItsPlace_data() { stages_data(); }
    void aMissingPhotoKeepsItsPlace() {
        QFETCH(QString, kind);
        const std::unique_ptr<StageUnderTest> stage = makeStage(kind, "[prize]\nmode=0\nPhotoNumber=4\n");
        for (const QVariantList& row : stage->event.event.rows(QStringLiteral("select filename from photo limit 2"))) {
            QVERIFY(QFile::remove(row.at(0).toString()));
        }
        QVERIFY(armAndRoll(*stage, 4));
        QCOMPARE(stage->names().size(), 4);
        QCOMPARE(stage->pictures(), 4);
    }

    // Arming the next draw clears the stage of the last one.
    void armingEmptiesTheStage_data() { stages_data(); }
    void armingEmptiesTheStage() {
        QFETCH(QString, kind);
        const std::unique_ptr<StageUnderTest> stage = makeStage(kind, "[prize]\nmode=0\nPhotoNumber=2\n");
        QVERIFY(armAndRoll(*stage, 2));
        stage->session().cycle.handleKey(draw::DrawKey::StartStop);
        stage->session().cycle.handleKey(draw::DrawKey::Next);
        QCOMPARE(stage->session().cycle.state(), draw::DrawCycle::State::Armed);
        QCOMPARE(stage->names(), QStringList());
        QCOMPARE(stage->pictures(), 0);
    }

    // The text draw's lines: one candidate a line, as many as asked for.
    void textLinesAreTheCandidates_data() { stages_data(); }
    void textLinesAreTheCandidates() {
        QFETCH(QString, kind);
        const std::unique_ptr<StageUnderTest> stage = makeStage(kind, "[prize]\nmode=1\n");
        for (int i = 0; i < 12; ++i) {
            stage->event.event.exec(QStringLiteral("insert into wz(wz) values(?)"), {QStringLiteral("A%1").arg(i)});
        }
        draw::DrawSession& session = stage->session();
        session.cycle.setRequest({kLevel, 5, 60000});
        session.cycle.handleKey(draw::DrawKey::Next);
        session.cycle.handleKey(draw::DrawKey::StartStop);
        session.pacer.stepNow();
        const QStringList lines = stage->lines();
        QCOMPARE(lines, session.texts.shownTexts());
        QCOMPARE(QSet<QString>(lines.begin(), lines.end()).size(), 5);
        session.cycle.handleKey(draw::DrawKey::StartStop);
        QCOMPARE(stage->event.event.scalar(QStringLiteral("select count(*) from wz where prize=?"), {kLevel}), 5);
    }
};

QTEST_MAIN(DrawScreenContractTest)
#include "draw_screen_contract_test.moc"
