/*
 * Tests for the three title labels that Titles lays over a draw screen area, built from an event's
 * settings file. Each test writes settings into a temporary event, builds a Start, and checks
 * where each label sits, its font, text and visibility, and which keys end up in the file. A
 * second Start on the same event plays the next start of the program, so it reads back whatever
 * the first one wrote. Mouse events and the queued dialog answers drive the dragging, the menus
 * and the editing.
 */
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <memory>

#include "platform/dialogs.h"
#include "screen/titles.h"
#include "store/settings.h"
#include "support/temp_event.h"

using namespace Qt::StringLiterals;
using screen::Titles;

namespace {

// The design screen: stored font sizes refer to its 1080-pixel height, and a dragged title records
// it as "1920x1080".
const QSize kScreen(1920, 1080);
// Indexed like the labels, so saved(event, i, key) reads title i's own section; the order must
// match Titles' label indexes.
const QStringList kSections{u"MainTitle"_s, u"ViceTitle1"_s, u"ViceTitle2"_s};

// The draw screen's area with its titles, as one start of the program builds them.
struct Start {
    // The area gets the screen size before Titles is built on it, and applySettings is given the
    // same size, so fonts and places are worked out for that screen.
    explicit Start(testing::TempEvent& event, QSize screen = kScreen) {
        area.resize(screen);
        titles = std::make_unique<Titles>(&area, event.settings);
        titles->applySettings(screen);
    }
    screen::TitleLabel* label(int index) const { return titles->label(index); }
    QWidget area;
    std::unique_ptr<Titles> titles;
};

// Reads the INI file straight from disk and returns "<absent>" for a missing key, which lets a
// test tell a key that was never written from one written empty.
QString saved(const testing::TempEvent& event, int index, const QString& key) {
    return store::readSetting(event.iniPath(), kSections.at(index), key, u"<absent>"_s);
}

// The local position is also mapped to global coordinates. sendEvent delivers the event before it
// returns, so its effect can be checked on the next line. button is the button that changed;
// buttons are the ones still held.
void mouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The default place: centred, the main title at its design top, the sub-titles at 0.7 and 0.75 of the height.
QPoint defaultPlace(const screen::TitleLabel* label, int index, QSize screen) {
    // Centred on the screen, rounded down: on a 1920-wide screen a 500-wide label gets floor(960 -
    // 250) = 710.
    const int left = static_cast<int>(std::floor(screen.width() / 2.0 - label->width() / 2.0));
    // At 1080 the tops are 40, 756 and 810; at 1050 they are qRound(38.9) = 39, 735 and
    // floor(787.5) = 787.
    const int tops[] = {qRound(40 * screen.height() / 1080.0), static_cast<int>(std::floor(0.7 * screen.height())),
                        static_cast<int>(std::floor(0.75 * screen.height()))};
    return QPoint(left, tops[index]);
}

}  // namespace

class TitlesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Clears queued InputBox and font-dialog answers so that one test's answers cannot reach the
    // next.
    void init() { testing::resetDialogs(); }

    void withoutTitleSectionsTheDefaultsApply_data() {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1920 x 1080") << kScreen;
        // 40 * 1050 / 1080 and 0.75 * 1050 are not whole numbers, so this row checks the rounding
        // in defaultPlace.
        QTest::newRow("1400 x 1050, fractions cut") << QSize(1400, 1050);
    }

    void withoutTitleSectionsTheDefaultsApply() {
        QFETCH(QSize, screen);
        testing::TempEvent event;
        // A file with CRLF line ends and no title section, so every title falls back to its
        // defaults.
        event.writeIni("[prize]\r\nmode=1\r\n");
        Start start(event, screen);
        for (int i = 0; i < Titles::kCount; ++i) {
            const screen::TitleLabel* label = start.label(i);
            QCOMPARE(label->font().family(), u"宋体"_s);
            // Sizes are saved for 1920 x 1080 and shown in proportion to the screen's height.
            QCOMPARE(start.titles->chosenFont(i).pointSize(), i == 0 ? 72 : 20);
            // The shown size is the stored size times height / 1080: at 1050 high that gives 70 pt
            // for the main title and about 19.44 pt for the sub-titles.
            QCOMPARE(label->font().pointSizeF(), (i == 0 ? 72 : 20) * screen.height() / 1080.0);
            QCOMPARE(label->textColour(), QColor(Qt::black));
            QVERIFY(label->isVisibleTo(&start.area));
            QCOMPARE(label->pos(), defaultPlace(label, i, screen));
        }
        QCOMPARE(start.label(0)->text(), u"迎新春联欢会抽奖仪式"_s);
        QCOMPARE(start.label(1)->text(), u"Corvane公司宣传部承办"_s);
        QCOMPARE(start.label(0)->toolTip(), u"提示：按住鼠标左键可以拖动；点击鼠标右键可以弹出设置菜单。"_s);
        QCOMPARE(start.label(0)->cursor().shape(), Qt::SizeAllCursor);

        // The missing key counts as visible at start-up and as hidden when a photo draw is armed.
        start.titles->restoreTitleVisibility();
        // After restoreTitleVisibility, a title with no Visible key is hidden, although the same
        // missing key left it shown at start-up.
        for (int i = 0; i < Titles::kCount; ++i) {
            QVERIFY(!start.label(i)->isVisibleTo(&start.area));
        }
    }

    // A title wider than the screen is drawn smaller until it fits, centred; the chosen font stays (and is
    // what a later save writes).
    void aLongTitleShrinksToTheScreen() {
        testing::TempEvent event;
        // Thirty copies of one character at 96 pt. On a 768-high screen that is drawn at about 68
        // pt, which is too wide for 1024 pixels.
        event.writeIni(
            QStringLiteral("[MainTitle]\nContent=%1\nFontSize=96\n").arg(QString(30, QChar(0x9F8D))).toUtf8());
        const QSize screen(1024, 768);
        Start start(event, screen);
        const screen::TitleLabel* label = start.label(0);
        // shownScale below 1 means the label draws its text smaller; the checks that follow keep
        // it inside the screen's width.
        QVERIFY(label->shownScale() < 1.0);
        QVERIFY(label->width() <= screen.width());
        QVERIFY(label->x() >= 0 && label->geometry().right() < screen.width());
        QCOMPARE(start.titles->chosenFont(0).pointSize(), 96);

        // A title that fits is left as it is.
        QVERIFY(qFuzzyCompare(start.label(1)->shownScale(), 1.0));
    }

    // A size from a damaged or hostile settings file: the title is still shown, no taller than the screen.
    void aHugeFontSizeIsTakenAsTheLargestTheScreenShows() {
        testing::TempEvent event;
        // The largest int as a font size.
        event.writeIni("[MainTitle]\nContent=X\nFontSize=2147483647\nVisible=True\n");
        Start start(event);
        // chosenFont reads it as 500 points, and the label's height stays between 1 and the screen
        // height.
        QCOMPARE(start.titles->chosenFont(0).pointSize(), 500);
        QVERIFY(start.label(0)->height() > 0);
        QVERIFY(start.label(0)->height() <= kScreen.height());
    }

    void savedPlaceOrDefault_data() {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        // Going by the rows, a place is kept only when both values are whole numbers and not both
        // zero, and the title is not beyond the screen's right or bottom edge nor far over the
        // top. A left of -30 is kept, as is a top of 0.
        QTest::addColumn<bool>("keptAsSaved");
        QTest::newRow("a saved place") << u"100"_s << u"200"_s << true;
        QTest::newRow("only the left set") << u"100"_s << u"0"_s << true;
        QTest::newRow("partly off the left edge") << u"-30"_s << u"300"_s << true;
        QTest::newRow("left 0, top 0 counts as never placed") << u"0"_s << u"0"_s << false;
        QTest::newRow("top beyond the screen height") << u"100"_s << u"1081"_s << false;
        QTest::newRow("top not a whole number") << u"100"_s << u"2.5"_s << false;
        QTest::newRow("left not a whole number") << u"x"_s << u"200"_s << false;
        QTest::newRow("dragged off to the right") << u"1925"_s << u"200"_s << false;
        QTest::newRow("dragged off over the top") << u"100"_s << u"-900"_s << false;
    }

    void savedPlaceOrDefault() {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(bool, keptAsSaved);
        testing::TempEvent event;
        // The same X and Y go into every section, so all three titles are checked against the same
        // row.
        for (const QString& section : kSections) {
            store::writeSetting(event.iniPath(), section, u"X"_s, x);
            store::writeSetting(event.iniPath(), section, u"Y"_s, y);
        }
        Start start(event);
        for (int i = 0; i < Titles::kCount; ++i) {
            // Without a PlacedOn key the saved pixels are used as they are; a rejected place falls
            // back to the default computed from the label's own width.
            const QPoint expected =
                keptAsSaved ? QPoint(x.toInt(), y.toInt()) : defaultPlace(start.label(i), i, kScreen);
            QCOMPARE(start.label(i)->pos(), expected);
        }
    }

    void visibleReadsExactlyTrue_data() {
        QTest::addColumn<QString>("visible");
        QTest::addColumn<bool>("shown");
        QTest::newRow("True") << u"True"_s << true;
        // Only the exact text "True" shows the title; "true", "False" and an empty value all hide
        // it.
        QTest::newRow("lower-case true") << u"true"_s << false;
        QTest::newRow("False") << u"False"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void visibleReadsExactlyTrue() {
        QFETCH(QString, visible);
        QFETCH(bool, shown);
        testing::TempEvent event;
        store::writeSetting(event.iniPath(), u"MainTitle"_s, u"Visible"_s, visible);
        Start start(event);
        QCOMPARE(start.label(0)->isVisibleTo(&start.area), shown);
        start.titles->hideTitles();
        // restoreTitleVisibility brings back the state given by the Visible setting, not the state
        // it had just before hideTitles.
        start.titles->restoreTitleVisibility();
        QCOMPARE(start.label(0)->isVisibleTo(&start.area), shown);
    }

    // The grabbed point stays under the pointer; the release saves the place, which the next start uses.
    void dragMovesAndTheNextStartKeepsThePlace() {
        testing::TempEvent event;
        {
            Start start(event);
            screen::TitleLabel* title = start.label(1);
            const QPoint from = title->pos();
            // Grab the title at (10, 5) in its own coordinates.
            mouse(title, QEvent::MouseButtonPress, QPoint(10, 5), Qt::LeftButton, Qt::LeftButton);
            mouse(title, QEvent::MouseMove, QPoint(60, 25), Qt::NoButton, Qt::LeftButton);
            // After the first move the label sits at from + (50, 20). The pointer at local (7, 5)
            // of the moved label is parent point from + (57, 25), and keeping the grabbed (10, 5)
            // under it puts the label at from + (47, 20).
            mouse(title, QEvent::MouseMove, QPoint(7, 5), Qt::NoButton, Qt::LeftButton);
            QCOMPARE(title->pos(), from + QPoint(47, 20));
            mouse(title, QEvent::MouseMove, QPoint(30, 30), Qt::NoButton, Qt::NoButton);  // no button: no move
            QCOMPARE(title->pos(), from + QPoint(47, 20));
            // The release writes X and Y in pixels and PlacedOn as the screen size, and writes
            // only the dragged title's section.
            mouse(title, QEvent::MouseButtonRelease, QPoint(7, 5), Qt::LeftButton, Qt::NoButton);
            QCOMPARE(saved(event, 1, u"X"_s), QString::number(from.x() + 47));
            QCOMPARE(saved(event, 1, u"Y"_s), QString::number(from.y() + 20));
            QCOMPARE(saved(event, 1, u"PlacedOn"_s), u"1920x1080"_s);
            QCOMPARE(saved(event, 0, u"X"_s), u"<absent>"_s);
        }
        Start next(event);
        // The next start keeps the saved top: the default 756 plus the 20 pixels of the drag gives
        // 776.
        QCOMPARE(next.label(1)->pos().y(), static_cast<int>(std::floor(0.7 * kScreen.height())) + 20);
    }

    // "X" and "Y" stay the pixels of the screen the title was placed on (what older versions read); "PlacedOn"
    // names that screen, so the title keeps its spot of the picture on a screen of another size.
    void placesFollowTheScreen_data() {
        QTest::addColumn<QString>("placedOn");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("expected");
        // With PlacedOn set, each axis is scaled by its own screen ratio: 480 * 1024 / 1920 = 256
        // and 270 * 768 / 1080 = 192.
        QTest::newRow("same screen") << u"1920x1080"_s << kScreen << QPoint(480, 270);
        QTest::newRow("to 1024 x 768") << u"1920x1080"_s << QSize(1024, 768) << QPoint(256, 192);
        QTest::newRow("to 1280 x 720") << u"1920x1080"_s << QSize(1280, 720) << QPoint(320, 180);
        QTest::newRow("to 3840 x 2160") << u"1920x1080"_s << QSize(3840, 2160) << QPoint(960, 540);
        // Coming from a 3840 x 2160 screen to 1920 x 1080 halves both values, giving (240, 135).
        QTest::newRow("from 3840 x 2160") << u"3840x2160"_s << kScreen << QPoint(240, 135);
        // With no PlacedOn, or one that cannot be read as a size, the saved pixels are used
        // unscaled.
        QTest::newRow("older file: pixels as saved") << QString() << QSize(3840, 2160) << QPoint(480, 270);
        QTest::newRow("unreadable screen: pixels") << u"wide"_s << QSize(1280, 720) << QPoint(480, 270);
    }

    void placesFollowTheScreen() {
        QFETCH(QString, placedOn);
        QFETCH(QSize, screen);
        QFETCH(QPoint, expected);
        testing::TempEvent event;
        store::writeSetting(event.iniPath(), u"ViceTitle1"_s, u"X"_s, u"480"_s);
        store::writeSetting(event.iniPath(), u"ViceTitle1"_s, u"Y"_s, u"270"_s);
        // A null placedOn means the key is not written at all.
        if (!placedOn.isNull()) {
            store::writeSetting(event.iniPath(), u"ViceTitle1"_s, u"PlacedOn"_s, placedOn);
        }
        Start start(event, screen);
        QCOMPARE(start.label(1)->pos(), expected);
    }

    // A right click opens the title's own menu and saves the unchanged place.
    void rightClickOpensTheMenuAndSavesThePlace() {
        testing::TempEvent event;
        Start start(event);
        screen::TitleLabel* title = start.label(2);
        // The right button's press and release open title 2's menu.
        mouse(title, QEvent::MouseButtonPress, QPoint(4, 4), Qt::RightButton, Qt::RightButton);
        mouse(title, QEvent::MouseButtonRelease, QPoint(4, 4), Qt::RightButton, Qt::NoButton);
        QMenu* menu = start.titles->menu(2);
        QVERIFY(menu->isVisible());
        menu->close();
        // The release writes the place even though the title did not move.
        QCOMPARE(saved(event, 2, u"Y"_s), QString::number(title->y()));
        QStringList items;
        for (const QAction* action : menu->actions()) {
            items.append(action->text());
        }
        QCOMPARE(items, (QStringList{u"设置字体"_s, u"修改内容"_s, u"不显示"_s}));
        // On title 2's menu, action 0 opens the font dialog, action 1 edits the text and action 2
        // hides the title, as the tests below use them.
        QCOMPARE(menu->actions().at(2)->objectName(), QStringLiteral("hideSubTitle2Action"));
    }

    void editedTextIsSavedEvenWhenEmpty_data() {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Double quotes, an apostrophe and spaces must come back unchanged from the settings file.
        QTest::newRow("new text") << false << u"2027 年会 \"抽奖\" O'Neil"_s << u"2027 年会 \"抽奖\" O'Neil"_s;
        // Empty input is shown and saved as empty rather than leaving the old text in place.
        QTest::newRow("empty text") << false << QString() << QString();
        // Cancelling leaves the default text, which is still written to Content.
        QTest::newRow("cancelled keeps the text") << true << QString() << u"Corvane公司宣传部承办"_s;
    }

    void editedTextIsSavedEvenWhenEmpty() {
        QFETCH(bool, cancel);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        testing::TempEvent event;
        {
            Start start(event);
            if (cancel) {
                // The answer must be queued before the action is triggered, because the trigger
                // asks the input box for it.
                platform::InputBox::setNextCancel();
            } else {
                platform::InputBox::setNextText(typed);
            }
            start.titles->menu(1)->actions().at(1)->trigger();
            QCOMPARE(start.label(1)->text(), expected);
            QCOMPARE(saved(event, 1, u"Content"_s), expected);
        }
        Start next(event);
        QCOMPARE(next.label(1)->text(), expected);
        // Editing title 1 touches only its own section, so title 2 keeps its default text.
        QCOMPARE(next.label(2)->text(), u"Corvane公司宣传部承办"_s);
    }

    void chosenFontIsSavedWithoutItsStyle() {
        testing::TempEvent event;
        {
            Start start(event);
            QFont font(u"Noto Serif CJK SC"_s, 40);
            font.setBold(true);
            platform::FontDialogs::setNextFont(font, QColor(0, 128, 255));
            start.titles->menu(0)->actions().at(0)->trigger();
            QCOMPARE(start.label(0)->font().family(), u"Noto Serif CJK SC"_s);
            QVERIFY(start.label(0)->font().bold());
            QCOMPARE(saved(event, 0, u"FontName"_s), u"Noto Serif CJK SC"_s);
            QCOMPARE(saved(event, 0, u"FontSize"_s), u"40"_s);
            // The colour is stored as red + green * 256 + blue * 65536, here 0 + 32768 + 16711680
            // = 16744448.
            QCOMPARE(saved(event, 0, u"FontColor"_s), QString::number(0 | (128 << 8) | (255 << 16)));
        }
        Start next(event);
        QCOMPARE(next.label(0)->font().family(), u"Noto Serif CJK SC"_s);
        QCOMPARE(next.label(0)->font().pointSize(), 40);
        // Bold was shown but not saved, so the next start draws the font without it.
        QVERIFY(!next.label(0)->font().bold());
        QCOMPARE(next.label(0)->textColour(), QColor(0, 128, 255));
    }

    // Cancelling still writes the three keys, with the font as it is.
    void cancelledFontDialogWritesTheCurrentFont() {
        testing::TempEvent event;
        Start start(event);
        // No font is queued, so the dialog is cancelled, and the current font is written anyway.
        start.titles->menu(2)->actions().at(0)->trigger();
        QCOMPARE(saved(event, 2, u"FontName"_s), u"宋体"_s);
        QCOMPARE(saved(event, 2, u"FontSize"_s), u"20"_s);
        // Black is stored as 0.
        QCOMPARE(saved(event, 2, u"FontColor"_s), u"0"_s);

        // The design font is given in pixels; it is saved in points.
        QWidget area;
        // A Titles that never had applySettings keeps its design font, which is given in pixels.
        Titles design(&area, event.settings);
        design.menu(0)->actions().at(0)->trigger();
        QCOMPARE(saved(event, 0, u"FontName"_s), u"华文行楷"_s);
        QCOMPARE(saved(event, 0, u"FontSize"_s),
                 QString::number(std::lround(96 * 72.0 / design.label(0)->logicalDpiY())));
        // By the colour encoding above, 65535 is red 255 plus green 255 * 256, with blue 0.
        QCOMPARE(saved(event, 0, u"FontColor"_s), u"65535"_s);
    }

    void hideAndShowAreSaved() {
        testing::TempEvent event;
        {
            Start start(event);
            // Action 2 hides the title and stores Visible=False, which the next start respects.
            start.titles->menu(0)->actions().at(2)->trigger();
            QVERIFY(!start.label(0)->isVisibleTo(&start.area));
            QCOMPARE(saved(event, 0, u"Visible"_s), u"False"_s);
        }
        {
            Start next(event);
            QVERIFY(!next.label(0)->isVisibleTo(&next.area));
            // showTitle writes Visible=True, so the last start shows the title again.
            next.titles->showTitle(0);
            QCOMPARE(saved(event, 0, u"Visible"_s), u"True"_s);
        }
        Start last(event);
        QVERIFY(last.label(0)->isVisibleTo(&last.area));
    }
};

QTEST_MAIN(TitlesTest)
#include "titles_test.moc"
