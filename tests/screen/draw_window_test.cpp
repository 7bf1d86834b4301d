/*
 * Checks the draw window against a temporary event: how it reads the ini at construction, how it
 * lays out the stage and toolbar, how its controls build the draw request, what a roll and a stop
 * put on screen, and how keys, full screen, quitting, help and options behave. Each test builds a
 * ScreenEvent and a DrawWindow over that event's values, data and settings. It then reads the
 * window back through the fixture's helpers (part, tileOf, namesOnScreen, sessionOf, linesOf).
 * Window code changes the event's program values in place, so tests compare those values after
 * construction or after a control changes.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "draw/photo_roll.h"
#include "platform/dialogs.h"
#include "platform/media_player.h"
#include "platform/messages.h"
#include "screen/about_box.h"
#include "screen/draw_window.h"
#include "screen/stage_settings.h"
#include "screen/tile_layout.h"
#include "screen/titles.h"
#include "screen_fixture.h"
#include "support/fake_media_player.h"

using draw::DrawCycle;
using draw::DrawKey;
using platform::Messages;
using screen::DrawWindow;
using testing::part;
using testing::ScreenEvent;

// Each private slot is one test; Qt Test runs every slot that has a matching _data slot once for
// each row of that slot.
class DrawWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any window exists, so every media player a window asks for is a
    // FakeMediaPlayer.
    void initTestCase() {
        platform::setMediaPlayerFactory([] { return std::make_unique<testing::FakeMediaPlayer>(); });
    }
    // Runs before each test function and before each data row, so each test starts from
    // testing::resetScreenTest's state.
    void init() { testing::resetScreenTest(); }

    // Each row gives an ini and the values the window should leave in the program values after
    // reading it: stored mode, photo count, fill or proportional tiles, show-winner flag, skin
    // name and font colour.
    void loadSettingsFallbacks_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("photoNumber");
        QTest::addColumn<bool>("photoFullScreen");
        QTest::addColumn<bool>("showWinner");
        QTest::addColumn<QString>("skin");
        QTest::addColumn<int>("fontColour");
        // With no keys the window still sets font colour 0, although the test presets 777. The
        // unreadable row below expects 777, so only an unreadable FontColor keeps what was already
        // there.
        QTest::newRow("absent keys take their defaults")
            << QByteArray("[prize]\n") << 0 << 1 << false << true << QStringLiteral("Orange") << 0;
        // ShowWinner has an empty value here and still reads as true, because only the text 0
        // turns a flag off.
        QTest::newRow("any text but 0 is true") << QByteArray("[prize]\nPhotoFullScreen=yes\nShowWinner=\n") << 0 << 1
                                                << true << true << QStringLiteral("Orange") << 0;
        QTest::newRow("only 0 is false") << QByteArray("[prize]\nPhotoFullScreen=0\nShowWinner=0\n") << 0 << 1 << false
                                         << false << QStringLiteral("Orange") << 0;
        // Skin indexes 0 to 2 name Orange, Autumn and Clouds, as in countBoxShowsTwoDigits_data.
        // Out-of-range and unreadable values all give Orange.
        QTest::newRow("skin 3 is Orange")
            << QByteArray("[prize]\nSkin=3\n") << 0 << 1 << false << true << QStringLiteral("Orange") << 0;
        QTest::newRow("skin -1 is Orange")
            << QByteArray("[prize]\nSkin=-1\n") << 0 << 1 << false << true << QStringLiteral("Orange") << 0;
        QTest::newRow("skin abc is Orange")
            << QByteArray("[prize]\nSkin=abc\n") << 0 << 1 << false << true << QStringLiteral("Orange") << 0;
        QTest::newRow("skin 2 is Clouds")
            << QByteArray("[prize]\nSkin=2\n") << 0 << 1 << false << true << QStringLiteral("Clouds") << 0;
        // mode=text reads as stored mode 0 and PhotoNumber=six as 1. Neither reports an error, and
        // the test later checks that no message was recorded.
        QTest::newRow("unreadable numbers fall back")
            << QByteArray("[prize]\nmode=text\nPhotoNumber=six\nFontColor=red\n") << 0 << 1 << false << true
            << QStringLiteral("Orange") << 777;
        // This row writes the key as Mode and still expects mode 1 to be read.
        QTest::newRow("numbers as written") << QByteArray("[prize]\nMode=1\nPhotoNumber=4\nFontColor=65535\n") << 1 << 4
                                            << false << true << QStringLiteral("Orange") << 65535;
    }

    void loadSettingsFallbacks() {
        QFETCH(QByteArray, ini);
        QFETCH(int, mode);
        QFETCH(int, photoNumber);
        QFETCH(bool, photoFullScreen);
        QFETCH(bool, showWinner);
        QFETCH(QString, skin);
        QFETCH(int, fontColour);
        ScreenEvent e(ini);
        // Presetting the colour before the window reads the ini lets the rows tell a kept value
        // (777) from one set by the reader.
        e.event.values.fontColor = 777;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        // drawModeFromStored maps the stored integer in the row to the DrawMode enum, so rows can
        // stay plain ints.
        QCOMPARE(e.event.values.drawMode, store::drawModeFromStored(mode));
        QCOMPARE(e.event.values.photoNumber, photoNumber);
        QCOMPARE(e.event.values.showWinner, showWinner);
        // The skin file is always the event's path plus skins/<name>/skin.ini, even when the skin
        // directory does not exist.
        QCOMPARE(e.event.values.skinFile,
                 e.event.path() + QStringLiteral("skins/") + skin + QStringLiteral("/skin.ini"));
        QCOMPARE(e.event.values.fontColor, fontColour);
        // None of the rows sets a roll sound, so the stage settings must report None in every row.
        QCOMPARE(screen::readStageSettings(e.event.settings).rollSound, QStringLiteral("None"));
        // Only tile 1 is checked. PhotoFullScreen true gives Fill and any other value gives
        // Proportional.
        QCOMPARE(testing::tileOf(window, 1)->fit(),
                 photoFullScreen ? screen::StagePicture::Fit::Fill : screen::StagePicture::Fit::Proportional);
        // bg.jpg, as no background is set
        QVERIFY(part<screen::StagePicture>(window, QStringLiteral("background")).hasPicture());
        // Fallbacks are silent: no row may leave a recorded message.
        QVERIFY(Messages::recorded().isEmpty());
    }

    // An unreadable FontSize reports one message and ends the reading there. FontName, written
    // before it, is taken, while mode and PhotoNumber, written after it, keep Photos and 1, and no
    // skin file is set.
    void unreadableFontSizeStopsReadingThere() {
        ScreenEvent e("[prize]\nFontName=楷体\nFontSize=big\nmode=1\nPhotoNumber=3\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("'big' is not a valid integer value")});
        QCOMPARE(e.event.values.fontName, QStringLiteral("楷体"));
        QCOMPARE(e.event.values.drawMode, store::DrawMode::Photos);
        QCOMPARE(e.event.values.photoNumber, 1);
        QVERIFY(e.event.values.skinFile.isEmpty());
    }

    // An empty ini leaves the values as they were. The window still builds its built-in titles at
    // fixed positions, and it shows no background because no default background is applied.
    void withoutASettingsFileNothingChanges() {
        ScreenEvent e(QByteArray{});
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        QVERIFY(e.event.values.skinFile.isEmpty());
        QVERIFY(!part<screen::StagePicture>(window, QStringLiteral("background")).hasPicture());
        const auto& titles = part<screen::Titles>(window);
        QCOMPARE(titles.label(0)->text(), QStringLiteral("迎新春联欢会抽奖仪式"));
        // The window is never shown here, so these positions are the ones the titles get without
        // the layout that follows a show.
        QCOMPARE(titles.label(0)->pos(), QPoint(248, 40));
        QCOMPARE(titles.label(2)->pos(), QPoint(218, 343));
        QVERIFY(Messages::recorded().isEmpty());
    }

    // A background path that does not exist and a deleted bg.jpg give one message naming both
    // files, joined by a CR LF line break. The test only checks how the message starts, because
    // more text follows the default file's path.
    void missingPicturesAreReported() {
        ScreenEvent e("[prize]\nbackground=/no/such/picture.jpg\n");
        QFile::remove(e.event.file(QStringLiteral("bg.jpg")));
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        QCOMPARE(Messages::recorded().size(), 1);
        QVERIFY(Messages::recordedTexts().first().startsWith(
            QStringLiteral("找不到设置的背景图片：/no/such/picture.jpg\r\n默认背景也无法显示：") +
            e.event.file(QStringLiteral("bg.jpg"))));
        QVERIFY(!part<screen::StagePicture>(window, QStringLiteral("background")).hasPicture());
    }

    // Titles with no settings sections use 宋体 and chosen sizes 72 and 20. The shown size is the 72
    // scaled by testing::onScreen for this screen.
    void titlesWithoutTheirSections() {
        ScreenEvent e;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        const QSize screen = testing::stageOf(window).screenSize();
        const auto& titles = part<screen::Titles>(window);
        screen::TitleLabel* main = titles.label(0);
        screen::TitleLabel* vice1 = titles.label(1);
        QCOMPARE(main->font().family(), QStringLiteral("宋体"));
        QCOMPARE(titles.chosenFont(0).pointSize(), 72);
        QCOMPARE(titles.chosenFont(1).pointSize(), 20);
        QCOMPARE(main->font().pointSizeF(), testing::onScreen(window, 72));
        QCOMPARE(main->textColour(), QColor(Qt::black));
        // Main title centred: on a 1024 wide screen with a 400 wide label, x is 512 - 200 = 312.
        QCOMPARE(main->x(), screen.width() / 2 - main->width() / 2);
        // The cast truncates: a 768 high screen puts the first vice title at 0.7 * 768 = 537.6, so
        // at y 537.
        QCOMPARE(vice1->y(), static_cast<int>(0.7 * screen.height()));
        QVERIFY(main->isVisible());
        // At the photo draw's Enter the missing "Visible" key counts as false.
        QTest::keyClick(&part<QPushButton>(window, QStringLiteral("startButton")), Qt::Key_Return);
        QVERIFY(!main->isVisible());
        QVERIFY(!vice1->isVisible());
    }

    // PhotoNumber=5 in photo mode. The test checks that the layout follows the screen size and
    // that the controls start from the ini.
    void screenLayout() {
        ScreenEvent e("[prize]\nmode=0\nPhotoNumber=5\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        const QSize screen = testing::stageOf(window).screenSize();
        auto& start = part<QPushButton>(window, QStringLiteral("startButton"));
        QCOMPARE(part<screen::StagePicture>(window, QStringLiteral("background")).geometry(),
                 QRect(QPoint(0, 0), screen));
        // The text lines cover the whole width and all the height except the bottom strip, whose
        // height is 87 scaled by onScreen and rounded.
        QCOMPARE(testing::linesOf(window).geometry(),
                 QRect(0, 0, screen.width(), screen.height() - qRound(testing::onScreen(window, 87))));
        QCOMPARE(part<QFrame>(window, QStringLiteral("bar")).height(), 29);
        QCOMPARE(start.x(), screen.width() / 2 - start.width() / 2);
        QCOMPARE(start.text(), QStringLiteral("开始&S"));
        // In the photo draw the count box stops at 6, and it starts at the ini's PhotoNumber of 5.
        QCOMPARE(part<QSpinBox>(window, QStringLiteral("perDrawBox")).maximum(), 6);
        QCOMPARE(part<QSpinBox>(window, QStringLiteral("perDrawBox")).value(), 5);
        QCOMPARE(part<QComboBox>(window, QStringLiteral("levelBox")).count(), 3);
        QCOMPARE(part<QComboBox>(window, QStringLiteral("levelBox")).currentText(), QStringLiteral("一等奖"));
        // Tiles are numbered from 1 and as many are visible as the photo count: tile 5 shows and
        // tile 6 stays hidden.
        QVERIFY(testing::tileOf(window, 5)->isVisibleTo(&window));
        QVERIFY(!testing::tileOf(window, 6)->isVisibleTo(&window));
        // photoTileRects lists the rects from index 0, so tile 5 of a five-photo layout is entry
        // 4.
        QCOMPARE(testing::tileOf(window, 5)->geometry(), screen::photoTileRects(5, screen).at(4));
        QVERIFY(testing::namesOnScreen(window).isEmpty());
    }

    // In the photo draw the box clamps 8 to its maximum of 6 and writes 6 into photoNumber, which
    // shows tile 6.
    void countBox() {
        ScreenEvent e("[prize]\nmode=0\nPhotoNumber=2\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        part<QSpinBox>(window, QStringLiteral("perDrawBox")).setValue(8);  // above the box's 6
        QCOMPARE(e.event.values.photoNumber, 6);
        QVERIFY(testing::tileOf(window, 6)->isVisibleTo(&window));

        // In the text draw the box allows up to 10, but a change leaves photoNumber at 2 and shows
        // no extra tiles.
        ScreenEvent text("[prize]\nmode=1\nPhotoNumber=2\n");
        DrawWindow textWindow(text.event.values, text.event.data, text.event.settings);
        textWindow.show();
        QCOMPARE(part<QSpinBox>(textWindow, QStringLiteral("perDrawBox")).maximum(), 10);
        part<QSpinBox>(textWindow, QStringLiteral("perDrawBox")).setValue(9);
        QCOMPARE(text.event.values.photoNumber, 2);
        QVERIFY(!testing::tileOf(textWindow, 3)->isVisibleTo(&textWindow));
    }

    // The controls' values are what the next roll takes.
    void theControlsMakeTheRequest() {
        // Index 1 of the level box is 二等奖. The request gathers level text, count and speed in
        // milliseconds as soon as each control changes.
        ScreenEvent e("[prize]\nmode=0\nPhotoNumber=2\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        part<QComboBox>(window, QStringLiteral("levelBox")).setCurrentIndex(1);
        part<QSlider>(window, QStringLiteral("speedSlider")).setValue(250);
        part<QSpinBox>(window, QStringLiteral("perDrawBox")).setValue(3);
        const draw::DrawRequest expected{QStringLiteral("二等奖"), 3, 250};
        QCOMPARE(testing::sessionOf(window).cycle.request(), expected);
        // rollRequest is the request the running roll took, so it must equal what the controls
        // held at the arm.
        QVERIFY(testing::armAndRoll(window));
        QCOMPARE(testing::sessionOf(window).cycle.rollRequest(), expected);
        QCOMPARE(testing::namesOnScreen(window).size(), 3);
        // halt stops the roll while the window still exists.
        testing::sessionOf(window).cycle.halt();
    }

    // Two people already hold 一等奖. The tooltip is read only after an Enter event reaches the level
    // box, and it counts the winners of the shown level: 一等奖已中奖2人.
    void levelHintCountsWinners() {
        ScreenEvent e;
        e.event.exec(QStringLiteral("update photo set class='一等奖' where id<=2"));
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&part<QComboBox>(window, QStringLiteral("levelBox")), &enter);
        QCOMPARE(part<QComboBox>(window, QStringLiteral("levelBox")).toolTip(), QStringLiteral("一等奖已中奖2人"));
    }

    // The window's title is one line that names who is on the stage.
    void windowTitleNamesTheSetOnTheStage() {
        // showPhotoSet takes a set (the 1, the ids, the names and two empty lists) with one image
        // per name. The window title then joins the names with 、.
        ScreenEvent e("[prize]\nmode=0\nPhotoNumber=3\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        const QImage photo(QSize(30, 40), QImage::Format_RGB32);
        window.showPhotoSet({1, {1, 2, 3}, {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}, {}, {}},
                            {photo, photo, photo});
        // The title is compared only after queued events have run.
        QCoreApplication::processEvents();
        QCOMPARE(window.windowTitle(), QStringLiteral("甲、乙、丙"));
        // emptyStage clears the title and takes the pictures off the tiles.
        window.emptyStage();
        QCoreApplication::processEvents();
        QVERIFY(window.windowTitle().isEmpty());
        QVERIFY(!testing::tileOf(window, 1)->hasPicture());
    }

    // A new background after the options must reach every part of the screen, also behind the tiles that
    // paint their own piece of it and were not changed themselves.
    void newBackgroundCoversTheWholeScreen() {
        // One draw first puts photos in three tiles. A blue 160 by 90 picture then becomes the
        // background through a rewritten ini and reloadAfterOptions.
        ScreenEvent e("[prize]\nmode=0\nPhotoNumber=3\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(testing::drawOnce(window));
        QCoreApplication::processEvents();
        const QString fresh = e.event.file(QStringLiteral("fresh.jpg"));
        testing::writePhoto(fresh, QColor(20, 60, 200), QSize(160, 90));
        e.event.writeIni("[prize]\nmode=0\nPhotoNumber=3\nbackground=" + fresh.toUtf8() + "\n");
        window.reloadAfterOptions();
        QCoreApplication::processEvents();
        // The grab reads real pixels of the window, so any part left with the old background shows
        // there.
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        QVERIFY(!shown.isNull());
        // The corners of the four quarters: three lie in tiles beside their photos, one in the empty quarter.
        const QSize size = testing::stageOf(window).screenSize();
        for (const QPoint& at : {QPoint(8, 8), QPoint(size.width() / 2 + 8, 8), QPoint(8, size.height() / 2 + 8),
                                 QPoint(size.width() - 8, size.height() / 2 + 8)}) {
            const QColor colour = shown.pixelColor(at);
            // The written colour is (20, 60, 200). Any scaling of the picture keeps blue above 150
            // and red below 90, so a pixel that fails still holds the old background.
            QVERIFY2(colour.blue() > 150 && colour.red() < 90,
                     qPrintable(QStringLiteral("(%1,%2) is %3").arg(at.x()).arg(at.y()).arg(colour.name())));
        }
        // endCongratulation is called before the window is destroyed.
        window.endCongratulation();
    }

    // "10" must show whole in the count box, in every skin, from the first showing of the window on.
    void countBoxShowsTwoDigits_data() {
        // Skin indexes as the ini stores them: 0 Orange, 1 Autumn, 2 Clouds.
        QTest::addColumn<int>("skin");
        QTest::newRow("Orange") << 0;
        QTest::newRow("Autumn") << 1;
        QTest::newRow("Clouds") << 2;
    }

    void countBoxShowsTwoDigits() {
        QFETCH(int, skin);
        // The program's interface font, whose digits are wider than the toolkit's default.
        const QFont before = QApplication::font();
        // The guard restores the application font even when a QVERIFY below returns early, so
        // later tests keep the default font.
        const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
        QFont interfaceFont = before;
        interfaceFont.setFamily(QStringLiteral("Noto Sans CJK SC"));
        QApplication::setFont(interfaceFont);
        ScreenEvent e("[prize]\nmode=1\nSkin=" + QByteArray::number(skin) + "\n");
        // LUMORA_BIN must point at the built program, whose skins directory holds one directory
        // per skin.
        const QString skins = qEnvironmentVariable("LUMORA_BIN") + QStringLiteral("/skins");
        // This check makes a wrong LUMORA_BIN fail here with a clear cause, not later as a layout
        // difference.
        QVERIFY(QFile::exists(skins + QStringLiteral("/Orange/skin.ini")));
        // The link puts the skins under the event's path, where the window's skin file path
        // (path/skins/<name>/skin.ini) looks for them.
        QVERIFY(QFile::link(skins, e.event.file(QStringLiteral("skins"))));
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        auto& box = part<QSpinBox>(window, QStringLiteral("perDrawBox"));
        // 10 is inside the text draw's range of up to 10, so the box keeps it.
        box.setValue(10);
        QCOMPARE(box.value(), 10);
        auto* edit = box.findChild<QLineEdit*>();
        QVERIFY(edit);
        // What is drawn, not what the geometry promises: a style's padding inside the field can cut the "0".
        // The ink of the field's text must be as wide as "10" drawn freely in the same font.
        const auto inkWidth = [](const QImage& image) {
            // Every pixel with grey below 128 counts as ink. The result is the span from the
            // leftmost to the rightmost ink column, so ink from x 3 to x 17 gives 15.
            int left = image.width();
            int right = -1;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qGray(image.pixel(x, y)) < 128) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            // With no ink, left stays at the width and right at -1, so a blank field gives a
            // negative width and fails the comparison.
            return right - left + 1;
        };
        // The free image is twice the field's size, so "10" drawn centred there is never cut off.
        QImage free(edit->size() * 2, QImage::Format_RGB32);
        free.fill(Qt::white);
        {
            // The painter lives in its own block and ends before the image is read.
            QPainter painter(&free);
            painter.setFont(edit->font());
            painter.setPen(Qt::black);
            painter.drawText(free.rect(), Qt::AlignCenter, QStringLiteral("10"));
        }
        const QImage field = edit->grab().toImage();
        // The field's ink may be at most one pixel narrower than the freely drawn "10".
        QVERIFY2(inkWidth(field) >= inkWidth(free) - 1,
                 qPrintable(QStringLiteral("%1 of %2 pixels").arg(inkWidth(field)).arg(inkWidth(free))));
    }

    // Quitting while a draw is armed or rolling asks first, "否" being the default; idle it simply closes.
    void quittingDuringADrawAsks() {
        // Pressing Next arms a draw. A No answer keeps the window open and records one question
        // with No as the default button.
        ScreenEvent e;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        testing::press(window, DrawKey::Next);
        Messages::clearRecorded();
        Messages::setNextAnswer(platform::Answer::No);
        part<QToolButton>(window, QStringLiteral("exitButton")).click();
        QVERIFY(window.isVisible());
        QCOMPARE(Messages::recordedTexts(),
                 QStringList{QStringLiteral("正在抽奖，退出将放弃本轮抽奖，确定要退出吗？")});
        QCOMPARE(Messages::recorded().first().buttons, platform::Buttons::YesNoDefaultNo);
        // Yes closes the window and gives up the armed draw.
        Messages::setNextAnswer(platform::Answer::Yes);
        part<QToolButton>(window, QStringLiteral("exitButton")).click();
        QVERIFY(!window.isVisible());

        // A window with no draw armed closes from exitAction without asking anything.
        ScreenEvent idle;
        DrawWindow idleWindow(idle.event.values, idle.event.data, idle.event.settings);
        idleWindow.show();
        Messages::clearRecorded();
        part<QAction>(idleWindow, QStringLiteral("exitAction")).trigger();
        QVERIFY(!idleWindow.isVisible());
        QVERIFY(Messages::recorded().isEmpty());
    }

    // Esc leaves full screen, and the screen menu marks the mode the screen is in.
    void escapeLeavesFullScreen() {
        // The full-screen and toolbar actions act as a pair: checking one unchecks the other.
        ScreenEvent e;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto& fullScreen = part<QAction>(window, QStringLiteral("fullScreenAction"));
        auto& toolbar = part<QAction>(window, QStringLiteral("showToolbarAction"));
        QVERIFY(toolbar.isChecked() && !fullScreen.isChecked());
        fullScreen.trigger();
        QVERIFY(fullScreen.isChecked() && !toolbar.isChecked());
        QVERIFY(window.isFullScreen());
        // Escape returns to toolbar mode, which checks the toolbar action again and shows the bar.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isFullScreen());
        QVERIFY(toolbar.isChecked() && !fullScreen.isChecked());
        QVERIFY(part<QFrame>(window, QStringLiteral("bar")).isVisible());
    }

    void theRollShowsWholeSetsAndStopsOnTheOneOnScreen() {
        // ShowWinner=0 and six photos per set, so all six tiles are read on every frame.
        ScreenEvent e("[prize]\nmode=0\nPhotoNumber=6\nShowWinner=0\n", 12);
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        draw::DrawSession& session = testing::sessionOf(window);
        // A candidate's photo is photos/p plus the name without its first character: a name whose
        // remaining text is 7 maps to photos/p7.jpg.
        const auto fileOf = [&e](const QString& name) {
            return e.event.file(QStringLiteral("photos/p%1.jpg").arg(name.mid(1)));
        };
        // After every display frame each tile shows the photo of the candidate the set on screen names there.
        QList<QStringList> seen;
        int mismatches = 0;
        // Runs on every pacer frame. A frame with no set or with the same set as last time is
        // skipped, so each distinct set is checked once, tile by tile against its candidate's
        // photo.
        connect(&session.pacer, &draw::RollPacer::frame, this, [&] {
            const QStringList names = session.photos.photoRoll().shown().names;
            if (names.isEmpty() || (!seen.isEmpty() && seen.last() == names)) {
                return;
            }
            seen.append(names);
            for (int i = 0; i < names.size(); ++i) {
                mismatches += testing::sourceOf(window, i + 1) != fileOf(names.at(i)) ? 1 : 0;
            }
        });
        QVERIFY(testing::armAndRoll(window));
        // Waits until at least eight distinct sets have been checked before the stop.
        QTRY_VERIFY(seen.size() >= 8);
        testing::press(window, DrawKey::StartStop);
        QCOMPARE(mismatches, 0);

        // The stop keeps the set on screen, records it and shows it at full quality.
        const QStringList winners = testing::namesOnScreen(window);
        QCOMPARE(winners.size(), 6);
        QCOMPARE(winners, seen.last());
        QCOMPARE(session.cycle.recordedWinners(), winners);
        for (int i = 0; i < 6; ++i) {
            const QString file = fileOf(winners.at(i));
            QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from photo where xm=? and class='一等奖'"),
                                    {winners.at(i)}),
                     1);
            // Equal cache keys mean each tile shows the very image the cache holds at Full
            // quality, not a lower-quality copy.
            QCOMPARE(testing::tileOf(window, i + 1)->picture().cacheKey(),
                     session.photos.cache().image(file, draw::PhotoCache::Quality::Full).cacheKey());
        }
        // A short wait lets any queued frame or image load run. The stage must still show the
        // winners, with tile 1 showing the first winner's photo.
        QTest::qWait(50);
        QCOMPARE(testing::namesOnScreen(window), winners);  // nothing late overwrites the winners
        QCOMPARE(testing::sourceOf(window, 1), fileOf(winners.first()));
    }

    // Full screen hides the bar but keeps the chosen level. The keys then drive the cycle: Return
    // arms and Space starts.
    void fullScreenKeepsTheLevelAndTakesTheKeys() {
        ScreenEvent e;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const DrawCycle& cycle = testing::sessionOf(window).cycle;
        auto& levels = part<QComboBox>(window, QStringLiteral("levelBox"));
        levels.setCurrentIndex(2);
        part<QAction>(window, QStringLiteral("fullScreenAction")).trigger();
        QVERIFY(window.isFullScreen());
        QVERIFY(!part<QFrame>(window, QStringLiteral("bar")).isVisible());
        QCOMPARE(levels.currentIndex(), 2);
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(cycle.state(), DrawCycle::State::Armed);
        QTest::keyClick(&window, Qt::Key_Space);
        QCOMPARE(cycle.state(), DrawCycle::State::Rolling);
        // Return while rolling leaves the cycle rolling.
        QTest::keyClick(&window, Qt::Key_Return);  // Enter while rolling does nothing
        QCOMPARE(cycle.state(), DrawCycle::State::Rolling);
        // A held key repeats; only the press itself counts.
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(&window, &repeated);
        QCOMPARE(cycle.state(), DrawCycle::State::Rolling);
        // Triggering the full-screen action while already full screen keeps it full screen.
        part<QAction>(window, QStringLiteral("fullScreenAction")).trigger();  // choosing it again changes nothing
        QVERIFY(window.isFullScreen());

        // The toolbar action leaves full screen. The text lines shrink again by the scaled 87
        // strip and the level stays at index 2.
        part<QAction>(window, QStringLiteral("showToolbarAction")).trigger();
        QVERIFY(!window.isFullScreen());
        QVERIFY(part<QFrame>(window, QStringLiteral("bar")).isVisible());
        QCOMPARE(levels.currentIndex(), 2);
        QCOMPARE(testing::linesOf(window).height(),
                 testing::stageOf(window).screenSize().height() - qRound(testing::onScreen(window, 87)));
        // Back in toolbar mode the keys belong to the focused control again.
        QTest::keyClick(&window, Qt::Key_Space);
        QCOMPARE(cycle.state(), DrawCycle::State::Rolling);
        testing::sessionOf(window).cycle.halt();
    }

    void startButtonDrivesADraw() {
        ScreenEvent e("[prize]\nmode=0\nPhotoNumber=2\nShowWinner=0\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        draw::DrawSession& session = testing::sessionOf(window);
        auto& start = part<QPushButton>(window, QStringLiteral("startButton"));
        // At the slowest speed a step comes once a second, so the test drives the step itself with
        // stepNow.
        part<QSlider>(window, QStringLiteral("speedSlider")).setValue(draw::kSlowestRollMs);  // one step a second
        // The first click changes the button to 抽奖&D and locks the level box.
        QTest::mouseClick(&start, Qt::LeftButton);
        QCOMPARE(start.text(), QStringLiteral("抽奖&D"));
        QVERIFY(!part<QComboBox>(window, QStringLiteral("levelBox")).isEnabled());
        session.pacer.stepNow();
        QTRY_COMPARE(testing::namesOnScreen(window).size(), 2);
        const QStringList shown = testing::namesOnScreen(window);
        // Space on the focused start button stops the draw. The button offers the next round, two
        // rows now hold 一等奖, and the level box is enabled again.
        QTest::keyClick(&start, Qt::Key_Space);  // the focused button takes Space in toolbar mode
        QCOMPARE(start.text(), QStringLiteral("进入下一轮&C"));
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from photo where class='一等奖'")), 2);
        QVERIFY(part<QComboBox>(window, QStringLiteral("levelBox")).isEnabled());
        QCOMPARE(testing::namesOnScreen(window), shown);  // the winners stay on screen
    }

    void helpAndAbout() {
        ScreenEvent e;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        // Without help.html the help action reports that the software is incomplete.
        part<QAction>(window, QStringLiteral("helpAction")).trigger();
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("没有发现帮助文档，您的软件不完整!")});
        // Once help.html exists, the help action hands its full path to platform::Shell, which
        // records it.
        testing::writeBytes(e.event.file(QStringLiteral("help.html")), "<html></html>");
        part<QAction>(window, QStringLiteral("helpAction")).trigger();
        QCOMPARE(platform::Shell::opened(), QStringList{e.event.file(QStringLiteral("help.html"))});
        // Without a program that opens it, the operator is told instead of nothing happening.
        Messages::clearRecorded();
        // setNextOpenFails makes the next open fail, and the window must then report one message
        // starting with 无法打开帮助文档.
        platform::Shell::setNextOpenFails();
        part<QAction>(window, QStringLiteral("helpAction")).trigger();
        QCOMPARE(Messages::recorded().size(), 1);
        QVERIFY(Messages::recordedTexts().first().startsWith(QStringLiteral("无法打开帮助文档")));

        // About runs modally over the window.
        QString aboutTitle;
        // The modal runner takes the dialog in place of running it modally, so the test reads the
        // About dialog's title without blocking.
        widgets::setModalRunner([&aboutTitle](QDialog& dialog) { aboutTitle = dialog.windowTitle(); });
        part<QAction>(window, QStringLiteral("aboutAction")).trigger();
        QCOMPARE(aboutTitle, QStringLiteral("关于"));
        // A separate AboutBox over the same values is built to read its version, product and
        // comments fields.
        screen::AboutBox about(e.event.values);
        QCOMPARE(about.versionLabel()->text(), QStringLiteral("版本 3.5.0.0"));
        QCOMPARE(about.productLabel()->text(), QStringLiteral("Lumora照片抽奖软件"));
        QVERIFY(!about.findChild<QPlainTextEdit*>(QStringLiteral("comments"))->toPlainText().isEmpty());
    }

    void optionsReapplyTheSettings() {
        ScreenEvent e("[prize]\nmode=0\nPhotoNumber=2\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        bool asked = false;
        // The options action only emits optionsRequested; the options themselves come from the
        // rewritten ini below.
        connect(&window, &DrawWindow::optionsRequested, this, [&asked] { asked = true; });
        part<QAction>(window, QStringLiteral("optionsAction")).trigger();
        QVERIFY(asked);
        part<QComboBox>(window, QStringLiteral("levelBox")).setCurrentIndex(2);
        // A null image still puts the name on the stage.
        window.showPhotoSet({1, {1}, {QStringLiteral("甲")}, {}, {}}, {QImage()});
        QCOMPARE(testing::namesOnScreen(window), QStringList{QStringLiteral("甲")});
        // The new ini asks for four filling tiles, and a fourth level with an amount of 0 is
        // added.
        e.event.writeIni("[prize]\nmode=0\nPhotoNumber=4\nPhotoFullScreen=1\n");
        e.event.exec(QStringLiteral("insert into jxmc(name,amount) values('纪念奖',0)"));
        // After reloadAfterOptions the photo count and tile fit follow the new ini. The level box
        // lists four levels and goes back to index 0, the stage is cleared, and the count box
        // shows 4.
        window.reloadAfterOptions();
        QCOMPARE(e.event.values.photoNumber, 4);
        QVERIFY(testing::tileOf(window, 4)->isVisibleTo(&window));
        QCOMPARE(testing::tileOf(window, 4)->fit(), screen::StagePicture::Fit::Fill);
        QCOMPARE(part<QComboBox>(window, QStringLiteral("levelBox")).count(), 4);
        QCOMPARE(part<QComboBox>(window, QStringLiteral("levelBox")).currentIndex(), 0);
        QVERIFY(testing::namesOnScreen(window).isEmpty());
        QCOMPARE(part<QSpinBox>(window, QStringLiteral("perDrawBox")).value(), 4);
    }

    // A part the window lacks fails the test that asks for it (expected here) and only that test: it goes on with
    // a hidden stand-in, and the executable runs its other tests.
    void aMissingPartFailsOnlyItsOwnTest() {
        ScreenEvent e;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        // Continue marks the next failure as expected and keeps the test running after it.
        QEXPECT_FAIL("", "the window has no such box", Continue);
        QSpinBox& box = part<QSpinBox>(window, QStringLiteral("noSuchBox"));
        box.setValue(3);
        QVERIFY(!box.isVisibleTo(&window));
        // A part that does exist is still found after the failed lookup.
        QCOMPARE(part<QSpinBox>(window, QStringLiteral("perDrawBox")).objectName(), QStringLiteral("perDrawBox"));
    }

    void winnersAreAskedFor() {
        ScreenEvent e;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        // The button and the action each emit winnersRequested once, so two clicks give a count of
        // 2.
        int asked = 0;
        connect(&window, &DrawWindow::winnersRequested, this, [&asked] { ++asked; });
        part<QToolButton>(window, QStringLiteral("winnersButton")).click();
        part<QAction>(window, QStringLiteral("winnersAction")).trigger();
        QCOMPARE(asked, 2);
    }
};

// QTEST_MAIN builds the application object and runs each private slot of DrawWindowTest in order.
QTEST_MAIN(DrawWindowTest)
#include "draw_window_test.moc"
