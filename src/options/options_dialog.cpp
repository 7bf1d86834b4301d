/*
 * Builds the modal options dialog from five tab pages, fills them from the event's settings file,
 * and on OK writes every setting back in one save and applies a few of them to the running
 * program's values. Construction ends in readSettings, which sets created_ only when every step
 * read cleanly, and exec refuses to show the dialog otherwise. The settings text that OK would
 * write is captured right after loading in shownSettings_, so an OK that changes nothing leaves
 * the file untouched. The text and levels pages edit the database directly; pageChanged saves and
 * closes the text pool when its page is left, and reopens the levels page whenever it is shown.
 */
#include "options/options_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "options/font_page.h"
#include "options/general_page.h"
#include "options/levels_page.h"
#include "options/option_controls.h"
#include "options/photo_page.h"
#include "options/preset_photo_editor.h"
#include "options/preset_text_editor.h"
#include "options/text_page.h"
#include "platform/dialogs.h"
#include "store/event_database.h"
#include "store/event_paths.h"
#include "store/event_settings.h"
#include "store/program_values.h"
#include "widgets/skins.h"
#include "widgets/sound.h"
#include "widgets/window_placement.h"

namespace options {

namespace {

// The title visibility keys are spelled "True"/"False"; oneZero below gives "1"/"0" for the other
// flags.
QString trueFalse(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString oneZero(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

OptionsDialog::OptionsDialog(store::ProgramValues& values, store::EventDatabase& database,
                             store::EventSettings& settings, widgets::Sound& sound, QWidget* parent)
    : QDialog(parent), values_(values), connection_(database.connection), settings_(settings), sound_(sound) {
    setObjectName(QStringLiteral("optionsDialog"));
    setWindowTitle(QStringLiteral("选项(提示：您的选择只有点\u201C确定\u201D按钮才会生效！)"));
    // The title bar shows no close, minimise or maximise buttons, so the bar's OK and Cancel are
    // the visible ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // Resizable, never smaller than the classic 708×582; opened to fit the screen it is shown on.
    setMinimumSize(708, 582);
    setSizeGripEnabled(true);
    // A starting size only; showEvent shrinks it to the screen it opens on.
    resize(1240, 690);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("optionsPages"));
    layout->addWidget(pages_, 1);
    // The pages must all exist before readSettings runs, because it loads into each of them.
    generalPage_ = new GeneralPage(values_.appPath, sound_, pages_);
    photoPage_ = new PhotoPage(values_.appPath, database.connection, pages_);
    textPage_ = new TextPage(database.connection, pages_);
    fontPage_ = new FontPage(values_.fontName, values_.fontSize, values_.fontColor, pages_);
    levelsPage_ = new LevelsPage(database.connection, values_.appPath, pages_);
    pages_->addTab(generalPage_, QStringLiteral("一般选项"));
    pages_->addTab(photoPage_, QStringLiteral("照片抽奖选项"));
    pages_->addTab(textPage_, QStringLiteral("文字抽奖选项"));
    pages_->addTab(fontPage_, QStringLiteral("抽奖文字字体设置"));
    pages_->addTab(levelsPage_, QStringLiteral("奖项级别设置"));
    connect(pages_, &QTabWidget::currentChanged, this, &OptionsDialog::pageChanged);

    buildButtonBar();
    // A window shortcut: the dialog gets F2 before whichever control has the focus.
    auto* presetKey = new QShortcut(QKeySequence(Qt::Key_F2), this);
    presetKey->setObjectName(QStringLiteral("presetEditorShortcut"));
    presetKey->setContext(Qt::WindowShortcut);
    connect(presetKey, &QShortcut::activated, this, &OptionsDialog::openPresetEditor);
    // Runs last; if it stops early, created_ stays false and exec returns Rejected without showing
    // anything.
    readSettings();
}

OptionsDialog::~OptionsDialog() = default;

int OptionsDialog::run(store::ProgramValues& values, store::EventDatabase& database, store::EventSettings& settings,
                       widgets::Sound& sound, QWidget* parent) {
    // The dialog lives on the stack and is destroyed when run returns, whichever button closed it.
    OptionsDialog dialog(values, database, settings, sound, parent);
    return dialog.exec();
}

int OptionsDialog::exec() {
    if (!created_) {
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void OptionsDialog::buildButtonBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("buttonBar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addStretch(1);
    // The & before S and C gives the buttons Alt+S and Alt+C as mnemonics.
    okButton_ = pushButton(bar, QStringLiteral("okButton"), QStringLiteral("确定&S"));
    okButton_->setToolTip(QStringLiteral("点此按钮，您所做的设置将生效。"));
    cancelButton_ = pushButton(bar, QStringLiteral("cancelButton"), QStringLiteral("取消&C"));
    cancelButton_->setToolTip(QStringLiteral("没有点应用直接退出，您所做的设置将不生效。"));
    // Placed after the stretch, so both buttons sit at the right, each at least 96 pixels wide.
    for (QPushButton* button : {okButton_, cancelButton_}) {
        button->setMinimumWidth(96);
        barLayout->addWidget(button);
    }
    // layout() is the vertical layout made in the constructor, so the bar goes below the tabs.
    layout()->addWidget(bar);
    // OK goes through saveOptions, which accepts only when everything was saved. Cancel only
    // rejects: it writes no settings, but changes the data pages already made in the database
    // stay.
    connect(okButton_, &QPushButton::clicked, this, &OptionsDialog::saveOptions);
    connect(cancelButton_, &QPushButton::clicked, this, &OptionsDialog::reject);
}

// An unreadable number ends the reading at that step: the controls after it keep their design values, the
// prize levels are not opened and the font is not read.
void OptionsDialog::readSettings() {
    if (!widgets::loadSkin(values_.skinFile, this)) {
        // A skin file that cannot be loaded falls back to the platform's style sheet.
        setStyleSheet(platform::skinStyleSheet());
    }
    if (!loadOptions()) {
        return;
    }
    // The levels page follows the draw mode that was just loaded, and is set before it is opened.
    levelsPage_->setTextMode(generalPage_->drawMode() == store::DrawMode::Texts);
    levelsPage_->open();
    photoPage_->openPhotoList();
    if (!fontPage_->load(settings_)) {
        return;
    }
    fontPage_->showSample();
    // Setting the first page can fire pageChanged, which is harmless here because shownPage_
    // already starts at 0.
    pages_->setCurrentIndex(0);
    // Taken only after every page has loaded, so the snapshot matches what the controls show.
    shownSettings_ = settingsText(chosenSettings());
    created_ = true;
}

bool OptionsDialog::loadOptions() {
    // With no settings file, true is returned and the controls keep their design values.
    if (!settings_.exists()) {
        return true;  // the design values stay
    }
    // Titles and the photo folder load first; a failed loadChoices then returns before the photo
    // options are read.
    generalPage_->loadTitles(settings_);
    photoPage_->loadFolder(settings_);
    if (!generalPage_->loadChoices(settings_)) {
        return false;
    }
    photoPage_->loadOptions(settings_);
    return true;
}

void OptionsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* shownOn = screen()) {
        // Example: with 1366×728 available, room is 1350×688, so 1240×690 becomes 1240×688. With
        // 1024×600 available, room is 1008×560, and the minimum raises the height back to 582,
        // giving 1008×582.
        const QSize room = shownOn->availableGeometry().size() - QSize(16, 40);  // the frame
        resize(size().boundedTo(room).expandedTo(minimumSize()));
    }
    // Centring comes after the resize, so it uses the final size.
    widgets::centreOnScreen(this);
    // Filling the choices may have started a preview.
    sound_.stopSound();
}

void OptionsDialog::saveOptions() {
    // The grids first, so that a row the database refuses leaves the settings file as it was.
    if (!levelsPage_->savePendingRow() || !textPage_->savePendingRow()) {
        return;
    }
    if (!writeSettings()) {
        return;
    }
    // The program values change only once the file has been saved.
    applySettings();
    accept();
}

// Every key is written, changed or not, in this order and in the dialog's own spelling of the keys. A title
// the file has no text for and whose box was left blank keeps the stage's own text: it is not written.
QList<std::pair<store::SettingKey, QString>> OptionsDialog::chosenSettings() const {
    namespace setting = store::setting;
    using setting::TitleField;
    QList<std::pair<store::SettingKey, QString>> chosen;
    // A content key is added only for titles that titleTextChosen accepts, so between 0 and 3
    // content entries come before the 3 visibility entries.
    for (int title = 0; title < 3; ++title) {
        if (generalPage_->titleTextChosen(title)) {
            chosen.append(
                {setting::titleAsWrittenByOptions(title, TitleField::Content), generalPage_->titleText(title)});
        }
    }
    for (int title = 0; title < 3; ++title) {
        chosen.append({setting::titleAsWrittenByOptions(title, TitleField::Visible),
                       trueFalse(generalPage_->titleVisible(title))});
    }
    // The order is fixed. Because the snapshot and the list built at OK both come from this
    // function, the order affects what the file gets, not the comparison.
    const std::pair<store::SettingKey, QString> values[] = {
        {setting::background, store::storedPath(values_.appPath, generalPage_->backgroundFile())},
        {setting::photoPath, store::storedPath(values_.appPath, photoPage_->photoFolder())},
        {setting::skin, QString::number(generalPage_->skinIndex())},
        {setting::drawModeAsWritten, QString::number(store::storedDrawMode(generalPage_->drawMode()))},
        {setting::rollSound, store::storedPath(values_.appPath, generalPage_->rollSoundFile())},
        {setting::resultSound, store::storedPath(values_.appPath, generalPage_->resultSoundFile())},
        {setting::rollSoundIndex, QString::number(generalPage_->rollSoundIndex())},
        {setting::resultSoundIndex, QString::number(generalPage_->resultSoundIndex())},
        {setting::backgroundIndex, QString::number(generalPage_->backgroundIndex())},
        {setting::fontColor, QString::number(fontPage_->fontColor())},
        {setting::fontSize, QString::number(fontPage_->fontSize())},
        {setting::fontName, fontPage_->fontName()},
        {setting::photoFullScreen, oneZero(photoPage_->photosFilled())},
        {setting::showWinner, oneZero(photoPage_->showWinner())},
        {setting::showWinnerName, oneZero(photoPage_->showWinnerName())},
        {setting::showWinnerClass, oneZero(photoPage_->showWinnerClass())},
        {setting::congratulationOpening, photoPage_->congratulationOpening()},
        {setting::congratulationMiddle, photoPage_->congratulationMiddle()},
        {setting::photoNumber, QString::number(photoPage_->photoNumber())},
        {setting::stageLayout, QString::number(generalPage_->stageLayout())},
        {setting::fullScreenDisplay, generalPage_->fullScreenDisplay()},
        {setting::stagePrivacy, oneZero(generalPage_->stagePrivacy())},
    };
    for (const auto& pair : values) {
        chosen.append(pair);
    }
    return chosen;
}

// An OK that changes nothing the dialog showed leaves the file byte for byte as it was (keys it lacks stay
// absent); otherwise every key goes in one write.
bool OptionsDialog::writeSettings() {
    const QList<std::pair<store::SettingKey, QString>> chosen = chosenSettings();
    // Only an existing file can be skipped. With no file, every key is written, which creates it.
    if (settings_.exists() && settingsText(chosen) == shownSettings_) {
        return true;
    }
    for (const auto& [key, value] : chosen) {
        // Every key is staged first and then saved once, so the file gets a single write.
        settings_.stage(key, value);
    }
    return settings_.save();
}

QStringList OptionsDialog::settingsText(const QList<std::pair<store::SettingKey, QString>>& settings) {
    QStringList text;
    for (const auto& [key, value] : settings) {
        // Each entry becomes "section/key=value". Comparing the whole list catches a changed
        // value, and also a title content key that appears or disappears.
        text.append(key.sectionName() + QLatin1Char('/') + key.keyName() + QLatin1Char('=') + value);
    }
    return text;
}

void OptionsDialog::applySettings() {
    // Emitted on every successful OK, whether or not the choice changed.
    Q_EMIT tilesFilledChosen(photoPage_->photosFilled());
    values_.showWinner = photoPage_->showWinner();
    values_.showWinnerName = photoPage_->showWinnerName();
    values_.showWinnerClass = photoPage_->showWinnerClass();
    values_.photoNumber = photoPage_->photoNumber();
    // The skin file path is rebuilt from the chosen index and loaded onto this dialog; whether
    // that load succeeded is not checked.
    values_.skinFile = widgets::skinFilePath(values_.appPath, generalPage_->skinIndex());
    widgets::loadSkin(values_.skinFile, this);
}

void OptionsDialog::showPage(const QString& page) {
    // An empty name skips the lookup, and an unknown name finds nothing; both leave the current
    // page as it is, which readSettings set to the first.
    if (QWidget* shown = page.isEmpty() ? nullptr : pages_->findChild<QWidget*>(page)) {
        pages_->setCurrentWidget(shown);
    }
}

void OptionsDialog::openPresetEditor() {
    // The draw mode as chosen in the dialog, not yet saved, decides which editor opens. Each
    // editor is modal and lives only for this call.
    if (generalPage_->drawMode() == store::DrawMode::Photos) {
        PresetPhotoEditor editor(connection_, values_.skinFile, this);
        editor.exec();
    } else {
        PresetTextEditor editor(connection_, values_.skinFile, this);
        editor.exec();
    }
}

void OptionsDialog::pageChanged(int index) {
    // Switching back to the previous page below emits currentChanged again; this flag makes that
    // bounce do nothing.
    if (restoringPage_) {
        return;
    }
    const int previous = shownPage_;
    const int textIndex = pages_->indexOf(textPage_);
    // Only a real departure from the text page saves its grid.
    if (previous == textIndex && index != previous) {
        // Leaving the text page saves what is typed in its grid; a row the database refuses keeps the page.
        if (!textPage_->savePendingRow()) {
            // The rollback object sets restoringPage_ to true and resets it to false when this
            // scope ends.
            const QScopedValueRollback restoring(restoringPage_, true);
            pages_->setCurrentIndex(previous);
            return;
        }
        // The pool is closed only after its pending row was saved.
        textPage_->closePool();
    }
    // Not reached when the leave was refused, so shownPage_ still names the text page.
    shownPage_ = index;
    if (index == textIndex) {
        textPage_->openPool();
    }
    // The levels page is reopened every time it is shown, so it picks up changes made on the other
    // pages.
    if (index == pages_->indexOf(levelsPage_)) {
        // The pool sizes follow the draw mode as chosen now, and what the other pages changed.
        levelsPage_->setTextMode(generalPage_->drawMode() == store::DrawMode::Texts);
        levelsPage_->open();
    }
}

}  // namespace options
