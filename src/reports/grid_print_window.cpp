/*
 * Shows a query's result set in a modal grid and prints it through a preview. The query feeds a
 * SnapshotModel, and a RowFilterModel between it and the grid keeps the rows matching the
 * per-column choices that MultiLevelHeader reports. The constructor has to build the actions
 * first, then the menu and toolbar that hold them, then the grid, and only then apply the starting
 * look, because setFlat reaches into the grid's header and delegate. Column titles and widths are
 * prepared on the first show, and filter lists are filled the first time the filter row appears.
 * showGridPrintWindow opens the connection and the shared report query, then runs the window.
 */
#include "reports/grid_print_window.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "platform/messages.h"
#include "reports/grid_printer.h"
#include "reports/multi_level_header.h"
#include "reports/row_filter_model.h"
#include "reports/snapshot_model.h"
#include "store/db_error.h"
#include "store/event_database.h"
#include "store/query.h"
#include "widgets/icons.h"
#include "widgets/window_placement.h"

namespace reports {

namespace {

// rowColour's two colours: white by default, pale green for even records when alternating colours
// are on.
const QColor kWhite(255, 255, 255);
const QColor kPaleGreen(192, 220, 192);

// The row indicator: a narrow column left of the rows with an arrow at the current row.
class RowIndicator : public QHeaderView {
public:
    // Fixed sections that cannot be clicked: rows can neither be resized nor selected from the
    // indicator.
    explicit RowIndicator(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsClickable(false);
    }
    // 14 pixels wide; each section's height comes from the grid's row height.
    QSize sizeHint() const override { return {14, 0}; }

    // Set by GridPrintWindow::setFlat. Flat draws only a mid-tone right and bottom edge; otherwise
    // a dark right and bottom edge with a light top and left edge makes the section look raised.
    bool flat = true;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        const QPalette& pal = palette();
        painter->fillRect(rect, pal.color(QPalette::Button));
        painter->setPen(pal.color(flat ? QPalette::Mid : QPalette::Dark));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        if (!flat) {
            painter->setPen(pal.color(QPalette::Light));
            painter->drawLine(rect.topLeft(), rect.topRight());
            painter->drawLine(rect.topLeft(), rect.bottomLeft());
        }
        // The arrow marks the section of the view's current row; makeGrid repaints the indicator
        // on every change of the current index, otherwise the arrow would stay on the old row.
        const auto* view = qobject_cast<const QAbstractItemView*>(parentWidget());
        if (view && view->currentIndex().isValid() && view->currentIndex().row() == logicalIndex) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(pal.color(QPalette::ButtonText));
            // A right-pointing triangle 5.5 pixels wide and 9 tall, centred in the section.
            const QPointF c = QRectF(rect).center();
            QPainterPath arrow;
            arrow.moveTo(c.x() - 2.5, c.y() - 4.5);
            arrow.lineTo(c.x() + 3, c.y());
            arrow.lineTo(c.x() - 2.5, c.y() + 4.5);
            arrow.closeSubpath();
            painter->drawPath(arrow);
            painter->restore();
        }
    }
};

// Data cells: the window's row colours, raised edges in the 3D look, and a frame on the focused cell.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(const GridPrintWindow* window, QObject* parent) : QStyledItemDelegate(parent), window_(window) {}

    bool raised = false;

