#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "options/db_grid.h"
#include "options/options_dialog.h"
#include "options/radio_group.h"
#include "options/table_model.h"
#include "platform/dialogs.h"
#include "platform/media_player.h"
#include "platform/messages.h"
#include "screen/draw_window.h"
#include "store/settings.h"
#include "support/fake_media_player.h"
#include "support/temp_event.h"

using namespace options;
using platform::Messages;

namespace {

// Every player the program makes is a fake; the last one made is the one in use.
testing::FakeMediaPlayer* lastPlayer = nullptr;

void useFakePlayers() {
    platform::setMediaPlayerFactory([] {
        auto player = std::make_unique<testing::FakeMediaPlayer>();
        lastPlayer = player.get();
        return std::unique_ptr<platform::MediaPlayer>(std::move(player));
    });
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
    void initTestCase() { useFakePlayers(); }
    void init() { testing::resetDialogs(); }

    void frame() {
        testing::TempEvent event;
        OptionsDialog dialog(event.values, event.data);
        QVERIFY(dialog.created());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("选项(提示：您的选择只有点\u201C确定\u201D按钮才会生效！)"));
        QCOMPARE(dialog.size(), QSize(708, 582));
        QCOMPARE(dialog.bsSkinXFormButton1->text(), QStringLiteral("确定&S"));
        QCOMPARE(dialog.bsSkinXFormButton2->toolTip(), QStringLiteral("没有点应用直接退出，您所做的设置将不生效。"));
        const QStringList pages{QStringLiteral("一般选项"), QStringLiteral("照片抽奖选项"),
                                QStringLiteral("文字抽奖选项"), QStringLiteral("抽奖文字字体设置"),
                                QStringLiteral("奖项级别设置")};
        QCOMPARE(dialog.bsSkinPageControl1->count(), pages.size());
        for (int i = 0; i < pages.size(); ++i) {
            QCOMPARE(dialog.bsSkinPageControl1->tabText(i), pages.at(i));
        }
        QCOMPARE(dialog.bsSkinPageControl1->currentIndex(), 0);
        QCOMPARE(dialog.bsSkinRadioGroup4->count(), 23);
        QCOMPARE(dialog.bsSkinRadioGroup3->count(), 13);
        QCOMPARE(dialog.bsSkinRadioGroup5->count(), 25);
    }

