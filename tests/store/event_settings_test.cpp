/*
 * Checks EventSettings over an event's prize.ini. It covers defaults for absent keys, number
 * parsing and its error text, staging values and saving them in one write, and write failures.
 * Those failures must be reported through the OperatorDesk the settings were given, not through
 * the global Messages record.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/messages.h"
#include "store/event_settings.h"
#include "support/temp_event.h"

using platform::Messages;
using store::EventSettings;
namespace key = store::setting;

class EventSettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function, so recorded messages and dialogs from one case do not leak
    // into the next.
    void init() { testing::resetDialogs(); }

    void defaultsAndNumbers() {
        testing::TempEvent event;
        // FontSize holds a non-number and PhotoNumber is padded with spaces, so the trimming and
        // the failure path of requireNumber can both be seen.
        event.writeIni("[prize]\nFontSize=big\nPhotoNumber= 4 \nShowWinner=0\n[MainTitle]\nX=12\n");
        const EventSettings& settings = event.settings;
        QCOMPARE(settings.value(key::fontName), QStringLiteral("Arial"));
        QCOMPARE(settings.value(key::congratulationOpening), QStringLiteral("恭喜"));
        QCOMPARE(settings.number(key::photoNumber), std::optional<int>(4));
        QVERIFY(!settings.isOn(key::showWinner));
        QVERIFY(settings.isOn(key::showWinnerName));  // absent: its default "1"
        QCOMPARE(settings.number(key::title(0, key::TitleField::X)), std::optional<int>(12));
        // The file has no entries for title 1, so its font size comes from the default.
        QCOMPARE(settings.value(key::title(1, key::TitleField::FontSize)), QStringLiteral("20"));
        // Reading values, including the invalid FontSize, has recorded nothing so far. Only
        // requireNumber below reports the bad value.
        QVERIFY(Messages::recorded().isEmpty());
        QCOMPARE(settings.requireNumber(key::fontSize), std::nullopt);
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("'big' is not a valid integer value")});
    }

    void stagedValuesAreWrittenTogether() {
        testing::TempEvent event;
        event.writeIni("[prize]\nmode=0\n");
        EventSettings& settings = event.settings;
        // The staged keys are the "AsWritten" variants. The file below shows where they land: mode
        // in [prize], and content in a Maintitle section spelled exactly that way.
        settings.stage(key::drawModeAsWritten, QStringLiteral("1"));
        settings.stage(key::titleAsWrittenByOptions(0, key::TitleField::Content), QStringLiteral("年会"));
        QCOMPARE(settings.value(key::drawMode), QStringLiteral("0"));  // nothing written yet
        // save writes all staged values at once and then clears the staging.
        QVERIFY(settings.save());
        QVERIFY(!settings.hasStaged());
        QFile file(event.iniPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The existing [prize] line is updated in place and the missing title section is appended
        // after it.
        QCOMPARE(file.readAll(), QByteArray("[prize]\nmode=1\n[Maintitle]\ncontent=年会\n"));
    }

    void failedWritesAreReported() {
        QTemporaryDir dir;
        // A regular file named "event" stands where the event folder would be, so no prize.ini can
        // be created beneath it.
        QFile blocker(dir.filePath(QStringLiteral("event")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The settings decide what to say; the desk they were handed says it.
        struct RecordingDesk : platform::OperatorDesk {
            void tell(const platform::Notice& notice) override { told.append(notice.text); }
            bool confirm(const platform::Notice&) override { return false; }
            QStringList told;
        } desk;
        EventSettings settings(blocker.fileName(), desk);  // an event "folder" that is a regular file
        // A direct write and a staged save both fail here, and each one reports once to the desk.
        QVERIFY(!settings.write(key::skin, QStringLiteral("1")));
        settings.stage(key::skin, QStringLiteral("2"));
        QVERIFY(!settings.save());
        const QString message =
            QStringLiteral("无法写入设置文件：") + blocker.fileName() + QStringLiteral("/prize.ini");
        // Each notice starts with the fixed message and the ini path, then a line break before the
        // reason.
        QCOMPARE(desk.told.size(), 2);
        for (const QString& told : std::as_const(desk.told)) {
            QVERIFY(told.startsWith(message + u'\n'));  // the path, then why
        }
        QVERIFY(Messages::recorded().isEmpty());
    }
};

QTEST_GUILESS_MAIN(EventSettingsTest)
#include "event_settings_test.moc"
