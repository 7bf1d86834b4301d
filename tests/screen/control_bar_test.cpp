#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include "screen/control_bar.h"
#include "screen_fixture.h"

using draw::DrawKey;
using draw::DrawRequest;
using screen::ControlBar;
using testing::part;

namespace {

// A window with the bar and a field that may hold the keyboard.
struct BarWindow {
    BarWindow() {
        bar = new ControlBar(&window);
        field = new QLineEdit(&window);
        bar->setLevels({QStringLiteral("一等奖"), QStringLiteral("二等奖")});
        bar->setDrawMode(store::DrawMode::Photos, 2);
    }
    void key(QWidget* target, int key, bool autoRepeat = false) const {
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat);
        QApplication::sendEvent(target, &press);
    }

    QWidget window;
    ControlBar* bar = nullptr;
    QLineEdit* field = nullptr;
};

}  // namespace

class ControlBarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetScreenTest(); }

    // Every control the operator moves makes a whole request, as the controls stand.
    void theControlsMakeTheRequest() {
        BarWindow w;
        QSignalSpy requests(w.bar, &ControlBar::requestChanged);
        QCOMPARE(w.bar->request(), (DrawRequest{QStringLiteral("一等奖"), 2, draw::kFastestRollMs}));
        part<QComboBox>(*w.bar, QStringLiteral("levelBox")).setCurrentIndex(1);
        part<QSlider>(*w.bar, QStringLiteral("speedSlider")).setValue(400);
        part<QSpinBox>(*w.bar, QStringLiteral("perDrawBox")).setValue(5);
        const DrawRequest expected{QStringLiteral("二等奖"), 5, 400};
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.last().first().value<DrawRequest>(), expected);
        QCOMPARE(w.bar->request(), expected);
    }

    // The count box reaches the draw mode's most: six photos, ten lines.
    void countBoxFollowsTheDrawMode() {
        BarWindow w;
        auto& box = part<QSpinBox>(*w.bar, QStringLiteral("perDrawBox"));
        w.bar->setDrawMode(store::DrawMode::Photos, 4);
        QCOMPARE(box.maximum(), draw::kMostPhotos);
        QCOMPARE(box.value(), 4);
        box.setValue(draw::kMostPhotos + 1);
        QCOMPARE(box.value(), draw::kMostPhotos);
        w.bar->setCountEditable(false);
        w.bar->setDrawMode(store::DrawMode::Texts, 1);
        QCOMPARE(box.maximum(), draw::kMostLines);
        QCOMPARE(box.value(), draw::kMostPhotos);  // the text draw keeps the count the operator chose
        QVERIFY(box.isEnabled());
    }

    // In full screen Enter and Space drive the draw wherever the keyboard is in the window, a held key counts
    // once, and Esc leaves; in toolbar mode they stay with the focused control.
    void keysInFullScreen() {
        BarWindow w;
        QSignalSpy keys(w.bar, &ControlBar::drawKeyPressed);
        QSignalSpy leave(w.bar, &ControlBar::toolbarChosen);
        w.key(w.field, Qt::Key_Space);
        QCOMPARE(keys.size(), 0);
        QCOMPARE(w.field->text(), QStringLiteral(" "));
        w.field->clear();

        w.bar->setFullScreenMode(true);
        QVERIFY(!w.bar->isVisibleTo(&w.window));
        QVERIFY(part<QAction>(*w.bar, QStringLiteral("fullScreenAction")).isChecked());
        w.key(w.field, Qt::Key_Return);
        w.key(w.field, Qt::Key_Enter);
        w.key(w.field, Qt::Key_Space);
        w.key(&w.window, Qt::Key_Space, true);
        QCOMPARE(keys.size(), 3);
        QCOMPARE(keys.at(0).first().value<DrawKey>(), DrawKey::Next);
        QCOMPARE(keys.at(1).first().value<DrawKey>(), DrawKey::Next);
        QCOMPARE(keys.at(2).first().value<DrawKey>(), DrawKey::StartStop);
        QVERIFY(w.field->text().isEmpty());  // the keys went to the draw, not into the field

        QWidget elsewhere;  // another window keeps its keys
        w.key(&elsewhere, Qt::Key_Space);
        QCOMPARE(keys.size(), 3);
        w.key(w.field, Qt::Key_Escape);
        QCOMPARE(leave.size(), 1);

        w.bar->setFullScreenMode(false);
        QVERIFY(part<QAction>(*w.bar, QStringLiteral("showToolbarAction")).isChecked());
        w.key(w.field, Qt::Key_Return);
        QCOMPARE(keys.size(), 3);
    }

    // The start button names the step the draw stands at; its click is the draw's to handle.
    void startButtonShowsTheStep() {
        BarWindow w;
        QSignalSpy clicks(w.bar, &ControlBar::startClicked);
        auto& start = part<QPushButton>(*w.bar, QStringLiteral("startButton"));
        QCOMPARE(start.text(), QStringLiteral("开始&S"));
        w.bar->showStartStep(draw::StartStep::Draw);
        QCOMPARE(start.text(), QStringLiteral("抽奖&D"));
        w.bar->showStartStep(draw::StartStep::Next);
        QCOMPARE(start.text(), QStringLiteral("进入下一轮&C"));
        start.click();
        QCOMPARE(clicks.size(), 1);
    }

    // In full screen the arrows (and minus and plus) choose the level and the count; the boxes keep their
    // ranges, and the choice is told in words the operator reads on the stage.
    void choiceKeysInFullScreen_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("count");
        QTest::newRow("down: the next level") << int(Qt::Key_Down) << 1 << 2;
        QTest::newRow("up at the first level stays") << int(Qt::Key_Up) << 0 << 2;
        QTest::newRow("right: one more") << int(Qt::Key_Right) << 0 << 3;
        QTest::newRow("plus: one more") << int(Qt::Key_Plus) << 0 << 3;
        QTest::newRow("left: one fewer") << int(Qt::Key_Left) << 0 << 1;
        QTest::newRow("minus: one fewer") << int(Qt::Key_Minus) << 0 << 1;
    }

    void choiceKeysInFullScreen() {
        QFETCH(int, key);
        QFETCH(int, level);
        QFETCH(int, count);
        BarWindow w;
        QSignalSpy told(w.bar, &ControlBar::keyboardChoice);
        QSignalSpy requests(w.bar, &ControlBar::requestChanged);
        w.key(w.field, key);
        QCOMPARE(told.size(), 0);  // in toolbar mode the focused control keeps its keys
        w.bar->setFullScreenMode(true);
        w.key(w.field, key);
        QCOMPARE(w.bar->levelIndex(), level);
        QCOMPARE(w.bar->request().count, count);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().first().toString(), w.bar->choiceText());
        QVERIFY(w.bar->choiceText().contains(QStringLiteral("每次 %1 人").arg(count)));
        QVERIFY(w.field->text().isEmpty());
    }

    // The count stops at the mode's most, and while a roll runs the boxes stay as they are and say why.
    void choiceKeysKeepTheBoxesLimits() {
        BarWindow w;
        w.bar->setFullScreenMode(true);
        for (int i = 0; i < draw::kMostPhotos + 2; ++i) {
            w.key(w.field, Qt::Key_Right);
        }
        QCOMPARE(w.bar->request().count, draw::kMostPhotos);
        QSignalSpy told(w.bar, &ControlBar::keyboardChoice);
        w.bar->setCountEditable(false);
        w.bar->setLevelEditable(false);
        w.key(w.field, Qt::Key_Down);
        w.key(w.field, Qt::Key_Left);
        QCOMPARE(w.bar->levelIndex(), 0);
        QCOMPARE(w.bar->request().count, draw::kMostPhotos);
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.last().first().toString(), QStringLiteral("正在抽奖，停止后才能更改奖项和人数"));
    }

    // While something on the stage waits for the operator, Enter and Esc answer it instead of arming or
    // leaving full screen; Space still drives the draw. F1 asks for the key help in both modes, "?" only in
    // full screen, where no field takes it.
    void answerAndHelpKeys() {
        BarWindow w;
        QSignalSpy keys(w.bar, &ControlBar::drawKeyPressed);
        QSignalSpy leave(w.bar, &ControlBar::toolbarChosen);
        QSignalSpy answered(w.bar, &ControlBar::answered);
        QSignalSpy help(w.bar, &ControlBar::keyHelpChosen);
        w.key(w.field, Qt::Key_F1);
        w.key(w.field, Qt::Key_Question);
        QCOMPARE(help.size(), 1);
        w.bar->setAnswerPending(true);
        w.key(w.field, Qt::Key_Escape);
        w.key(w.field, Qt::Key_Return);  // the toolbar's Enter stays with the focused control
        QCOMPARE(answered.size(), 1);

        w.bar->setFullScreenMode(true);
        w.key(w.field, Qt::Key_Return);
        w.key(w.field, Qt::Key_Escape);
        w.key(w.field, Qt::Key_Escape, true);  // a held key answers once
        w.key(w.field, Qt::Key_Space);
        QCOMPARE(answered.size(), 3);
        QCOMPARE(leave.size(), 0);
        QCOMPARE(keys.size(), 1);
        QCOMPARE(keys.first().first().value<DrawKey>(), DrawKey::StartStop);
        w.key(w.field, Qt::Key_Question);
        QCOMPARE(help.size(), 2);
        w.bar->setAnswerPending(false);
        w.key(w.field, Qt::Key_Escape);
        QCOMPARE(leave.size(), 1);
    }

    // Every command says what it is in words, the count box has its caption, and the pace slider reads slow
    // to fast from left to right while its value stays the time between two steps.
    void theBarSaysWhatEachControlDoes() {
        BarWindow w;
        for (const char* name : {"optionsButton", "winnersButton", "journalButton", "helpButton", "exitButton"}) {
            auto& button = part<QToolButton>(*w.bar, QString::fromLatin1(name));
            QVERIFY2(!button.text().isEmpty() && !button.toolTip().isEmpty(), name);
            QCOMPARE(button.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        }
        QCOMPARE(part<QLabel>(*w.bar, QStringLiteral("countCaption")).text(), QStringLiteral("每次人数"));
        QCOMPARE(part<QLabel>(*w.bar, QStringLiteral("slowCaption")).text(), QStringLiteral("慢"));
        QCOMPARE(part<QLabel>(*w.bar, QStringLiteral("fastCaption")).text(), QStringLiteral("快"));
        auto& slider = part<QSlider>(*w.bar, QStringLiteral("speedSlider"));
        QVERIFY(slider.invertedAppearance());
        w.bar->resize(1366, ControlBar::kHeight);
        w.bar->layOut(1366);
        const auto x = [&w](const char* name) { return part<QWidget>(*w.bar, QString::fromLatin1(name)).x(); };
        QVERIFY(x("slowCaption") < x("speedSlider") && x("speedSlider") < x("fastCaption"));
        QVERIFY(x("countCaption") < x("perDrawBox"));
        // The fast end is the short interval.
        slider.setValue(draw::kFastestRollMs);
        QCOMPARE(w.bar->request().rollIntervalMs, draw::kFastestRollMs);
        QVERIFY(QStyle::sliderPositionFromValue(slider.minimum(), slider.maximum(), slider.value(), 100,
                                                slider.invertedAppearance()) == 100);
    }

    // Hovering over the level box asks for its hint.
    void levelHoverAsksForTheHint() {
        BarWindow w;
        QSignalSpy hovered(w.bar, &ControlBar::levelHovered);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&part<QComboBox>(*w.bar, QStringLiteral("levelBox")), &enter);
        QCOMPARE(hovered.size(), 1);
        QCOMPARE(hovered.first().first().toString(), QStringLiteral("一等奖"));
    }
};

QTEST_MAIN(ControlBarTest)
#include "control_bar_test.moc"
