#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "draw/draw_screen.h"
#include "draw/draw_session.h"
#include "draw/photo_cache.h"
#include "store/event_database.h"
#include "store/program_values.h"

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;

namespace draw {
class DrawCycle;
class PhotoDraw;
}  // namespace draw

namespace store {
class EventSettings;
}

namespace widgets {
class Sound;
}

namespace screen {

class BigLabel;
struct StageSettings;
class CongratulationAnimation;
class ModernStage;
class RollErrorStrip;
class StagePicture;
class Titles;

// The draw window: the background over the whole screen, the six photo tiles, the big text label, the three
// titles and the bottom bar with the commands. In toolbar mode the bar shows and keys go to the focused
// control; in full-screen mode the bar and frame are gone and Enter and Space reach the window's own key
// handler. The options dialog and the winners windows are asked for by signals; the program opens them.
class DrawWindow : public QWidget, public draw::DrawScreen {
    Q_OBJECT

public:
    DrawWindow(store::ProgramValues& values, store::EventDatabase& database, store::EventSettings& settings,
               QWidget* parent = nullptr);
    ~DrawWindow() override;

    // Reads prize.ini and applies it; a missing file changes nothing. False when an unreadable "FontSize"
    // ended it early (reported).
    bool loadSettings();
    // After the options dialog: the settings again, the prize levels, the skin, the tiles, a fresh
    // connection.
    void reloadAfterOptions();
    void fillPrizeLevels();
    void arrangePhotoTiles(int count);
    // Photos fill their tiles (full-screen photos) or keep their proportions.
    void setTilesFilled(bool filled);
    bool isFullScreenMode() const { return fullScreen_; }

    // Commands.
    void enterFullScreen();
    void showToolbar();
    void resetEvent();
    void showAbout();
    void showHelp();
    void quit();

    // draw::DrawScreen
    void showPhotoSet(const draw::PhotoSet& set, const QList<QImage>& images) override;
    void showLines(const QStringList& lines) override;
    void setLineStyle(const QString& family, int pointSize, const QColor& colour) override;
    void centreLines() override;
    void emptyStage() override;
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

    // The screen the window stands on, whose size lays out the background, tiles and titles.
    QSize screenSize() const;
    // Where the classic stage's text lines and congratulation go on a screen of this size.
    static QRect classicBigLabelRect(const QSize& screen);

    draw::DrawCycle& cycle() { return session_->cycle; }
    draw::PhotoDraw& photoDraw() { return session_->photos; }
    draw::PhotoCache& photoCache() { return session_->photos.cache(); }
    widgets::Sound& sound() { return *sound_; }
    Titles& titles() { return *titles_; }
    BigLabel& bigLabel() { return *bigLabel_; }
    StagePicture& background() { return *background_; }
    StagePicture* tile(int number) const { return tiles_.at(number - 1); }
    bool congratulating() const;
    const QString& rollSound() const { return rollSound_; }
    const QString& resultSound() const { return resultSound_; }
    bool tilesFilled() const { return tilesFilled_; }
    bool modernStage() const { return modernStage_; }
    ModernStage& modern() { return *modern_; }
    // The question before quitting while a draw is armed or rolling.
    static QString quitQuestion();

    static constexpr int kBarHeight = 29;

Q_SIGNALS:
    void optionsRequested();
    void winnersRequested();
    void journalRequested();  // the draw journal, "抽奖记录"

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildStage();
    void buildBar();
    QToolButton* addBarButton(const QString& name, const QIcon& icon, const QString& hint);
    void buildActions();
    void buildMenus();
    void layOutBar();
    void layOutStage();
    void applyCountBox();
    void applySkin();
    void applyStageSettings(const StageSettings& stage);
    void showBackground(const QString& configured);
    void updateCacheTarget();
    void setBanner(const QString& text);
    void requestChanged();
    void showNames(const QStringList& names);
    void setDisplayMode(bool fullScreen);
    void perDrawNumberChanged();
    bool handleStageKey(QObject* watched, QEvent* event);
    void refreshStage();
    void screenChanged();
    void fitCountBox();
    void placeBigLabel();
    QScreen* fullScreenTarget() const;
    void drawStateChanged();
    void winnersRecorded();
    void updateBanner();
    void finishModernCongratulation();

    store::ProgramValues& values_;
    store::EventDatabase& database_;
    store::EventSettings& settings_;
    std::unique_ptr<draw::DrawSession> session_;
    widgets::Sound* sound_ = nullptr;
    CongratulationAnimation* congratulation_ = nullptr;
    std::function<void()> congratulationDone_;  // the draw's, for the congratulation running

    QWidget* stageArea_ = nullptr;
    StagePicture* background_ = nullptr;
    std::array<StagePicture*, 6> tiles_{};
    ModernStage* modern_ = nullptr;
    BigLabel* bigLabel_ = nullptr;
    Titles* titles_ = nullptr;

    QFrame* bar_ = nullptr;
    QToolButton* optionsButton_ = nullptr;
    QToolButton* winnersButton_ = nullptr;
    QToolButton* journalButton_ = nullptr;
    QToolButton* helpButton_ = nullptr;
    QToolButton* exitButton_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    RollErrorStrip* rollErrorStrip_ = nullptr;  // made at the first roll error
    QPushButton* startButton_ = nullptr;
    QSpinBox* perDrawBox_ = nullptr;
    QSlider* speedSlider_ = nullptr;
    QComboBox* levelBox_ = nullptr;

    QMenu* screenMenu_ = nullptr;
    QActionGroup* displayModes_ = nullptr;
    QAction* fullScreenAction_ = nullptr;
    QAction* toolbarAction_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    QMenu* winnersMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;

    QString rollSound_;
    QString resultSound_;
    QStringList shownNames_;  // on the stage, in place order: the window's title names them
    bool titlePending_ = false;
    bool fullScreen_ = false;
    bool tilesFilled_ = false;
    bool shownOnce_ = false;
    bool modernStage_ = false;
    bool modernCongratulating_ = false;
    QString fullScreenDisplay_;
};

}  // namespace screen
