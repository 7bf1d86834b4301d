/*
 * Shows the event's photo table as a grid of names beside a preview of the current row's picture,
 * with a navigator, a clear button and a label counting the photos. The table model drives the
 * rest: a row change or a posted edit shows that row's picture. A deletion first records the row's
 * file, and once the row is gone it removes the import's reduced copy if no other row names it.
 * During an import, the caller's progress and end calls refresh the count and bring the newest row
 * into view at a limited rate. Clearing deletes and journals every row in one savepoint, and only
 * then removes the copies.
 */
#include "options/photo_list.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "options/db_grid.h"
#include "options/db_navigator.h"
#include "options/option_controls.h"
#include "options/photo_preview.h"
#include "options/table_model.h"
#include "platform/messages.h"
#include "pool/photo_import.h"
#include "store/db_error.h"
#include "store/event_paths.h"
#include "store/journal.h"
#include "store/query_runner.h"
#include "store/savepoint.h"
#include "store/statements.h"

namespace options {

namespace st = store::statements;

namespace {
// While an import runs, the newest row and its picture are brought into view at most this often.
constexpr qint64 kNewestRowMilliseconds = 200;
}  // namespace

QString photoHintText() {
    return QStringLiteral("提示：抽奖照片必须为JPG格式，扩展名必须为jpg");
}

// Example: a count of 12 gives the hint followed by "  当前照片数量：12张".
QString photoCountText(qint64 count) {
    return photoHintText() + QStringLiteral("  当前照片数量：") + QString::number(count) + QStringLiteral("张");
}

PhotoList::PhotoList(store::Connection& connection, const QString& appPath, QWidget* parent)
    : QWidget(parent),
      connection_(connection),
      copyFolder_(pool::PhotoImport::copyFolder(appPath)),
      query_(&connection) {
    setObjectName(QStringLiteral("photoList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    photoModel_ =
        new TableModel(connection, st::GridTable::Photos, {{QStringLiteral("xm"), QStringLiteral("姓名"), 50}}, this);
    photoModel_->setObjectName(QStringLiteral("photoModel"));
    photoNavigator_ = new DbNavigator(this);
    photoNavigator_->setObjectName(QStringLiteral("photoNavigator"));
    // Insert and Refresh are hidden, so rows cannot be added or reloaded from the navigator.
    photoNavigator_->setVisibleButtons(DbNavigator::kAllButtons & ~DbNavigator::Buttons(DbNavigator::Insert) &
                                       ~DbNavigator::Buttons(DbNavigator::Refresh));
    photoNavigator_->setModel(photoModel_);
    clearButton_ = pushButton(this, QStringLiteral("clearPhotosButton"), QStringLiteral("清空"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(photoNavigator_, 1);
    bar->addWidget(clearButton_);
    layout->addLayout(bar);

    photoGrid_ = new DbGrid(this);
    photoGrid_->setObjectName(QStringLiteral("photoGrid"));
    photoGrid_->setToolTip(QStringLiteral("提示：您可以在这里修改姓名,修改后按对号保存。"));
    photoGrid_->setTableModel(photoModel_);
    // The grid keeps 290 pixels, and the preview, with stretch 1, takes the rest of the width.
    photoGrid_->setFixedWidth(290);
    preview_ = new PhotoPreview(this);
    preview_->setObjectName(QStringLiteral("photoPreview"));
    auto* body = new QHBoxLayout;
    body->addWidget(photoGrid_);
    body->addWidget(preview_, 1);
    layout->addLayout(body, 1);

    countLabel_ = new QLabel(photoHintText(), this);
    countLabel_->setObjectName(QStringLiteral("photoCountLabel"));
    countLabel_->setWordWrap(true);
    layout->addWidget(countLabel_);

    connect(photoModel_, &TableModel::currentRowChanged, this, &PhotoList::showCurrentPhoto);
    connect(photoModel_, &TableModel::posted, this, &PhotoList::showCurrentPhoto);
    // A deletion is handled in two steps: the file is remembered before the row goes, and the copy
    // is removed after.
    connect(photoModel_, &TableModel::aboutToDelete, this, &PhotoList::rememberDeletedFile);
    connect(photoModel_, &TableModel::deleted, this, &PhotoList::removeDeletedCopy);
    connect(clearButton_, &QPushButton::clicked, this, &PhotoList::clearPhotoList);
}

bool PhotoList::open() {
    return photoModel_->open();
}

bool PhotoList::savePendingRow() {
    // The open cell editor's text is pushed into the model first, so it is part of the save.
    photoGrid_->commitEditor();
    return photoModel_->savePendingChange();
}

// Rows keep paths relative to the event folder.
QString PhotoList::onDisk(const QString& stored) const {
    return store::filePath(store::eventFolderOf(connection_), stored);
}

bool PhotoList::isReducedCopy(const QString& path) const {
    // Only what the import made: a file right in TempPhoto named like its copies ("name_1a2b3c4d.jpg").
    static const QRegularExpression copyName(QStringLiteral("_[0-9a-f]{8}\\.jpg$"));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Example: ".../TempPhoto/Ann_00ff12ab.jpg" matches. "Ann.jpg", "Ann_00FF12AB.jpg", a file in
    // a subfolder, or a path with no '/' do not.
    return slash >= 0 && path.left(slash + 1) == copyFolder_ && copyName.match(path.mid(slash + 1)).hasMatch();
}

void PhotoList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Counted only once the list is open.
    if (photoModel_->isOpen()) {
        showPhotoCount();
    }
}

qint64 PhotoList::photoCount() {
    try {
        query_.setStatement(st::countPhotos());
        query_.open();
        // The count is read from the first column of the current result row.
        const qint64 count = query_.value(0).toLongLong();
        query_.close();
        return count;
    } catch (const store::DbError&) {
        // The query is closed on failure as well, so the next statement can use it; -1 marks a
        // count that could not be taken.
        query_.close();
        return -1;
    }
}

void PhotoList::showPhotoCount() {
    // Uncountable: the label keeps what it showed; the list itself reports the database's trouble.
    if (const qint64 count = photoCount(); count >= 0) {
        countLabel_->setText(photoCountText(count));
    }
}

void PhotoList::showCurrentPhoto() {
    // An empty or closed list, or no current row, leaves the preview as it was.
    if (!photoModel_->isOpen() || photoModel_->isEmpty() || photoModel_->currentRow() < 0) {
        return;
    }
    const QString file = onDisk(photoModel_->currentValue(QStringLiteral("filename")).toString());
    if (!file.isEmpty()) {
        preview_->showFile(file);
    }
}

void PhotoList::importProgressed() {
    showPhotoCount();
    // The first progress call of an import shows the newest row at once; after that it is shown at
    // most every 200 ms, while the count is refreshed on every call.
    if (!sinceNewestShown_.isValid() || sinceNewestShown_.elapsed() >= kNewestRowMilliseconds) {
        showNewestRow();
    }
}

void PhotoList::importEnded() {
    showNewestRow();
    showPhotoCount();
    // Invalidated so that the next import's first progress call shows the newest row at once.
    sinceNewestShown_.invalidate();
}

void PhotoList::showNewestRow() {
    // Restarted before refreshing, so the interval counts from this attempt even when the refresh
    // fails.
    sinceNewestShown_.restart();
    if (photoModel_->isOpen() ? photoModel_->refresh() : photoModel_->open()) {
        // The list moves to the last row only when the refresh or open succeeded.
        photoModel_->last();
    }
}

void PhotoList::rememberDeletedFile(int row) {
    // Read now, because once the row is deleted its filename can no longer be looked up.
    deletedFile_ = onDisk(photoModel_->fieldValue(row, QStringLiteral("filename")).toString());
}

void PhotoList::removeDeletedCopy() {
    // Taken and cleared in one step, so a later deletion cannot reuse a stale file.
    const QString file = std::exchange(deletedFile_, QString());
    if (isReducedCopy(file)) {
        removeCopyNobodyNames(file);
    }
    showPhotoCount();
    if (photoModel_->isEmpty()) {
        preview_->clear();
    }
}

// Two rows may show one copy (a folder imported twice); the copy goes with the last of them.
void PhotoList::removeCopyNobodyNames(const QString& path) {
    try {
        bool named = false;
        // Rows keep the relative form; an event not yet opened by this version may still hold the full path.
        for (const QString& form : {store::storedPath(store::eventFolderOf(connection_), path), path}) {
            query_.setStatement(st::photoIdByFile(form));
            query_.open();
            named = named || query_.recordCount() > 0;
            query_.close();
        }
        if (!named) {
            QFile::remove(path);  // already gone or in use: the row is deleted all the same
        }
    } catch (const store::DbError&) {
        // On a database error nothing is removed and the copy stays on disk.
        query_.close();
    }
}

void PhotoList::clearPhotoList() {
    if (platform::Messages::show(platform::BoxStyle::Skinned, platform::MessageKind::Warning,
                                 QStringLiteral("您确定要清空抽奖照片吗？"),
                                 platform::Buttons::YesNo) != platform::Answer::Yes) {
        return;
    }
    if (const store::SqlResult read = store::openSql(st::photoFiles(), query_); !read) {
        platform::Messages::showAll(read.notices());
        return;
    }
    QStringList copies;
    for (const QVariantList& row : query_.rows()) {
        // Only reduced copies are collected, each once, so the user's original picture files are
        // never removed.
        if (const QString file = onDisk(row.value(0).toString()); isReducedCopy(file) && !copies.contains(file)) {
            copies.append(file);
        }
    }
    query_.close();
    // The copies go only once their rows are gone, so that a failed emptying leaves every row its picture.
    // Emptied and journaled together, or neither: the journal check must know where the winners went.
    bool emptied = false;
    try {
        store::Savepoint savepoint(connection_);
        const store::SqlResult deleted = store::execSql(st::deleteAllPhotos(), query_);
        platform::Messages::showAll(deleted.notices());
        if (deleted) {
            // The journal gets the number of rows the delete reported as removed.
            store::Journal(connection_).appendPhotoListEmptied(query_.rowsAffected());
            savepoint.commit();
            emptied = true;
        }
    } catch (const store::DbError& error) {
        platform::Messages::showPlain(error.message());
    }
    // Reopened whatever happened, so the grid matches the table.
    photoModel_->reopen();
    preview_->clear();
    // When emptying failed, the count and the preview are rebuilt from the rows that remain.
    if (!emptied) {
        showPhotoCount();
        showCurrentPhoto();
        return;
    }
    for (const QString& copy : std::as_const(copies)) {
        QFile::remove(copy);
    }
    // After emptying, the label shows the plain hint, with no count.
    countLabel_->setText(photoHintText());
}

}  // namespace options
