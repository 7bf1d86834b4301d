/*
 * Shows journal entries in a read-only table with level and kind filters, a status line for the
 * hash chain check, a print preview and a CSV export. The constructor reads the entries and the
 * check result once. The level filter is built from those entries, so load() must run before
 * buildFilters(). fillGrid() rebuilds the model from shownEntries() whenever a filter changes.
 * Printing draws the table as shown through GridPrinter, and the export writes the same filtered
 * entries with full hashes.
 */
#include "reports/journal_window.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/safe_file.h"
#include "reports/grid_printer.h"
#include "store/db_error.h"
#include "store/desktop_folder.h"
#include "store/program_values.h"
#include "widgets/skins.h"
#include "widgets/window_placement.h"

namespace reports {

namespace {

using store::Journal;
using store::JournalEntry;

const QString kCaption = QStringLiteral("抽奖记录");
const QString kAllLevels = QStringLiteral("全部奖级");
const QString kAllKinds = QStringLiteral("全部类别");
const QStringList kTitles = {QStringLiteral("序号"),  QStringLiteral("时间"), QStringLiteral("类别"),
                             QStringLiteral("模式"),  QStringLiteral("奖级"), QStringLiteral("内容"),
                             QStringLiteral("校验码")};
const QList<QString> kKinds = {Journal::kStop,        Journal::kAbsent,   Journal::kRestore, Journal::kReset,
                               Journal::kPhotoImport, Journal::kTextPool, Journal::kLevels};
// The grid and the printout show only the first 16 hash characters; the CSV gets the full hashes.
constexpr int kShortHash = 16;  // enough to compare a printout with the file

// The cell order matches the seven column titles, and the CSV export relies on the first six of
// them.
QStringList cells(const JournalEntry& entry) {
    return {QString::number(entry.seq),    entry.at,    Journal::kindText(entry.kind),
            Journal::modeText(entry.mode), entry.level, Journal::summary(entry),
            entry.hash.left(kShortHash)};
}

// One CSV field: quoted when it holds a separator, a quote or a line break; inner quotes doubled.
QString csvField(const QString& text) {
    // Text without a comma, a quote, CR or LF is returned unchanged. Otherwise the text is quoted
    // and inner quotes are doubled, so a,"b becomes "a,""b".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r'))) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

JournalWindow::JournalWindow(store::ProgramValues& values, store::Connection& connection, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("journalWindow"));
    setWindowTitle(kCaption);
    // When the configured skin file cannot be loaded, the platform's default style sheet is used.
    if (!widgets::loadSkin(values.skinFile, this)) {
        setStyleSheet(platform::skinStyleSheet());
    }
    // load() runs first because buildFilters() takes the level list from entries_ and the status
    // label reads check_.
    load(connection);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    auto* bar = new QWidget(this);
    buildFilters(bar);
    layout->addWidget(bar);

    chainStatus_ = new QLabel(check_.text, this);
    chainStatus_->setObjectName(QStringLiteral("chainStatus"));
    // Green bold text when the chain check passed, red bold text otherwise.
    chainStatus_->setStyleSheet(check_.intact ? QStringLiteral("color: #17712f; font-weight: bold;")
                                              : QStringLiteral("color: #c00000; font-weight: bold;"));
    layout->addWidget(chainStatus_);

    model_ = new QStandardItemModel(this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("journalGrid"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // No word wrap, so each entry stays on one screen line; GridPrinter still wraps text within
    // the printed column widths.
    grid_->setWordWrap(false);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(grid_, 1);
    fillGrid();

    resize(1000, 600);
    widgets::centreOnScreen(this);
}

void JournalWindow::load(store::Connection& connection) {
    try {
        Journal journal(connection);
        entries_ = journal.entries();
        check_ = journal.verify();
    } catch (const store::DbError& error) {
        platform::Messages::showPlain(error.message());
        // On a database error the entries stay as they were, and the check is replaced by a failed
        // result whose text carries the error, so the status line shows it in red.
        check_ = store::JournalCheck{false, 0, QStringLiteral("无法读取抽奖记录：") + error.message()};
    }
}

void JournalWindow::buildFilters(QWidget* bar) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    levelFilter_ = new QComboBox(bar);
    levelFilter_->setObjectName(QStringLiteral("levelFilter"));
    levelFilter_->addItem(kAllLevels);
    QStringList levels;
    // The level list holds each distinct non-empty level once, in the order it first appears.
    for (const JournalEntry& entry : std::as_const(entries_)) {
        if (!entry.level.isEmpty() && !levels.contains(entry.level)) {
            levels.append(entry.level);
        }
    }
    levelFilter_->addItems(levels);
    kindFilter_ = new QComboBox(bar);
    kindFilter_->setObjectName(QStringLiteral("kindFilter"));
    kindFilter_->addItem(kAllKinds);
    for (const QString& kind : kKinds) {
        // Each kind item stores its key as item data; the "all kinds" item has none, so
        // currentData() is empty and no kind filter applies.
        kindFilter_->addItem(Journal::kindText(kind), kind);
    }
    printButton_ = new QPushButton(QStringLiteral("打印"), bar);
    printButton_->setObjectName(QStringLiteral("printButton"));
    exportButton_ = new QPushButton(QStringLiteral("导出CSV"), bar);
    exportButton_->setObjectName(QStringLiteral("exportButton"));
    for (QPushButton* button : {printButton_, exportButton_}) {
        button->setAutoDefault(false);
        button->setMinimumSize(96, 30);
    }
    row->addWidget(new QLabel(QStringLiteral("奖级"), bar));
    row->addWidget(levelFilter_);
    row->addWidget(new QLabel(QStringLiteral("类别"), bar));
    row->addWidget(kindFilter_);
    row->addStretch(1);
    row->addWidget(printButton_);
    row->addWidget(exportButton_);
    connect(levelFilter_, &QComboBox::currentIndexChanged, this, &JournalWindow::fillGrid);
    connect(kindFilter_, &QComboBox::currentIndexChanged, this, &JournalWindow::fillGrid);
    connect(printButton_, &QPushButton::clicked, this, &JournalWindow::print);
    connect(exportButton_, &QPushButton::clicked, this, &JournalWindow::exportCsv);
}

QList<JournalEntry> JournalWindow::shownEntries() const {
    // Index 0 is the "all levels" item, mapped to an empty string meaning no level filter.
    const QString level = levelFilter_->currentIndex() > 0 ? levelFilter_->currentText() : QString();
    const QString kind = kindFilter_->currentData().toString();
    QList<JournalEntry> shown;
    for (const JournalEntry& entry : entries_) {
        // An entry is shown only when it passes both filters.
        if ((level.isEmpty() || entry.level == level) && (kind.isEmpty() || entry.kind == kind)) {
            shown.append(entry);
        }
    }
    return shown;
}

void JournalWindow::fillGrid() {
    // clear() also drops the header labels, so the titles must be set again on every refill.
    model_->clear();
    model_->setHorizontalHeaderLabels(kTitles);
    for (const JournalEntry& entry : shownEntries()) {
        QList<QStandardItem*> items;
        for (const QString& text : cells(entry)) {
            items.append(new QStandardItem(text));
        }
        // When the chain check fails, entries at or after the reported break are drawn in red; an
        // intact chain leaves every row in the default colour.
        if (!check_.intact && entry.seq >= check_.brokenAt) {
            for (QStandardItem* item : items) {
                item->setForeground(QColor(0xc0, 0, 0));
            }
        }
        model_->appendRow(items);
    }
    // GridPrinter takes these content-fitted widths as the proportions of the printed columns.
    grid_->resizeColumnsToContents();
}

int JournalWindow::printGrid(QPrinter* printer) const {
    // The printout follows the grid as shown: only the filtered rows, in the current column order
    // and widths.
    return GridPrinter(*grid_).print(printer);
}

void JournalWindow::print() {
    // A4 landscape with 12 mm margins leaves a 273 mm paint width, which GridPrinter fills by
    // scaling the columns.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    printer.setDocName(kCaption);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    preview.setWindowTitle(kCaption + QStringLiteral(" - ") + check_.text);
    preview.resize(900, 700);
    // The preview asks for its pages through paintRequested, and may ask again; a busy cursor
    // covers each redraw.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        platform::BusyCursor busy;
        printGrid(target);
    });
    preview.exec();
}

QByteArray JournalWindow::csvText(const QList<JournalEntry>& entries) {
    // The CSV header is the first six titles followed by two hash titles, replacing the short hash
    // column, so the columns line up with the full prevHash and hash fields of each row.
    QStringList lines{(QStringList(kTitles.mid(0, 6)) << QStringLiteral("上一条校验码") << QStringLiteral("校验码"))
                          .join(QLatin1Char(','))};
    for (const JournalEntry& entry : entries) {
        QStringList fields = cells(entry).mid(0, 6);
        fields << entry.prevHash << entry.hash;
        for (QString& field : fields) {
            field = csvField(field);
        }
        lines.append(fields.join(QLatin1Char(',')));
    }
    // The byte order mark lets spreadsheet programs see UTF-8; lines end in CR LF as CSV files do.
    return QByteArrayLiteral("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

void JournalWindow::exportCsv() {
    const QString desktop = store::desktopFolder();
    const QString name = kCaption + QStringLiteral(".csv");
    // The file name is proposed inside the desktop folder when one is found, and on its own
    // otherwise.
    const QString proposed = desktop.isEmpty() ? name : QDir(desktop).filePath(name);
    QString path =
        platform::FileDialogs::getSaveFileName(QStringLiteral("导出CSV"), proposed, QStringLiteral("CSV 文件 (*.csv)"));
    // An empty path means the user cancelled the dialog.
    if (path.isEmpty()) {
        return;
    }
    // The extension is added only when missing, compared without case: "a.CSV" is kept as it is
    // and "a" becomes "a.csv".
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".csv");
    }
    // The export writes the currently filtered entries. On a failed write the reason is shown and
    // the file is not opened.
    if (const platform::WriteOutcome written = platform::writeFileSafely(path, csvText(shownEntries())); !written) {
        platform::Messages::showPlain(written.reason);
        return;
    }
    // Opens the written file with the system's default program.
    platform::Shell::open(path);
}

}  // namespace reports
