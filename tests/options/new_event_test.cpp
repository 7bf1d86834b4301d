/*
 * Checks which event folders count as new and what first settings a new event gets. An empty
 * folder is new; the test expects a new event's settings to hold the folder name as the main
 * title, hidden sub-titles, stage layout 1, an empty photo path and the first background, with no
 * message shown. Each case works in its own temporary directory, and dialog test state is reset
 * before each case.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "options/new_event.h"
#include "platform/messages.h"
#include "store/event_settings.h"
#include "store/settings.h"
#include "support/temp_event.h"

using namespace options;

// A new event's first settings, and an older event's left alone.
class NewEventTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void whatCountsAsNew() {
        QTemporaryDir dir;
        // The trailing slash lets file names be appended directly, as in path + file below.
        const QString path = dir.path() + QLatin1Char('/');
        QVERIFY(isNewEventFolder(path));
        // A database or a settings file alone, even empty, is an older event's: its look stays its own.
        for (const QString& file : {store::kDatabaseFileName, store::kSettingsFileName}) {
            QFile made(path + file);
            QVERIFY(made.open(QIODevice::WriteOnly));
            made.close();
            QVERIFY(!isNewEventFolder(path));
            // Removing the file empties the folder again, so the next file name is tested on its
            // own.
            QVERIFY(made.remove());
        }
    }

    void theEventsNameIsTheMainTitle_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("title");
        QTest::newRow("named folder") << QStringLiteral("2027 新春年会") << QStringLiteral("2027 新春年会");
        // A folder named event gives no title of its own, so the default title is expected
        // instead.
        QTest::newRow("launcher's folder") << QStringLiteral("event") << QStringLiteral("年会抽奖");
    }

    void theEventsNameIsTheMainTitle() {
        QFETCH(QString, folder);
        QFETCH(QString, title);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(folder));
        // The event folder sits inside the temporary directory so that the folder name is the
        // path's last part.
        const QString path = dir.path() + QLatin1Char('/') + folder + QLatin1Char('/');
        platform::MessageDesk desk;
        store::EventSettings settings(path, desk);
        QVERIFY(writeNewEventSettings(path, settings));
        namespace setting = store::setting;
        using setting::TitleField;
        QCOMPARE(settings.value(setting::title(0, TitleField::Content)), title);
        QCOMPARE(settings.value(setting::title(0, TitleField::Visible)), QStringLiteral("True"));
        QCOMPARE(settings.value(setting::title(0, TitleField::FontColor)), QString::number(0x00d7ff));  // gold
        for (int sub : {1, 2}) {
            QCOMPARE(settings.value(setting::title(sub, TitleField::Visible)), QStringLiteral("False"));
            // Passing <absent> as the default tells a key never written apart from one written
            // empty.
            QCOMPARE(settings.value(setting::title(sub, TitleField::Content), QStringLiteral("<absent>")),
                     QStringLiteral("<absent>"));
        }
        QCOMPARE(settings.value(setting::stageLayout), QStringLiteral("1"));
        QCOMPARE(settings.value(setting::photoPath), QString());  // the photo page shows no "None"
        // The background is expected as a full path under the event folder, not a relative one.
        QCOMPARE(settings.value(setting::background), path + QStringLiteral("background/spring.png"));
        // requireNumber yields an optional, so the test expects a present 0, the first background
        // entry.
        QCOMPARE(settings.requireNumber(setting::backgroundIndex), std::optional<int>(0));
        QVERIFY(platform::Messages::recorded().isEmpty());
    }
};

QTEST_MAIN(NewEventTest)
#include "new_event_test.moc"
