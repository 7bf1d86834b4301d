/*
 * Builds the photo options page from top to bottom: a folder row with the import and roster
 * buttons, the compress and full-screen checks, the count of photos shown at once, the
 * congratulation sentence and a stretching area that holds the PhotoList. It also loads the page's
 * settings and reads them back. A photo import runs through pool::PhotoImport. importPhotos checks
 * the folder and its files, saves any pending list row, raises a busy cursor and a progress
 * dialog, then starts the import. Each rowsSaved signal updates the dialog and the list, and
 * finished removes both and reports the result. A roster import opens a RosterDialog instead, and
 * its imported signal refreshes the list; both imports are skipped while one is running.
 */
#include "options/photo_page.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "draw/draw_request.h"
#include "options/import_progress_dialog.h"
#include "options/option_controls.h"
#include "options/photo_list.h"
#include "options/roster_dialog.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "pool/photo_import.h"
#include "store/desktop_folder.h"
#include "store/event_paths.h"
#include "store/event_settings.h"
#include "widgets/window_placement.h"

namespace options {

namespace setting = store::setting;

PhotoPage::PhotoPage(const QString& appPath, store::Connection& connection, QWidget* parent)
    : QWidget(parent), appPath_(appPath), connection_(connection) {
    setObjectName(QStringLiteral("photoPage"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);

    photoFolderEdit_ = lineEdit(this, QStringLiteral("photoFolderEdit"));
    photoFolderEdit_->setToolTip(QStringLiteral("点导入按钮可以将此文件夹中的jpg格式照片导入到本软件中用于抽奖。"));
    choosePhotoFolderButton_ =
        dotsButton(this, QStringLiteral("choosePhotoFolderButton"), QStringLiteral("选择照片文件夹位置"));
    QWidget* folderRow = pathRow(this, QStringLiteral("照片文件夹"), photoFolderEdit_, choosePhotoFolderButton_);
    importButton_ = pushButton(folderRow, QStringLiteral("importPhotosButton"), QStringLiteral("导入&I"));
    importButton_->setToolTip(QStringLiteral("将照片导入到系统中用于抽奖"));
    folderRow->layout()->addWidget(importButton_);
    auto* rosterButton = pushButton(folderRow, QStringLiteral("rosterButton"), QStringLiteral("导入名册…"));
    rosterButton->setToolTip(QStringLiteral("从 Excel 或 CSV 名册导入人员（含工号、部门），照片在所选文件夹中查找"));
    folderRow->layout()->addWidget(rosterButton);
    connect(rosterButton, &QPushButton::clicked, this, &PhotoPage::importRoster);
    page->addWidget(folderRow);

    autoCompressCheck_ = checkBox(this, QStringLiteral("autoCompressCheck"), QStringLiteral("导入时自动压缩图片"),
                                  QStringLiteral("如果不选择此项，则要自行压缩照片，否则照片滚动速度可能会很慢。"));
    // Compression starts on, and loadOptions never touches it, so the box is on again each time
    // the page is built.
    autoCompressCheck_->setChecked(true);
    page->addWidget(autoCompressCheck_);

    photosFilledCheck_ =
        checkBox(this, QStringLiteral("photosFilledCheck"),
                 QStringLiteral("全屏显示抽奖照片(注意:选择此项将全屏显示抽奖照片,但此时照片可能会变形。)"));
    page->addWidget(photosFilledCheck_);

    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("同时显示照片数"), this));
    photoNumberSpin_ = new QSpinBox(this);
    photoNumberSpin_->setObjectName(QStringLiteral("photoNumberSpin"));
    // The upper bound comes from the draw, so this spin box can never ask for more photos at once
    // than the draw supports.
    photoNumberSpin_->setRange(1, draw::kMostPhotos);
    photoNumberSpin_->setMinimumWidth(64);
    countRow->addWidget(photoNumberSpin_);
    countRow->addStretch(1);
    page->addLayout(countRow);

    // This has to run after the QVBoxLayout has been set on this page, because buildCongratulation
    // casts layout() to that type. It also places the sentence between the count row and the list
    // area.
    buildCongratulation();

    photoListArea_ = new QWidget(this);
    photoListArea_->setObjectName(QStringLiteral("photoListArea"));
    auto* areaLayout = new QVBoxLayout(photoListArea_);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch factor of 1 gives this area all spare height, so the list grows with the window
    // while the option rows keep their size.
    page->addWidget(photoListArea_, 1);
    photoList_ = new PhotoList(connection, appPath_, photoListArea_);
    areaLayout->addWidget(photoList_);

