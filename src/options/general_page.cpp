/*
 * Builds the general options page as two columns inside a vertical-only scroll area. The left
 * column holds draw mode and skin, the three titles and the background choice with its thumbnail
 * strip; the right holds the stage and the two sound choices. loadTitles and loadChoices fill the
 * controls from EventSettings. The getters read them back, turning catalog indexes and custom
 * paths into files through the store functions. Sound previews play through the Sound object given
 * to the constructor. The background radio group and strip share one catalog, so their indexes
 * line up, and signals keep them in step.
 */
#include "options/general_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "options/background_strip.h"
#include "options/option_controls.h"
#include "options/radio_group.h"
#include "options/stage_preview.h"
#include "platform/dialogs.h"
#include "store/catalogs.h"
#include "store/desktop_folder.h"
#include "store/event_paths.h"
#include "store/event_settings.h"
#include "widgets/sound.h"

namespace options {

namespace {

namespace setting = store::setting;
using setting::TitleField;

// Keeps catalog order, so radio button i and strip row i stand for catalog entry i.
QStringList entryTexts(const QList<store::CatalogEntry>& catalog) {
    QStringList texts;
    for (const store::CatalogEntry& entry : catalog) {
        texts.append(entry.text);
    }
    return texts;
}

// Indexed by stage layout, in the same order as the stage choice's three buttons.
const QString kStageHints[] = {QStringLiteral("照片铺满舞台，祝贺词写在照片上。"),
                               QStringLiteral("照片均衡排列、姓名显示在照片下方，奖项横幅和揭晓特效。"),
                               QStringLiteral("所有未中奖的人以卡片排成转动的球，停止时中奖者飞到前排。")};

RadioGroup* radioGroup(QWidget* parent, const QString& name, const QString& title, const QStringList& items,
                       int columns) {
    auto* group = new RadioGroup(title, items, columns, parent);
    group->setObjectName(name);
    // Every group starts on its first entry until the settings are loaded.
    group->setCurrentIndex(0);  // the design value: the first entry
    return group;
}

}  // namespace

GeneralPage::GeneralPage(const QString& appPath, widgets::Sound& sound, QWidget* parent)
    : QWidget(parent), appPath_(appPath), sound_(sound) {
    setObjectName(QStringLiteral("generalPage"));
    // Two columns, so the page fits a 1366×768 screen without scrolling; it scrolls only in a smaller dialog.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("generalPageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("generalPageContent"));
    scroll->setWidget(content);
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(6, 6, 6, 6);
    columns->setSpacing(10);
    auto* page = new QVBoxLayout;
    page->setSpacing(4);
    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    // The stretch factors 11 and 9 give the left column a little more of the width.
    columns->addLayout(page, 11);
    columns->addLayout(right, 9);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    drawModeChoice_ = radioGroup(this, QStringLiteral("drawModeChoice"), QStringLiteral("抽奖模式"),
                                 {QStringLiteral("照片"), QStringLiteral("文字")}, 2);
    skinChoice_ = radioGroup(this, QStringLiteral("skinChoice"), QStringLiteral("界面显示风格"),
                             {QStringLiteral("桔色霓裳"), QStringLiteral("秋日私语"), QStringLiteral("蓝天白云")}, 3);
    top->addWidget(drawModeChoice_, 2);
    top->addWidget(skinChoice_, 3);
    page->addLayout(top);

    buildTitles(page);
    buildBackground(page);
    page->addStretch(1);
    buildStage(right);
    buildSounds(right);
    right->addStretch(1);
}

// The stage: a three-way choice with a painted sketch of each, the display full screen goes to, privacy.
void GeneralPage::buildStage(QVBoxLayout* page) {
    stageChoice_ = radioGroup(this, QStringLiteral("stageChoice"), QStringLiteral("舞台样式"),
                              {QStringLiteral("经典"), QStringLiteral("现代"), QStringLiteral("大厅")}, 3);
    // The loop bound 3 matches both the three stage buttons and the three hints.
    for (int i = 0; i < 3; ++i) {
        stageChoice_->button(i)->setToolTip(kStageHints[i]);
    }
    auto* sketch = new QWidget(stageChoice_);
    auto* sketchLayout = new QHBoxLayout(sketch);
    sketchLayout->setContentsMargins(0, 0, 0, 0);
    stagePreview_ = new StagePreview(sketch);
    stageHint_ = new QLabel(sketch);
    stageHint_->setObjectName(QStringLiteral("stageHint"));
    stageHint_->setWordWrap(true);
    sketchLayout->addWidget(stagePreview_);
    sketchLayout->addWidget(stageHint_, 1);
    stageChoice_->addFooter(sketch);
    // clicked carries the button's index, which is passed straight to showStageSketch as the
    // layout.
    connect(stageChoice_, &RadioGroup::clicked, this, &GeneralPage::showStageSketch);
    fullScreenDisplayBox_ = new QComboBox(this);
    fullScreenDisplayBox_->setObjectName(QStringLiteral("fullScreenDisplayBox"));
    fullScreenDisplayBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fullScreenDisplayBox_->setMinimumContentsLength(14);
    fullScreenDisplayBox_->setToolTip(QStringLiteral("接投影仪时，全屏抽奖画面显示在这里选择的显示器上。"));
    // The first entry's data is empty, meaning the window's own display; each screen's data is its
    // name, which fullScreenDisplay returns.
    fullScreenDisplayBox_->addItem(QStringLiteral("窗口所在的显示器"), QString());
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize size = screen->geometry().size();
        fullScreenDisplayBox_->addItem(
            QStringLiteral("%1（%2×%3）").arg(screen->name()).arg(size.width()).arg(size.height()), screen->name());
    }
    auto* label = new QLabel(QStringLiteral("全屏显示器："), stageChoice_);
    label->setBuddy(fullScreenDisplayBox_);
    stagePrivacyCheck_ = checkBox(
        this, QStringLiteral("stagePrivacyCheck"), QStringLiteral("舞台隐私保护"),
        QStringLiteral("舞台上的姓名显示为“张*三”，电话、工号等数字中间以*遮住；名单、打印和导出仍为完整内容。"));
    auto* row = new QWidget(stageChoice_);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(label);
    rowLayout->addWidget(fullScreenDisplayBox_, 1);
    stageChoice_->addFooter(row);
    stageChoice_->addFooter(stagePrivacyCheck_);
    page->addWidget(stageChoice_);
}

