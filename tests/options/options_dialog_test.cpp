/*
 * Tests the options dialog as a whole through its widgets and the settings file. Cases write a
 * settings file, open the dialog, change controls, then press OK or Cancel or call saveOptions.
 * They compare the file's bytes or single keys, and check the in-memory event values and the
 * tilesFilledChosen signal. Data-driven cases cover how each key is read on opening, which
 * unreadable numbers stop the dialog, and which files OK leaves untouched byte for byte. Each case
 * starts with dialog test state reset, and recorded messages show what the user would have been
 * told.
 */
#include <QDialog>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "dialog_event.h"
#include "options/options_dialog.h"
#include "options/photo_page.h"
#include "options/radio_group.h"
#include "platform/dialogs.h"
#include "platform/messages.h"

using namespace options;
using namespace testing;
using platform::Messages;

// The dialog as a whole: its frame, and the settings file it reads and writes.
class OptionsDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void frame() {
        DialogEvent event;
        const auto dialog = event.dialog();
        QVERIFY(dialog->created());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("选项(提示：您的选择只有点\u201C确定\u201D按钮才会生效！)"));
        // Resizable from the classic size up; at the size it opens with on a 1366×768 screen the general page
        // needs no scrolling.
        QCOMPARE(dialog->minimumSize(), QSize(708, 582));
        QVERIFY(dialog->maximumSize().width() > 708);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // That is 1350 by 688: 1366 less 16 for the frame, and 768 less 40 for a taskbar and 40
        // for the title bar.
        dialog->resize(1366 - 16, 768 - 40 - 40);  // a taskbar and the frame
        // The short wait lets the resized layout settle before the scroll bar is checked.
        QTest::qWait(50);
        const auto* scroll = child<QScrollArea>(dialog.get(), "generalPageScroll");
        // On failure the message gives the content height against the viewport height.
        QVERIFY2(!scroll->verticalScrollBar()->isVisible(),
                 qPrintable(QStringLiteral("content %1 in %2")
                                .arg(scroll->widget()->minimumSizeHint().height())
                                .arg(scroll->viewport()->height())));
        dialog->hide();
        // The & marks the following letter as the button's keyboard mnemonic.
        QCOMPARE(button(dialog.get(), "okButton")->text(), QStringLiteral("确定&S"));
        QCOMPARE(button(dialog.get(), "okButton")->toolTip(), QStringLiteral("点此按钮，您所做的设置将生效。"));
        QCOMPARE(button(dialog.get(), "cancelButton")->text(), QStringLiteral("取消&C"));
        QCOMPARE(button(dialog.get(), "cancelButton")->toolTip(),
                 QStringLiteral("没有点应用直接退出，您所做的设置将不生效。"));
        const QStringList pages{QStringLiteral("一般选项"), QStringLiteral("照片抽奖选项"),
                                QStringLiteral("文字抽奖选项"), QStringLiteral("抽奖文字字体设置"),
                                QStringLiteral("奖项级别设置")};
        QCOMPARE(dialog->pages()->count(), pages.size());
        for (int i = 0; i < pages.size(); ++i) {
            QCOMPARE(dialog->pages()->tabText(i), pages.at(i));
        }
        QCOMPARE(dialog->pages()->currentIndex(), 0);
        // The last index of each catalog is special. Background 22 of 23 is the custom entry. Roll
        // 11 is custom and 12 is none, out of 13 entries. Result 23 is custom and 24 is none, out
        // of 25 entries. Later cases rely on these indexes.
        QCOMPARE(choice(dialog.get(), "backgroundChoice")->count(), 23);
        QCOMPARE(choice(dialog.get(), "rollSoundChoice")->count(), 13);
        QCOMPARE(choice(dialog.get(), "resultSoundChoice")->count(), 25);
        // The photo page keeps its lower part for the photo list.
        QVERIFY(dialog->photoPage()->photoListArea()->layout());
        QVERIFY(dialog->photoPage()->isAncestorOf(dialog->photoPage()->photoListArea()));
    }

    // Without a settings file the controls keep their design values, and OK writes every key.
    void noFileThenOkWritesEveryKey() {
        DialogEvent event;
        const auto dialog = event.dialog();
        QCOMPARE(choice(dialog.get(), "backgroundChoice")->currentIndex(), 0);
        QCOMPARE(choice(dialog.get(), "drawModeChoice")->currentIndex(), 0);
        QVERIFY(!check(dialog.get(), "mainTitleCheck")->isChecked());
        QVERIFY(!check(dialog.get(), "showWinnerCheck")->isChecked());
        QVERIFY(check(dialog.get(), "autoCompressCheck")->isChecked());
        QVERIFY(edit(dialog.get(), "mainTitleEdit")->text().isEmpty());
        QVERIFY(edit(dialog.get(), "photoFolderEdit")->text().isEmpty());

        button(dialog.get(), "okButton")->click();
        // With no settings file the write still succeeds and OK accepts.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // Keys are looked up regardless of case: mode is found although the file below holds Mode.
        const char* prizeKeys[] = {"background",
                                   "PhotoPath",
                                   "Skin",
                                   "mode",
                                   "BackGroundSound1",
                                   "BackGroundSound2",
                                   "bgs1",
                                   "bgs2",
                                   "bg",
                                   "FontColor",
                                   "FontSize",
                                   "FontName",
                                   "PhotoFullScreen",
                                   "ShowWinner",
                                   "ShowWinnerName",
                                   "ShowWinnerClass",
                                   "CongratulationPre",
                                   "CongratulationMiddle",
                                   "PhotoNumber",
                                   "StageLayout",
                                   "FullScreenDisplay"};
        for (const char* key : prizeKeys) {
            // <absent> marks a key the file does not contain.
            QVERIFY2(read(event, "prize", key) != QStringLiteral("<absent>"), key);
        }
        for (const char* section : {"MainTitle", "ViceTitle1", "ViceTitle2"}) {
            // A blank title box writes no text: the stage keeps its own.
            QCOMPARE(read(event, section, "Content"), QStringLiteral("<absent>"));
            QCOMPARE(read(event, section, "Visible"), QStringLiteral("False"));
        }
        // Files inside the event folder are stored relative to it, so the folder can move.
        QCOMPARE(read(event, "prize", "background"), QStringLiteral("background/spring.png"));
        QCOMPARE(read(event, "prize", "BackGroundSound1"), QStringLiteral("sound/鼓声1.wav"));
        QCOMPARE(read(event, "prize", "FontName"), QStringLiteral("Arial"));
        QCOMPARE(read(event, "prize", "FontSize"), QStringLiteral("60"));
        QCOMPARE(read(event, "prize", "PhotoNumber"), QStringLiteral("1"));
        // The sections and keys are written as the dialog spells them, in the order it writes them.
        const QByteArray bytes = fileBytes(event.iniPath());
        // Title sections come first, spelled Maintitle and Vicetitle; StagePrivacy is written
        // last, although it is not in the key list above.
        QCOMPARE(bytes,
                 QByteArray("[Maintitle]\nVisible=False\n[Vicetitle1]\nVisible=False\n[Vicetitle2]\nVisible=False\n"
                            "[prize]\nbackground=background/spring.png\nPhotoPath=\nSkin=0\nMode=0\n"
                            "BackGroundSound1=sound/鼓声1.wav\nBackGroundSound2=sound/result.wav\nbgs1=0\nbgs2=0\n"
                            "bg=0\nFontColor=0\nFontSize=60\nFontName=Arial\nPhotoFullScreen=0\nShowWinner=0\n"
                            "ShowWinnerName=0\nShowWinnerClass=0\nCongratulationPre=\nCongratulationMiddle=\n"
                            "PhotoNumber=1\nStageLayout=0\nFullScreenDisplay=\nStagePrivacy=0\n"));
    }

    // What OK writes, the next opening shows again.
    void roundTrip() {
        DialogEvent event;
        event.writeIni(kDelivered);
        {
            const auto dialog = event.dialog();
            const QObject* d = dialog.get();
            edit(d, "mainTitleEdit")->setText(QStringLiteral("年会抽奖"));
            edit(d, "subTitle1Edit")->setText(QStringLiteral("O'Neil"));
            edit(d, "subTitle2Edit")->setText(QString());
            check(d, "mainTitleCheck")->setChecked(true);
            check(d, "subTitle2Check")->setChecked(true);
            choice(d, "drawModeChoice")->setCurrentIndex(1);
            choice(d, "skinChoice")->setCurrentIndex(2);
            choice(d, "backgroundChoice")->setCurrentIndex(22);
            // The custom box is filled while index 22, the custom entry, is chosen, so its path is
            // saved as the background.
            edit(d, "customBackgroundEdit")->setText(QStringLiteral("/pics/my bg.jpg"));
            choice(d, "rollSoundChoice")->setCurrentIndex(11);
            edit(d, "customRollSoundEdit")->setText(QStringLiteral("/snd/roll.wav"));
            choice(d, "resultSoundChoice")->setCurrentIndex(5);
            // A relative folder is saved as typed; the next opening expects it resolved under the
            // event folder.
            edit(d, "photoFolderEdit")->setText(QStringLiteral("./photos"));
            check(d, "photosFilledCheck")->setChecked(true);
            check(d, "showWinnerCheck")->setChecked(true);
            check(d, "showWinnerNameCheck")->setChecked(false);
            check(d, "showWinnerClassCheck")->setChecked(true);
            edit(d, "congratulationOpeningEdit")->setText(QStringLiteral("热烈祝贺"));
            edit(d, "congratulationMiddleEdit")->setText(QStringLiteral("荣获"));
            child<QSpinBox>(d, "photoNumberSpin")->setValue(3);
            dialog->saveOptions();
        }
        QCOMPARE(read(event, "MainTitle", "Content"), QStringLiteral("年会抽奖"));
        QCOMPARE(read(event, "ViceTitle1", "Visible"), QStringLiteral("False"));
        QCOMPARE(read(event, "ViceTitle2", "Visible"), QStringLiteral("True"));
        QCOMPARE(read(event, "prize", "Mode"), QStringLiteral("1"));
        // The lower-case skin still finds the Skin key that the dialog writes.
        QCOMPARE(read(event, "prize", "skin"), QStringLiteral("2"));
        QCOMPARE(read(event, "prize", "bg"), QStringLiteral("22"));
        QCOMPARE(read(event, "prize", "background"), QStringLiteral("/pics/my bg.jpg"));
        QCOMPARE(read(event, "prize", "bgs1"), QStringLiteral("11"));
        QCOMPARE(read(event, "prize", "BackGroundSound1"), QStringLiteral("/snd/roll.wav"));
        QCOMPARE(read(event, "prize", "bgs2"), QStringLiteral("5"));
        // Result entry 5 maps to the catalog file sound/win3.wav, stored relative to the event
        // folder.
        QCOMPARE(read(event, "prize", "BackGroundSound2"), QStringLiteral("sound/win3.wav"));
        QCOMPARE(read(event, "prize", "PhotoFullScreen"), QStringLiteral("1"));
        QCOMPARE(read(event, "prize", "ShowWinnerName"), QStringLiteral("0"));
        QCOMPARE(read(event, "prize", "PhotoNumber"), QStringLiteral("3"));
        // Saving also updates the event's values in memory, not only the file.
        QCOMPARE(event.values.photoNumber, 3);
        QVERIFY(!event.values.showWinnerName);
        // Skin index 2 is expected to resolve to the Clouds skin file under the event folder.
        QCOMPARE(event.values.skinFile, event.path() + QStringLiteral("skins/Clouds/skin.ini"));

        const auto again = event.dialog();
        const QObject* d = again.get();
        QVERIFY(again->created());
        QCOMPARE(edit(d, "mainTitleEdit")->text(), QStringLiteral("年会抽奖"));
        QCOMPARE(edit(d, "subTitle1Edit")->text(), QStringLiteral("O'Neil"));
        QCOMPARE(edit(d, "subTitle2Edit")->text(), QString());  // present but empty: not the default
        QVERIFY(check(d, "mainTitleCheck")->isChecked());
        QVERIFY(!check(d, "subTitle1Check")->isChecked());
        QCOMPARE(choice(d, "drawModeChoice")->currentIndex(), 1);
        QCOMPARE(choice(d, "skinChoice")->currentIndex(), 2);
        QCOMPARE(choice(d, "backgroundChoice")->currentIndex(), 22);
        QCOMPARE(edit(d, "customBackgroundEdit")->text(), QStringLiteral("/pics/my bg.jpg"));
        QCOMPARE(edit(d, "customRollSoundEdit")->text(), QStringLiteral("/snd/roll.wav"));
        QCOMPARE(choice(d, "resultSoundChoice")->currentIndex(), 5);
        QCOMPARE(edit(d, "customResultSoundEdit")->text(), QString());  // only the custom entry fills its box
        QCOMPARE(edit(d, "photoFolderEdit")->text(), event.path() + QStringLiteral("photos"));  // found again
        QVERIFY(check(d, "photosFilledCheck")->isChecked());
        QVERIFY(!check(d, "showWinnerNameCheck")->isChecked());
        QCOMPARE(edit(d, "congratulationOpeningEdit")->text(), QStringLiteral("热烈祝贺"));
        QCOMPARE(edit(d, "congratulationMiddleEdit")->text(), QStringLiteral("荣获"));
        QCOMPARE(child<QSpinBox>(d, "photoNumberSpin")->value(), 3);
    }

    void loadRules_data() {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing Visible reads False here")
            << QByteArray("[MainTitle]\nContent=x\n") << QStringLiteral("title1") << QStringLiteral("0");
        // Section and key names ignore case, but the value must be exactly True; lower-case true
        // reads as unchecked.
        QTest::newRow("Visible in small letters is false")
            << QByteArray("[MainTitle]\nVisible=true\n") << QStringLiteral("title1") << QStringLiteral("0");
        QTest::newRow("Visible True") << QByteArray("[maintitle]\nVISIBLE=True\n") << QStringLiteral("title1")
                                      << QStringLiteral("1");
        QTest::newRow("a missing title is a blank box") << QByteArray() << QStringLiteral("text2") << QString();
        QTest::newRow("photo folder default") << QByteArray() << QStringLiteral("photoPath") << QStringLiteral("None");
        // Index 40 is past the end, so the custom entry 22 is selected, but its box stays empty
        // because the index is not exactly 22.
        QTest::newRow("bg beyond the list selects the custom entry")
            << QByteArray("[prize]\nbg=40\nbackground=/x.jpg\n") << QStringLiteral("bg") << QStringLiteral("22");
        QTest::newRow("bg 40 leaves the custom box empty")
            << QByteArray("[prize]\nbg=40\nbackground=/x.jpg\n") << QStringLiteral("picture") << QString();
        QTest::newRow("bg 22 fills the custom box") << QByteArray("[prize]\nbg=22\nbackground=/x.jpg\n")
                                                    << QStringLiteral("picture") << QStringLiteral("/x.jpg");
        QTest::newRow("bg 22 without background shows None")
            << QByteArray("[prize]\nbg=22\n") << QStringLiteral("picture") << QStringLiteral("None");
        // 011 parses as 11 and selects the custom entry, but the box is filled only when the text
        // is exactly the custom index.
        QTest::newRow("bgs1 011 selects custom but is not the exact text")
            << QByteArray("[prize]\nbgs1=011\nBackGroundSound1=/r.wav\n") << QStringLiteral("sound1") << QString();
        QTest::newRow("bgs2 23 fills its box") << QByteArray("[prize]\nbgs2=23\nBackGroundSound2=/r.mp3\n")
                                               << QStringLiteral("sound2") << QStringLiteral("/r.mp3");
        // A negative index leaves no radio chosen, shown as -1.
        QTest::newRow("negative index chooses none")
            << QByteArray("[prize]\nbgs2=-3\n") << QStringLiteral("bgs2") << QStringLiteral("-1");
        QTest::newRow("skin not a number selects the first")
            << QByteArray("[prize]\nSkin=abc\n") << QStringLiteral("skin") << QStringLiteral("0");
        // Only three skins exist, so 3 clamps to the last index, 2.
        QTest::newRow("skin beyond selects the last")
            << QByteArray("[prize]\nSkin=3\n") << QStringLiteral("skin") << QStringLiteral("2");
        QTest::newRow("mode") << QByteArray("[prize]\nMODE=1\n") << QStringLiteral("mode") << QStringLiteral("1");
        QTest::newRow("full screen yes is true")
            << QByteArray("[prize]\nPhotoFullScreen=yes\n") << QStringLiteral("fullScreen") << QStringLiteral("1");
        QTest::newRow("full screen default is false")
            << QByteArray() << QStringLiteral("fullScreen") << QStringLiteral("0");
        // An empty ShowWinner reads as checked, while 0 reads as unchecked.
        QTest::newRow("empty ShowWinner is true")
            << QByteArray("[prize]\nShowWinner=\n") << QStringLiteral("showWinner") << QStringLiteral("1");
        QTest::newRow("ShowWinnerClass 0 is false")
            << QByteArray("[prize]\nShowWinnerClass=0\n") << QStringLiteral("showClass") << QStringLiteral("0");
        QTest::newRow("congratulation default") << QByteArray() << QStringLiteral("pre") << QStringLiteral("恭喜");
        QTest::newRow("photo number not a number gives 1")
            << QByteArray("[prize]\nPhotoNumber=x\n") << QStringLiteral("photoNumber") << QStringLiteral("1");
        // The value is trimmed before parsing, so " 4 " gives 4.
        QTest::newRow("photo number") << QByteArray("[prize]\nPhotoNumber= 4 \n") << QStringLiteral("photoNumber")
                                      << QStringLiteral("4");
    }

    void loadRules() {
        QFETCH(QByteArray, extra);
        QFETCH(QString, control);
        QFETCH(QString, expected);
        DialogEvent event;
        // The case's own "prize" keys, completed by the three that a delivered file always has.
        QByteArray content = extra;
        QByteArray prize;
        if (content.startsWith("[prize]\n")) {
            const qsizetype end = content.indexOf('[', 1);
            // 8 is the length of [prize]\n; the prize body runs to the next section's bracket, or
            // to the end when there is none.
            prize = content.mid(8, end < 0 ? -1 : end - 8);
            content.remove(0, 8 + prize.size());
        }
        for (const char* key : {"bgs1=", "bgs2=", "bg="}) {
            // A key counts only at the start of a line: either after a newline or at the very
            // start of the body.
            if (!prize.contains(QByteArray(QByteArray("\n") + key)) && !prize.startsWith(key)) {
                prize += QByteArray(key) + "0\n";
            }
        }
        content = "[prize]\n" + prize + content;
        event.writeIni(content);
        const auto dialog = event.dialog();
        const QObject* d = dialog.get();
        QVERIFY(dialog->created());
        // Each control's shown value is turned into text, so checks become 1 or 0 and choices
        // become their index.
        const QHash<QString, QString> shown{
            {QStringLiteral("title1"), QString::number(check(d, "mainTitleCheck")->isChecked())},
            {QStringLiteral("text2"), edit(d, "subTitle1Edit")->text()},
            {QStringLiteral("photoPath"), edit(d, "photoFolderEdit")->text()},
            {QStringLiteral("bg"), QString::number(choice(d, "backgroundChoice")->currentIndex())},
            {QStringLiteral("bgs2"), QString::number(choice(d, "resultSoundChoice")->currentIndex())},
            {QStringLiteral("picture"), edit(d, "customBackgroundEdit")->text()},
            {QStringLiteral("sound1"), edit(d, "customRollSoundEdit")->text()},
            {QStringLiteral("sound2"), edit(d, "customResultSoundEdit")->text()},
            {QStringLiteral("skin"), QString::number(choice(d, "skinChoice")->currentIndex())},
            {QStringLiteral("mode"), QString::number(choice(d, "drawModeChoice")->currentIndex())},
            {QStringLiteral("fullScreen"), QString::number(check(d, "photosFilledCheck")->isChecked())},
            {QStringLiteral("showWinner"), QString::number(check(d, "showWinnerCheck")->isChecked())},
            {QStringLiteral("showClass"), QString::number(check(d, "showWinnerClassCheck")->isChecked())},
            {QStringLiteral("pre"), edit(d, "congratulationOpeningEdit")->text()},
            {QStringLiteral("photoNumber"), QString::number(child<QSpinBox>(d, "photoNumberSpin")->value())},
        };
        // This guards against a data row naming a control the table does not hold.
        QVERIFY(shown.contains(control));
        QCOMPARE(shown.value(control), expected);
    }

    // An unreadable catalog index or font size is reported and the dialog does not open.
    void unreadableNumbersStopTheDialog_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // A missing bg is reported as if its text were None.
        QTest::newRow("bg missing") << QByteArray("[prize]\nbgs1=0\nbgs2=0\n")
                                    << QStringLiteral("'None' is not a valid integer value");
        QTest::newRow("bgs1 not a number")
            << QByteArray("[prize]\nbgs1=abc\nbgs2=0\nbg=0\n") << QStringLiteral("'abc' is not a valid integer value");
        QTest::newRow("bgs2 empty") << QByteArray("[prize]\nbgs1=1\nbgs2=\nbg=0\n")
                                    << QStringLiteral("'' is not a valid integer value");
        QTest::newRow("font size") << QByteArray("[prize]\nbgs1=1\nbgs2=1\nbg=0\nFontSize=big\n")
                                   << QStringLiteral("'big' is not a valid integer value");
    }

    void unreadableNumbersStopTheDialog() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        DialogEvent event;
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1)"));
        event.writeIni(content);
        const auto dialog = event.dialog();
        // The dialog is built but not created, with exactly the one message.
        QVERIFY(!dialog->created());
        QCOMPARE(Messages::recordedTexts(), QStringList{message});
        // exec returns Rejected without showing the window.
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        QVERIFY(!dialog->isVisible());
        // The static run entry point also refuses, and the file is left exactly as written.
        QCOMPARE(OptionsDialog::run(event.values, event.data, event.settings, event.sound), int(QDialog::Rejected));
        QCOMPARE(fileBytes(event.iniPath()), content);
    }

    void saveChoices() {
        DialogEvent event;
        event.writeIni(kDelivered);
        const auto dialog = event.dialog();
        choice(dialog.get(), "backgroundChoice")->setCurrentIndex(22);   // custom with an empty box
        choice(dialog.get(), "rollSoundChoice")->setCurrentIndex(12);    // none
        choice(dialog.get(), "resultSoundChoice")->setCurrentIndex(24);  // none
        dialog->saveOptions();
        // The custom entry with an empty box writes an empty background.
        QCOMPARE(read(event, "prize", "background"), QString());
        QCOMPARE(read(event, "prize", "BackGroundSound1"), QString());
        // Choosing none clears the file key but keeps the index, 12 here and 24 below.
        QCOMPARE(read(event, "prize", "bgs1"), QStringLiteral("12"));
        QCOMPARE(read(event, "prize", "BackGroundSound2"), QString());
        QCOMPARE(read(event, "prize", "bgs2"), QStringLiteral("24"));
    }

    // OK without a change leaves the file byte for byte, whatever it holds; a change elsewhere never writes
    // placeholder words into titles the file has no text for.
    void okWithoutChangeKeepsTheFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("delivered, no titles") << kDelivered;
        // Mixed-case section names and CRLF line ends must survive an unchanged OK untouched.
        QTest::newRow("titles in other spellings, CRLF")
            << QByteArray("[MainTitle]\r\nContent=年会\r\nVisible=True\r\n[prize]\r\nbg=3\r\nbgs1=12\r\nbgs2=24\r\n");
        QTest::newRow("as the dialog writes it") << QByteArray();
    }

    void okWithoutChangeKeepsTheFile() {
        QFETCH(QByteArray, content);
        DialogEvent event;
        // The empty row builds its file through the dialog itself: one OK with a title, whose
        // bytes become the expected content.
        if (content.isEmpty()) {
            event.writeIni(kDelivered);
            const auto first = event.dialog();
            edit(first.get(), "mainTitleEdit")->setText(QStringLiteral("迎新春联欢会"));
            button(first.get(), "okButton")->click();
            content = fileBytes(event.iniPath());
            // The dialog writes the key as lower-case content.
            QVERIFY(content.contains("content=迎新春联欢会"));
        } else {
            event.writeIni(content);
        }
        const auto dialog = event.dialog();
        button(dialog.get(), "okButton")->click();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // An OK without changes must leave the bytes identical, including CRLF and the original
        // spellings.
        QCOMPARE(fileBytes(event.iniPath()), content);

        const auto changed = event.dialog();
        // Changing the skin forces a write, so the placeholder check below runs on freshly written
        // bytes.
        choice(changed.get(), "skinChoice")->setCurrentIndex(1);
        button(changed.get(), "okButton")->click();
        const QByteArray written = fileBytes(event.iniPath());
        QVERIFY(written != content);
        // None of the default title words may be written for titles that had no text.
        for (const char* placeholder : {"主标题", "副标题1", "副标题2"}) {
            QVERIFY2(!written.contains(placeholder), written.constData());
        }
    }

    void cancelWritesNothing() {
        DialogEvent event;
        event.writeIni(kDelivered);
        const auto dialog = event.dialog();
        edit(dialog.get(), "mainTitleEdit")->setText(QStringLiteral("changed"));
        choice(dialog.get(), "backgroundChoice")->setCurrentIndex(5);
        check(dialog.get(), "subTitle1Check")->setChecked(true);
        button(dialog.get(), "cancelButton")->click();
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(fileBytes(event.iniPath()), kDelivered);
    }

    // OK writes the file in one go: when it cannot be written that one failure is shown, nothing is applied
    // and the dialog stays open; once it can, the same OK goes through.
    void okWritesTheFileOnce() {
        DialogEvent event;
        // A folder in the file's place cannot be replaced by a file, whoever runs the test.
        QVERIFY(QDir().mkdir(event.iniPath()));
        const auto dialog = event.dialog();
        // The folder is not a file, so the dialog opens with design values.
        QVERIFY(dialog->created());  // no file: the design values
        QSignalSpy tiles(dialog.get(), &OptionsDialog::tilesFilledChosen);
        child<QSpinBox>(dialog.get(), "photoNumberSpin")->setValue(4);
        // -1 marks the result so that an accept would show up as a change.
        dialog->setResult(-1);
        button(dialog.get(), "okButton")->click();
        QCOMPARE(Messages::recordedTexts().size(), 1);
        // The one message starts with the failure text, the native path of the file and a newline.
        QVERIFY(Messages::recordedTexts().constFirst().startsWith(QStringLiteral("无法写入设置文件：") +
                                                                  QDir::toNativeSeparators(event.iniPath()) + u'\n'));
        QCOMPARE(dialog->result(), -1);
        // Nothing is applied: values and signal stay as they were.
        QCOMPARE(event.values.photoNumber, 1);
        QCOMPARE(tiles.count(), 0);
        // The folder standing in the file's place is left empty, and no file starting with prize
        // remains beside it.
        QVERIFY(QDir(event.iniPath()).isEmpty());
        QCOMPARE(QDir(event.path()).entryList({QStringLiteral("prize*")}, QDir::Files), QStringList());  // no half file

        // With the folder gone the same dialog can write the file.
        QVERIFY(QDir().rmdir(event.iniPath()));
        Messages::clearRecorded();
        button(dialog.get(), "okButton")->click();
        QVERIFY(Messages::recorded().isEmpty());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // The second OK writes the file, updates the values and emits the signal once.
        QCOMPARE(read(event, "prize", "PhotoNumber"), QStringLiteral("4"));
        QCOMPARE(event.values.photoNumber, 4);
        QCOMPARE(tiles.count(), 1);
    }
};

QTEST_MAIN(OptionsDialogTest)
#include "options_dialog_test.moc"
