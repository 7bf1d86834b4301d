/*
 * A preset editor whose entry is a photo file. The file row, an edit with a browse button, is
 * added to the form before build. The entry becomes an absolute path, must name an existing file
 * and is passed through store::storedPath with the event folder. The same value is used for both
 * the duplicate count and the insert. Each new preset row stores the path, the level, the current
 * time and a done flag of 0.
 */
#include "options/preset_photo_editor.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "options/option_controls.h"
#include "platform/dialogs.h"
#include "store/desktop_folder.h"
#include "store/event_paths.h"
#include "store/statements.h"

namespace options {

namespace st = store::statements;

PresetPhotoEditor::PresetPhotoEditor(store::Connection& connection, const QString& skinFile, QWidget* parent)
    : PresetEditor(connection, skinFile, st::GridTable::PresetPhotos,
                   {{QStringLiteral("filename"), QStringLiteral("照片文件名"), 58},
                    {QStringLiteral("class"), QStringLiteral("等级"), 16},
                    {QStringLiteral("rq"), QStringLiteral("日期"), 15}},
                   parent),
      eventFolder_(store::eventFolderOf(connection)) {
    setObjectName(QStringLiteral("presetPhotoEditor"));
    photoFileEdit_ = lineEdit(this, QStringLiteral("presetPhotoFileEdit"));
    QPushButton* chooseButton = dotsButton(this, QStringLiteral("choosePresetPhotoButton"), QStringLiteral("查找照片"));
    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(4);
    fileRow->addWidget(photoFileEdit_, 1);
    fileRow->addWidget(chooseButton);
    entryForm()->addRow(QStringLiteral("预设定中奖照片位置"), fileRow);
    build(QStringLiteral(
              "说明：在这里可以内定中奖人员，需要特别注意的是：为了保证您内定的人员不在其它奖级中奖，请不要将照片导入"
              "抽奖名单。否则，您指定的人员还是会参与任何奖级的随机抽奖，而一旦中奖，您的指定也就无效了(因为本软件不"
              "允许一个人多次获奖)。为了能够正确显示中奖人姓名，请将照片文件名命名为本人姓名。"),
          QSize(688, 568));
    connect(chooseButton, &QPushButton::clicked, this, &PresetPhotoEditor::choosePhotoFile);
}

void PresetPhotoEditor::choosePhotoFile() {
    const QString current = photoFileEdit_->text();
    // Browsing starts at the desktop when the box is empty, and otherwise in the folder of the
    // file already typed.
    const QString folder = current.isEmpty() ? store::desktopFolder() : QFileInfo(current).absolutePath();
    const QString file = platform::FileDialogs::getOpenFileName(
        QStringLiteral("选择照片"), folder,
        QStringLiteral("All (*.jpg *.bmp *.emf *.wmf);;JPG(*.jpg);;Bitmaps (*.bmp);;Enhanced Metafiles (*.emf);;"
                       "Metafiles (*.wmf)"));
    if (!file.isEmpty()) {
        photoFileEdit_->setText(QDir::toNativeSeparators(file));
    }
}

// Stored as a full path: the draw finds the preset's candidate row by it.
QString PresetPhotoEditor::entryValue() const {
    const QString text = photoFileEdit_->text();
    // Text that is only whitespace gives an empty entry, which refusal rejects. A relative path is
    // resolved against the current working directory.
    return text.trimmed().isEmpty() ? QString() : QFileInfo(text).absoluteFilePath();
}

QString PresetPhotoEditor::refusal(const QString& entry) const {
    if (entry.isEmpty()) {
        return QStringLiteral("请选择预设定中奖照片！");
    }
    // A directory fails this check too, since isFile is true only for files.
    if (!QFileInfo(entry).isFile()) {
        return QStringLiteral("照片文件不存在！");
    }
    return {};
}

QString PresetPhotoEditor::duplicateMessage() const {
    return QStringLiteral("这张照片已经预设定为该奖项等级！");
}

store::Statement PresetPhotoEditor::countPresets(const QString& entry, const QString& level) const {
    // Using the same storedPath form as insertPreset means a repeated photo matches the row it
    // already has.
    return st::countPresetPhotos(store::storedPath(eventFolder_, entry), level);
}

store::Statement PresetPhotoEditor::insertPreset(const QString& entry, const QString& level) const {
    // The timestamp fills the "rq" column in year-month-day hour:minute:second form.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return st::gridInsert(
        st::GridTable::PresetPhotos,
        {QStringLiteral("filename"), QStringLiteral("class"), QStringLiteral("rq"), QStringLiteral("done")},
        {store::storedPath(eventFolder_, entry), level, now, 0});
}

void PresetPhotoEditor::focusEntry() {
    photoFileEdit_->setFocus();
}

}  // namespace options