void GeneralPage::loadStage(const store::EventSettings& settings) {
    // Only the known layouts: anything else is the classic stage, as the stage itself reads it.
    const int layout = settings.number(setting::stageLayout).value_or(0);
    // For example, a stored 5 or -1 selects layout 0.
    stageChoice_->setCurrentIndex(layout >= 0 && layout < stageChoice_->count() ? layout : 0);
    showStageSketch(stageLayout());
    stagePrivacyCheck_->setChecked(settings.isOn(setting::stagePrivacy));
    const QString display = settings.value(setting::fullScreenDisplay);
    const int index = fullScreenDisplayBox_->findData(display);
    if (index >= 0) {
        fullScreenDisplayBox_->setCurrentIndex(index);
    } else {
        // A display that is not attached now keeps its place in the list, so saving does not forget it.
        fullScreenDisplayBox_->addItem(display + QStringLiteral("（未连接）"), display);
        // The added entry becomes current, so fullScreenDisplay returns the stored name unchanged.
        fullScreenDisplayBox_->setCurrentIndex(fullScreenDisplayBox_->count() - 1);
    }
}

void GeneralPage::showStageSketch(int layout) {
    stagePreview_->showLayout(layout);
    // The hint table has three entries, so the index is clamped; the preview receives the layout
    // as given.
    stageHint_->setText(kStageHints[std::clamp(layout, 0, 2)]);
}

int GeneralPage::stageLayout() const {
    // currentIndex can be negative when no button is checked, and that counts as layout 0.
    return std::max(0, stageChoice_->currentIndex());
}

bool GeneralPage::stagePrivacy() const {
    return stagePrivacyCheck_->isChecked();
}

QString GeneralPage::fullScreenDisplay() const {
    return fullScreenDisplayBox_->currentData().toString();
}

