#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <utility>

#include "store/event_settings.h"

class QPushButton;
class QTabWidget;

namespace store {
class Connection;
class EventDatabase;
class EventSettings;
struct ProgramValues;
}  // namespace store

namespace widgets {
class Sound;
}

namespace options {

class FontPage;
class GeneralPage;
class LevelsPage;
class PhotoPage;
class TextPage;

// The options dialog: the settings of an event (taking effect only through OK) and, on its data pages, the
// text pool and the prize levels (changed in the database at once).
class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    OptionsDialog(store::ProgramValues& values, store::EventDatabase& database, store::EventSettings& settings,
                  widgets::Sound& sound, QWidget* parent = nullptr);
    ~OptionsDialog() override;

    // Creates the dialog and shows it modally. When the settings file could not be read (a catalog index or
    // the font size is not a whole number) the error has been shown and the dialog never opens: Rejected.
    static int run(store::ProgramValues& values, store::EventDatabase& database, store::EventSettings& settings,
                   widgets::Sound& sound, QWidget* parent = nullptr);

    // False when creation stopped at an unreadable setting; exec() then returns Rejected without showing.
    bool created() const { return created_; }
    int exec() override;

    // Fills the settings controls from the settings file; false when an unreadable number ended it (shown).
    bool loadOptions();
    // The OK button: saves the rows still being typed in the grids, writes every setting in one go and applies
    // them. Anything refused (a grid row, the file) is shown and keeps the dialog open with the file unchanged.
    void saveOptions();

    // Opens on the page of that object name ("levelsPage", …); the first page for an unknown or empty name.
    void showPage(const QString& page);

    // F2, whatever has the focus: the preset-winner editor of the draw mode chosen in the dialog.
    void openPresetEditor();

    QTabWidget* pages() const { return pages_; }
    GeneralPage* generalPage() const { return generalPage_; }
    PhotoPage* photoPage() const { return photoPage_; }
    TextPage* textPage() const { return textPage_; }
    FontPage* fontPage() const { return fontPage_; }
    LevelsPage* levelsPage() const { return levelsPage_; }

Q_SIGNALS:
    // OK chose whether the draw screen's photos fill their tiles ("全屏显示抽奖照片").
    void tilesFilledChosen(bool filled);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildButtonBar();
    void readSettings();
    QList<std::pair<store::SettingKey, QString>> chosenSettings() const;
    bool writeSettings();
    static QStringList settingsText(const QList<std::pair<store::SettingKey, QString>>& settings);
    void applySettings();
    void pageChanged(int index);

    store::ProgramValues& values_;
    store::Connection& connection_;
    store::EventSettings& settings_;
    widgets::Sound& sound_;
    QTabWidget* pages_;
    GeneralPage* generalPage_;
    PhotoPage* photoPage_;
    TextPage* textPage_;
    FontPage* fontPage_;
    LevelsPage* levelsPage_;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QStringList shownSettings_;  // what OK would have written as the dialog opened
    bool created_ = false;
    int shownPage_ = 0;
    bool restoringPage_ = false;
};

}  // namespace options