protected:
    // Clearing HasFocus here affects only the copy of the option that the base class paints, so
    // the style draws no focus rectangle of its own; paint still sees the flag on the option the
    // view passed in.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Rows are counted from 1 among the shown (filtered) rows, so with alternating colours on,
        // the second, fourth and later even rows turn pale green.
        option->backgroundBrush = window_->rowColour(index.row() + 1);
        option->state &= ~QStyle::State_HasFocus;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QRect r = option.rect;
        // Semi-transparent edges, light at the top and left and dark at the bottom and right, let
        // the row colour show through.
        if (raised) {
            painter->save();
            painter->setPen(QColor(255, 255, 255, 200));
            painter->drawLine(r.topLeft(), r.topRight());
            painter->drawLine(r.topLeft(), r.bottomLeft());
            painter->setPen(QColor(0, 0, 0, 60));
            painter->drawLine(r.bottomLeft(), r.bottomRight());
            painter->drawLine(r.topRight(), r.bottomRight());
            painter->restore();
        }
        if (option.state & QStyle::State_HasFocus) {
            painter->save();
            painter->setPen(QPen(option.palette.color(QPalette::Highlight).darker(150), 1));
            // Shrunk by one pixel so that the 1-pixel frame stays inside the cell.
            painter->drawRect(r.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

private:
    const GridPrintWindow* window_;
};

QIcon printerIcon() {
    return widgets::drawnIcon(24, [](QPainter& p) {
        p.setPen(QPen(QColor(0x44, 0x4c, 0x56), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3, 10, 7));
        p.setBrush(QColor(0x6b, 0x7b, 0x8c));
        p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 14, 10, 7));
        p.setPen(QPen(QColor(0x9a, 0xa5, 0xb1), 1));
        p.drawLine(QPointF(9, 17), QPointF(15, 17));
        p.drawLine(QPointF(9, 19), QPointF(14, 19));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x7c, 0xd9, 0x92));
        p.drawEllipse(QPointF(18, 12), 1, 1);
    });
}

// The header band uses the same pale green as the alternating rows.
QIcon gridIcon() {
    return widgets::drawnIcon(24, [](QPainter& p) {
        p.setPen(QPen(QColor(0x44, 0x4c, 0x56), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 4, 18, 16));
        p.setBrush(QColor(0xc0, 0xdc, 0xc0));
        p.drawRect(QRectF(3, 4, 18, 4));
        p.drawLine(QPointF(9, 4), QPointF(9, 20));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        p.drawLine(QPointF(3, 16), QPointF(21, 16));
    });
}

}  // namespace

GridPrintWindow::GridPrintWindow(store::Query& query, QWidget* parent) : QDialog(parent), query_(query) {
    setObjectName(QStringLiteral("gridPrintWindow"));
    // The window lives on the stack in showGridPrintWindow and runs through exec(), so it must not
    // delete itself when closed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    model_ = new SnapshotModel(query_, {}, this);
    filter_ = new RowFilterModel(this);
    filter_->setSourceModel(model_);

    // Order matters: the menu and toolbar add the actions, and applyStartingLook needs the grid's
    // header and delegate to exist.
    makeActions();
    makeLookMenu();
    makeToolBar();
    makeGrid();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(grid_, 1);
    applyStartingLook();

    resize(832, 602);
    widgets::centreOverParent(this);
}