void GeneralPage::buildTitles(QVBoxLayout* page) {
    // The three titles of the draw screen, each shown or not and with its text, one per line.
    auto* titles = new QGridLayout;
    titles->setContentsMargins(4, 2, 4, 2);
    titles->setHorizontalSpacing(6);
    titles->setVerticalSpacing(3);
    const QString names[] = {QStringLiteral("mainTitle"), QStringLiteral("subTitle1"), QStringLiteral("subTitle2")};
    const QString captions[] = {QStringLiteral("主标题"), QStringLiteral("副标题1"), QStringLiteral("副标题2")};
    // The loop bound is titleEdits_.size(), so names and captions must hold at least that many
    // entries.
    for (std::size_t i = 0; i < titleEdits_.size(); ++i) {
        titleVisibleChecks_[i] = checkBox(this, names[i] + QStringLiteral("Check"), captions[i]);
        titleEdits_[i] = lineEdit(this, names[i] + QStringLiteral("Edit"));
        titleEdits_[i]->setPlaceholderText(QStringLiteral("留空则保持舞台上的文字"));
        titleEdits_[i]->setToolTip(
            QStringLiteral("提示：在抽奖主窗口按住鼠标左键拖动可以调整位置；点鼠标右键可以弹出字体等设置菜单；"));
        titles->addWidget(titleVisibleChecks_[i], static_cast<int>(i), 0);
        titles->addWidget(titleEdits_[i], static_cast<int>(i), 1);
    }
    page->addLayout(titles);
}

void GeneralPage::buildBackground(QVBoxLayout* page) {
    backgroundChoice_ = radioGroup(this, QStringLiteral("backgroundChoice"), QStringLiteral("抽奖背景图片"),
                                   entryTexts(store::backgroundCatalog()), 6);
    customBackgroundEdit_ = lineEdit(backgroundChoice_, QStringLiteral("customBackgroundEdit"));
    chooseBackgroundButton_ =
        dotsButton(backgroundChoice_, QStringLiteral("chooseBackgroundButton"), QStringLiteral("选择背景图"));
    // Thumbnails of the pictures, so the choice is made by sight, not by name.
    backgroundStrip_ = new BackgroundStrip(entryTexts(store::backgroundCatalog()), backgroundChoice_);
    for (int i = 0; i < backgroundStrip_->count(); ++i) {
        // The custom path box is still empty here; a path loaded later reaches the strip through
        // the textChanged connection below.
        backgroundStrip_->setPicture(i, store::backgroundFile(appPath_, i, customBackgroundEdit_->text()));
    }
    backgroundChoice_->addFooter(backgroundStrip_);
    // Choosing by thumbnail checks the matching radio button, and a radio click selects the
    // matching thumbnail.
    connect(backgroundStrip_, &BackgroundStrip::picked, backgroundChoice_, &RadioGroup::setCurrentIndex);
    connect(backgroundChoice_, &RadioGroup::clicked, backgroundStrip_,
            [this](int index) { backgroundStrip_->setCurrentRow(index); });
    connect(customBackgroundEdit_, &QLineEdit::textChanged, this,
            [this](const QString& file) { backgroundStrip_->setPicture(store::kCustomBackground, file); });
    backgroundChoice_->addFooter(
        pathRow(backgroundChoice_, QStringLiteral("自定义背景图片"), customBackgroundEdit_, chooseBackgroundButton_));
    page->addWidget(backgroundChoice_);
    connect(chooseBackgroundButton_, &QPushButton::clicked, this, &GeneralPage::chooseBackgroundPicture);
}

