#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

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
