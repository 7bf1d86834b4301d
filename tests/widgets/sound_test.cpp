/*
 * Tests how Sound drives a media player through a fake that counts plays, logs the calls it gets
 * and can report an end or an error. The roll sound loops until it is stopped, the result sound
 * plays once, and preview replays a file using the loop flag left by the last good start. Paths
 * that name no readable file never reach the player and leave that flag alone. A player error
 * becomes a shown message.
 */
#include <QTemporaryDir>
#include <QTest>

#include "platform/messages.h"
#include "support/fake_media_player.h"
#include "support/photos.h"
#include "support/temp_event.h"
#include "widgets/sound.h"

using platform::Messages;
using testing::FakeMediaPlayer;

namespace {

// Sound takes ownership of the fake player, and the rig keeps a raw pointer to it so tests can
// send it events and read its counters.
struct SoundRig {
    SoundRig() {
        auto fake = std::make_unique<FakeMediaPlayer>();
        // The pointer is taken before the move, because after std::move the unique_ptr is empty;
        // it stays valid only as long as sound lives.
        player = fake.get();
        sound = std::make_unique<widgets::Sound>(std::move(fake), nullptr);
        roll = dir.filePath(QStringLiteral("roll.mp3"));
        result = dir.filePath(QStringLiteral("result.wav"));
        // The two files only need to exist and start with their format's header bytes; Sound's
        // file checks look for a file, not a playable stream.
        testing::writeBytes(roll, "ID3");
        testing::writeBytes(result, "RIFF");
    }
    // Declared before sound, so it is destroyed after it and the files are still on disk while
    // Sound shuts down.
    QTemporaryDir dir;
    FakeMediaPlayer* player;
    std::unique_ptr<widgets::Sound> sound;
    QString roll;
    QString result;
};

}  // namespace

class SoundTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Clears the recorded dialogs before each test, so a check for no messages sees only what that
    // test caused.
    void init() { testing::resetDialogs(); }

    void rollSoundLoopsUntilStopped() {
        SoundRig rig;
        QVERIFY(rig.sound->stopped());  // never opened counts as stopped
        rig.sound->startSound(rig.roll, true);
        QVERIFY(!rig.sound->stopped());
        // Each end of a looping sound starts it again: one play from the start plus two from the
        // ends makes 3.
        rig.player->reachEnd();
        rig.player->reachEnd();
        QVERIFY(!rig.sound->stopped());
        QCOMPARE(rig.player->plays, 3);
        rig.sound->stopSound();
        QVERIFY(rig.sound->stopped());
        QCOMPARE(rig.player->fileName(), rig.roll);  // the file stays open
        rig.player->reachEnd();                      // a stopped sound is not at its end and does not start again
        QVERIFY(rig.sound->stopped());
    }

    // After a looping start of the same file, a start with false must turn looping off, so the one
    // end reached stops it: two plays in all.
    void resultSoundPlaysOnceEvenWhenItIsTheRollSound() {
        SoundRig rig;
        rig.sound->startSound(rig.roll, true);
        rig.sound->stopSound();
        rig.sound->startSound(rig.roll, false);
        QVERIFY(!rig.player->looping());
        rig.player->reachEnd();
        QVERIFY(rig.sound->stopped());
        QCOMPARE(rig.player->plays, 2);
    }

    void silenceForPathsThatAreNoFile_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("none chosen") << QString();
        QTest::newRow("key missing") << QStringLiteral("None");
        QTest::newRow("file gone") << QStringLiteral("/no/such/sound.wav");
        // A path of only blanks is treated like no path at all.
        QTest::newRow("blanks") << QStringLiteral("   ");
    }

    void silenceForPathsThatAreNoFile() {
        QFETCH(QString, path);
        SoundRig rig;
        rig.sound->startSound(rig.roll, true);
        // The log is cleared after the looping start, so the empty check below covers only the
        // calls made with the bad path.
        rig.player->log.clear();
        rig.sound->startSound(path, false);
        // Preview gets the same path check as start, so it also leaves the player untouched.
        rig.sound->previewSound(path);
        QVERIFY(rig.player->log.isEmpty());
        QVERIFY(rig.sound->looping());  // the loop flag is untouched
        QVERIFY(Messages::recorded().isEmpty());
    }

    void previewRepeatsOnlyAfterALoopingStart() {
        SoundRig rig;
        // Blanks around the path are trimmed before the file is opened, so the player sees the
        // bare file name.
        rig.sound->previewSound(QStringLiteral("  ") + rig.result + QStringLiteral(" "));
        QVERIFY(!rig.player->looping());
        QCOMPARE(rig.player->fileName(), rig.result);

        // A looping roll sound followed by a missing result sound leaves the loop flag set.
        rig.sound->startSound(rig.roll, true);
        // A start that fails on a missing file changes nothing, so the looping flag from the roll
        // sound stays set.
        rig.sound->startSound(QStringLiteral("/missing.wav"), false);
        rig.sound->previewSound(rig.result);
        // Preview stops whatever is playing, opens the file and plays it, in that order, as the
        // last three log entries.
        QCOMPARE(rig.player->log.mid(rig.player->log.size() - 3),
                 (QStringList{QStringLiteral("stop"), QStringLiteral("open ") + rig.result, QStringLiteral("play")}));
        // Without a second argument, preview uses the loop flag left by the last good start, here
        // true.
        QVERIFY(rig.player->looping());
        rig.sound->previewSound(rig.result, false);
        QVERIFY(!rig.player->looping());
    }

    void playerErrorsAreShown() {
        SoundRig rig;
        rig.sound->startSound(rig.roll, true);
        // The player's error text is shown as it comes, and the sound counts as stopped
        // afterwards.
        rig.player->fail(QStringLiteral("Could not open resource for reading."));
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("Could not open resource for reading.")});
        QVERIFY(rig.sound->stopped());
    }
};

QTEST_GUILESS_MAIN(SoundTest)
#include "sound_test.moc"