void GeneralPage::buildSounds(QVBoxLayout* page) {
    rollSoundChoice_ = radioGroup(this, QStringLiteral("rollSoundChoice"), QStringLiteral("抽奖过程中背景音"),
                                  entryTexts(store::rollSoundCatalog()), 4);
    customRollSoundEdit_ = lineEdit(rollSoundChoice_, QStringLiteral("customRollSoundEdit"));
    chooseRollSoundButton_ = dotsButton(rollSoundChoice_, QStringLiteral("chooseRollSoundButton"), QString());
    playRollSoundButton_ = playButton(rollSoundChoice_, QStringLiteral("playRollSoundButton"));
    rollSoundChoice_->addFooter(pathRow(rollSoundChoice_, QStringLiteral("自定义背景音"), customRollSoundEdit_,
                                        chooseRollSoundButton_, playRollSoundButton_));
    page->addWidget(rollSoundChoice_);

    resultSoundChoice_ = radioGroup(this, QStringLiteral("resultSoundChoice"), QStringLiteral("抽奖结果出现时背景音"),
                                    entryTexts(store::resultSoundCatalog()), 4);
    customResultSoundEdit_ = lineEdit(resultSoundChoice_, QStringLiteral("customResultSoundEdit"));
    chooseResultSoundButton_ = dotsButton(resultSoundChoice_, QStringLiteral("chooseResultSoundButton"), QString());
    playResultSoundButton_ = playButton(resultSoundChoice_, QStringLiteral("playResultSoundButton"));
    resultSoundChoice_->addFooter(pathRow(resultSoundChoice_, QStringLiteral("自定义背景音"), customResultSoundEdit_,
                                          chooseResultSoundButton_, playResultSoundButton_));
    page->addWidget(resultSoundChoice_);

    addPlayButtons(rollSoundChoice_, QStringLiteral("playRollSound"),
                   [this](int i) { return store::rollSoundFile(appPath_, i, customRollSoundEdit_->text()); });
    addPlayButtons(resultSoundChoice_, QStringLiteral("playResultSound"),
                   [this](int i) { return store::resultSoundFile(appPath_, i, customResultSoundEdit_->text()); });
    connect(rollSoundChoice_, &RadioGroup::clicked, this, &GeneralPage::previewRollSound);
    connect(resultSoundChoice_, &RadioGroup::clicked, this, &GeneralPage::previewResultSound);
    connect(chooseRollSoundButton_, &QPushButton::clicked, this, &GeneralPage::chooseRollSound);
    connect(chooseResultSoundButton_, &QPushButton::clicked, this, &GeneralPage::chooseResultSound);
    connect(playRollSoundButton_, &QPushButton::clicked, this, &GeneralPage::playCustomRollSound);
    connect(playResultSoundButton_, &QPushButton::clicked, this, &GeneralPage::playCustomResultSound);
}

void GeneralPage::addPlayButtons(RadioGroup* group, const QString& name, const std::function<QString(int)>& file) {
    // A play button beside every sound, to hear it without choosing it; "无" has nothing to play.
    for (int i = 0; i < group->count() - 1; ++i) {
        // Buttons are named with the prefix and the entry index, for example playRollSound0.
        QPushButton* play = playButton(group, name + QString::number(i));
        play->setFixedSize(20, 20);  // small, so the choices keep their columns within the dialog
        group->addBeside(i, play);
        // file and i are captured by value, so each button keeps its own entry.
        connect(play, &QPushButton::clicked, this, [this, file, i] { sound_.previewSound(file(i)); });
    }
}

void GeneralPage::loadTitles(const store::EventSettings& settings) {
    // A missing text shows as a blank box, not as the placeholder words: those would be written back by OK.
    const QString missing = QStringLiteral("\x01");
    for (std::size_t i = 0; i < titleEdits_.size(); ++i) {
        // The sentinel default separates a missing key from a stored empty text: absent gives
        // titleStored_ false, while a stored empty text gives true with an empty box.
        const QString text = settings.value(setting::title(static_cast<int>(i), TitleField::Content), missing);
        titleStored_[i] = text != missing;
        titleEdits_[i]->setText(titleStored_[i] ? text : QString());
    }
    for (std::size_t i = 0; i < titleVisibleChecks_.size(); ++i) {
        const store::SettingKey visible = setting::title(static_cast<int>(i), TitleField::Visible);
        // A title is shown only when the stored text is exactly "True"; a missing key reads as
        // "False".
        titleVisibleChecks_[i]->setChecked(settings.value(visible, QStringLiteral("False")) == QStringLiteral("True"));
    }
}

bool GeneralPage::loadChoices(const store::EventSettings& settings) {
    // The catalog choices have no fallback: a value that is no whole number ends the reading.
    const std::pair<store::SettingKey, RadioGroup*> choices[] = {{setting::rollSoundIndex, rollSoundChoice_},
                                                                 {setting::resultSoundIndex, resultSoundChoice_},
                                                                 {setting::backgroundIndex, backgroundChoice_}};
    for (const auto& [key, group] : choices) {
        const std::optional<int> index = settings.requireNumber(key);
        // The first failing key ends the reading: groups before it keep their loaded index, and
        // the skin, draw mode and stage are left unread.
        if (!index) {
            return false;
        }
        group->setCurrentIndex(*index);
    }

    // Only the exact index of the custom entry fills its path box.
    if (settings.value(setting::backgroundIndex) == QString::number(store::kCustomBackground)) {
        customBackgroundEdit_->setText(store::settingFile(settings, setting::background));
    }
    if (settings.value(setting::resultSoundIndex) == QString::number(store::kCustomResultSound)) {
        customResultSoundEdit_->setText(store::settingFile(settings, setting::resultSound));
    }
    if (settings.value(setting::rollSoundIndex) == QString::number(store::kCustomRollSound)) {
        customRollSoundEdit_->setText(store::settingFile(settings, setting::rollSound));
    }

    // Skin and draw mode fall back to the first entry when missing or not a number.
    skinChoice_->setCurrentIndex(settings.number(setting::skin).value_or(0));
    drawModeChoice_->setCurrentIndex(settings.number(setting::drawMode).value_or(0));
    loadStage(settings);
    // The strip follows radio clicks only, so after loading its row is set directly.
    backgroundStrip_->setCurrentRow(backgroundChoice_->currentIndex());
    return true;
}