void GridPrintWindow::makeActions() {
    printAction_ = new QAction(printerIcon(), QStringLiteral("打印&P"), this);
    printAction_->setObjectName(QStringLiteral("printAction"));
    printAction_->setIconText(QStringLiteral("打印"));
    printAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    connect(printAction_, &QAction::triggered, this, &GridPrintWindow::print);

    // Each look action is checkable and runs its command; with no action group, each command sets
    // the marks of both actions in its pair itself.
    auto makeAction = [this](const char* name, const QString& text, void (GridPrintWindow::*command)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    look3dAction_ = makeAction("look3dAction", QStringLiteral("3D显示风格"), &GridPrintWindow::use3dLook);
    flatLookAction_ = makeAction("flatLookAction", QStringLiteral("平面显示风格"), &GridPrintWindow::useFlatLook);
    contentWidthsAction_ =
        makeAction("contentWidthsAction", QStringLiteral("自适应列宽"), &GridPrintWindow::fitColumnsToContent);
    windowWidthAction_ =
        makeAction("windowWidthAction", QStringLiteral("整页显示"), &GridPrintWindow::fitColumnsToWindow);
    alternateColoursAction_ =
        makeAction("alternateColoursAction", QStringLiteral("交叉颜色"), &GridPrintWindow::toggleAlternateColours);
    wholeRowAction_ =
        makeAction("wholeRowAction", QStringLiteral("显示活动行"), &GridPrintWindow::toggleWholeRowSelection);
    filterRowAction_ = makeAction("filterRowAction", QStringLiteral("自动过虑"), &GridPrintWindow::toggleFilterRow);
}

void GridPrintWindow::makeLookMenu() {
    lookMenu_ = new QMenu(this);
    lookMenu_->setObjectName(QStringLiteral("lookMenu"));
    // Separators are kept as placed, including the trailing one.
    lookMenu_->setSeparatorsCollapsible(false);
    lookMenu_->addAction(look3dAction_);
    lookMenu_->addAction(flatLookAction_);
    lookMenu_->addSeparator();
    lookMenu_->addAction(contentWidthsAction_);
    lookMenu_->addAction(windowWidthAction_);
    lookMenu_->addSeparator();
    lookMenu_->addAction(alternateColoursAction_);
    lookMenu_->addAction(wholeRowAction_);
    lookMenu_->addAction(filterRowAction_);
    lookMenu_->addSeparator();
}

void GridPrintWindow::makeToolBar() {
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setIconSize(QSize(24, 24));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar_->setMovable(false);
    toolBar_->addAction(printAction_);
    toolBar_->addSeparator();
    auto* menuButton = new QToolButton(toolBar_);
    menuButton->setObjectName(QStringLiteral("menuButton"));
    menuButton->setIcon(gridIcon());
    menuButton->setIconSize(QSize(24, 24));
    menuButton->setMenu(lookMenu_);
    // The button has no action of its own; any click opens the look menu.
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setAutoRaise(true);
    toolBar_->addWidget(menuButton);
}

void GridPrintWindow::makeGrid() {
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid"));
    titles_ = new MultiLevelHeader(grid_);
    titles_->setObjectName(QStringLiteral("titles"));
    titles_->setStretchLastSection(false);
    // A precision of -1 makes resizeColumnsToContents measure every row, not a sample.
    titles_->setResizeContentsPrecision(-1);
    grid_->setHorizontalHeader(titles_);
    auto* indicator = new RowIndicator(grid_);
    indicator->setObjectName(QStringLiteral("rowIndicator"));
    grid_->setVerticalHeader(indicator);
    // The grid shows the filter model, so its row numbers are filtered rows and not model_'s.
    grid_->setModel(filter_);
    grid_->setItemDelegate(new CellDelegate(this, grid_));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setShowGrid(true);
    grid_->setGridStyle(Qt::SolidLine);
    grid_->setWordWrap(false);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Row height is the font height plus 8; it is also the minimum, so rows cannot be made
    // smaller.
    const int rowHeight = grid_->fontMetrics().height() + 8;
    indicator->setDefaultSectionSize(rowHeight);
    indicator->setMinimumSectionSize(rowHeight);
    // The selection stays visible while the menu or another window has the focus.
    QPalette pal = grid_->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    grid_->setPalette(pal);

    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { lookMenu_->popup(grid_->viewport()->mapToGlobal(pos)); });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, indicator,
            [indicator] { indicator->viewport()->update(); });
    connect(titles_, &MultiLevelHeader::filterChanged, filter_, &RowFilterModel::setColumnFilter);
    // Starting on the first row makes the arrow show at once; a query without rows leaves no
    // current index.
    if (filter_->rowCount() > 0) {
        grid_->setCurrentIndex(filter_->index(0, 0));
    }
}

// Every opening starts flat, columns fitted to their content, one colour, whole rows, no filter row.
void GridPrintWindow::applyStartingLook() {
    // setFlat sets flat_, which the marks below read; fitsToWindow_ is not reset here, so its
    // marks follow its current value.
    setFlat(true);
    alternateColours_ = false;
    look3dAction_->setChecked(!flat_);
    flatLookAction_->setChecked(flat_);
    contentWidthsAction_->setChecked(!fitsToWindow_);
    windowWidthAction_->setChecked(fitsToWindow_);
    alternateColoursAction_->setChecked(false);
    wholeRowAction_->setChecked(true);
    filterRowAction_->setChecked(false);
}

void GridPrintWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Done once: titles and widths need the query's columns, and showing the window again keeps
    // what the user changed.
    if (!prepared_) {
        prepared_ = true;
        prepareColumns();
    }
}

