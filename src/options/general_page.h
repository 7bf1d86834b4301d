#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "store/draw_mode.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace store {
class EventSettings;
}

namespace widgets {
class Sound;
}

namespace options {

class BackgroundStrip;
class RadioGroup;
class StagePreview;

// The page "一般选项": draw mode, skin, the three titles, the background picture and the two sounds.
class GeneralPage : public QWidget {
    Q_OBJECT

public:
    GeneralPage(const QString& appPath, widgets::Sound& sound, QWidget* parent = nullptr);

    // The titles' texts, and whether they show (here a title without a "Visible" key counts as hidden).
    void loadTitles(const store::EventSettings& settings);
    // The catalog choices with their custom paths, the skin and the draw mode. False when a catalog index is
    // no whole number (reported); the controls after it keep their design values.
    bool loadChoices(const store::EventSettings& settings);

    store::DrawMode drawMode() const;
    int skinIndex() const;
    QString titleText(int title) const;  // 0 the main title, 1 and 2 the sub-titles
    // Whether OK writes the title's text: the file has one, or the box is no longer blank.
    bool titleTextChosen(int title) const;
    bool titleVisible(int title) const;
    int backgroundIndex() const;
    int rollSoundIndex() const;
    int resultSoundIndex() const;
    // The full paths of the chosen entries: a catalog file, the custom path box, or "" for none.
    QString backgroundFile() const;
    QString rollSoundFile() const;
    QString resultSoundFile() const;
    // The stage, and the display full screen goes to ("" the window's).
    int stageLayout() const;  // "StageLayout": 0 classic, 1 modern, 2 hall
    QString fullScreenDisplay() const;
    // Names and numbers masked on the stage ("StagePrivacy").
    bool stagePrivacy() const;

    // Handlers.
    void chooseBackgroundPicture();
    void chooseRollSound();
    void chooseResultSound();
    void previewRollSound();  // the chosen entry, when the operator picks one
    void previewResultSound();
    void playCustomRollSound();  // the play buttons: the text of the custom path box
    void playCustomResultSound();

    RadioGroup* drawModeChoice() const { return drawModeChoice_; }
    RadioGroup* skinChoice() const { return skinChoice_; }
    RadioGroup* backgroundChoice() const { return backgroundChoice_; }
    RadioGroup* rollSoundChoice() const { return rollSoundChoice_; }
    RadioGroup* resultSoundChoice() const { return resultSoundChoice_; }

private:
    void buildTitles(QVBoxLayout* page);
    void buildBackground(QVBoxLayout* page);
    void buildSounds(QVBoxLayout* page);
    void buildStage(QVBoxLayout* page);
    void addPlayButtons(RadioGroup* group, const QString& name, const std::function<QString(int)>& file);
    void loadStage(const store::EventSettings& settings);
    void showStageSketch(int layout);
    void chooseSoundFile(QLineEdit* edit);

    QString appPath_;
    widgets::Sound& sound_;

    RadioGroup* drawModeChoice_;
    RadioGroup* skinChoice_;
    RadioGroup* stageChoice_ = nullptr;
    StagePreview* stagePreview_ = nullptr;
    QLabel* stageHint_ = nullptr;
    QCheckBox* stagePrivacyCheck_ = nullptr;
    QComboBox* fullScreenDisplayBox_ = nullptr;
    std::array<QCheckBox*, 3> titleVisibleChecks_{};
    std::array<QLineEdit*, 3> titleEdits_{};
    std::array<bool, 3> titleStored_{};
    RadioGroup* backgroundChoice_ = nullptr;
    QLineEdit* customBackgroundEdit_ = nullptr;
    BackgroundStrip* backgroundStrip_ = nullptr;
    QPushButton* chooseBackgroundButton_ = nullptr;
    RadioGroup* rollSoundChoice_ = nullptr;
    QLineEdit* customRollSoundEdit_ = nullptr;
    QPushButton* chooseRollSoundButton_ = nullptr;
    QPushButton* playRollSoundButton_ = nullptr;
    RadioGroup* resultSoundChoice_ = nullptr;
    QLineEdit* customResultSoundEdit_ = nullptr;
    QPushButton* chooseResultSoundButton_ = nullptr;
    QPushButton* playResultSoundButton_ = nullptr;
};

}  // namespace options
