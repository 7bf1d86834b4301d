#pragma once

#include <QWidget>
#include <memory>

#include "draw/draw_screen.h"
#include "store/event_database.h"
#include "store/program_values.h"

namespace draw {
class DrawSession;
}

namespace store {
class EventSettings;
}

namespace widgets {
class Sound;
}

namespace screen {

class ControlBar;
class FirstRunGuide;
class KeyHelpOverlay;
class OperatorStrip;
class Reveal;
class Stage;
struct StageSettings;
class Titles;

// The draw window, made of parts: the stage ("stage": background, photo layout, text lines), the titles on it,
// the reveal ("reveal": congratulation, banner, effects) and the control bar ("bar"). It owns the draw
// (draw::DrawSession, "drawSession"), shows what the draw tells it through its parts, and applies the settings.
// In toolbar mode the bar shows and keys go to the focused control; in full-screen mode the bar and frame are
// gone and Enter and Space drive the draw. The options dialog and the winners windows are asked for by
// signals; the program opens them.
class DrawWindow : public QWidget, public draw::DrawScreen {
    Q_OBJECT

public:
    DrawWindow(store::ProgramValues& values, store::EventDatabase& database, store::EventSettings& settings,
               QWidget* parent = nullptr);
    ~DrawWindow() override;

    // After the options dialog: the settings again, the prize levels, the skin, the tiles, a fresh
    // connection.
    void reloadAfterOptions();
    // The options dialog's choice of photos that fill their tiles, shown at once.
    void setTilesFilled(bool filled);
    // The window's player, for the options dialog to preview sounds on: a preview ends the draw's sound.
    widgets::Sound& sound() { return *sound_; }

    // draw::DrawScreen, through the parts.
    void showPhotoSet(const draw::PhotoSet& set, const QList<QImage>& images) override;
    void showLines(const QStringList& lines, const QStringList& departments) override;
    void setLineStyle(const QString& family, int pointSize, const QColor& colour) override;
    void centreLines() override;
    void emptyStage() override;
    bool wantsPool() const override;
    void showPool(const draw::PoolView& pool) override;
    bool wantsRollingPhotos() const override;
    qreal refreshRate() const override;
    void hideTitles() override;
    void restoreTitleVisibility() override;
    void startSound(const QString& file, bool loop) override;
    void stopSound() override;
    void showCongratulation(const QStringList& winners, const QString& level, std::function<void()> finished) override;
    void endCongratulation() override;
    void tell(const platform::Notice& notice) override;
    void setStatus(const QString& text) override;
    void setStatusColour(const QColor& colour) override;
    void showRollError(const QString& text) override;
    void clearRollError() override;
    void setCountEditable(bool editable) override;
    void setLevelEditable(bool editable) override;
    void repaintNow() override;

Q_SIGNALS:
    void optionsRequested();
    void optionsPageRequested(const QString& page);  // the object name of the options page to open on
    void winnersRequested();
    void journalRequested();  // the draw journal, "抽奖记录"
    void readinessRequested();
    void exportPackageRequested();
    void openPackageRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void wireDraw();
    void wireBar();
    void loadSettings();
    void applyStageSettings(const StageSettings& stage);
    void applySkin();
    void fillPrizeLevels();
    void applyCountBox();
    void countChosen(int count);
    void arrangePhotos();
    void layOut();
    void updateCacheTarget();
    void showNames(const QStringList& names);
    void screenChanged();
    void setDisplayMode(bool fullScreen);
    void clickStart();
    void answerStage();
    void updateAnswerPending();
    void refreshGuide();
    QScreen* fullScreenTarget() const;
    void resetEvent();
    void showAbout();
    void showHelp();
    void quit();

    store::ProgramValues& values_;
    store::EventDatabase& database_;
    store::EventSettings& settings_;
    widgets::Sound* sound_ = nullptr;
    Stage* stage_ = nullptr;
    Titles* titles_ = nullptr;
    ControlBar* bar_ = nullptr;
    std::unique_ptr<draw::DrawSession> session_;  // after the parts it shows on: it goes first
    Reveal* reveal_ = nullptr;
    OperatorStrip* operatorStrip_ = nullptr;  // full screen: what the operator must read, instead of a box
    KeyHelpOverlay* keyHelp_ = nullptr;
    FirstRunGuide* guide_ = nullptr;  // until the event has people and levels

    QStringList shownNames_;  // on the stage, in place order: the window's title names them
    bool titlePending_ = false;
    bool shownOnce_ = false;
    QString fullScreenDisplay_;
};

}  // namespace screen