store::DrawMode GeneralPage::drawMode() const {
    // The stored index is passed through drawModeFromStored rather than used as the mode itself.
    return store::drawModeFromStored(drawModeChoice_->currentIndex());
}

int GeneralPage::skinIndex() const {
    return skinChoice_->currentIndex();
}

QString GeneralPage::titleText(int title) const {
    // at() on the array checks the index, so a title outside the array throws.
    return titleEdits_.at(static_cast<std::size_t>(title))->text();
}

bool GeneralPage::titleTextChosen(int title) const {
    // True when the settings held this title's text, even an empty one, or when the box now holds
    // text.
    return titleStored_.at(static_cast<std::size_t>(title)) || !titleText(title).isEmpty();
}

bool GeneralPage::titleVisible(int title) const {
    return titleVisibleChecks_.at(static_cast<std::size_t>(title))->isChecked();
}

int GeneralPage::backgroundIndex() const {
    return backgroundChoice_->currentIndex();
}

int GeneralPage::rollSoundIndex() const {
    return rollSoundChoice_->currentIndex();
}

int GeneralPage::resultSoundIndex() const {
    return resultSoundChoice_->currentIndex();
}

QString GeneralPage::backgroundFile() const {
    // The custom path box is passed along for store::backgroundFile to use when the custom entry
    // is chosen.
    return store::backgroundFile(appPath_, backgroundIndex(), customBackgroundEdit_->text());
}

QString GeneralPage::rollSoundFile() const {
    return store::rollSoundFile(appPath_, rollSoundIndex(), customRollSoundEdit_->text());
}

QString GeneralPage::resultSoundFile() const {
    return store::resultSoundFile(appPath_, resultSoundIndex(), customResultSoundEdit_->text());
}

void GeneralPage::chooseBackgroundPicture() {
    const QString file = platform::FileDialogs::getOpenFileName(
        QStringLiteral("选择背景图片"), store::desktopFolder(),
        QStringLiteral("所有图片 (*.jpg *.jpeg *.png *.bmp *.emf *.wmf);;JPG (*.jpg *.jpeg);;PNG (*.png);;"
                       "Bitmaps (*.bmp);;Enhanced Metafiles (*.emf);;Metafiles (*.wmf)"));
    // A cancelled dialog returns an empty name and leaves the path box unchanged.
    if (!file.isEmpty()) {
        // Setting the text fires textChanged, which also refreshes the custom thumbnail.
        customBackgroundEdit_->setText(QDir::toNativeSeparators(file));
    }
}

// Shared by both sound choices; the chosen file goes into whichever path box is passed in.
void GeneralPage::chooseSoundFile(QLineEdit* edit) {
    const QString file = platform::FileDialogs::getOpenFileName(QStringLiteral("选择声音文件"), store::desktopFolder(),
                                                                QStringLiteral("所有文件 (*)"));
    if (!file.isEmpty()) {
        edit->setText(QDir::toNativeSeparators(file));
    }
}

void GeneralPage::chooseRollSound() {
    chooseSoundFile(customRollSoundEdit_);
}

void GeneralPage::chooseResultSound() {
    chooseSoundFile(customResultSoundEdit_);
}

// Previews play through the draw window's player; a file that is missing plays nothing.
void GeneralPage::previewRollSound() {
    sound_.previewSound(rollSoundFile());
}

void GeneralPage::previewResultSound() {
    sound_.previewSound(resultSoundFile());
}

void GeneralPage::playCustomRollSound() {
    // Plays the custom box's path even when another entry is chosen.
    sound_.previewSound(customRollSoundEdit_->text());
}

void GeneralPage::playCustomResultSound() {
    sound_.previewSound(customResultSoundEdit_->text());
}

}  // namespace options
