#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "options/background_strip.h"
#include "options/db_grid.h"
#include "options/font_page.h"
#include "options/general_page.h"
#include "options/levels_page.h"
#include "options/options_dialog.h"
#include "options/photo_page.h"
#include "options/radio_group.h"
#include "options/table_model.h"
#include "options/text_page.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "store/settings.h"
#include "support/fake_media_player.h"
#include "support/temp_event.h"
#include "widgets/sound.h"

using namespace options;
using platform::Messages;

namespace {

std::unique_ptr<platform::MediaPlayer> fakePlayer(testing::FakeMediaPlayer** made) {
    auto player = std::make_unique<testing::FakeMediaPlayer>();
    *made = player.get();
    return player;
}

// An event folder with the sound player the dialog previews through, whose fake can be looked into.
struct Event : testing::TempEvent {
    testing::FakeMediaPlayer* player = nullptr;
    widgets::Sound sound{fakePlayer(&player), nullptr};

    std::unique_ptr<OptionsDialog> dialog() { return std::make_unique<OptionsDialog>(values, data, settings, sound); }
};

// A control of the dialog by its object name; a missing one ends the test run at once.
template <typename T>
T* child(const QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        qFatal("no control named %s", name);
    }
    return found;
}

QLineEdit* edit(const QObject* parent, const char* name) {
    return child<QLineEdit>(parent, name);
}

QCheckBox* check(const QObject* parent, const char* name) {
    return child<QCheckBox>(parent, name);
}

QPushButton* button(const QObject* parent, const char* name) {
    return child<QPushButton>(parent, name);
}

RadioGroup* choice(const QObject* parent, const char* name) {
    return child<RadioGroup>(parent, name);
}

QStringList opened(const testing::FakeMediaPlayer* player) {
    QStringList files;
    for (const QString& line : player->log) {
        if (line.startsWith(QStringLiteral("open "))) {
            files.append(line.mid(5));
        }
    }
    return files;
}

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write the fixture");
    }
    file.write("RIFF");
}

// A delivered settings file: the three catalog choices must be present.
const QByteArray kDelivered = "[prize]\nbg=0\nbgs1=0\nbgs2=0\n";

