/*
 * Lets the operator map the columns of a roster file to roster fields and import the resulting
 * people with progress. loadFile reads the file through RosterSource into table_, and sheetChosen
 * swaps in another sheet's table. showTable rebuilds the preview with a field combo per column,
 * plus a line checkbox in text mode, in its top rows. Any change to those choices, the header row
 * or the photo folder only schedules check. check then recomputes mapping, people and status.
 * startImport hands the people to RosterImport, whose progressed and finished signals drive the
 * progress box and the final message.
 */
#include "options/roster_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "options/import_progress_dialog.h"
#include "options/long_work.h"
#include "options/option_controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "pool/roster_import.h"
#include "pool/text_pool.h"
#include "store/desktop_folder.h"
#include "widgets/window_placement.h"

namespace options {

using platform::Messages;
using pool::RosterField;

namespace {

// The choices offered in each column's combo, in this order; fieldCombo drops PhotoFile in text
// mode.
constexpr RosterField kFields[] = {RosterField::Ignore,     RosterField::Name,      RosterField::EmployeeNo,
                                   RosterField::Department, RosterField::PhotoFile, RosterField::Extra};

// Spreadsheet column letters from a zero-based column, counted in base 26 with no zero digit. 0
// gives A and 25 gives Z. 26 gives AA: n 27 yields A as the last letter, then n becomes 1 and
// yields A again. 27 gives AB.
QString columnLetters(int column) {
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    }
    return letters;
}

QComboBox* fieldCombo(QWidget* parent, int column, RosterField chosen, bool textMode) {
    auto* combo = new QComboBox(parent);
    // Each item carries its field as an int, which mapping reads back through currentData.
    combo->setObjectName(QStringLiteral("fieldCombo%1").arg(column));
    for (const RosterField field : kFields) {
        if (field != RosterField::PhotoFile || !textMode) {
            combo->addItem(pool::rosterFieldText(field), static_cast<int>(field));
        }
    }
    // findData gives -1 when the guessed field is not offered, such as PhotoFile in text mode. The
    // combo then falls back to its first item, Ignore.
    combo->setCurrentIndex(std::max(0, combo->findData(static_cast<int>(chosen))));
    return combo;
}

}  // namespace

RosterDialog::RosterDialog(store::Connection& connection, const QString& appPath, bool textMode,
                           const QString& photoFolder, QWidget* parent)
    : QDialog(parent), connection_(connection), appPath_(appPath), textMode_(textMode) {
    setObjectName(QStringLiteral("rosterDialog"));
    setWindowTitle(textMode ? QStringLiteral("导入名册（文本抽奖）") : QStringLiteral("导入名册（照片抽奖）"));
    setStyleSheet(platform::skinStyleSheet());
    resize(900, 600);
    // The layout must exist before buildFileRows, which finds it through this->layout().
    auto* layout = new QVBoxLayout(this);
    // A zero-interval single-shot timer folds all changes made in one pass of the event loop into
    // a single call of check.
    checkTimer_ = new QTimer(this);
    checkTimer_->setSingleShot(true);
    checkTimer_->setInterval(0);
    connect(checkTimer_, &QTimer::timeout, this, &RosterDialog::check);
    buildFileRows();
    // The photo folder edit exists only in photo mode. Setting its text here already schedules a
    // check through textChanged.
    if (!textMode_) {
        photoFolderEdit_->setText(photoFolder);
    }
    preview_ = new QTableWidget(this);
    preview_->setObjectName(QStringLiteral("rosterPreview"));
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setSelectionMode(QAbstractItemView::NoSelection);
    preview_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    preview_->horizontalHeader()->setMinimumSectionSize(110);
    preview_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(preview_, 1);
    lineLabel_ = new QLabel(this);
    lineLabel_->setObjectName(QStringLiteral("rosterLineLabel"));
    lineLabel_->setTextFormat(Qt::PlainText);
    lineLabel_->setVisible(textMode_);
    layout->addWidget(lineLabel_);
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("rosterStatusLabel"));
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setWordWrap(true);
    layout->addWidget(statusLabel_);
    buildButtons();
    import_ = new pool::RosterImport(connection_, appPath_, this);
    connect(import_, &pool::RosterImport::progressed, this, &RosterDialog::importProgressed);
    connect(import_, &pool::RosterImport::finished, this, &RosterDialog::importFinished);
    // With no table yet, this first check shows the prompt to choose a file and leaves import
    // disabled.
    check();
}

