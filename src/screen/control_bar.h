#pragma once

#include <QColor>
#include <QFrame>
#include <QStringList>

#include "draw/draw_request.h"
#include "store/draw_mode.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;

namespace screen {

// The operator's bar along the bottom of the draw window ("bar", as the skins style it): the command buttons
// with their menus, the status line, the start button, the count box, the pace slider and the level box, and
// the screen's menu. It turns the operator's choice into a draw::DrawRequest and, in full screen, the keys
// anywhere in the window into draw keys and choices (the operator never has to leave full screen); it shows the
// start step, the status and its colour it is told.
class ControlBar : public QFrame {
    Q_OBJECT

public:
    static constexpr int kHeight = 29;

    explicit ControlBar(QWidget* window);
    ~ControlBar() override;

    draw::DrawRequest request() const;
    // The count box for a draw mode: up to the mode's most, in the photo draw at the photos per draw.
    void setDrawMode(store::DrawMode mode, int photoNumber);
    // The event's levels, the first one chosen.
    void setLevels(const QStringList& levels);
    int levelIndex() const;
    int levelCount() const;
    void setLevelIndex(int index);
    // The level box's hint: how many have won the level.
    void setLevelHint(const QString& hint);

    void showStartStep(draw::StartStep step);
    void setStatus(const QString& text);
    void setStatusColour(const QColor& colour);
    void setCountEditable(bool editable);
    void setLevelEditable(bool editable);

    // In full screen the bar is hidden, Enter and Space drive the draw, the arrows choose the level and the
    // count, F1 or "?" asks for the key help and Esc leaves; the screen's menu marks the mode the screen is in.
    void setFullScreenMode(bool fullScreen);
    bool fullScreenMode() const { return fullScreen_; }
    // While something on the stage waits for the operator (a refusal, the key help), Enter and Esc answer it
    // instead of arming or leaving full screen.
    void setAnswerPending(bool pending) { answerPending_ = pending; }
    // The level and count as the operator reads them on the stage: "二等奖 · 每次 3 人".
    QString choiceText() const;
    // A skin styles the bar, its menus and the boxes; without one the bar keeps its plain festive look.
    void applySkin(const QString& skinFile);
    // Two digits ("10") must show in every skin: the count box takes the width its style needs for them. The
    // skin's sizes are only known once the bar is polished for showing.
    void fitCountBox();
    // The commands on the left, the boxes on the right, the start button at the centre of the screen.
    void layOut(int screenWidth);
    void focusStartButton();
    void popUpScreenMenu(const QPoint& globalPos);

Q_SIGNALS:
    void requestChanged(const draw::DrawRequest& request);
    void countChosen(int count);
    void drawKeyPressed(draw::DrawKey key);
    void startClicked();
    void levelHovered(const QString& level);
    // A level or count chosen from the keyboard in full screen, or refused while a roll runs, in words for the
    // operator.
    void keyboardChoice(const QString& text);
    void answered();
    void keyHelpChosen();
    void fullScreenChosen();
    void toolbarChosen();
    void titleChosen(int index);
    void optionsChosen();
    void resetChosen();
    void readinessChosen();      // "活动检查…"
    void exportPackageChosen();  // "导出活动包…"
    void openPackageChosen();    // "打开活动包…"
    void winnersChosen();
    void journalChosen();
    void aboutChosen();
    void helpChosen();
    void quitChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* addButton(const QString& name, const QIcon& icon, const QString& word, const QString& hint);
    void buildControls();
    void buildActions();
    void buildMenus(const QList<QAction*>& screenActions, const QList<QAction*>& options, const QList<QAction*>& help,
                    const QList<QAction*>& winners);
    bool handleKey(QObject* watched, QEvent* event);
    bool handleChoiceKey(const QKeyEvent& key);
    QLabel* addCaption(const QString& name, const QString& text, const QString& hint);

    QToolButton* optionsButton_ = nullptr;
    QToolButton* winnersButton_ = nullptr;
    QToolButton* journalButton_ = nullptr;
    QToolButton* helpButton_ = nullptr;
    QToolButton* exitButton_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QSpinBox* countBox_ = nullptr;
    QSlider* paceSlider_ = nullptr;
    QLabel* countCaption_ = nullptr;
    QLabel* slowCaption_ = nullptr;
    QLabel* fastCaption_ = nullptr;
    QComboBox* levelBox_ = nullptr;
    QAction* fullScreenAction_ = nullptr;
    QAction* toolbarAction_ = nullptr;
    QMenu* screenMenu_ = nullptr;
    bool fullScreen_ = false;
    bool answerPending_ = false;
};

}  // namespace screen
