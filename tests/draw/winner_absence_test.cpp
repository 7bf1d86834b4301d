/*
 * Tests marking photo and text winners absent and restoring them, each against its own temporary
 * event database. The Winners fixture seeds numbered photo winners of kFirst and that level's
 * quota row. Its markAbsent and restore helpers queue a Yes answer before each call, because
 * WinnerAbsence asks for confirmation first. The tests then read the prize levels' counts and
 * quota refusals, the pool left to the draw modes, the photo_absence and journal rows, and the
 * texts Messages recorded. QtTest runs init before every test function, so testing::resetDialogs
 * runs each time.
 */
#include <QTest>
#include <memory>

#include "draw/photo_draw.h"
#include "draw/prize_levels.h"
#include "draw/roll_pacer.h"
#include "draw/text_draw.h"
#include "draw/winner_absence.h"
#include "platform/messages.h"
#include "support/fake_draw_screen.h"
#include "support/photos.h"
#include "support/temp_event.h"

using draw::WinnerAbsence;
using platform::Answer;
using platform::Messages;

namespace {

const QString kFirst = QStringLiteral("一等奖");

// Photo winners of 一等奖 with quota `amount`; `absent` of them marked absent beforehand.
struct Winners {
    // Inserts `won` photos of kFirst named by their index, keeping their ids in insertion order,
    // then the jxmc quota row. An amount of 0 is the "no limit" case in
    // restoreWithinAndBeyondTheQuota.
    Winners(int won, int amount) {
        for (int i = 0; i < won; ++i) {
            ids.append(addPhoto(QStringLiteral("人%1").arg(i), kFirst));
        }
        event.exec(QStringLiteral("insert into jxmc(name,amount) values(?,?)"), {kFirst, amount});
    }

    // A null QVariant level leaves class null, which makes the photo a candidate still in the
    // pool. The new row's id is read back as the largest id in photo.
    qint64 addPhoto(const QString& name, const QVariant& level) {
        event.exec(QStringLiteral("insert into photo(xm,class,filename) values(?,?,?)"),
                   {name, level, QString(QStringLiteral("/p/") + name + QStringLiteral(".jpg"))});
        return event.scalar(QStringLiteral("select max(id) from photo"));
    }

    // Each call builds a fresh WinnerAbsence with texts false, so it acts on photo rows; the
    // queued Yes answers its confirmation question.
    bool markAbsent(qint64 id) {
        Messages::setNextAnswer(Answer::Yes);
        return WinnerAbsence(event.data.connection, false, event.desk).markAbsent(id);
    }

    bool restore(qint64 id) {
        Messages::setNextAnswer(Answer::Yes);
        return WinnerAbsence(event.data.connection, false, event.desk).restore(id);
    }

    // These two counts show whether a request changed anything: one absence row per absent winner,
    // and one journal row per accepted mark or restore.
    qint64 absences() { return event.scalar(QStringLiteral("select count(*) from photo_absence")); }
    qint64 entries() { return event.scalar(QStringLiteral("select count(*) from journal")); }

    testing::TempEvent event;
    QList<qint64> ids;
};

}  // namespace

class WinnerAbsenceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    // Traces a quota of 3. With 3 winners, drawing 1 more is refused. After one absence the count
    // is 2, so 1 more fits but 2 are refused. Drawing the single candidate brings the count back
    // to 3, and the level is full again.
    void absenceFreesOnePlaceAndTheDrawFillsIt() {
        Winners w(3, 3);
        w.addPhoto(QStringLiteral("候选"), QVariant());
        testing::FakeDrawScreen screen;
        draw::PrizeLevels levels(w.event.data.connection, screen, w.event.values);
        QVERIFY(levels.quotaRefusal(kFirst, 1));
        // Clears what quotaRefusal may have recorded, so that first() below is markAbsent's
        // question.
        Messages::clearRecorded();

        QVERIFY(w.markAbsent(w.ids.at(1)));
        QCOMPARE(Messages::recorded().first().text,
                 QStringLiteral("确定将“一等奖”的中奖者“人1”记为弃奖吗？弃奖后该名额可以重新抽取。"));
        QCOMPARE(levels.winnerCount(kFirst), 2);
        QVERIFY(!levels.quotaRefusal(kFirst, 1));
        QVERIFY(levels.quotaRefusal(kFirst, 2));
        // Still a winner, out of the pool: only the one candidate is left to draw.
        QCOMPARE(w.event.rows(QStringLiteral("select class from photo where id=?"), {w.ids.at(1)}).first().first(),
                 QVariant(kFirst));
        QCOMPARE(w.event.scalar(QStringLiteral("select count(*) from photo where class is null")), 1);

        // Draws one photo from the pool. The absent winner still holds class kFirst, so the only
        // photo that can come up is the candidate with a null class.
        draw::RollPacer pacer;
        draw::PhotoDraw photos(w.event.data.connection, screen, pacer);
        photos.arm();
        photos.rollPhotos(1);
        photos.recordPhotoWinners(kFirst);
        QCOMPARE(photos.recordedWinners(), QStringList{QStringLiteral("候选")});
        QCOMPARE(levels.winnerCount(kFirst), 3);
        Messages::clearRecorded();
        QVERIFY(levels.quotaRefusal(kFirst, 1));
    }

    // Late in an event: two of every three winners did not come forward and their places were drawn again, so
    // absent winners outnumber the candidates left. They never come back into the pool: every step and every
    // stop to the last one still has as many candidates as places.
    void absentWinnersStayOutOfThePoolToTheEnd_data() {
        QTest::addColumn<bool>("texts");
        QTest::newRow("photos") << false;
        QTest::newRow("texts") << true;
    }

    // 24 candidates and 3 places give 8 stops. Each stop records 3 winners and marks 2 of them
    // absent, so stop k starts with 24 - 3k candidates and the last stop has exactly 3. If absent
    // winners came back into the pool, a roll could show one of them or end with unwon candidates.
    // The final count of null levels must therefore be 0.
    void absentWinnersStayOutOfThePoolToTheEnd() {
        QFETCH(bool, texts);
        constexpr int kCandidates = 24;
        constexpr int kPlaces = 3;
        testing::TempEvent event;
        testing::FakeDrawScreen screen;
        draw::RollPacer pacer;
        std::unique_ptr<draw::ModeDraw> mode;
        draw::PhotoDraw* photos = nullptr;
        draw::TextDraw* lines = nullptr;
        if (texts) {
            for (int i = 0; i < kCandidates; ++i) {
                event.exec(QStringLiteral("insert into wz(wz) values(?)"), {QStringLiteral("T%1").arg(i)});
            }
            event.values.drawMode = store::DrawMode::Texts;
            mode.reset(lines = new draw::TextDraw(event.data.connection, screen, event.values));
            lines->seedPicks(6);
        } else {
            event.addPhotoCandidates(kCandidates);
            mode.reset(photos = new draw::PhotoDraw(event.data.connection, screen, pacer));
            photos->seedPicks(6);
        }
        // Photo mode reports a count of shown photos, while text mode returns the shown texts
        // themselves, so their size is taken.
        const auto shown = [&] { return photos ? photos->shownCount() : static_cast<int>(lines->shownTexts().size()); };
        // Maps a recorded winner's name or text back to the row id that markAbsent takes.
        const QString rowOf =
            texts ? QStringLiteral("select id from wz where wz=?") : QStringLiteral("select id from photo where xm=?");
        // One WinnerAbsence serves the whole loop; its texts flag picks wz rows over photo rows.
        WinnerAbsence absence(event.data.connection, texts, event.desk);

        for (int stop = 0; stop < kCandidates / kPlaces; ++stop) {
            mode->arm();
            // Twenty rolls per stop; every one must show exactly kPlaces entries, even at the last
            // stop, where only 3 candidates remain.
            for (int step = 0; step < 20; ++step) {
                mode->roll(kPlaces);
                QCOMPARE(shown(), kPlaces);
            }
            if (photos) {
                // qWaitFor spins the event loop until the photo roll has no sets waiting, and only
                // then is the roll ended.
                QVERIFY(QTest::qWaitFor([photos] { return photos->photoRoll().setsWaiting() == 0; }));
            }
            mode->endRoll();
            mode->record(kFirst);
            QCOMPARE(mode->recordedWinners().size(), kPlaces);
            // Marks the first two of the three recorded winners absent; the third keeps the place.
            for (int i = 0; i < 2; ++i) {
                Messages::setNextAnswer(Answer::Yes);
                QVERIFY(absence.markAbsent(event.scalar(rowOf, {mode->recordedWinners().at(i)})));
            }
        }
        const QString unwon = texts ? QStringLiteral("select count(*) from wz where prize is null")
                                    : QStringLiteral("select count(*) from photo where class is null");
        QCOMPARE(event.scalar(unwon), 0);
    }

    void restoreWithinAndBeyondTheQuota_data() {
        QTest::addColumn<int>("amount");
        QTest::addColumn<bool>("restored");
        QTest::newRow("place still free") << 3 << true;
        QTest::newRow("place filled meanwhile") << 2 << false;
        QTest::newRow("no limit") << 0 << true;
    }

    // Two winners with the first one absent leave a count of 1. A redraw fills the freed place, so
    // a restore would make 3. That fits an amount of 3 and the 0 (no limit) row, but exceeds an
    // amount of 2. A refusal keeps the absence row and adds no journal row.
    void restoreWithinAndBeyondTheQuota() {
        QFETCH(int, amount);
        QFETCH(bool, restored);
        Winners w(2, amount);
        QVERIFY(w.markAbsent(w.ids.at(0)));
        // The freed place is drawn again before the winner comes back.
        w.addPhoto(QStringLiteral("补抽"), kFirst);
        Messages::clearRecorded();
        QCOMPARE(w.restore(w.ids.at(0)), restored);
        QCOMPARE(w.absences(), restored ? 0 : 1);
        QCOMPARE(w.entries(), restored ? 2 : 1);
        if (!restored) {
            QCOMPARE(Messages::recordedTexts(),
                     QStringList{QStringLiteral("“一等奖”的已中奖人数已经达到设定的最大中奖人数，不能恢复“人0”的中奖"
                                                "资格。如果要恢复，请先修改当前奖级的最大中奖人数！")});
        }
    }

    // With no quota limit, each refusal here has its own cause: a second absence, a restore of
    // someone not absent, a deleted winner row, and a photo that never won.
    void badRequestsChangeNothing() {
        Winners w(2, 0);
        const qint64 loser = w.addPhoto(QStringLiteral("未中"), QVariant());
        QVERIFY(w.markAbsent(w.ids.at(0)));
        Messages::clearRecorded();

        QVERIFY(!w.markAbsent(w.ids.at(0)));
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("人0已经弃奖，不能再次弃奖。")});
        Messages::clearRecorded();
        QVERIFY(!w.restore(w.ids.at(1)));
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("人1没有弃奖，无需恢复。")});
        Messages::clearRecorded();
        w.event.exec(QStringLiteral("delete from photo where id=?"), {w.ids.at(1)});
        QVERIFY(!w.markAbsent(w.ids.at(1)));
        QVERIFY(!w.markAbsent(loser));
        // The deleted row and the loser each record one message; only the first one's opening is
        // checked.
        QCOMPARE(Messages::recordedTexts().size(), 2);
        QVERIFY(Messages::recordedTexts().first().startsWith(QStringLiteral("该中奖者已经不在获奖名单中")));

        // Saying no to the question changes nothing either.
        Messages::clearRecorded();
        Messages::setNextAnswer(Answer::No);
        // Built directly rather than through the helper, which would queue Yes instead of the No
        // queued here.
        QVERIFY(!WinnerAbsence(w.event.data.connection, false, w.event.desk).restore(w.ids.at(0)));
        QCOMPARE(w.absences(), 1);
        QCOMPARE(w.entries(), 1);

        // A winner's row that goes takes its absence with it; a level change ends it.
        w.event.exec(QStringLiteral("update photo set class='二等奖' where id=?"), {w.ids.at(0)});
        QCOMPARE(w.absences(), 0);
    }

    // A preset winner who does not come is handled like any other.
    void presetWinnerCanBeAbsent() {
        // Seeds a preset winner in zb, with a real image file and the level. The draw records it
        // through applyPhotoPreset, and its row id comes from photos.id(0).
        testing::TempEvent event;
        const QString file = event.file(QStringLiteral("贵宾.jpg"));
        testing::writePhoto(file, Qt::red);
        event.exec(QStringLiteral("insert into zb(filename,class) values(?,?)"), {file, kFirst});
        testing::FakeDrawScreen screen;
        draw::RollPacer pacer;
        draw::PhotoDraw photos(event.data.connection, screen, pacer);
        photos.arm();
        photos.applyPhotoPreset(kFirst);
        photos.recordPhotoWinners(kFirst);
        QVERIFY(photos.presetUsed());
        Messages::setNextAnswer(Answer::Yes);
        QVERIFY(WinnerAbsence(event.data.connection, false, event.desk).markAbsent(photos.id(0)));
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from photo_absence")), 1);
    }
};

// Runs the tests under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(WinnerAbsenceTest)
#include "winner_absence_test.moc"