void GridPrintWindow::prepareColumns() {
    // A closed query has no columns to prepare.
    if (!query_.isOpen()) {
        return;
    }
    // A column named with underscores gets a title of several levels.
    for (int c = 0; c < model_->columnCount(); ++c) {
        // For example, "Sales_Total" becomes "Sales|Total", a title of two levels; the header is
        // then told to re-read the titles.
        QString title = model_->headerData(c, Qt::Horizontal).toString();
        model_->setHeaderData(c, Qt::Horizontal, title.replace(QLatin1Char('_'), QLatin1Char('|')));
    }
    titles_->refresh();
    resizeColumnsToContent();
}

void GridPrintWindow::fillFilterLists() {
    // The lists are taken once from model_, the unfiltered source, so every filter offers the
    // values of all rows and not only the ones shown.
    if (filterListsFilled_) {
        return;
    }
    filterListsFilled_ = true;
    // Each filter cell offers the values of its own column.
    for (int c = 0; c < model_->columnCount(); ++c) {
        titles_->setFilterValues(c, model_->distinctTexts(c));
    }
}

void GridPrintWindow::resizeColumnsToContent() {
    // Back to Interactive in case fitColumnsToWindow set Stretch, so that the widths set below
    // take effect.
    titles_->setSectionResizeMode(QHeaderView::Interactive);
    grid_->resizeColumnsToContents();
    // Each column gains 12 pixels with a floor of 60: a 30-pixel column becomes 60, a 100-pixel
    // one becomes 112.
    for (int c = 0; c < titles_->count(); ++c) {
        // Room for the filter cell's drop-down button too.
        titles_->resizeSection(c, std::max(titles_->sectionSize(c) + 12, 60));
    }
}

QColor GridPrintWindow::rowColour(int recNo) const {
    // recNo counts from 1; only even records change colour, and only while alternating colours are
    // on.
    if (alternateColours_ && recNo % 2 == 0) {
        return kPaleGreen;
    }
    return kWhite;
}

void GridPrintWindow::setFlat(bool flat) {
    flat_ = flat;
    titles_->setFlat(flat);
    // These casts rely on makeGrid having installed a RowIndicator and a CellDelegate; calling
    // setFlat before makeGrid would break them.
    static_cast<RowIndicator*>(grid_->verticalHeader())->flat = flat;
    static_cast<CellDelegate*>(grid_->itemDelegate())->raised = !flat;
    // The 3D look uses a sunken panel frame; the flat look uses a plain box.
    grid_->setFrameShadow(flat ? QFrame::Plain : QFrame::Sunken);
    grid_->setFrameShape(flat ? QFrame::Box : QFrame::Panel);
    grid_->setLineWidth(1);
    // Both repaints are needed because the delegate and the indicator read their flags only while
    // painting.
    grid_->viewport()->update();
    grid_->verticalHeader()->viewport()->update();
}

void GridPrintWindow::use3dLook() {
    setFlat(false);
    look3dAction_->setChecked(true);
    flatLookAction_->setChecked(false);
}

void GridPrintWindow::useFlatLook() {
    setFlat(true);
    look3dAction_->setChecked(false);
    flatLookAction_->setChecked(true);
}

void GridPrintWindow::fitColumnsToContent() {
    fitsToWindow_ = false;
    resizeColumnsToContent();
    contentWidthsAction_->setChecked(true);
    windowWidthAction_->setChecked(false);
}

void GridPrintWindow::fitColumnsToWindow() {
    fitsToWindow_ = true;
    // Stretch shares the window's width among the columns; fitColumnsToContent sets Interactive
    // again.
    titles_->setSectionResizeMode(QHeaderView::Stretch);
    contentWidthsAction_->setChecked(false);
    windowWidthAction_->setChecked(true);
}

void GridPrintWindow::toggleAlternateColours() {
    alternateColours_ = !alternateColours_;
    // The delegate asks rowColour on every paint, so a repaint alone applies the change.
    grid_->viewport()->update();
    alternateColoursAction_->setChecked(alternateColours_);
}