    // The import is parented to the page, so it lives as long as the page. Its rowsSaved and
    // finished signals drive the progress dialog and the list below.
    import_ = new pool::PhotoImport(connection, appPath_, this);
    import_->setObjectName(QStringLiteral("photoImport"));
    connect(import_, &pool::PhotoImport::rowsSaved, this, &PhotoPage::importProgressed);
    connect(import_, &pool::PhotoImport::finished, this, &PhotoPage::importFinished);

    connect(choosePhotoFolderButton_, &QPushButton::clicked, this, &PhotoPage::choosePhotoFolder);
    connect(importButton_, &QPushButton::clicked, this, &PhotoPage::importPhotos);
}

PhotoPage::~PhotoPage() = default;

bool PhotoPage::openPhotoList() {
    return photoList_->open();
}

void PhotoPage::buildCongratulation() {
    // The congratulation reads as a sentence: [words] [opening] [+name+] [middle] [+level].
    const QString hint = QStringLiteral("只有当显示一张照片时有效");
    showWinnerCheck_ = checkBox(this, QStringLiteral("showWinnerCheck"), QStringLiteral("中奖时显示祝贺词:"), hint);
    congratulationOpeningEdit_ = lineEdit(this, QStringLiteral("congratulationOpeningEdit"));
    showWinnerNameCheck_ = checkBox(this, QStringLiteral("showWinnerNameCheck"), QStringLiteral("+中奖人姓名+"), hint);
    congratulationMiddleEdit_ = lineEdit(this, QStringLiteral("congratulationMiddleEdit"));
    showWinnerClassCheck_ = checkBox(this, QStringLiteral("showWinnerClassCheck"), QStringLiteral("+奖级"), hint);
    // Both edits are capped at 110 pixels so that the whole sentence fits on one row.
    for (QLineEdit* edit : {congratulationOpeningEdit_, congratulationMiddleEdit_}) {
        edit->setMaximumWidth(110);
    }
    auto* sentence = new QHBoxLayout;
    sentence->setSpacing(4);
    sentence->addWidget(showWinnerCheck_);
    sentence->addWidget(congratulationOpeningEdit_);
    sentence->addWidget(showWinnerNameCheck_);
    sentence->addWidget(congratulationMiddleEdit_);
    sentence->addWidget(showWinnerClassCheck_);
    sentence->addStretch(1);
    // The static_cast relies on the constructor having already set a QVBoxLayout on this widget.
    static_cast<QVBoxLayout*>(layout())->addLayout(sentence);
}

void PhotoPage::loadFolder(const store::EventSettings& settings) {
    photoFolderEdit_->setText(store::settingFile(settings, setting::photoPath));
}

void PhotoPage::loadOptions(const store::EventSettings& settings) {
    photosFilledCheck_->setChecked(settings.isOn(setting::photoFullScreen));
    showWinnerCheck_->setChecked(settings.isOn(setting::showWinner));
    showWinnerNameCheck_->setChecked(settings.isOn(setting::showWinnerName));
    showWinnerClassCheck_->setChecked(settings.isOn(setting::showWinnerClass));
    congratulationOpeningEdit_->setText(settings.value(setting::congratulationOpening));
    congratulationMiddleEdit_->setText(settings.value(setting::congratulationMiddle));
    // An absent or non-numeric setting gives 1, the spin box minimum. QSpinBox::setValue clamps
    // any larger stored number to the range.
    photoNumberSpin_->setValue(settings.number(setting::photoNumber).value_or(1));
}

QString PhotoPage::photoFolder() const {
    return photoFolderEdit_->text();
}

bool PhotoPage::autoCompress() const {
    return autoCompressCheck_->isChecked();
}

bool PhotoPage::photosFilled() const {
    return photosFilledCheck_->isChecked();
}

int PhotoPage::photoNumber() const {
    return photoNumberSpin_->value();
}

bool PhotoPage::showWinner() const {
    return showWinnerCheck_->isChecked();
}

bool PhotoPage::showWinnerName() const {
    return showWinnerNameCheck_->isChecked();
}

bool PhotoPage::showWinnerClass() const {
    return showWinnerClassCheck_->isChecked();
}

QString PhotoPage::congratulationOpening() const {
    return congratulationOpeningEdit_->text();
}

QString PhotoPage::congratulationMiddle() const {
    return congratulationMiddleEdit_->text();
}

void PhotoPage::choosePhotoFolder() {
    const QString folder =
        platform::FileDialogs::getExistingDirectory(QStringLiteral("选择照片文件夹"), store::desktopFolder());
    // A cancelled dialog returns an empty string, so the old text stays. It is still validated
    // below, so a bad text is reported even after a cancel.
    if (!folder.isEmpty()) {
        photoFolderEdit_->setText(QDir::toNativeSeparators(folder));
    }
    validatePhotoFolder();
}

