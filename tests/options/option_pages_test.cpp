/*
 * Drives single option pages through their widgets, found by object name. The helpers stand in for
 * file, font and message dialogs: setNextFileName, setNextFont and setNextAnswer set the answer
 * the next dialog gives, and recorded messages are read back and cleared between steps. Each case
 * builds a DialogEvent holding the settings file, the database and a fake media player. It then
 * checks three things: what the widgets show, what the player opened, and what saveOptions or OK
 * wrote to the file or the database.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "dialog_event.h"
#include "options/background_strip.h"
#include "options/db_grid.h"
#include "options/font_page.h"
#include "options/general_page.h"
#include "options/levels_page.h"
#include "options/options_dialog.h"
#include "options/radio_group.h"
#include "options/stage_preview.h"
#include "options/table_model.h"
#include "options/text_page.h"
#include "platform/dialogs.h"
#include "platform/messages.h"

using namespace options;
using namespace testing;
using platform::Messages;

// What the pages do on their own: pickers and previews, the font chooser, the text pool and the levels grid.
class OptionPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    // The stage switch and the display for full screen are saved by OK and shown again at the next opening;
    // the backgrounds show as thumbnails and every sound has its play button.
    void stageOptionsAndPreviews() {
        DialogEvent event;
        // The delivered settings are written first, so the dialog opens from a real file rather
        // than design values.
        event.writeIni(kDelivered);
        QDir().mkpath(event.file(QStringLiteral("background")));
        QImage red(320, 180, QImage::Format_RGB32);
        red.fill(QColor(200, 30, 30));
        QVERIFY(red.save(event.file(QStringLiteral("background/spring.png"))));
        touch(event.file(QStringLiteral("sound/滚动声.wav")));
        touch(event.file(QStringLiteral("sound/掌声.wav")));
        auto dialog = event.dialog();
        const QObject* d = dialog.get();
        QCOMPARE(choice(d, "stageChoice")->currentIndex(), 0);  // no StageLayout: the classic stage
        auto* displays = child<QComboBox>(d, "fullScreenDisplayBox");
        QCOMPARE(displays->currentData().toString(), QString());  // the window's own display
        // The list holds one entry per screen plus one for the window's own display, so two
        // screens give three entries.
        QCOMPARE(displays->count(), QGuiApplication::screens().size() + 1);

        auto* strip = child<options::BackgroundStrip>(d, "backgroundStrip");
        QCOMPARE(strip->count(), choice(d, "backgroundChoice")->count());
        // Thumbnails need not be ready when the dialog opens, so this polls until the last one is
        // there.
        QTRY_VERIFY(strip->hasThumbnail(strip->count() - 1));
        // The saved picture was filled with red 200; a red value above 150 at (50, 30) shows that
        // the first thumbnail is drawn from it.
        QVERIFY(strip->item(0)->icon().pixmap(options::BackgroundStrip::kThumbnail).toImage().pixelColor(50, 30).red() >
                150);
        // A pick on the strip must move the background radio choice to the same index.
        Q_EMIT strip->picked(5);
        QCOMPARE(choice(d, "backgroundChoice")->currentIndex(), 5);

        // Entry 3 of each catalog is expected to name the file touched above, so each per-entry
        // button opens one real file.
        button(d, "playRollSound3")->click();
        button(d, "playResultSound3")->click();
        QCOMPARE(opened(event.player), (QStringList{event.path() + QStringLiteral("sound/滚动声.wav"),
                                                    event.path() + QStringLiteral("sound/掌声.wav")}));
        QVERIFY(!d->findChild<QPushButton*>(QStringLiteral("playRollSound12")));  // "无" plays nothing

        choice(d, "stageChoice")->setCurrentIndex(2);  // the hall
        // Index 1 is the first real screen, because index 0 is the window's own display.
        displays->setCurrentIndex(1);
        const QString display = displays->currentData().toString();
        button(d, "okButton")->click();
        QCOMPARE(read(event, "prize", "StageLayout"), QStringLiteral("2"));
        QCOMPARE(read(event, "prize", "FullScreenDisplay"), display);
        // A fresh dialog reads the file again, so these checks see only what OK saved.
        dialog = event.dialog();
        QCOMPARE(choice(dialog.get(), "stageChoice")->currentIndex(), 2);
        QCOMPARE(child<options::StagePreview>(dialog.get(), "stagePreview")->layoutShown(), 2);
        QCOMPARE(child<QComboBox>(dialog.get(), "fullScreenDisplayBox")->currentData().toString(), display);
    }

    void photoFolder() {
        DialogEvent event;
        QVERIFY(QDir(event.path()).mkdir(QStringLiteral("photos")));
        const auto dialog = event.dialog();
        QLineEdit* folder = edit(dialog.get(), "photoFolderEdit");
        QPushButton* choose = button(dialog.get(), "choosePhotoFolderButton");

        folder->setText(QStringLiteral(".\\photos"));
        platform::FileDialogs::setNextFileName(QString());  // the folder dialog is cancelled
        // A cancelled folder dialog must leave the text as typed and show no message.
        choose->click();
        QVERIFY(Messages::recorded().isEmpty());
        QCOMPARE(folder->text(), QStringLiteral(".\\photos"));

        platform::FileDialogs::setNextFileName(event.path() + QStringLiteral("photos"));
        choose->click();
        QVERIFY(Messages::recorded().isEmpty());
        // The chosen folder is shown with native separators, whatever form the dialog returned.
        QCOMPARE(folder->text(), QDir::toNativeSeparators(event.path() + QStringLiteral("photos")));

        folder->setText(QStringLiteral("./nowhere"));
        platform::FileDialogs::setNextFileName(QString());
        // With the dialog cancelled and a typed folder that does not exist, the only message
        // expected is the missing-folder notice.
        choose->click();
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("文件夹不存在!")});
        dialog->saveOptions();  // saved as typed all the same
        QCOMPARE(read(event, "prize", "PhotoPath"), QStringLiteral("./nowhere"));
    }

    void pickersAndPreviews() {
        DialogEvent event;
        const QString own = event.file(QStringLiteral("own.wav"));
        touch(own);
        touch(event.file(QStringLiteral("sound/滚动声.wav")));
        const auto dialog = event.dialog();
        const QObject* d = dialog.get();
        testing::FakeMediaPlayer* player = event.player;

        // The next file dialog answers with the own file, which then fills the custom roll box.
        platform::FileDialogs::setNextFileName(own);
        button(d, "chooseRollSoundButton")->click();
        QCOMPARE(edit(d, "customRollSoundEdit")->text(), own);
        platform::FileDialogs::setNextFileName(QString());
        button(d, "chooseResultSoundButton")->click();
        QCOMPARE(edit(d, "customResultSoundEdit")->text(), QString());  // cancelled: unchanged
        platform::FileDialogs::setNextFileName(QStringLiteral("/pics/a.jpg"));
        button(d, "chooseBackgroundButton")->click();
        QCOMPARE(edit(d, "customBackgroundEdit")->text(), QStringLiteral("/pics/a.jpg"));

        // Picking an entry previews it through the given player: a catalog file, the custom box, none; a
        // catalog file that is missing can still be chosen and plays nothing.
        RadioGroup* roll = choice(d, "rollSoundChoice");
        RadioGroup* result = choice(d, "resultSoundChoice");
        // The three opened files trace as follows: entry 3 gives the catalog file, entry 11 gives
        // the custom box, and the roll play button plays the custom box again. Entry 12 (none),
        // result entry 16 (a catalog file that is missing) and the empty result box add nothing.
        roll->button(3)->click();
        roll->button(11)->click();
        roll->button(12)->click();
        result->button(16)->click();
        QCOMPARE(result->currentIndex(), 16);
        button(d, "playRollSoundButton")->click();
        button(d, "playResultSoundButton")->click();  // an empty box plays nothing
        QCOMPARE(opened(player), (QStringList{event.path() + QStringLiteral("sound/滚动声.wav"), own, own}));
        // The last preview is still playing at this point, which the next step relies on.
        QVERIFY(player->isPlaying());

        // Filling the choices from the settings previews nothing; showing stops the sound.
        event.writeIni(kDelivered);
        // The log is cleared so that only what loading does is counted.
        player->log.clear();
        QVERIFY(dialog->loadOptions());
        QVERIFY(player->log.isEmpty());
        dialog->show();
        // Showing the dialog must stop the preview started above.
        QVERIFY(!player->isPlaying());
        // reject closes the dialog without saving, leaving it ready for the saveOptions calls
        // below.
        dialog->reject();

        // OK tells whether the draw screen's photos are to fill their tiles.
        QSignalSpy tiles(dialog.get(), &OptionsDialog::tilesFilledChosen);
        check(d, "photosFilledCheck")->setChecked(true);
        dialog->saveOptions();
        QCOMPARE(tiles.count(), 1);
        QCOMPARE(tiles.first().first().toBool(), true);
        check(d, "photosFilledCheck")->setChecked(false);
        dialog->saveOptions();
        QCOMPARE(tiles.count(), 2);
        QCOMPARE(tiles.last().first().toBool(), false);
    }

    void fontPage() {
        DialogEvent event;
        // The font keys are appended to the delivered file, so they sit under its last section.
        event.writeIni(kDelivered + "FontName=Noto Sans\nFontSize=48\nFontColor=255\n");
        const auto dialog = event.dialog();
        const FontPage* page = dialog->fontPage();
        QLabel* sample = child<QLabel>(dialog.get(), "fontSample");
        QCOMPARE(page->fontName(), QStringLiteral("Noto Sans"));
        QCOMPARE(page->fontSize(), 48);
        // The colour is read back as the same whole number, 255, without conversion.
        QCOMPARE(page->fontColor(), 255);
        QCOMPARE(sample->text(), QStringLiteral("抽奖文字"));
        QCOMPARE(sample->font().pointSize(), 48);

        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSize(72);
        platform::FontDialogs::setNextFont(font, QColor(0, 0, 255));
        button(dialog.get(), "chooseFontButton")->click();
        QCOMPARE(sample->font().pointSize(), 72);
        dialog->saveOptions();
        QCOMPARE(read(event, "prize", "FontName"), QStringLiteral("DejaVu Serif"));
        QCOMPARE(read(event, "prize", "FontSize"), QStringLiteral("72"));
        // Blue QColor(0, 0, 255) is stored as 255 shifted left by 16, which is 16711680: blue sits
        // in the high byte and red in the low byte.
        QCOMPARE(read(event, "prize", "FontColor"), QStringLiteral("16711680"));

        // A colour that is not a whole number leaves the colour as it was.
        DialogEvent other;
        // A colour that is text rather than a number must neither stop the dialog nor replace the
        // colour.
        other.writeIni(kDelivered + "FontColor=red\n");
        const auto second = other.dialog();
        QVERIFY(second->created());
        // The colour kept is the one the event's values already held.
        QCOMPARE(second->fontPage()->fontColor(), other.values.fontColor);
    }

    void textPage() {
        DialogEvent event;
        const auto dialog = event.dialog();
        const QObject* d = dialog.get();
        TableModel* pool = dialog->textPage()->textPoolModel();
        // The pool table is opened only when its page is shown, not when the dialog is built.
        QVERIFY(!pool->isOpen());
        dialog->pages()->setCurrentWidget(dialog->textPage());
        QVERIFY(pool->isOpen());

        edit(d, "prefixEdit")->setText(QStringLiteral("A"));
        edit(d, "firstNumberEdit")->setText(QStringLiteral("1"));
        // Numbers 1 to 10002 are 10002 entries, one more than the 10001 that pass below, so the
        // limit lies between the two.
        edit(d, "lastNumberEdit")->setText(QStringLiteral("10002"));
        button(d, "generateButton")->click();
        QCOMPARE(Messages::recordedTexts(),
                 QStringList{QStringLiteral("起止号间的跨度太大，将耗费太多时间，请减小每次生成的跨度！")});
        // A refused span writes no row at all.
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 0);

        Messages::clearRecorded();
        edit(d, "lastNumberEdit")->setText(QStringLiteral("10001"));
        button(d, "generateButton")->click();
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("完毕!")});
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 10001);
        QCOMPARE(pool->rowCount(), 10001);  // the grid shows the new entries

        Messages::clearRecorded();
        edit(d, "firstNumberEdit")->setText(QStringLiteral("5"));
        edit(d, "lastNumberEdit")->setText(QStringLiteral("4"));
        // A first number above the last is not refused: the test expects the finished message.
        button(d, "generateButton")->click();
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("完毕!")});

        // Emptying removes winners too, so it asks first; "否" keeps everything.
        event.exec(QStringLiteral("update wz set prize='一等奖' where id=1"));
        Messages::clearRecorded();
        Messages::setNextAnswer(platform::Answer::No);
        button(d, "emptyTextPoolButton")->click();
        QCOMPARE(Messages::recordedTexts(), QStringList{options::TextPage::emptyTextPoolQuestion()});
        // The question defaults to No, so a plain Enter keeps the data.
        QCOMPARE(Messages::recorded().first().buttons, platform::Buttons::YesNoDefaultNo);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 10001);
        Messages::clearRecorded();
        Messages::setNextAnswer(platform::Answer::Yes);
        button(d, "emptyTextPoolButton")->click();
        QCOMPARE(Messages::recordedTexts(),
                 (QStringList{options::TextPage::emptyTextPoolQuestion(), QStringLiteral("清空完毕!")}));
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 0);
        QCOMPARE(pool->rowCount(), 0);

        Messages::clearRecorded();
        edit(d, "textFileEdit")->setText(event.file(QStringLiteral("none.txt")));
        button(d, "importButton")->click();
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("文件不存在!")});

        const QString list = event.file(QStringLiteral("names.txt"));
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file has CRLF line ends, a blank line and padded text. The three rows expected show
        // that the blank line becomes an entry, spaces are kept and the apostrophe survives.
        file.write("O'Neil\r\n\r\n  spaced  \r\n");
        file.close();
        platform::FileDialogs::setNextFileName(list);
        button(d, "chooseTextFileButton")->click();
        QCOMPARE(edit(d, "textFileEdit")->text(), list);
        Messages::clearRecorded();
        button(d, "importButton")->click();
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("导入完毕!")});
        QCOMPARE(pool->rowCount(), 3);
        QCOMPARE(pool->fieldValue(0, QStringLiteral("wz")).toString(), QStringLiteral("O'Neil"));
        QCOMPARE(pool->fieldValue(2, QStringLiteral("wz")).toString(), QStringLiteral("  spaced  "));

        // Leaving the page closes the table and saves a row being typed.
        QVERIFY(pool->setData(pool->index(1, 0), QStringLiteral("B7")));
        dialog->pages()->setCurrentWidget(dialog->levelsPage());
        QVERIFY(!pool->isOpen());
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz where wz='B7'")), 1);
    }

    // A database that cannot be opened: every action reports it and none claims to have finished.
    void textPageWithoutDatabase() {
        DialogEvent event;
        // The database file holds plain text, so it cannot be opened as a database.
        QFile bad(event.file(QStringLiteral("db.mdb")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a database\n");
        bad.close();
        const auto dialog = event.dialog();
        QVERIFY(dialog->created());
        dialog->pages()->setCurrentWidget(dialog->textPage());
        Messages::clearRecorded();
        // A small span keeps generation within its limit, so any failure comes from the database
        // alone.
        edit(dialog.get(), "lastNumberEdit")->setText(QStringLiteral("3"));
        button(dialog.get(), "generateButton")->click();
        button(dialog.get(), "emptyTextPoolButton")->click();
        QVERIFY(!Messages::recordedTexts().isEmpty());
        for (const QString& text : Messages::recordedTexts()) {
            QVERIFY2(text != QStringLiteral("完毕!") && text != QStringLiteral("清空完毕!"), qPrintable(text));
        }
        // The first message is expected to mention the text file, the first action tried.
        QVERIFY(Messages::recordedTexts().first().contains(QStringLiteral("文本文件")));
        // Failed actions must leave the unreadable file byte for byte.
        QCOMPARE(fileBytes(event.file(QStringLiteral("db.mdb"))), QByteArray("not a database\n"));
    }

    // A row the database refuses keeps the text page in front.
    void textPageKeepsARefusedRow() {
        DialogEvent event;
        event.exec(QStringLiteral("insert into wz(wz) values('A1')"));
        const auto dialog = event.dialog();
        TableModel* pool = dialog->textPage()->textPoolModel();
        dialog->pages()->setCurrentWidget(dialog->textPage());
        // A 51-character value is expected to be refused by the database when the row is saved.
        QVERIFY(pool->setData(pool->index(0, 0), QString(51, QLatin1Char('x'))));
        dialog->pages()->setCurrentWidget(dialog->generalPage());
        // The page switch is undone, so the refused row stays on screen for correction.
        QCOMPARE(dialog->pages()->currentWidget(), dialog->textPage());
        QVERIFY(pool->isEditing());
        // Exactly one message reports the refusal.
        QCOMPARE(Messages::recorded().size(), 1);
    }

    // A row the text grid cannot save keeps the dialog open, and the settings file stays as it was.
    void okKeepsTheDialogAndFileWhenAGridRowIsRefused() {
        DialogEvent event;
        event.writeIni(kDelivered);
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1)"));
        event.exec(QStringLiteral("insert into wz(wz) values('A1')"));
        const auto dialog = event.dialog();
        QSignalSpy tiles(dialog.get(), &OptionsDialog::tilesFilledChosen);
        TableModel* model = dialog->textPage()->textPoolModel();
        dialog->pages()->setCurrentWidget(dialog->textPage());
        edit(dialog.get(), "mainTitleEdit")->setText(QStringLiteral("changed"));
        child<QSpinBox>(dialog.get(), "photoNumberSpin")->setValue(5);
        // -1 is neither Accepted nor Rejected, so any close of the dialog would change it.
        dialog->setResult(-1);
        // 51 copies of one CJK character, long enough for the database to refuse the row when OK
        // saves.
        QVERIFY(model->setData(model->index(0, 0), QString(51, QChar(0x5956))));
        button(dialog.get(), "okButton")->click();
        QCOMPARE(dialog->result(), -1);  // not closed
        QVERIFY(model->isEditing());
        QCOMPARE(Messages::recorded().size(), 1);
        // The settings file, the in-memory values and the tiles signal must all stay as they were,
        // although title and photo number were changed.
        QCOMPARE(fileBytes(event.iniPath()), kDelivered);
        QCOMPARE(event.values.photoNumber, 1);
        QCOMPARE(tiles.count(), 0);
    }
};

QTEST_MAIN(OptionPagesTest)
#include "option_pages_test.moc"
