#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "draw/draw_screen.h"
#include "draw/photo_cache.h"
#include "store/event_database.h"
#include "store/program_values.h"

class QAction;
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
class ModeDraw;
class PhotoDraw;
class PrizeLevels;
}  // namespace draw

namespace screen {

class BigLabel;
class StagePicture;
class Sound;
class Titles;

// The draw screen: the background over the whole screen, the six photo tiles, the big text label, the three
// titles and the bottom bar with the commands. In toolbar mode the bar shows and keys go to the focused
// control; in full-screen mode the bar and frame are gone and Enter and Space reach the window's own key
// handler.
class DrawWindow : public QWidget, public draw::DrawScreen {
    Q_OBJECT

public:
    DrawWindow(store::ProgramValues& values, store::EventDatabase& dataModule, QWidget* parent = nullptr);
    ~DrawWindow() override;

    const QString& appPath() const { return values_.appPath; }

    bool FullScreen = false;
    bool PhotoFullScreen = false;
    QString BGS1;  // the roll sound
    QString BGS2;  // the result sound

    // Reads the settings file of that name in the program folder and applies it; a missing file changes
    // nothing. False when an unreadable "FontSize" ended it early.
    bool loadSettings(const QString& fileName);
    QString readSetting(const QString& section, const QString& key, const QString& defaultValue) const;
    void writeSetting(const QString& section, const QString& key, const QString& value) const;
    void selectSkin(int index);

    void setTilesFilled(true);
    void NosetTilesFilled(true);
    void arrangePhotoTiles(int count);
    void fillPrizeLevels();
    void cycleCaptionColour();

    // Commands.
    void enterFullScreen();
    void showToolbar();
    void showOptions();
    void resetEvent();
    void showWinners();
    void showAbout();
    void showHelp();
    void quit();
    void perDrawNumberChanged();

    // draw::DrawScreen
    QString caption() const override;
    void setCaption(const QString& text) override;
    QString bigLabelText() const override;
    void setBigLabelText(const QString& text) override;
    void setBigLabelFont(const QString& family, int pointSize, int colour) override;
    void centreBigLabelVertically() override;
    bool showPhotoInTile(int tile, const QString& name, const QString& file) override;
    void emptyTiles() override;
    void prefetchPhotos(const QStringList& files) override;
    void hideTitles() override;
    void restoreTitleVisibility() override;
    void startSound(const QString& file, bool loop) override;
    void stopSound() override;
    void showCongratulation() override;
    void setStatus(const QString& text) override;
    int perDrawNumber() const override;
    QString selectedLevel() const override;
    int rollInterval() const override;
    void setPerDrawBoxEnabled(bool enabled) override;
    void setLevelBoxEnabled(bool enabled) override;
    void repaintNow() override;

    // The screen the window stands on, whose size lays out the background, tiles and titles.
    QSize screenSize() const;

    draw::DrawCycle& cycle() { return *cycle_; }
    draw::PhotoDraw& photoDraw() { return *photoDraw_; }
    draw::PhotoCache& photoCache() { return cache_; }
    Sound& sound() { return *MediaPlayer1; }
    Titles& titles() { return *titles_; }
    StagePicture* tile(int number) const { return tiles_.at(number - 1); }
    bool congratulating() const { return congratulating_; }

    // Designer names.
    QWidget* bsSkinPanel1;  // the screen area
    StagePicture* Image1;     // the background
    BigLabel* LabelWZ;
    QFrame* bsSkinPanel2;  // the bottom bar
    QToolButton* ButtonOption;
    QToolButton* ButtonMD;
    QToolButton* ButtonHelp;
    QToolButton* ButtonExit;
    QLabel* Label1;  // the status line
    QPushButton* bsSkinButton1;
    QSpinBox* RxSpinEdit1;
    QSlider* bsSkinTrackBar1;
    QComboBox* bsSkinComboBox1;
    QMenu* PopupMenuScreen;
    QMenu* PopupMenuOption;
    QMenu* PopupMenuHelp;
    QAction* ActionFullScreen;
    QAction* ActionShowToolbar;
    QAction* ActionOption;
    QAction* ActionInit;
    QAction* ActionMD;
    QAction* ActionAbout;
    QAction* ActionHelp;
    QAction* ActionExit;
    QAction* ActionShowMainTitle;
    QAction* ActionShowViceTitle1;
    QAction* ActionShowViceTitle2;
    Sound* MediaPlayer1;

    static constexpr int kBarHeight = 29;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildScreen();
    void buildBar();
    void buildActions();
    void layOutBar();
    void layOutScreenArea();
    void applyCountBox();
    void applySkin();
    void updateCacheTarget();
    void setDisplayMode(bool fullScreen);
    void FormKeyPress(QChar key);

    store::ProgramValues& values_;
    store::EventDatabase& data_;
    std::unique_ptr<draw::PrizeLevels> levels_;
    std::unique_ptr<draw::PhotoDraw> photoDraw_;
    std::unique_ptr<draw::ModeDraw> textDraw_;
    draw::DrawCycle* cycle_ = nullptr;
    draw::PhotoCache cache_;
    Titles* titles_ = nullptr;
    std::array<StagePicture*, 6> tiles_{};
    QString caption_;  // the window caption: the names on screen, one per line
    bool captionPending_ = false;
    bool shownOnce_ = false;
    bool congratulating_ = false;
    bool closing_ = false;
};

}  // namespace screen