QString PhotoPage::folderOnDisk() const {
    const QString text = photoFolderEdit_->text();
    // A text starting with "." names a folder beside the program: ".\photos" or "./photos".
    QString folder = text.startsWith(QLatin1Char('.')) ? appPath_ + text.mid(2) : text;
    // Backslashes become forward slashes, so the trailing "/" check in importPhotos works for text
    // typed either way.
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder;
}

void PhotoPage::validatePhotoFolder() {
    const QString folder = folderOnDisk();
    // An empty box is reported the same way as a missing folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        platform::Messages::showSkinned(platform::MessageKind::Warning, QStringLiteral("文件夹不存在!"));
        photoFolderEdit_->setFocus();
    }
}

void PhotoPage::importPhotos() {
    // A second click while an import is running does nothing; the progress dialog is already
    // showing.
    if (import_->isRunning()) {
        return;
    }
    QString folder = folderOnDisk();
    // The folder is given to findJpegFiles with one trailing slash.
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    if (!QFileInfo(folder).isDir()) {
        platform::Messages::showSkinned(platform::MessageKind::Warning, QStringLiteral("照片文件夹不存在!"));
        photoFolderEdit_->setFocus();
        return;
    }
    const QStringList files = pool::PhotoImport::findJpegFiles(folder);
    // With no JPEG files the import stops here. Past this point files.first() is always valid.
    if (files.isEmpty()) {
        platform::Messages::showSkinned(platform::MessageKind::Warning, QStringLiteral("没有发现jpg格式的照片文件!"));
        photoFolderEdit_->setFocus();
        return;
    }
    // The list is read again as rows arrive; a name still being typed is saved first.
    if (!photoList_->savePendingRow()) {
        return;
    }
    // The busy cursor stays in busy_ until importFinished resets it.
    busy_ = std::make_unique<platform::BusyCursor>();
    progress_ = new ImportProgressDialog(window());
    // The dialog's cancel request goes straight to the import. The import still ends through
    // finished, with cancelled set.
    connect(progress_, &ImportProgressDialog::cancelRequested, import_, &pool::PhotoImport::cancel);
    progress_->setProgress(0, static_cast<int>(files.size()), files.first());
    progress_->show();
    widgets::centreOverParent(progress_);
    // The compress choice is read once, when the import starts; changing the box during the import
    // has no effect on it.
    import_->setCompress(autoCompress());
    import_->start(files);
}

void PhotoPage::importRoster() {
    // A roster import is refused on the same terms as a photo import: an import is running, or a
    // pending name cannot be saved.
    if (import_->isRunning() || !photoList_->savePendingRow()) {
        return;
    }
    auto* dialog = new RosterDialog(connection_, appPath_, false, folderOnDisk(), window());
    // The dialog deletes itself when closed, and open() returns at once without blocking. The page
    // keeps no pointer to it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &RosterDialog::imported, photoList_, &PhotoList::importEnded);
    dialog->open();
}

void PhotoPage::importProgressed(int done, int total, const QString& file) {
    // The dialog is updated only while one exists, but the list is told about new rows either way.
    if (progress_) {
        progress_->setProgress(done, total, file);
    }
    photoList_->importProgressed();
}

void PhotoPage::importFinished(bool cancelled) {
    // The progress dialog and busy cursor are removed before any message box below, so no report
    // shows under a busy cursor.
    dismissProgress(progress_);
    busy_.reset();
    photoList_->importEnded();
    const QStringList& log = import_->errorLog();
    const QString logFile = appPath_ + QStringLiteral("error.txt");
    // When the import counted problems, it warns, writes the log to error.txt beside the program
    // and opens that file if the write succeeded. It then returns without the count message.
    if (import_->problems() > 0) {
        // The count label keeps the count of the rows that went in.
        platform::Messages::showSkinned(platform::MessageKind::Warning,
                                        QStringLiteral("导入照片文件时发生错误!") + import_->summaryNote());
        if (writeImportLog(logFile, log)) {
            platform::Shell::open(logFile);
        }
        return;
    }
    // Photos already in the pool are no error: the list is written for reference but not opened.
    if (!log.isEmpty()) {
        writeImportLog(logFile, log);
    }
    // The count is read again after importEnded, so it includes every row the import saved,
    // including when the import was cancelled.
    const QString count = QString::number(photoList_->photoCount());
    platform::Messages::showSkinned(
        platform::MessageKind::Information,
        (cancelled ? QStringLiteral("导入已取消!当前共有") : QStringLiteral("导入完毕!当前共有")) + count +
            QStringLiteral("张照片") + import_->summaryNote());
    // This runs after the message box is dismissed, so the count label also shows the final
    // number.
    photoList_->showPhotoCount();
}

}  // namespace options