void GridPrintWindow::toggleWholeRowSelection() {
    // The action has already flipped its own mark when triggered from the menu; decide from the grid.
    const bool wholeRow = grid_->selectionBehavior() == QAbstractItemView::SelectRows;
    // After the switch, the current cell is reselected: its whole row when switching to rows, and
    // only the cell itself (ClearAndSelect without Rows) when switching to single cells.
    grid_->setSelectionBehavior(wholeRow ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    const QModelIndex current = grid_->currentIndex();
    grid_->clearSelection();
    if (current.isValid()) {
        grid_->selectionModel()->setCurrentIndex(
            current, QItemSelectionModel::ClearAndSelect |
                         (wholeRow ? QItemSelectionModel::NoUpdate : QItemSelectionModel::Rows));
    }
    wholeRowAction_->setChecked(!wholeRow);
}

void GridPrintWindow::toggleFilterRow() {
    // The header's state decides, not the action's mark, which has already flipped when triggered.
    const bool show = !titles_->isFilterRowVisible();
    if (show) {
        // The lists are filled before the row is shown for the first time.
        fillFilterLists();
    }
    titles_->setFilterRowVisible(show);
    filterRowAction_->setChecked(show);
}

int GridPrintWindow::printGrid(QPrinter* printer) const {
    GridPrinter gridPrinter(*grid_);
    gridPrinter.setHeading(headingLines());
    // Returns whatever GridPrinter::print returns; the preview ignores it.
    return gridPrinter.print(printer);
}

QStringList GridPrintWindow::headingLines() const {
    QStringList lines = heading_.lines;
    // An empty or unknown level field (index -1), or a heading without lines, returns the lines
    // unchanged.
    const int column = heading_.levelField.isEmpty() ? -1 : model_->fieldIndex(heading_.levelField);
    if (column < 0 || lines.isEmpty()) {
        return lines;
    }
    QStringList levels;
    const QAbstractItemModel* shown = grid_->model();
    // Collects the column's distinct values over the rows currently shown, in the order they first
    // appear.
    for (int row = 0; row < shown->rowCount(); ++row) {
        const QString level = shown->data(shown->index(row, column)).toString();
        if (!levels.contains(level)) {
            levels.append(level);
        }
    }
    // Inserted as the second line, below the first: values "A" and "B" give "奖项：A、B", and no rows
    // shown gives "奖项：（无）".
    lines.insert(1, QStringLiteral("奖项：") +
                        (levels.isEmpty() ? QStringLiteral("（无）") : levels.join(QStringLiteral("、"))));
    return lines;
}

void GridPrintWindow::print() {
    // A4 at high resolution with 15 mm margins on every side.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    printer.setDocName(windowTitle());
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    preview.setWindowTitle(windowTitle());
    preview.resize(900, 700);
    // Laying out thousands of rows takes a moment; the preview asks again on every page set-up change.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        // The busy cursor lasts while the pages are laid out.
        platform::BusyCursor busy;
        printGrid(target);
    });
    preview.exec();
}

bool showGridPrintWindow(store::EventDatabase& database, const QString& connectionString,
                         const store::Statement& statement, const QString& caption, QWidget* parent,
                         const PrintHeading& heading) {
    // The database's shared report query is reused on each call: it is closed and pointed at the
    // new connection string and statement.
    store::Query& query = database.reportQuery;
    try {
        {
            // The busy cursor is scoped to this block so it ends before the window appears.
            platform::BusyCursor busy;
            try {
                // A failed connection gets its own message; any other DbError from opening the
                // query reaches the outer handler and shows that error's message.
                database.connection.open();
            } catch (const store::DbError&) {
                platform::Messages::showPlain(QStringLiteral("无法连接数据库!"));
                return false;
            }
            query.close();
            query.setConnectionString(connectionString);
            query.setStatement(statement);
            query.open();
        }
        GridPrintWindow window(query, parent);
        window.setWindowTitle(caption);
        window.setHeading(heading);
        // Runs modally; true is returned once the window closes, whatever the user did in it.
        window.exec();
        return true;
    } catch (const store::DbError& error) {
        platform::Messages::showPlain(error.message());
        return false;
    }
}

}  // namespace reports