QString read(testing::TempEvent& event, const char* section, const char* key) {
    return store::readSetting(event.iniPath(), QString::fromLatin1(section), QString::fromLatin1(key),
                              QStringLiteral("<absent>"));
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class OptionsDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void frame() {
        Event event;
        const auto dialog = event.dialog();
        QVERIFY(dialog->created());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("选项(提示：您的选择只有点\u201C确定\u201D按钮才会生效！)"));
        QCOMPARE(dialog->size(), QSize(708, 582));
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
        QCOMPARE(choice(dialog.get(), "backgroundChoice")->count(), 23);
        QCOMPARE(choice(dialog.get(), "rollSoundChoice")->count(), 13);
        QCOMPARE(choice(dialog.get(), "resultSoundChoice")->count(), 25);
        // The photo page keeps its lower part for the photo list.
        QVERIFY(dialog->photoPage()->photoListArea()->layout());
        QVERIFY(dialog->photoPage()->isAncestorOf(dialog->photoPage()->photoListArea()));
    }

    // Without a settings file the controls keep their design values, and OK writes every key.
    void noFileThenOkWritesEveryKey() {
        Event event;
        const auto dialog = event.dialog();
        QCOMPARE(choice(dialog.get(), "backgroundChoice")->currentIndex(), 0);
        QCOMPARE(choice(dialog.get(), "drawModeChoice")->currentIndex(), 0);
        QVERIFY(!check(dialog.get(), "mainTitleCheck")->isChecked());
        QVERIFY(!check(dialog.get(), "showWinnerCheck")->isChecked());
        QVERIFY(check(dialog.get(), "autoCompressCheck")->isChecked());
        QVERIFY(edit(dialog.get(), "mainTitleEdit")->text().isEmpty());
        QVERIFY(edit(dialog.get(), "photoFolderEdit")->text().isEmpty());

        button(dialog.get(), "okButton")->click();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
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
            QVERIFY2(read(event, "prize", key) != QStringLiteral("<absent>"), key);
        }
        for (const char* section : {"MainTitle", "ViceTitle1", "ViceTitle2"}) {
            QCOMPARE(read(event, section, "Content"), QString());
            QCOMPARE(read(event, section, "Visible"), QStringLiteral("False"));
        }
        QCOMPARE(read(event, "prize", "background"), event.path() + QStringLiteral("background/spring.png"));
        QCOMPARE(read(event, "prize", "BackGroundSound1"), event.path() + QStringLiteral("sound/鼓声1.wav"));
        QCOMPARE(read(event, "prize", "FontName"), QStringLiteral("Arial"));
        QCOMPARE(read(event, "prize", "FontSize"), QStringLiteral("60"));
        QCOMPARE(read(event, "prize", "PhotoNumber"), QStringLiteral("1"));
        // The sections and keys are written as the dialog spells them, in the order it writes them.
        const QByteArray bytes = fileBytes(event.iniPath());
        QCOMPARE(bytes, QByteArray("[Maintitle]\ncontent=\nVisible=False\n[Vicetitle1]\ncontent=\nVisible=False\n"
                                   "[Vicetitle2]\ncontent=\nVisible=False\n[prize]\nbackground=") +
                            event.path().toUtf8() +
                            "background/spring.png\nPhotoPath=\nSkin=0\nMode=0\nBackGroundSound1=" +
                            event.path().toUtf8() + "sound/鼓声1.wav\nBackGroundSound2=" + event.path().toUtf8() +
                            "sound/result.wav\nbgs1=0\nbgs2=0\nbg=0\nFontColor=0\nFontSize=60\nFontName=Arial\n"
                            "PhotoFullScreen=0\nShowWinner=0\nShowWinnerName=0\nShowWinnerClass=0\nCongratulationPre=\n"
                            "CongratulationMiddle=\nPhotoNumber=1\nStageLayout=0\nFullScreenDisplay=\n");
    }

    // The stage switch and the display for full screen are saved by OK and shown again at the next opening;
    // the backgrounds show as thumbnails and every sound has its play button.
    void stageOptionsAndPreviews() {
        Event event;
        event.writeIni(kDelivered);
        QDir().mkpath(event.file(QStringLiteral("background")));
        QImage red(320, 180, QImage::Format_RGB32);
        red.fill(QColor(200, 30, 30));
        QVERIFY(red.save(event.file(QStringLiteral("background/spring.png"))));
        touch(event.file(QStringLiteral("sound/滚动声.wav")));
        touch(event.file(QStringLiteral("sound/掌声.wav")));
        auto dialog = event.dialog();
        const QObject* d = dialog.get();
        QVERIFY(!check(d, "modernStageCheck")->isChecked());
        auto* displays = child<QComboBox>(d, "fullScreenDisplayBox");
        QCOMPARE(displays->currentData().toString(), QString());  // the window's own display
        QCOMPARE(displays->count(), QGuiApplication::screens().size() + 1);

        auto* strip = child<options::BackgroundStrip>(d, "backgroundStrip");
        QCOMPARE(strip->count(), choice(d, "backgroundChoice")->count());
        QTRY_VERIFY(strip->hasThumbnail(strip->count() - 1));
        QVERIFY(strip->item(0)->icon().pixmap(options::BackgroundStrip::kThumbnail).toImage().pixelColor(50, 30).red() >
                150);
        Q_EMIT strip->picked(5);
        QCOMPARE(choice(d, "backgroundChoice")->currentIndex(), 5);

        button(d, "playRollSound3")->click();
        button(d, "playResultSound3")->click();
        QCOMPARE(opened(event.player), (QStringList{event.path() + QStringLiteral("sound/滚动声.wav"),
                                                    event.path() + QStringLiteral("sound/掌声.wav")}));
        QVERIFY(!d->findChild<QPushButton*>(QStringLiteral("playRollSound12")));  // "无" plays nothing

        check(d, "modernStageCheck")->setChecked(true);
        displays->setCurrentIndex(1);
        const QString display = displays->currentData().toString();
        button(d, "okButton")->click();
        QCOMPARE(read(event, "prize", "StageLayout"), QStringLiteral("1"));
        QCOMPARE(read(event, "prize", "FullScreenDisplay"), display);
        dialog = event.dialog();
        QVERIFY(check(dialog.get(), "modernStageCheck")->isChecked());
        QCOMPARE(child<QComboBox>(dialog.get(), "fullScreenDisplayBox")->currentData().toString(), display);
    }

    // What OK writes, the next opening shows again.
    void roundTrip() {
        Event event;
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
            edit(d, "customBackgroundEdit")->setText(QStringLiteral("/pics/my bg.jpg"));
            choice(d, "rollSoundChoice")->setCurrentIndex(11);
            edit(d, "customRollSoundEdit")->setText(QStringLiteral("/snd/roll.wav"));
            choice(d, "resultSoundChoice")->setCurrentIndex(5);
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
        QCOMPARE(read(event, "prize", "skin"), QStringLiteral("2"));
        QCOMPARE(read(event, "prize", "bg"), QStringLiteral("22"));
        QCOMPARE(read(event, "prize", "background"), QStringLiteral("/pics/my bg.jpg"));
        QCOMPARE(read(event, "prize", "bgs1"), QStringLiteral("11"));
        QCOMPARE(read(event, "prize", "BackGroundSound1"), QStringLiteral("/snd/roll.wav"));
        QCOMPARE(read(event, "prize", "bgs2"), QStringLiteral("5"));
        QCOMPARE(read(event, "prize", "BackGroundSound2"), event.path() + QStringLiteral("sound/win3.wav"));
        QCOMPARE(read(event, "prize", "PhotoFullScreen"), QStringLiteral("1"));
        QCOMPARE(read(event, "prize", "ShowWinnerName"), QStringLiteral("0"));
        QCOMPARE(read(event, "prize", "PhotoNumber"), QStringLiteral("3"));
        QCOMPARE(event.values.photoNumber, 3);
        QVERIFY(!event.values.showWinnerName);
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
        QCOMPARE(edit(d, "photoFolderEdit")->text(), QStringLiteral("./photos"));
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
        QTest::newRow("Visible in small letters is false")
            << QByteArray("[MainTitle]\nVisible=true\n") << QStringLiteral("title1") << QStringLiteral("0");
        QTest::newRow("Visible True") << QByteArray("[maintitle]\nVISIBLE=True\n") << QStringLiteral("title1")
                                      << QStringLiteral("1");
        QTest::newRow("title defaults") << QByteArray() << QStringLiteral("text2") << QStringLiteral("副标题1");
        QTest::newRow("photo folder default") << QByteArray() << QStringLiteral("photoPath") << QStringLiteral("None");
        QTest::newRow("bg beyond the list selects the custom entry")
            << QByteArray("[prize]\nbg=40\nbackground=/x.jpg\n") << QStringLiteral("bg") << QStringLiteral("22");
        QTest::newRow("bg 40 leaves the custom box empty")
            << QByteArray("[prize]\nbg=40\nbackground=/x.jpg\n") << QStringLiteral("picture") << QString();
        QTest::newRow("bg 22 fills the custom box") << QByteArray("[prize]\nbg=22\nbackground=/x.jpg\n")
                                                    << QStringLiteral("picture") << QStringLiteral("/x.jpg");
        QTest::newRow("bg 22 without background shows None")
            << QByteArray("[prize]\nbg=22\n") << QStringLiteral("picture") << QStringLiteral("None");
        QTest::newRow("bgs1 011 selects custom but is not the exact text")
            << QByteArray("[prize]\nbgs1=011\nBackGroundSound1=/r.wav\n") << QStringLiteral("sound1") << QString();
        QTest::newRow("bgs2 23 fills its box") << QByteArray("[prize]\nbgs2=23\nBackGroundSound2=/r.mp3\n")
                                               << QStringLiteral("sound2") << QStringLiteral("/r.mp3");
        QTest::newRow("negative index chooses none")
            << QByteArray("[prize]\nbgs2=-3\n") << QStringLiteral("bgs2") << QStringLiteral("-1");
        QTest::newRow("skin not a number selects the first")
            << QByteArray("[prize]\nSkin=abc\n") << QStringLiteral("skin") << QStringLiteral("0");
        QTest::newRow("skin beyond selects the last")
            << QByteArray("[prize]\nSkin=3\n") << QStringLiteral("skin") << QStringLiteral("2");
        QTest::newRow("mode") << QByteArray("[prize]\nMODE=1\n") << QStringLiteral("mode") << QStringLiteral("1");
        QTest::newRow("full screen yes is true")
            << QByteArray("[prize]\nPhotoFullScreen=yes\n") << QStringLiteral("fullScreen") << QStringLiteral("1");
        QTest::newRow("full screen default is false")
            << QByteArray() << QStringLiteral("fullScreen") << QStringLiteral("0");
        QTest::newRow("empty ShowWinner is true")
            << QByteArray("[prize]\nShowWinner=\n") << QStringLiteral("showWinner") << QStringLiteral("1");
        QTest::newRow("ShowWinnerClass 0 is false")
            << QByteArray("[prize]\nShowWinnerClass=0\n") << QStringLiteral("showClass") << QStringLiteral("0");
        QTest::newRow("congratulation default") << QByteArray() << QStringLiteral("pre") << QStringLiteral("恭喜");
        QTest::newRow("photo number not a number gives 1")
            << QByteArray("[prize]\nPhotoNumber=x\n") << QStringLiteral("photoNumber") << QStringLiteral("1");
        QTest::newRow("photo number") << QByteArray("[prize]\nPhotoNumber= 4 \n") << QStringLiteral("photoNumber")
                                      << QStringLiteral("4");
    }

    void loadRules() {
        QFETCH(QByteArray, extra);
        QFETCH(QString, control);
        QFETCH(QString, expected);
        Event event;
        // The case's own "prize" keys, completed by the three that a delivered file always has.
        QByteArray content = extra;
        QByteArray prize;
        if (content.startsWith("[prize]\n")) {
            const qsizetype end = content.indexOf('[', 1);
            prize = content.mid(8, end < 0 ? -1 : end - 8);
            content.remove(0, 8 + prize.size());
        }
        for (const char* key : {"bgs1=", "bgs2=", "bg="}) {
            if (!prize.contains(QByteArray(QByteArray("\n") + key)) && !prize.startsWith(key)) {
                prize += QByteArray(key) + "0\n";
            }
        }
        content = "[prize]\n" + prize + content;
        event.writeIni(content);
        const auto dialog = event.dialog();
        const QObject* d = dialog.get();
        QVERIFY(dialog->created());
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
        QVERIFY(shown.contains(control));
        QCOMPARE(shown.value(control), expected);
    }

    // An unreadable catalog index or font size is reported and the dialog does not open.
    void unreadableNumbersStopTheDialog_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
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
        Event event;
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1)"));
        event.writeIni(content);
        const auto dialog = event.dialog();
        QVERIFY(!dialog->created());
        QCOMPARE(Messages::recordedTexts(), QStringList{message});
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(OptionsDialog::run(event.values, event.data, event.settings, event.sound), int(QDialog::Rejected));
        QCOMPARE(fileBytes(event.iniPath()), content);
    }

    void saveChoices() {
        Event event;
        event.writeIni(kDelivered);
        const auto dialog = event.dialog();
        choice(dialog.get(), "backgroundChoice")->setCurrentIndex(22);   // custom with an empty box
        choice(dialog.get(), "rollSoundChoice")->setCurrentIndex(12);    // none
        choice(dialog.get(), "resultSoundChoice")->setCurrentIndex(24);  // none
        dialog->saveOptions();
        QCOMPARE(read(event, "prize", "background"), QString());
        QCOMPARE(read(event, "prize", "BackGroundSound1"), QString());
        QCOMPARE(read(event, "prize", "bgs1"), QStringLiteral("12"));
        QCOMPARE(read(event, "prize", "BackGroundSound2"), QString());
        QCOMPARE(read(event, "prize", "bgs2"), QStringLiteral("24"));
    }

    void cancelWritesNothing() {
        Event event;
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
        Event event;
        // A folder in the file's place cannot be replaced by a file, whoever runs the test.
        QVERIFY(QDir().mkdir(event.iniPath()));
        const auto dialog = event.dialog();
        QVERIFY(dialog->created());  // no file: the design values
        QSignalSpy tiles(dialog.get(), &OptionsDialog::tilesFilledChosen);
        child<QSpinBox>(dialog.get(), "photoNumberSpin")->setValue(4);
        dialog->setResult(-1);
        button(dialog.get(), "okButton")->click();
        QCOMPARE(Messages::recordedTexts(),
                 QStringList{QStringLiteral("无法写入设置文件：") + QDir::toNativeSeparators(event.iniPath())});
        QCOMPARE(dialog->result(), -1);
        QCOMPARE(event.values.photoNumber, 1);
        QCOMPARE(tiles.count(), 0);
        QVERIFY(QDir(event.iniPath()).isEmpty());
        QCOMPARE(QDir(event.path()).entryList({QStringLiteral("prize*")}, QDir::Files), QStringList());  // no half file

        QVERIFY(QDir().rmdir(event.iniPath()));
        Messages::clearRecorded();
        button(dialog.get(), "okButton")->click();
        QVERIFY(Messages::recorded().isEmpty());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(read(event, "prize", "PhotoNumber"), QStringLiteral("4"));
        QCOMPARE(event.values.photoNumber, 4);
        QCOMPARE(tiles.count(), 1);
    }

    void photoFolder() {
        Event event;
        QVERIFY(QDir(event.path()).mkdir(QStringLiteral("photos")));
        const auto dialog = event.dialog();
        QLineEdit* folder = edit(dialog.get(), "photoFolderEdit");
        QPushButton* choose = button(dialog.get(), "choosePhotoFolderButton");

        folder->setText(QStringLiteral(".\\photos"));
        platform::FileDialogs::setNextFileName(QString());  // the folder dialog is cancelled
        choose->click();
        QVERIFY(Messages::recorded().isEmpty());
        QCOMPARE(folder->text(), QStringLiteral(".\\photos"));

        platform::FileDialogs::setNextFileName(event.path() + QStringLiteral("photos"));
        choose->click();
        QVERIFY(Messages::recorded().isEmpty());
        QCOMPARE(folder->text(), QDir::toNativeSeparators(event.path() + QStringLiteral("photos")));

        folder->setText(QStringLiteral("./nowhere"));
        platform::FileDialogs::setNextFileName(QString());
        choose->click();
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("文件夹不存在!")});
        dialog->saveOptions();  // saved as typed all the same
        QCOMPARE(read(event, "prize", "PhotoPath"), QStringLiteral("./nowhere"));
    }

    void pickersAndPreviews() {
        Event event;
        const QString own = event.file(QStringLiteral("own.wav"));
        touch(own);
        touch(event.file(QStringLiteral("sound/滚动声.wav")));
        const auto dialog = event.dialog();
        const QObject* d = dialog.get();
        testing::FakeMediaPlayer* player = event.player;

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
        roll->button(3)->click();
        roll->button(11)->click();
        roll->button(12)->click();
        result->button(16)->click();
        QCOMPARE(result->currentIndex(), 16);
        button(d, "playRollSoundButton")->click();
        button(d, "playResultSoundButton")->click();  // an empty box plays nothing
        QCOMPARE(opened(player), (QStringList{event.path() + QStringLiteral("sound/滚动声.wav"), own, own}));
        QVERIFY(player->isPlaying());

        // Filling the choices from the settings previews nothing; showing stops the sound.
        event.writeIni(kDelivered);
        player->log.clear();
        QVERIFY(dialog->loadOptions());
        QVERIFY(player->log.isEmpty());
        dialog->show();
        QVERIFY(!player->isPlaying());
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
        Event event;
        event.writeIni(kDelivered + "FontName=Noto Sans\nFontSize=48\nFontColor=255\n");
        const auto dialog = event.dialog();
        const FontPage* page = dialog->fontPage();
        QLabel* sample = child<QLabel>(dialog.get(), "fontSample");
        QCOMPARE(page->fontName(), QStringLiteral("Noto Sans"));
        QCOMPARE(page->fontSize(), 48);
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
        QCOMPARE(read(event, "prize", "FontColor"), QStringLiteral("16711680"));

        // A colour that is not a whole number leaves the colour as it was.
        Event other;
        other.writeIni(kDelivered + "FontColor=red\n");
        const auto second = other.dialog();
        QVERIFY(second->created());
        QCOMPARE(second->fontPage()->fontColor(), other.values.fontColor);
    }

    void textPage() {
        Event event;
        const auto dialog = event.dialog();
        const QObject* d = dialog.get();
        TableModel* pool = dialog->textPage()->textPoolModel();
        QVERIFY(!pool->isOpen());
        dialog->pages()->setCurrentWidget(dialog->textPage());
        QVERIFY(pool->isOpen());

        edit(d, "prefixEdit")->setText(QStringLiteral("A"));
        edit(d, "firstNumberEdit")->setText(QStringLiteral("1"));
        edit(d, "lastNumberEdit")->setText(QStringLiteral("10002"));
        button(d, "generateButton")->click();
        QCOMPARE(Messages::recordedTexts(),
                 QStringList{QStringLiteral("起止号间的跨度太大，将耗费太多时间，请减小每次生成的跨度！")});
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
        button(d, "generateButton")->click();
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("完毕!")});

        // Emptying removes winners too, so it asks first; "否" keeps everything.
        event.exec(QStringLiteral("update wz set prize='一等奖' where id=1"));
        Messages::clearRecorded();
        Messages::setNextAnswer(platform::Answer::No);
        button(d, "emptyTextPoolButton")->click();
        QCOMPARE(Messages::recordedTexts(), QStringList{options::TextPage::emptyTextPoolQuestion()});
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
        Event event;
        QFile bad(event.file(QStringLiteral("db.mdb")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a database\n");
        bad.close();
        const auto dialog = event.dialog();
        QVERIFY(dialog->created());
        dialog->pages()->setCurrentWidget(dialog->textPage());
        Messages::clearRecorded();
        edit(dialog.get(), "lastNumberEdit")->setText(QStringLiteral("3"));
        button(dialog.get(), "generateButton")->click();
        button(dialog.get(), "emptyTextPoolButton")->click();
        QVERIFY(!Messages::recordedTexts().isEmpty());
        for (const QString& text : Messages::recordedTexts()) {
            QVERIFY2(text != QStringLiteral("完毕!") && text != QStringLiteral("清空完毕!"), qPrintable(text));
        }
        QVERIFY(Messages::recordedTexts().first().contains(QStringLiteral("文本文件")));
        QCOMPARE(fileBytes(event.file(QStringLiteral("db.mdb"))), QByteArray("not a database\n"));
    }

    // A row the database refuses keeps the text page in front.
    void textPageKeepsARefusedRow() {
        Event event;
        event.exec(QStringLiteral("insert into wz(wz) values('A1')"));
        const auto dialog = event.dialog();
        TableModel* pool = dialog->textPage()->textPoolModel();
        dialog->pages()->setCurrentWidget(dialog->textPage());
        QVERIFY(pool->setData(pool->index(0, 0), QString(51, QLatin1Char('x'))));
        dialog->pages()->setCurrentWidget(dialog->generalPage());
        QCOMPARE(dialog->pages()->currentWidget(), dialog->textPage());
        QVERIFY(pool->isEditing());
        QCOMPARE(Messages::recorded().size(), 1);
    }

    void levelsPage() {
        Event event;
        event.writeIni(kDelivered);
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1)"));
        const auto dialog = event.dialog();
        TableModel* levels = dialog->levelsPage()->levelsModel();
        QVERIFY(levels->isOpen());  // open from the start
        QCOMPARE(levels->headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
        QCOMPARE(levels->headerData(1, Qt::Horizontal).toString(), QStringLiteral("最大抽奖数量(如果为0表示不限制)"));
        QCOMPARE(child<DbGrid>(dialog.get(), "levelsGrid")->toolTip(),
                 QStringLiteral("在这里自定义奖项级别,可以用上面的工具栏操作，加号表示增加,减号表示删除,"
                                "对号表示保存，叉号表示取消修改。"));

        // OK saves a level still being typed.
        QVERIFY(levels->append());
        QVERIFY(levels->setData(levels->index(1, 0), QStringLiteral("二等奖")));
        QVERIFY(levels->setData(levels->index(1, 1), QStringLiteral("0")));
        dialog->saveOptions();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(event.rows(QStringLiteral("select name, amount from jxmc order by rowid")).last(),
                 (QVariantList{QStringLiteral("二等奖"), qlonglong{0}}));
    }

    // A row that either grid cannot save keeps the dialog open, and the settings file stays as it was.
    void okKeepsTheDialogAndFileWhenAGridRowIsRefused_data() {
        QTest::addColumn<bool>("textPool");
        QTest::newRow("prize level") << false;
        QTest::newRow("text pool entry") << true;
    }

    void okKeepsTheDialogAndFileWhenAGridRowIsRefused() {
        QFETCH(bool, textPool);
        Event event;
        event.writeIni(kDelivered);
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1)"));
        event.exec(QStringLiteral("insert into wz(wz) values('A1')"));
        const auto dialog = event.dialog();
        QSignalSpy tiles(dialog.get(), &OptionsDialog::tilesFilledChosen);
        TableModel* model = textPool ? dialog->textPage()->textPoolModel() : dialog->levelsPage()->levelsModel();
        if (textPool) {
            dialog->pages()->setCurrentWidget(dialog->textPage());
        }
        edit(dialog.get(), "mainTitleEdit")->setText(QStringLiteral("changed"));
        child<QSpinBox>(dialog.get(), "photoNumberSpin")->setValue(5);
        dialog->setResult(-1);
        QVERIFY(model->setData(model->index(0, 0), QString(51, QChar(0x5956))));
        button(dialog.get(), "okButton")->click();
        QCOMPARE(dialog->result(), -1);  // not closed
        QVERIFY(model->isEditing());
        QCOMPARE(Messages::recorded().size(), 1);
        QCOMPARE(fileBytes(event.iniPath()), kDelivered);
        QCOMPARE(event.values.photoNumber, 1);
        QCOMPARE(tiles.count(), 0);
    }
};

QTEST_MAIN(OptionsDialogTest)
#include "options_dialog_test.moc"
