#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "draw/draw_cycle.h"
#include "draw/photo_draw.h"
#include "draw/photo_roll.h"
#include "platform/dialogs.h"
#include "platform/media_player.h"
#include "platform/messages.h"
#include "screen/about_box.h"
#include "screen/big_label.h"
#include "screen/congratulation.h"
#include "screen/draw_window.h"
#include "screen/stage_picture.h"
#include "screen/tile_layout.h"
#include "screen/titles.h"
#include "support/fake_media_player.h"
#include "support/photos.h"
#include "support/temp_event.h"
#include "widgets/sound.h"

using draw::DrawCycle;
using platform::Messages;
using screen::DrawWindow;

namespace {

const QChar kCr(13);

// An event with photos, levels, the fallback background and the given settings.
struct Event {
    explicit Event(const QByteArray& ini = "[prize]\nmode=0\nPhotoNumber=2\n", int photos = 6) {
        event.addPhotoCandidates(photos);
        event.exec(QStringLiteral("insert into jxmc(name,amount) values('一等奖',0),('二等奖',0),('三等奖',0)"));
        testing::writePhoto(event.file(QStringLiteral("bg.jpg")), QColor(150, 20, 20), QSize(160, 90));
        testing::writeBytes(event.file(QStringLiteral("result.wav")), "RIFF");
        if (!ini.isNull()) {
            event.writeIni(ini);
        }
    }
    testing::TempEvent event;
};

testing::FakeMediaPlayer* lastPlayer = nullptr;

template <typename T>
T* part(QObject& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT(found);
    return found;
}

// Enter, Space, one roll step: the draw stands rolling with a step's candidates on screen once the frame
// clock has shown them. False when no set came to the screen.
bool armAndRoll(DrawWindow& window) {
    window.cycle().handleKey(QChar(13));
    window.cycle().handleKey(QChar(32));
    window.cycle().rollStep();
    return QTest::qWaitFor([&window] { return !window.caption().isEmpty(); });
}

// Sizes are given for a 1920 x 1080 screen and shown in proportion to the screen's height.
qreal onScreen(const DrawWindow& window, qreal designSize) {
    return designSize * window.screenSize().height() / 1080.0;
}

// The big label's size as shown, in points of the design screen.
qreal designPoints(DrawWindow& window) {
    return window.bigLabel().font().pointSizeF() * 1080.0 / window.screenSize().height();
}

// A whole draw up to its stop.
bool drawOnce(DrawWindow& window) {
    const bool rolled = armAndRoll(window);
    window.cycle().handleKey(QChar(32));
    return rolled;
}

// The file a tile's picture was decoded from.
QString source(const DrawWindow& window, int tile) {
    return window.tile(tile)->picture().text(draw::PhotoCache::kSourceKey);
}

}  // namespace

class DrawWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        platform::setMediaPlayerFactory([] {
            auto player = std::make_unique<testing::FakeMediaPlayer>();
            lastPlayer = player.get();
            return player;
        });
    }
    void init() { testing::resetDialogs(); }

    void tileGeometry_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QList<QRect>>("rects");
        const QSize hd(1920, 1080);
        QTest::newRow("one fills the screen") << 1 << hd << QList<QRect>{QRect(0, 0, 1920, 1080)};
        QTest::newRow("two side by side at 1366x768")
            << 2 << QSize(1366, 768) << QList<QRect>{QRect(0, 0, 683, 768), QRect(683, 0, 683, 768)};
        QTest::newRow("three leave the bottom right quarter")
            << 3 << hd << QList<QRect>{QRect(0, 0, 960, 540), QRect(960, 0, 960, 540), QRect(0, 540, 960, 540)};
        QTest::newRow("four fill a 2x2 grid") << 4 << hd
                                              << QList<QRect>{QRect(0, 0, 960, 540), QRect(960, 0, 960, 540),
                                                              QRect(0, 540, 960, 540), QRect(960, 540, 960, 540)};
        QTest::newRow("five at 1366x768 leave the last column pixel")
            << 5 << QSize(1366, 768)
            << QList<QRect>{QRect(0, 0, 455, 384), QRect(455, 0, 455, 384), QRect(910, 0, 455, 384),
                            QRect(0, 384, 455, 384), QRect(455, 384, 455, 384)};
        QTest::newRow("six fill a 3x2 grid")
            << 6 << hd << QList<QRect>{QRect(0, 0, 640, 540),   QRect(640, 0, 640, 540),   QRect(1280, 0, 640, 540),
                                       QRect(0, 540, 640, 540), QRect(640, 540, 640, 540), QRect(1280, 540, 640, 540)};
    }

    void tileGeometry() {
        QFETCH(int, count);
        QFETCH(QSize, screen);
        QFETCH(QList<QRect>, rects);
        QCOMPARE(screen::photoTileRects(count, screen), rects);
    }

    void congratulationText_data() {
        QTest::addColumn<QString>("names");
        QTest::addColumn<bool>("showNames");
        QTest::addColumn<bool>("showLevel");
        QTest::addColumn<QString>("text");
        QTest::newRow("defaults, one winner")
            << QStringLiteral("张三") << true << true << QStringLiteral("恭喜\r张三\r获得一等奖\r");
        QTest::newRow("without names") << QStringLiteral("张三") << false << true
                                       << QStringLiteral("恭喜\r获得一等奖\r");
        QTest::newRow("without level") << QStringLiteral("张三") << true << false
                                       << QStringLiteral("恭喜\r张三\r获得\r");
        QTest::newRow("several winners") << QStringLiteral("张三\r李四") << true << true
                                         << QStringLiteral("恭喜\r张三\r李四\r获得一等奖\r");
    }

    void congratulationText() {
        QFETCH(QString, names);
        QFETCH(bool, showNames);
        QFETCH(bool, showLevel);
        QFETCH(QString, text);
        QCOMPARE(screen::congratulationText(QStringLiteral("恭喜"), names, QStringLiteral("获得"),
                                            QStringLiteral("一等奖"), showNames, showLevel),
                 text);
    }

    void captionColourCycle() {
        QList<QColor> seen{QColor(255, 0, 0)};
        for (int i = 0; i < 7; ++i) {
            seen.append(screen::nextCaptionColour(seen.last()));
        }
        QCOMPARE(seen, (QList<QColor>{QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 128, 0), QColor(0, 0, 255),
                                      QColor(128, 0, 0), QColor(128, 128, 0), QColor(0, 0, 128), QColor(255, 0, 0)}));
        QCOMPARE(screen::nextCaptionColour(QColor(1, 2, 3)), QColor(1, 2, 3));
    }

    void loadSettingsFallbacks_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("photoNumber");
        QTest::addColumn<bool>("photoFullScreen");
        QTest::addColumn<bool>("showWinner");
        QTest::addColumn<QString>("skin");
        QTest::addColumn<int>("fontColour");
        QTest::newRow("absent keys take their defaults")
            << QByteArray("[prize]\n") << 0 << 1 << false << true << QStringLiteral("Orange") << 0;
        QTest::newRow("any text but 0 is true") << QByteArray("[prize]\nPhotoFullScreen=yes\nShowWinner=\n") << 0 << 1
                                                << true << true << QStringLiteral("Orange") << 0;
        QTest::newRow("only 0 is false") << QByteArray("[prize]\nPhotoFullScreen=0\nShowWinner=0\n") << 0 << 1 << false
                                         << false << QStringLiteral("Orange") << 0;
        QTest::newRow("skin 3 is Orange")
            << QByteArray("[prize]\nSkin=3\n") << 0 << 1 << false << true << QStringLiteral("Orange") << 0;
        QTest::newRow("skin -1 is Orange")
            << QByteArray("[prize]\nSkin=-1\n") << 0 << 1 << false << true << QStringLiteral("Orange") << 0;
        QTest::newRow("skin abc is Orange")
            << QByteArray("[prize]\nSkin=abc\n") << 0 << 1 << false << true << QStringLiteral("Orange") << 0;
        QTest::newRow("skin 2 is Clouds")
            << QByteArray("[prize]\nSkin=2\n") << 0 << 1 << false << true << QStringLiteral("Clouds") << 0;
        QTest::newRow("unreadable numbers fall back")
            << QByteArray("[prize]\nmode=text\nPhotoNumber=six\nFontColor=red\n") << 0 << 1 << false << true
            << QStringLiteral("Orange") << 777;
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
        Event e(ini);
        e.event.values.fontColor = 777;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        QCOMPARE(e.event.values.drawMode, store::drawModeFromStored(mode));
        QCOMPARE(e.event.values.photoNumber, photoNumber);
        QCOMPARE(window.tilesFilled(), photoFullScreen);
        QCOMPARE(e.event.values.showWinner, showWinner);
        QCOMPARE(e.event.values.skinFile,
                 e.event.path() + QStringLiteral("skins/") + skin + QStringLiteral("/skin.ini"));
        QCOMPARE(e.event.values.fontColor, fontColour);
        QCOMPARE(window.rollSound(), QStringLiteral("None"));
        QCOMPARE(window.tile(1)->fit(),
                 photoFullScreen ? screen::StagePicture::Fit::Fill : screen::StagePicture::Fit::Proportional);
        QVERIFY(window.background().hasPicture());  // bg.jpg, as no background is set
        QVERIFY(Messages::recorded().isEmpty());
    }

    void unreadableFontSizeStopsReadingThere() {
        Event e("[prize]\nFontName=楷体\nFontSize=big\nmode=1\nPhotoNumber=3\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("'big' is not a valid integer value")});
        QCOMPARE(e.event.values.fontName, QStringLiteral("楷体"));
        QCOMPARE(e.event.values.drawMode, store::DrawMode::Photos);
        QCOMPARE(e.event.values.photoNumber, 1);
        QVERIFY(e.event.values.skinFile.isEmpty());
    }

    void withoutASettingsFileNothingChanges() {
        Event e(QByteArray{});
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        QVERIFY(e.event.values.skinFile.isEmpty());
        QVERIFY(!window.background().hasPicture());
        QCOMPARE(window.titles().label(0)->text(), QStringLiteral("迎新春联欢会抽奖仪式"));
        QCOMPARE(window.titles().label(0)->pos(), QPoint(248, 40));
        QCOMPARE(window.titles().label(2)->pos(), QPoint(218, 343));
        QVERIFY(Messages::recorded().isEmpty());
    }

    void missingPicturesAreReported() {
        Event e("[prize]\nbackground=/no/such/picture.jpg\n");
        QFile::remove(e.event.file(QStringLiteral("bg.jpg")));
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        QCOMPARE(Messages::recorded().size(), 1);
        QVERIFY(Messages::recordedTexts().first().startsWith(
            QStringLiteral("找不到设置的背景图片：/no/such/picture.jpg\r\n默认背景也无法显示：") +
            e.event.file(QStringLiteral("bg.jpg"))));
        QVERIFY(!window.background().hasPicture());
    }

    void titlesWithoutTheirSections() {
        Event e;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        const QSize screen = window.screenSize();
        screen::TitleLabel* main = window.titles().label(0);
        screen::TitleLabel* vice1 = window.titles().label(1);
        QCOMPARE(main->font().family(), QStringLiteral("宋体"));
        QCOMPARE(window.titles().chosenFont(0).pointSize(), 72);
        QCOMPARE(window.titles().chosenFont(1).pointSize(), 20);
        QCOMPARE(main->font().pointSizeF(), onScreen(window, 72));
        QCOMPARE(main->textColour(), QColor(Qt::black));
        QCOMPARE(main->x(), screen.width() / 2 - main->width() / 2);
        QCOMPARE(vice1->y(), static_cast<int>(0.7 * screen.height()));
        QVERIFY(main->isVisible());
        // At the photo draw's Enter the missing "Visible" key counts as false.
        QTest::keyClick(part<QPushButton>(window, "startButton"), Qt::Key_Return);
        QVERIFY(!main->isVisible());
        QVERIFY(!vice1->isVisible());
    }

    void screenLayout() {
        Event e("[prize]\nmode=0\nPhotoNumber=5\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        const QSize screen = window.screenSize();
        QCOMPARE(window.background().geometry(), QRect(QPoint(0, 0), screen));
        QCOMPARE(window.bigLabel().geometry(),
                 QRect(0, 0, screen.width(), screen.height() - qRound(onScreen(window, 87))));
        QCOMPARE(part<QFrame>(window, "bar")->height(), 29);
        QCOMPARE(part<QPushButton>(window, "startButton")->x(),
                 screen.width() / 2 - part<QPushButton>(window, "startButton")->width() / 2);
        QCOMPARE(part<QPushButton>(window, "startButton")->text(), QStringLiteral("开始&S"));
        QCOMPARE(part<QSpinBox>(window, "perDrawBox")->maximum(), 6);
        QCOMPARE(part<QSpinBox>(window, "perDrawBox")->value(), 5);
        QCOMPARE(part<QComboBox>(window, "levelBox")->count(), 3);
        QCOMPARE(part<QComboBox>(window, "levelBox")->currentText(), QStringLiteral("一等奖"));
        QVERIFY(window.tile(5)->isVisibleTo(&window));
        QVERIFY(!window.tile(6)->isVisibleTo(&window));
        QCOMPARE(window.tile(5)->geometry(), screen::photoTileRects(5, screen).at(4));
        QVERIFY(window.caption().isEmpty());
    }

    void countBox() {
        Event e("[prize]\nmode=0\nPhotoNumber=2\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        part<QSpinBox>(window, "perDrawBox")->setValue(8);  // above the box's 6
        QCOMPARE(e.event.values.photoNumber, 6);
        QVERIFY(window.tile(6)->isVisibleTo(&window));

        Event text("[prize]\nmode=1\nPhotoNumber=2\n");
        DrawWindow textWindow(text.event.values, text.event.data, text.event.settings);
        textWindow.show();
        QCOMPARE(part<QSpinBox>(textWindow, "perDrawBox")->maximum(), 10);
        part<QSpinBox>(textWindow, "perDrawBox")->setValue(9);
        QCOMPARE(text.event.values.photoNumber, 2);
        QVERIFY(!textWindow.tile(3)->isVisibleTo(&textWindow));
    }

    void levelHintCountsWinners() {
        Event e;
        e.event.exec(QStringLiteral("update photo set class='一等奖' where id<=2"));
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(part<QComboBox>(window, "levelBox"), &enter);
        QCOMPARE(part<QComboBox>(window, "levelBox")->toolTip(), QStringLiteral("一等奖已中奖2人"));
    }

    void showPhotoInTile() {
        Event e;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(window.showPhotoInTile(1, QStringLiteral("甲"), e.event.file(QStringLiteral("photos/p0.jpg"))));
        QCOMPARE(window.caption(), QStringLiteral("甲"));
        const QImage shown = window.tile(1)->picture();
        QVERIFY(!shown.isNull());
        // A photo that cannot be read rolls as a plate with the name, never as the previous face.
        QVERIFY(window.showPhotoInTile(1, QStringLiteral("乙"), e.event.file(QStringLiteral("photos/none.jpg"))));
        QCOMPARE(window.caption(), QStringLiteral("甲\r乙"));
        const QImage missing = window.tile(1)->picture();
        QVERIFY(!missing.isNull());
        QVERIFY(missing != shown);
        const QString damaged = e.event.file(QStringLiteral("photos/damaged.jpg"));
        testing::writeBytes(damaged, "not a picture");
        QVERIFY(window.showPhotoInTile(2, QStringLiteral("丙"), damaged));
        QCOMPARE(window.caption(), QStringLiteral("甲\r乙\r丙"));
        QVERIFY(!window.tile(2)->picture().isNull());
        QVERIFY(window.tile(2)->picture() != missing);  // each plate carries its own name
    }

    // The window's title is one line with the names; the caption keeps its line breaks for the congratulation.
    void windowTitleSeparatesTheNames() {
        Event e;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.setCaption(QStringLiteral("甲") + kCr + QStringLiteral("乙") + kCr + QStringLiteral("丙"));
        QCoreApplication::processEvents();
        QCOMPARE(window.windowTitle(), QStringLiteral("甲、乙、丙"));
        QCOMPARE(window.caption(), QStringLiteral("甲\r乙\r丙"));
    }

    // A new background after the options must reach every part of the screen, also behind the tiles that
    // paint their own piece of it and were not changed themselves.
    void newBackgroundCoversTheWholeScreen() {
        Event e("[prize]\nmode=0\nPhotoNumber=3\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        armAndRoll(window);
        window.cycle().handleKey(QChar(32));
        QCoreApplication::processEvents();
        const QString fresh = e.event.file(QStringLiteral("fresh.jpg"));
        testing::writePhoto(fresh, QColor(20, 60, 200), QSize(160, 90));
        e.event.writeIni("[prize]\nmode=0\nPhotoNumber=3\nbackground=" + fresh.toUtf8() + "\n");
        window.reloadAfterOptions();
        QCoreApplication::processEvents();
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        QVERIFY(!shown.isNull());
        // The corners of the four quarters: three lie in tiles beside their photos, one in the empty quarter.
        const QSize size = window.screenSize();
        for (const QPoint& at : {QPoint(8, 8), QPoint(size.width() / 2 + 8, 8), QPoint(8, size.height() / 2 + 8),
                                 QPoint(size.width() - 8, size.height() / 2 + 8)}) {
            const QColor colour = shown.pixelColor(at);
            QVERIFY2(colour.blue() > 150 && colour.red() < 90,
                     qPrintable(QStringLiteral("(%1,%2) is %3").arg(at.x()).arg(at.y()).arg(colour.name())));
        }
        window.endCongratulation();
    }

    // "10" must show whole in the count box, in every skin, from the first showing of the window on.
    void countBoxShowsTwoDigits_data() {
        QTest::addColumn<int>("skin");
        QTest::newRow("Orange") << 0;
        QTest::newRow("Autumn") << 1;
        QTest::newRow("Clouds") << 2;
    }

    void countBoxShowsTwoDigits() {
        QFETCH(int, skin);
        // The program's interface font, whose digits are wider than the toolkit's default.
        const QFont before = QApplication::font();
        const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
        QFont interfaceFont = before;
        interfaceFont.setFamily(QStringLiteral("Noto Sans CJK SC"));
        QApplication::setFont(interfaceFont);
        Event e("[prize]\nmode=1\nSkin=" + QByteArray::number(skin) + "\n");
        const QString skins = qEnvironmentVariable("LUMORA_BIN") + QStringLiteral("/skins");
        QVERIFY(QFile::exists(skins + QStringLiteral("/Orange/skin.ini")));
        QVERIFY(QFile::link(skins, e.event.file(QStringLiteral("skins"))));
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        auto* box = part<QSpinBox>(window, "perDrawBox");
        box->setValue(10);
        QCOMPARE(box->value(), 10);
        auto* edit = box->findChild<QLineEdit*>();
        QVERIFY(edit);
        // What is drawn, not what the geometry promises: a style's padding inside the field can cut the "0".
        // The ink of the field's text must be as wide as "10" drawn freely in the same font.
        const auto inkWidth = [](const QImage& image) {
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
            return right - left + 1;
        };
        QImage free(edit->size() * 2, QImage::Format_RGB32);
        free.fill(Qt::white);
        {
            QPainter painter(&free);
            painter.setFont(edit->font());
            painter.setPen(Qt::black);
            painter.drawText(free.rect(), Qt::AlignCenter, QStringLiteral("10"));
        }
        const QImage field = edit->grab().toImage();
        QVERIFY2(inkWidth(field) >= inkWidth(free) - 1,
                 qPrintable(QStringLiteral("%1 of %2 pixels").arg(inkWidth(field)).arg(inkWidth(free))));
    }

    // Quitting while a draw is armed or rolling asks first, "否" being the default; idle it simply closes.
    void quittingDuringADrawAsks() {
        Event e;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        window.cycle().handleKey(QChar(13));
        Messages::clearRecorded();
        Messages::setNextAnswer(platform::Answer::No);
        part<QToolButton>(window, "exitButton")->click();
        QVERIFY(window.isVisible());
        QCOMPARE(Messages::recordedTexts(), QStringList{DrawWindow::quitQuestion()});
        QCOMPARE(Messages::recorded().first().buttons, platform::Buttons::YesNoDefaultNo);
        Messages::setNextAnswer(platform::Answer::Yes);
        part<QToolButton>(window, "exitButton")->click();
        QVERIFY(!window.isVisible());

        Event idle;
        DrawWindow idleWindow(idle.event.values, idle.event.data, idle.event.settings);
        idleWindow.show();
        Messages::clearRecorded();
        part<QAction>(idleWindow, "exitAction")->trigger();
        QVERIFY(!idleWindow.isVisible());
        QVERIFY(Messages::recorded().isEmpty());
    }

    // Esc leaves full screen, and the screen menu marks the mode the screen is in.
    void escapeLeavesFullScreen() {
        Event e;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* fullScreen = part<QAction>(window, "fullScreenAction");
        auto* toolbar = part<QAction>(window, "showToolbarAction");
        QVERIFY(toolbar->isChecked() && !fullScreen->isChecked());
        fullScreen->trigger();
        QVERIFY(fullScreen->isChecked() && !toolbar->isChecked());
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isFullScreenMode());
        QVERIFY(toolbar->isChecked() && !fullScreen->isChecked());
        QVERIFY(part<QFrame>(window, "bar")->isVisible());
    }

    void theRollShowsWholeSetsAndStopsOnTheOneOnScreen() {
        Event e("[prize]\nmode=0\nPhotoNumber=6\nShowWinner=0\n", 12);
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        const auto fileOf = [&e](const QString& name) {
            return e.event.file(QStringLiteral("photos/p%1.jpg").arg(name.mid(1)));
        };
        // After every frame each tile shows the photo of the candidate its caption line names.
        QStringList seen;
        int mismatches = 0;
        connect(&window.photoRoll().frameClock(), &QTimer::timeout, this, [&] {
            const QStringList names = window.caption().split(kCr, Qt::SkipEmptyParts);
            if (names.isEmpty() || (!seen.isEmpty() && seen.last() == names.join(kCr))) {
                return;
            }
            seen.append(names.join(kCr));
            for (int i = 0; i < names.size(); ++i) {
                mismatches += source(window, i + 1) != fileOf(names.at(i)) ? 1 : 0;
            }
        });
        QVERIFY(armAndRoll(window));
        QTRY_VERIFY(seen.size() >= 8);
        window.cycle().handleKey(QChar(32));
        QCOMPARE(mismatches, 0);

        // The stop keeps the set on screen, records it and shows it at full quality.
        const QStringList winners = window.caption().split(kCr);
        QCOMPARE(winners.size(), 6);
        QCOMPARE(winners.join(kCr), seen.last());
        for (int i = 0; i < 6; ++i) {
            const QString file = fileOf(winners.at(i));
            QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from photo where xm=? and class='一等奖'"),
                                    {winners.at(i)}),
                     1);
            QCOMPARE(window.tile(i + 1)->picture().cacheKey(),
                     window.photoCache().image(file, draw::PhotoCache::Quality::Full).cacheKey());
        }
        QTest::qWait(50);
        QCOMPARE(window.caption(), winners.join(kCr));  // nothing late overwrites the winners
    }

    void fullScreenKeepsTheLevelAndTakesTheKeys() {
        Event e;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        part<QComboBox>(window, "levelBox")->setCurrentIndex(2);
        part<QAction>(window, "fullScreenAction")->trigger();
        QVERIFY(window.isFullScreenMode());
        QVERIFY(!part<QFrame>(window, "bar")->isVisible());
        QCOMPARE(part<QComboBox>(window, "levelBox")->currentIndex(), 2);
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(window.cycle().state(), DrawCycle::State::Armed);
        QTest::keyClick(&window, Qt::Key_Space);
        QCOMPARE(window.cycle().state(), DrawCycle::State::Rolling);
        QTest::keyClick(&window, Qt::Key_Return);  // Enter while rolling does nothing
        QCOMPARE(window.cycle().state(), DrawCycle::State::Rolling);
        part<QAction>(window, "fullScreenAction")->trigger();  // choosing it again changes nothing
        QVERIFY(window.isFullScreenMode());

        part<QAction>(window, "showToolbarAction")->trigger();
        QVERIFY(!window.isFullScreenMode());
        QVERIFY(part<QFrame>(window, "bar")->isVisible());
        QCOMPARE(part<QComboBox>(window, "levelBox")->currentIndex(), 2);
        QCOMPARE(window.bigLabel().height(), window.screenSize().height() - qRound(onScreen(window, 87)));
        window.cycle().rollTimer.stop();
    }

    void startButtonDrivesADraw() {
        Event e("[prize]\nmode=0\nPhotoNumber=2\nShowWinner=0\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QTest::mouseClick(part<QPushButton>(window, "startButton"), Qt::LeftButton);
        QCOMPARE(part<QPushButton>(window, "startButton")->text(), QStringLiteral("抽奖&D"));
        QVERIFY(!part<QComboBox>(window, "levelBox")->isEnabled());
        window.cycle().rollStep();
        QTRY_COMPARE(window.caption().split(kCr).size(), 2);
        const QStringList shown = window.caption().split(kCr);
        QTest::keyClick(part<QPushButton>(window, "startButton"),
                        Qt::Key_Space);  // the focused button takes Space in toolbar mode
        QCOMPARE(part<QPushButton>(window, "startButton")->text(), QStringLiteral("进入下一轮&C"));
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from photo where class='一等奖'")), 2);
        QVERIFY(part<QComboBox>(window, "levelBox")->isEnabled());
        QCOMPARE(window.caption(), shown.join(kCr));  // the winners stay on screen
    }

    void congratulationGrowsUntilTheResultSoundEnds() {
        Event e;
        e.event.writeIni(QByteArray("[prize]\nmode=0\nPhotoNumber=1\nFontSize=30\nFontColor=16711680\n"
                                    "BackGroundSound2=") +
                         e.event.file(QStringLiteral("result.wav")).toUtf8() + "\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(armAndRoll(window));
        const QString name = window.caption();
        window.cycle().handleKey(QChar(32));
        // The stop returns at once; the text grows on the window's timer while the result sound plays.
        QVERIFY(window.congratulating());
        QCOMPARE(window.cycle().state(), DrawCycle::State::Congratulating);
        QTRY_VERIFY(designPoints(window) > 3);
        const qreal sizeDuring = designPoints(window);
        const QColor colourDuring = window.bigLabel().textColour();
        QVERIFY(sizeDuring <= 30);
        QVERIFY(screen::nextCaptionColour(colourDuring) != colourDuring);  // one of the cycle's colours
        lastPlayer->reachEnd();
        QVERIFY(!window.congratulating());
        QCOMPARE(window.cycle().state(), DrawCycle::State::Idle);
        QCOMPARE(window.bigLabel().font().pointSizeF(), onScreen(window, 30));
        QCOMPARE(window.bigLabel().textColour(), QColor(0, 0, 255));
        QCOMPARE(window.bigLabel().rawText(), QStringLiteral("恭喜\r") + name + QStringLiteral("\r获得一等奖\r"));
        QCOMPARE(window.bigLabel().verticalAlignment(), Qt::AlignBottom);
    }

    void withoutAResultSoundTheTextComesAtOnce() {
        Event e("[prize]\nmode=0\nPhotoNumber=1\nFontSize=44\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(drawOnce(window));
        QVERIFY(!window.congratulating());
        QCOMPARE(window.cycle().state(), DrawCycle::State::Idle);
        QCOMPARE(window.bigLabel().font().pointSizeF(), onScreen(window, 44));
        QVERIFY(window.bigLabel().rawText().startsWith(QStringLiteral("恭喜\r")));
    }

    void manyWinnersShrinkTheTextToFit() {
        Event e("[prize]\nmode=0\nPhotoNumber=6\nFontSize=200\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(drawOnce(window));
        QCOMPARE(window.bigLabel().rawText().count(kCr), 8);
        const int size = window.bigLabel().font().pointSize();
        QVERIFY(size > 5 && size < 200);
        QCOMPARE(window.bigLabel().fittingPointSize(200), size);
    }

    void enterDuringTheCongratulationArmsTheNextDraw() {
        Event e;
        e.event.writeIni(QByteArray("[prize]\nmode=0\nPhotoNumber=1\nBackGroundSound2=") +
                         e.event.file(QStringLiteral("result.wav")).toUtf8() + "\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(drawOnce(window));
        QVERIFY(window.congratulating());
        window.cycle().handleKey(QChar(13));
        QVERIFY(!window.congratulating());
        QCOMPARE(window.cycle().state(), DrawCycle::State::Armed);
        QVERIFY(window.sound().stopped());
        QVERIFY(window.bigLabel().rawText().isEmpty());
        QCOMPARE(window.bigLabel().font().pointSizeF(), onScreen(window, 60));
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from photo where class is not null")), 1);
    }

    void closingDuringTheCongratulationIsSafe() {
        Event e;
        e.event.writeIni(QByteArray("[prize]\nmode=0\nPhotoNumber=1\nBackGroundSound2=") +
                         e.event.file(QStringLiteral("result.wav")).toUtf8() + "\n");
        QPointer<DrawWindow> window = new DrawWindow(e.event.values, e.event.data, e.event.settings);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QVERIFY(drawOnce(*window));
        QVERIFY(window->congratulating());
        part<QAction>(*window, "exitAction")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(window.isNull());
        QTest::qWait(3 * screen::CongratulationAnimation::kPassMs);  // no pass may touch the deleted window
    }

    void helpAndAbout() {
        Event e;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        part<QAction>(window, "helpAction")->trigger();
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("没有发现帮助文档，您的软件不完整!")});
        testing::writeBytes(e.event.file(QStringLiteral("help.html")), "<html></html>");
        part<QAction>(window, "helpAction")->trigger();
        QCOMPARE(platform::Shell::opened(), QStringList{e.event.file(QStringLiteral("help.html"))});
        // Without a program that opens it, the operator is told instead of nothing happening.
        Messages::clearRecorded();
        platform::Shell::setNextOpenFails();
        part<QAction>(window, "helpAction")->trigger();
        QCOMPARE(Messages::recorded().size(), 1);
        QVERIFY(Messages::recordedTexts().first().startsWith(QStringLiteral("无法打开帮助文档")));

        screen::AboutBox about(e.event.values);
        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        QCOMPARE(about.versionLabel()->text(), QStringLiteral("Version3.5.0.0"));
        QCOMPARE(about.productLabel()->text(), QStringLiteral("Lumora照片抽奖软件"));
        QVERIFY(!about.findChild<QPlainTextEdit*>(QStringLiteral("comments"))->toPlainText().isEmpty());
    }

    void optionsReapplyTheSettings() {
        Event e("[prize]\nmode=0\nPhotoNumber=2\n");
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        bool asked = false;
        connect(&window, &DrawWindow::optionsRequested, this, [&asked] { asked = true; });
        part<QAction>(window, "optionsAction")->trigger();
        QVERIFY(asked);
        part<QComboBox>(window, "levelBox")->setCurrentIndex(2);
        window.setCaption(QStringLiteral("甲"));
        e.event.writeIni("[prize]\nmode=0\nPhotoNumber=4\n");
        e.event.exec(QStringLiteral("insert into jxmc(name,amount) values('纪念奖',0)"));
        window.reloadAfterOptions();
        QCOMPARE(e.event.values.photoNumber, 4);
        QVERIFY(window.tile(4)->isVisibleTo(&window));
        QCOMPARE(part<QComboBox>(window, "levelBox")->count(), 4);
        QCOMPARE(part<QComboBox>(window, "levelBox")->currentIndex(), 0);
        QVERIFY(window.caption().isEmpty());
        QCOMPARE(part<QSpinBox>(window, "perDrawBox")->value(), 4);
    }

    void winnersAreAskedFor() {
        Event e;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        int asked = 0;
        connect(&window, &DrawWindow::winnersRequested, this, [&asked] { ++asked; });
        part<QToolButton>(window, "winnersButton")->click();
        part<QAction>(window, "winnersAction")->trigger();
        QCOMPARE(asked, 2);
    }
};

QTEST_MAIN(DrawWindowTest)
#include "draw_window_test.moc"