    // Without a settings file the controls keep their design values, and OK writes every key.
    void noFileThenOkWritesEveryKey() {
        testing::TempEvent event;
        OptionsDialog dialog(event.values, event.data);
        QCOMPARE(dialog.bsSkinRadioGroup4->itemIndex(), 0);
        QCOMPARE(dialog.bsSkinRadioGroup1->itemIndex(), 0);
        QVERIFY(!dialog.bsSkinCheckRadioBox1->isChecked());
        QVERIFY(!dialog.bsSkinCheckRadioBoxShowWinner->isChecked());
        QVERIFY(dialog.bsSkinCheckRadioBoxAutoCompress->isChecked());
        QVERIFY(dialog.bsSkinEdit1->text().isEmpty());
        QVERIFY(dialog.bsSkinEditPhotoPath->text().isEmpty());

        dialog.saveOptions();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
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
                                   "PhotoNumber"};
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
        // The sections and keys are written as the dialog spells them.
        const QByteArray bytes = fileBytes(event.iniPath());
        QVERIFY(bytes.contains("[Maintitle]"));
        QVERIFY(bytes.contains("[Vicetitle1]"));
        QVERIFY(bytes.contains("content="));
        QVERIFY(bytes.contains("Mode="));
    }

    // What OK writes, the next opening shows again.
    void roundTrip() {
        testing::TempEvent event;
        event.writeIni(kDelivered);
        {
            OptionsDialog dialog(event.values, event.data);
            dialog.bsSkinEdit1->setText(QStringLiteral("年会抽奖"));
            dialog.bsSkinEdit2->setText(QStringLiteral("O'Neil"));
            dialog.bsSkinEdit3->setText(QString());
            dialog.bsSkinCheckRadioBox1->setChecked(true);
            dialog.bsSkinCheckRadioBox3->setChecked(true);
            dialog.bsSkinRadioGroup1->setItemIndex(1);
            dialog.bsSkinRadioGroup2->setItemIndex(2);
            dialog.bsSkinRadioGroup4->setItemIndex(22);
            dialog.bsSkinEditPicture->setText(QStringLiteral("/pics/my bg.jpg"));
            dialog.bsSkinRadioGroup3->setItemIndex(11);
            dialog.bsSkinEditSound1->setText(QStringLiteral("/snd/roll.wav"));
            dialog.bsSkinRadioGroup5->setItemIndex(5);
            dialog.bsSkinEditPhotoPath->setText(QStringLiteral("./photos"));
            dialog.bsSkinCheckRadioBoxFullScreen->setChecked(true);
            dialog.bsSkinCheckRadioBoxShowWinner->setChecked(true);
            dialog.bsSkinCheckRadioBoxShowName->setChecked(false);
            dialog.bsSkinCheckRadioBoxShowClass->setChecked(true);
            dialog.bsSkinEditPre->setText(QStringLiteral("热烈祝贺"));
            dialog.bsSkinEditMiddle->setText(QStringLiteral("荣获"));
            dialog.bsSkinSpinEditPhotoNumber->setValue(3);
            dialog.saveOptions();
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

        OptionsDialog again(event.values, event.data);
        QVERIFY(again.created());
        QCOMPARE(again.bsSkinEdit1->text(), QStringLiteral("年会抽奖"));
        QCOMPARE(again.bsSkinEdit2->text(), QStringLiteral("O'Neil"));
        QCOMPARE(again.bsSkinEdit3->text(), QString());  // present but empty: not the default
        QVERIFY(again.bsSkinCheckRadioBox1->isChecked());
        QVERIFY(!again.bsSkinCheckRadioBox2->isChecked());
        QCOMPARE(again.bsSkinRadioGroup1->itemIndex(), 1);
        QCOMPARE(again.bsSkinRadioGroup2->itemIndex(), 2);
        QCOMPARE(again.bsSkinRadioGroup4->itemIndex(), 22);
        QCOMPARE(again.bsSkinEditPicture->text(), QStringLiteral("/pics/my bg.jpg"));
        QCOMPARE(again.bsSkinEditSound1->text(), QStringLiteral("/snd/roll.wav"));
        QCOMPARE(again.bsSkinRadioGroup5->itemIndex(), 5);
        QCOMPARE(again.bsSkinEditSound2->text(), QString());  // only the custom entry fills its box
        QCOMPARE(again.bsSkinEditPhotoPath->text(), QStringLiteral("./photos"));
        QVERIFY(again.bsSkinCheckRadioBoxFullScreen->isChecked());
        QVERIFY(!again.bsSkinCheckRadioBoxShowName->isChecked());
        QCOMPARE(again.bsSkinEditPre->text(), QStringLiteral("热烈祝贺"));
        QCOMPARE(again.bsSkinEditMiddle->text(), QStringLiteral("荣获"));
        QCOMPARE(again.bsSkinSpinEditPhotoNumber->value(), 3);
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
        testing::TempEvent event;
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
        OptionsDialog dialog(event.values, event.data);
        QVERIFY(dialog.created());
        const QHash<QString, QString> shown{
            {QStringLiteral("title1"), QString::number(dialog.bsSkinCheckRadioBox1->isChecked())},
            {QStringLiteral("text2"), dialog.bsSkinEdit2->text()},
            {QStringLiteral("photoPath"), dialog.bsSkinEditPhotoPath->text()},
            {QStringLiteral("bg"), QString::number(dialog.bsSkinRadioGroup4->itemIndex())},
            {QStringLiteral("bgs2"), QString::number(dialog.bsSkinRadioGroup5->itemIndex())},
            {QStringLiteral("picture"), dialog.bsSkinEditPicture->text()},
            {QStringLiteral("sound1"), dialog.bsSkinEditSound1->text()},
            {QStringLiteral("sound2"), dialog.bsSkinEditSound2->text()},
            {QStringLiteral("skin"), QString::number(dialog.bsSkinRadioGroup2->itemIndex())},
            {QStringLiteral("mode"), QString::number(dialog.bsSkinRadioGroup1->itemIndex())},
            {QStringLiteral("fullScreen"), QString::number(dialog.bsSkinCheckRadioBoxFullScreen->isChecked())},
            {QStringLiteral("showWinner"), QString::number(dialog.bsSkinCheckRadioBoxShowWinner->isChecked())},
            {QStringLiteral("showClass"), QString::number(dialog.bsSkinCheckRadioBoxShowClass->isChecked())},
            {QStringLiteral("pre"), dialog.bsSkinEditPre->text()},
            {QStringLiteral("photoNumber"), QString::number(dialog.bsSkinSpinEditPhotoNumber->value())},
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
        testing::TempEvent event;
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1)"));
        event.writeIni(content);
        OptionsDialog dialog(event.values, event.data);
        QVERIFY(!dialog.created());
        QCOMPARE(Messages::recordedTexts(), QStringList{message});
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(OptionsDialog::run(event.values, event.data), int(QDialog::Rejected));
        QCOMPARE(fileBytes(event.iniPath()), content);
    }

    void saveChoices() {
        testing::TempEvent event;
        event.writeIni(kDelivered);
        OptionsDialog dialog(event.values, event.data);
        dialog.bsSkinRadioGroup4->setItemIndex(22);  // custom with an empty box
        dialog.bsSkinRadioGroup3->setItemIndex(12);  // none
        dialog.bsSkinRadioGroup5->setItemIndex(24);  // none
        dialog.saveOptions();
        QCOMPARE(read(event, "prize", "background"), QString());
        QCOMPARE(read(event, "prize", "BackGroundSound1"), QString());
        QCOMPARE(read(event, "prize", "bgs1"), QStringLiteral("12"));
        QCOMPARE(read(event, "prize", "BackGroundSound2"), QString());
        QCOMPARE(read(event, "prize", "bgs2"), QStringLiteral("24"));
    }

    void cancelWritesNothing() {
        testing::TempEvent event;
        event.writeIni(kDelivered);
        OptionsDialog dialog(event.values, event.data);
        dialog.bsSkinEdit1->setText(QStringLiteral("changed"));
        dialog.bsSkinRadioGroup4->setItemIndex(5);
        dialog.bsSkinCheckRadioBox2->setChecked(true);
        dialog.bsSkinXFormButton2->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(fileBytes(event.iniPath()), kDelivered);
    }

    void photoFolder() {
        testing::TempEvent event;
        QVERIFY(QDir(event.path()).mkdir(QStringLiteral("photos")));
        OptionsDialog dialog(event.values, event.data);

        dialog.bsSkinEditPhotoPath->setText(QStringLiteral(".\\photos"));
        platform::FileDialogs::setNextFileName(QString());  // the folder dialog is cancelled
        dialog.bsSkinSpeedButton5->click();
        QVERIFY(Messages::recorded().isEmpty());
        QCOMPARE(dialog.bsSkinEditPhotoPath->text(), QStringLiteral(".\\photos"));

        platform::FileDialogs::setNextFileName(event.path() + QStringLiteral("photos"));
        dialog.bsSkinSpeedButton5->click();
        QVERIFY(Messages::recorded().isEmpty());
        QCOMPARE(dialog.bsSkinEditPhotoPath->text(), QDir::toNativeSeparators(event.path() + QStringLiteral("photos")));

        dialog.bsSkinEditPhotoPath->setText(QStringLiteral("./nowhere"));
        platform::FileDialogs::setNextFileName(QString());
        dialog.bsSkinSpeedButton5->click();
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("文件夹不存在!")});
        dialog.saveOptions();  // saved as typed all the same
        QCOMPARE(read(event, "prize", "PhotoPath"), QStringLiteral("./nowhere"));
    }

    void pickersAndPreviews() {
        testing::TempEvent event;
        const QString own = event.file(QStringLiteral("own.wav"));
        touch(own);
        touch(event.file(QStringLiteral("sound/滚动声.wav")));
        screen::DrawWindow main(event.values, event.data);
        OptionsDialog dialog(event.values, event.data, &main);
        testing::FakeMediaPlayer* player = lastPlayer;  // the main window's

        platform::FileDialogs::setNextFileName(own);
        dialog.bsSkinSpeedButton2->click();
        QCOMPARE(dialog.bsSkinEditSound1->text(), own);
        platform::FileDialogs::setNextFileName(QString());
        dialog.bsSkinSpeedButton4->click();
        QCOMPARE(dialog.bsSkinEditSound2->text(), QString());  // cancelled: unchanged
        platform::FileDialogs::setNextFileName(QStringLiteral("/pics/a.jpg"));
        dialog.bsSkinSpeedButton1->click();
        QCOMPARE(dialog.bsSkinEditPicture->text(), QStringLiteral("/pics/a.jpg"));

        // Picking an entry previews it through the main window's player: a catalog file, the custom box,
        // none; a catalog file that is missing can still be chosen and plays nothing.
        dialog.bsSkinRadioGroup3->button(3)->click();
        dialog.bsSkinRadioGroup3->button(11)->click();
        dialog.bsSkinRadioGroup3->button(12)->click();
        dialog.bsSkinRadioGroup5->button(16)->click();
        QCOMPARE(dialog.bsSkinRadioGroup5->itemIndex(), 16);
        dialog.bsSkinSpeedButtonPlay1->click();
        dialog.bsSkinSpeedButtonPlay2->click();  // an empty box plays nothing
        QCOMPARE(opened(player), (QStringList{event.path() + QStringLiteral("sound/滚动声.wav"), own, own}));
        QVERIFY(player->isPlaying());

        // Filling the choices from the settings previews nothing; showing stops the sound.
        player->log.clear();
        dialog.loadOptions(store::kSettingsFileName);
        QVERIFY(player->log.isEmpty());
        dialog.show();
        QVERIFY(!player->isPlaying());
        dialog.reject();

        // OK makes the main window's photos follow the full-screen choice at once.
        dialog.bsSkinCheckRadioBoxFullScreen->setChecked(true);
        dialog.saveOptions();
        QVERIFY(main.PhotoFullScreen);
    }

    void fontPage() {
        testing::TempEvent event;
        event.writeIni(kDelivered + "FontName=Noto Sans\nFontSize=48\nFontColor=255\n");
        OptionsDialog dialog(event.values, event.data);
        QCOMPARE(dialog.fontName, QStringLiteral("Noto Sans"));
        QCOMPARE(dialog.fontSize, 48);
        QCOMPARE(dialog.fontColor, 255);
        QCOMPARE(dialog.bsSkinStdLabelFont->text(), QStringLiteral("抽奖文字"));
        QCOMPARE(dialog.bsSkinStdLabelFont->font().pointSize(), 48);

        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSize(72);
        platform::FontDialogs::setNextFont(font, QColor(0, 0, 255));
        dialog.bsSkinButton6->click();
        QCOMPARE(dialog.bsSkinStdLabelFont->font().pointSize(), 72);
        dialog.saveOptions();
        QCOMPARE(read(event, "prize", "FontName"), QStringLiteral("DejaVu Serif"));
        QCOMPARE(read(event, "prize", "FontSize"), QStringLiteral("72"));
        QCOMPARE(read(event, "prize", "FontColor"), QStringLiteral("16711680"));

        // A colour that is not a whole number leaves the colour as it was.
        testing::TempEvent other;
        other.writeIni(kDelivered + "FontColor=red\n");
        OptionsDialog second(other.values, other.data);
        QVERIFY(second.created());
        QCOMPARE(second.fontColor, other.values.fontColor);
    }

    void textPage() {
        testing::TempEvent event;
        OptionsDialog dialog(event.values, event.data);
        QVERIFY(!dialog.ADOTableWz->isOpen());
        dialog.bsSkinPageControl1->setCurrentWidget(dialog.bsSkinTabSheet3);
        QVERIFY(dialog.ADOTableWz->isOpen());

        dialog.bsSkinEditQz->setText(QStringLiteral("A"));
        dialog.bsSkinNumericEdit1->setText(QStringLiteral("1"));
        dialog.bsSkinNumericEdit2->setText(QStringLiteral("10002"));
        dialog.bsSkinButton2->click();
        QCOMPARE(Messages::recordedTexts(),
                 QStringList{QStringLiteral("起止号间的跨度太大，将耗费太多时间，请减小每次生成的跨度！")});
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 0);

        Messages::clearRecorded();
        dialog.bsSkinNumericEdit2->setText(QStringLiteral("10001"));
        dialog.bsSkinButton2->click();
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("完毕!")});
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 10001);
        QCOMPARE(dialog.ADOTableWz->rowCount(), 10001);  // the grid shows the new entries

        Messages::clearRecorded();
        dialog.bsSkinNumericEdit1->setText(QStringLiteral("5"));
        dialog.bsSkinNumericEdit2->setText(QStringLiteral("4"));
        dialog.bsSkinButton2->click();
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("完毕!")});

        // Emptying removes winners too, without asking.
        event.exec(QStringLiteral("update wz set prize='一等奖' where id=1"));
        Messages::clearRecorded();
        dialog.bsSkinButton4->click();
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("清空完毕!")});
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 0);
        QCOMPARE(dialog.ADOTableWz->rowCount(), 0);

        Messages::clearRecorded();
        dialog.bsSkinEditMd->setText(event.file(QStringLiteral("none.txt")));
        dialog.bsSkinButton3->click();
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("文件不存在!")});

        const QString list = event.file(QStringLiteral("names.txt"));
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("O'Neil\r\n\r\n  spaced  \r\n");
        file.close();
        platform::FileDialogs::setNextFileName(list);
        dialog.bsSkinSpeedButton3->click();
        QCOMPARE(dialog.bsSkinEditMd->text(), list);
        Messages::clearRecorded();
        dialog.bsSkinButton3->click();
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("导入完毕!")});
        QCOMPARE(dialog.ADOTableWz->rowCount(), 3);
        QCOMPARE(dialog.ADOTableWz->fieldValue(0, QStringLiteral("wz")).toString(), QStringLiteral("O'Neil"));
        QCOMPARE(dialog.ADOTableWz->fieldValue(2, QStringLiteral("wz")).toString(), QStringLiteral("  spaced  "));

        // Leaving the page closes the table and saves a row being typed.
        QVERIFY(dialog.ADOTableWz->setData(dialog.ADOTableWz->index(1, 0), QStringLiteral("B7")));
        dialog.bsSkinPageControl1->setCurrentWidget(dialog.bsSkinTabSheet5);
        QVERIFY(!dialog.ADOTableWz->isOpen());
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz where wz='B7'")), 1);
    }

    // A database that cannot be opened: every action reports it and none claims to have finished.
    void textPageWithoutDatabase() {
        testing::TempEvent event;
        QFile bad(event.file(QStringLiteral("db.mdb")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a database\n");
        bad.close();
        OptionsDialog dialog(event.values, event.data);
        QVERIFY(dialog.created());
        dialog.bsSkinPageControl1->setCurrentWidget(dialog.bsSkinTabSheet3);
        Messages::clearRecorded();
        dialog.bsSkinNumericEdit2->setText(QStringLiteral("3"));
        dialog.bsSkinButton2->click();
        dialog.bsSkinButton4->click();
        QVERIFY(!Messages::recordedTexts().isEmpty());
        for (const QString& text : Messages::recordedTexts()) {
            QVERIFY2(text != QStringLiteral("完毕!") && text != QStringLiteral("清空完毕!"), qPrintable(text));
        }
        QVERIFY(Messages::recordedTexts().first().contains(QStringLiteral("文本文件")));
        QCOMPARE(fileBytes(event.file(QStringLiteral("db.mdb"))), QByteArray("not a database\n"));
    }

    // A row the database refuses keeps the text page in front.
    void textPageKeepsARefusedRow() {
        testing::TempEvent event;
        event.exec(QStringLiteral("insert into wz(wz) values('A1')"));
        OptionsDialog dialog(event.values, event.data);
        dialog.bsSkinPageControl1->setCurrentWidget(dialog.bsSkinTabSheet3);
        QVERIFY(dialog.ADOTableWz->setData(dialog.ADOTableWz->index(0, 0), QString(51, QLatin1Char('x'))));
        dialog.bsSkinPageControl1->setCurrentWidget(dialog.bsSkinTabSheet1);
        QCOMPARE(dialog.bsSkinPageControl1->currentWidget(), dialog.bsSkinTabSheet3);
        QVERIFY(dialog.ADOTableWz->isEditing());
        QCOMPARE(Messages::recorded().size(), 1);
    }

    void levelsPage() {
        testing::TempEvent event;
        event.writeIni(kDelivered);
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1)"));
        OptionsDialog dialog(event.values, event.data);
        QVERIFY(dialog.ADOTable1->isOpen());  // open from the start
        QCOMPARE(dialog.ADOTable1->headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
        QCOMPARE(dialog.ADOTable1->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("最大抽奖数量(如果为0表示不限制)"));
        QCOMPARE(dialog.bsSkinDBGrid2->toolTip(),
                 QStringLiteral("在这里自定义奖项级别,可以用上面的工具栏操作，加号表示增加,减号表示删除,"
                                "对号表示保存，叉号表示取消修改。"));

        // OK saves a level still being typed.
        QVERIFY(dialog.ADOTable1->append());
        QVERIFY(dialog.ADOTable1->setData(dialog.ADOTable1->index(1, 0), QStringLiteral("二等奖")));
        QVERIFY(dialog.ADOTable1->setData(dialog.ADOTable1->index(1, 1), QStringLiteral("0")));
        dialog.saveOptions();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(event.rows(QStringLiteral("select name, amount from jxmc order by rowid")).last(),
                 (QVariantList{QStringLiteral("二等奖"), qlonglong{0}}));
    }

    void okKeepsTheDialogWhenALevelIsRefused() {
        testing::TempEvent event;
        event.writeIni(kDelivered);
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1)"));
        OptionsDialog dialog(event.values, event.data);
        dialog.setResult(-1);
        QVERIFY(dialog.ADOTable1->setData(dialog.ADOTable1->index(0, 0), QString(51, QChar(0x5956))));
        dialog.saveOptions();
        QCOMPARE(dialog.result(), -1);  // not closed
        QVERIFY(dialog.ADOTable1->isEditing());
        QCOMPARE(Messages::recorded().size(), 1);
    }
};

QTEST_MAIN(OptionsDialogTest)
#include "options_dialog_test.moc"