RosterDialog::~RosterDialog() = default;

void RosterDialog::buildFileRows() {
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    fileEdit_ = lineEdit(this, QStringLiteral("rosterFileEdit"));
    // Read-only: the path is set only by loadFile.
    fileEdit_->setReadOnly(true);
    fileEdit_->setPlaceholderText(QStringLiteral("Excel 工作簿（.xlsx）或 CSV 文本文件（.csv）"));
    QPushButton* chooseFile =
        dotsButton(this, QStringLiteral("chooseRosterFileButton"), QStringLiteral("选择名册文件"));
    layout->addWidget(pathRow(this, QStringLiteral("名册文件"), fileEdit_, chooseFile));
    connect(chooseFile, &QPushButton::clicked, this, &RosterDialog::chooseFile);

    auto* sheetRow = new QHBoxLayout;
    sheetRow->addWidget(new QLabel(QStringLiteral("工作表"), this));
    sheetCombo_ = new QComboBox(this);
    sheetCombo_->setObjectName(QStringLiteral("sheetCombo"));
    sheetCombo_->setMinimumWidth(160);
    sheetRow->addWidget(sheetCombo_);
    sheetRow->addSpacing(16);
    sheetRow->addWidget(new QLabel(QStringLiteral("表头在第"), this));
    headerSpin_ = new QSpinBox(this);
    headerSpin_->setObjectName(QStringLiteral("headerRowSpin"));
    // The header row range stays 1 to 1 until a loaded table widens it to its row count.
    headerSpin_->setRange(1, 1);
    sheetRow->addWidget(headerSpin_);
    sheetRow->addWidget(new QLabel(QStringLiteral("行"), this));
    sheetRow->addSpacing(16);
    readAsLabel_ = new QLabel(this);
    readAsLabel_->setObjectName(QStringLiteral("readAsLabel"));
    sheetRow->addWidget(readAsLabel_, 1);
    layout->addLayout(sheetRow);
    // activated fires only on the operator's choice, so refilling the combo in loadFile does not
    // load a sheet a second time.
    connect(sheetCombo_, &QComboBox::activated, this, &RosterDialog::sheetChosen);
    // Changing the header row rebuilds the preview. loadFile and sheetChosen block this signal
    // while they reset the spin box, then call showTable once themselves.
    connect(headerSpin_, &QSpinBox::valueChanged, this, &RosterDialog::showTable);

    if (!textMode_) {
        photoFolderEdit_ = lineEdit(this, QStringLiteral("rosterPhotoFolderEdit"));
        photoFolderEdit_->setToolTip(
            QStringLiteral("每人的照片按“照片文件”列的文件名查找，没有时按工号、再按姓名查找（如 001.jpg、张三.jpg）"));
        QPushButton* chooseFolder =
            dotsButton(this, QStringLiteral("chooseRosterPhotoFolderButton"), QStringLiteral("选择照片所在的文件夹"));
        layout->addWidget(pathRow(this, QStringLiteral("照片文件夹"), photoFolderEdit_, chooseFolder));
        connect(chooseFolder, &QPushButton::clicked, this, &RosterDialog::choosePhotoFolder);
        // Typing a folder rechecks, since rosterMappingProblem and rosterPeople both take the
        // folder.
        connect(photoFolderEdit_, &QLineEdit::textChanged, this, &RosterDialog::scheduleCheck);
    }
    auto* hint =
        new QLabel(QStringLiteral("请在每一列上方选择它的用途。工号用来识别同一个人：再次导入同一名册时更新姓名、部门"
                                  "和照片，不会重复添加。"),
                   this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
}

void RosterDialog::buildButtons() {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    importButton_ = pushButton(this, QStringLiteral("importRosterButton"), QStringLiteral("导入"));
    QPushButton* close = pushButton(this, QStringLiteral("closeRosterButton"), QStringLiteral("关闭"));
    row->addWidget(importButton_);
    row->addWidget(close);
    layout()->addItem(row);
    connect(importButton_, &QPushButton::clicked, this, &RosterDialog::startImport);
    // Closing goes through the overridden reject, which does nothing while an import runs.
    connect(close, &QPushButton::clicked, this, &RosterDialog::reject);
}

void RosterDialog::chooseFile() {
    const QString path = platform::FileDialogs::getOpenFileName(
        QStringLiteral("选择名册文件"),
        fileEdit_->text().isEmpty() ? store::desktopFolder() : QFileInfo(fileEdit_->text()).path(),
        QStringLiteral("名册 (*.xlsx *.csv *.txt);;所有文件 (*)"));
    if (!path.isEmpty()) {
        loadFile(path);
    }
}

void RosterDialog::choosePhotoFolder() {
    const QString folder =
        platform::FileDialogs::getExistingDirectory(QStringLiteral("选择照片所在的文件夹"), photoFolderEdit_->text());
    if (!folder.isEmpty()) {
        // A chosen folder is stored with a trailing '/'; a typed one is kept as typed.
        photoFolderEdit_->setText(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    }
}

bool RosterDialog::loadFile(const QString& path) {
    bool read = false;
    runLongWork(this, QStringLiteral("正在读取名册…"),
                [&](const ProgressFunction& progress) { read = source_.open(path, progress); });
    // On failure table_ is emptied, so the preview and check no longer show the previous file.
    table_ = read ? source_.table(0) : pool::RosterTable();
    // A file that reads but yields no rows also gets the warning, with source_'s error text.
    if (!read || table_.rows.isEmpty()) {
        Messages::showSkinned(platform::MessageKind::Warning,
                              QStringLiteral("无法导入名册 %1：\n").arg(QFileInfo(path).fileName()) + source_.error());
    }
    // Path, sheet names and read-as text are shown even after a failure, so the next choice starts
    // in that file's folder.
    fileEdit_->setText(path);
    sheetCombo_->clear();
    sheetCombo_->addItems(source_.sheetNames());
    // Only a workbook has sheets to choose; for other files the combo is disabled.
    sheetCombo_->setEnabled(source_.isWorkbook());
    readAsLabel_->setText(source_.readAs());
    // Blocked so that setRange and setValue do not each rebuild the preview; showTable runs once
    // below.
    const QSignalBlocker blocker(headerSpin_);
    headerSpin_->setRange(1, std::max<int>(1, static_cast<int>(table_.rows.size())));
    // A negative guess means row 1; a zero-based guess of 2 sets the spin box to 3.
    headerSpin_->setValue(std::max(0, table_.guessHeaderRow()) + 1);
    showTable();
    // True only when the file was read and gave at least one row.
    return read && !table_.rows.isEmpty();
}

void RosterDialog::sheetChosen() {
    // The combo holds source_'s sheetNames in order, so its index selects the matching sheet.
    table_ = source_.table(sheetCombo_->currentIndex());
    if (table_.rows.isEmpty()) {
        Messages::showSkinned(platform::MessageKind::Warning, source_.error());
    }
    const QSignalBlocker blocker(headerSpin_);
    headerSpin_->setRange(1, std::max<int>(1, static_cast<int>(table_.rows.size())));
    headerSpin_->setValue(std::max(0, table_.guessHeaderRow()) + 1);
    showTable();
}

// The choices row (and in text mode the line row) above the first rows after the header.
void RosterDialog::showTable() {
    // The spin box counts from 1, the table from 0.
    const int headerRow = headerSpin_->value() - 1;
    const QStringList header = table_.header(headerRow);
    const QList<RosterField> fields = table_.guessFields(headerRow);
    // Rows at the top of the preview taken by widgets: the field combos, and in text mode the line
    // checkboxes too.
    const int controls = textMode_ ? 2 : 1;
    preview_->clear();
    preview_->setColumnCount(table_.columnCount());
    fillPreview();  // the rows first: a widget goes only into a cell that exists
    QStringList labels;
    for (int column = 0; column < table_.columnCount(); ++column) {
        labels.append(columnLetters(column) + QStringLiteral("  ") + header.value(column));
        QComboBox* combo = fieldCombo(preview_, column, fields.value(column), textMode_);
        // Connected after the combo's first choice is set, so building the row schedules nothing
        // itself. The scheduleCheck at the end covers the rebuild.
        connect(combo, &QComboBox::currentIndexChanged, this, &RosterDialog::scheduleCheck);
        preview_->setCellWidget(0, column, combo);
        if (textMode_) {
            auto* inLine = new QCheckBox(QStringLiteral("入名单行"), preview_);
            inLine->setObjectName(QStringLiteral("lineCheck%1").arg(column));
            // A column starts in the line when it was guessed as the name or the employee number.
            inLine->setChecked(fields.value(column) == RosterField::Name ||
                               fields.value(column) == RosterField::EmployeeNo);
            connect(inLine, &QCheckBox::toggled, this, &RosterDialog::scheduleCheck);
            preview_->setCellWidget(1, column, inLine);
        }
    }
    preview_->setHorizontalHeaderLabels(labels);
    QStringList rowLabels{QStringLiteral("用作")};
    if (textMode_) {
        rowLabels.append(QStringLiteral("名单行"));
    }
    // Row labels follow the same cap as fillPreview: the control labels, then at most kPreviewRows
    // source row numbers starting after the header row.
    for (int row = headerRow + 1; row < table_.rows.size() && rowLabels.size() < kPreviewRows + controls; ++row) {
        // numbers gives each row's number in the source, shown in place of the preview's own
        // count.
        rowLabels.append(QString::number(table_.numbers.at(row)));
    }
    preview_->setVerticalHeaderLabels(rowLabels);
    preview_->resizeColumnsToContents();
    scheduleCheck();
}

void RosterDialog::fillPreview() {
    const int headerRow = headerSpin_->value() - 1;
    const int controls = textMode_ ? 2 : 1;
    // Data rows after the header, capped at kPreviewRows. With 120 rows and the header at index 2,
    // this is min(117, 50) = 50. With the header on the last row it is 0.
    const int shown = std::clamp(static_cast<int>(table_.rows.size()) - headerRow - 1, 0, kPreviewRows);
    preview_->setRowCount(controls + shown);
    for (int i = 0; i < shown; ++i) {
        for (int column = 0; column < table_.columnCount(); ++column) {
            auto* item = new QTableWidgetItem(table_.cell(headerRow + 1 + i, column));
            // Data sits below the control rows, at row controls + i.
            preview_->setItem(controls + i, column, item);
        }
    }
}

pool::RosterMapping RosterDialog::mapping() const {
    pool::RosterMapping mapping;
    mapping.headerRow = headerSpin_->value() - 1;
    for (int column = 0; column < preview_->columnCount(); ++column) {
        // A column without a combo counts as Ignore, so an empty preview yields an empty mapping.
        const auto* combo = qobject_cast<QComboBox*>(preview_->cellWidget(0, column));
        mapping.fields.append(combo ? static_cast<RosterField>(combo->currentData().toInt()) : RosterField::Ignore);
        const auto* inLine = textMode_ ? qobject_cast<QCheckBox*>(preview_->cellWidget(1, column)) : nullptr;
        if (inLine && inLine->isChecked()) {
            // Line columns are collected in column order.
            mapping.lineColumns.append(column);
        }
    }
    return mapping;
}

pool::RosterPeople RosterDialog::people() const {
    // In text mode there is no folder edit, and an empty folder is passed.
    return pool::rosterPeople(table_, mapping(), textMode_, photoFolderEdit_ ? photoFolderEdit_->text() : QString());
}

void RosterDialog::scheduleCheck() {
    // Restarting a pending timer only delays it, so many calls before the event loop runs lead to
    // one check.
    checkTimer_->start();
}

// What the import would do with the choices as they stand.
void RosterDialog::check() {
    const pool::RosterMapping chosen = mapping();
    const QString problem =
        rosterMappingProblem(chosen, textMode_, photoFolderEdit_ ? photoFolderEdit_->text() : QString());
    // An empty table is reported ahead of any mapping problem, and both leave import disabled.
    if (table_.rows.isEmpty() || !problem.isEmpty()) {
        statusLabel_->setText(table_.rows.isEmpty() ? QStringLiteral("请选择名册文件。") : problem);
        lineLabel_->clear();
        importButton_->setEnabled(false);
        return;
    }
    const pool::RosterPeople found = people();
    // With 120 people and 3 rows left out, the status reads 将导入 120 人，3 行不能导入（原因将列在 error.txt 中）。
    QString status = QStringLiteral("将导入 %1 人").arg(found.people.size());
    if (found.leftOut > 0) {
        status += QStringLiteral("，%1 行不能导入（原因将列在 error.txt 中）").arg(found.leftOut);
    }
    if (found.cut > 0) {
        status += QStringLiteral("，%1 行名单行将被截短").arg(found.cut);
    }
    // Without an employee-number column, the status tells how already-imported people will be
    // recognised, which differs by mode.
    if (chosen.columnOf(RosterField::EmployeeNo) < 0) {
        status += textMode_ ? QStringLiteral("。未指定工号列：按名单行识别已导入的人")
                            : QStringLiteral("。未指定工号列：按照片内容识别已导入的人");
    }
    statusLabel_->setText(status + QStringLiteral("。"));
    lineLabel_->setText(
        QStringLiteral("名单行示例：%1    （名单行最多%2个字符，超出部分截去）")
            .arg(found.people.isEmpty() ? QString() : found.people.first().line, QString::number(pool::kTextWidth)));
    // Import is offered only when at least one person would be imported.
    importButton_->setEnabled(!found.people.isEmpty());
}

bool RosterDialog::startImport() {
    const pool::RosterMapping chosen = mapping();
    // Repeats the checks of check, since a change may still be waiting on the timer when this is
    // called.
    if (const QString problem =
            rosterMappingProblem(chosen, textMode_, photoFolderEdit_ ? photoFolderEdit_->text() : QString());
        !problem.isEmpty()) {
        Messages::showSkinned(platform::MessageKind::Warning, problem);
        return false;
    }
    const pool::RosterPeople found = people();
    if (found.people.isEmpty()) {
        Messages::showSkinned(platform::MessageKind::Warning, QStringLiteral("名册中没有可以导入的人"));
        return false;
    }
    // When the import cannot start, its summary is shown as an error and no progress box or busy
    // cursor is set up.
    if (!import_->start(found, textMode_)) {
        Messages::showSkinned(platform::MessageKind::Error, import_->summary(false));
        return false;
    }
    // The busy cursor and progress box stay until importFinished releases them.
    busy_ = std::make_unique<platform::BusyCursor>();
    progress_ = new ImportProgressDialog(this);
    progress_->setWindowTitle(QStringLiteral("正在导入名册"));
    progress_->setCountFormat(QStringLiteral("正在导入名册：%1 / %2"));
    // 取消 in the progress box asks the running import to cancel.
    connect(progress_, &ImportProgressDialog::cancelRequested, import_, &pool::RosterImport::cancel);
    progress_->setProgress(0, static_cast<int>(found.people.size()), {});
    progress_->show();
    widgets::centreOverParent(progress_);
    return true;
}

bool RosterDialog::isImporting() const {
    return import_->isRunning();
}

void RosterDialog::importProgressed(int done, int total, const QString& stage) {
    // Guarded because progress_ is null until an import has started.
    if (progress_) {
        progress_->setProgress(done, total, stage);
    }
}

void RosterDialog::importFinished(bool cancelled) {
    dismissProgress(progress_);
    busy_.reset();
    // An import counts as done only when it was not cancelled and reported no failure.
    const bool done = !cancelled && import_->failure().isEmpty();
    if (done && !import_->lines().isEmpty()) {
        // Per-row messages go to error.txt in the program folder, and only after a completed
        // import.
        writeImportLog(appPath_ + QStringLiteral("error.txt"), import_->lines());
    }
    // The message is informational only when the import completed with no skipped rows, otherwise
    // a warning.
    const bool clean = done && import_->skipped() == 0;
    Messages::showSkinned(clean ? platform::MessageKind::Information : platform::MessageKind::Warning,
                          import_->summary(cancelled));
    // After a cancel or failure the dialog stays open with the same choices. After a completed
    // import it emits imported and closes with accept.
    if (done) {
        Q_EMIT imported();
        accept();
    }
}

void RosterDialog::reject() {
    // While an import runs, Escape and the close button leave the dialog open; the progress box's
    // 取消 must stop the import first.
    if (!isImporting()) {
        QDialog::reject();
    }
}

}  // namespace options
