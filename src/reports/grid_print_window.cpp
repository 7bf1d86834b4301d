#include "reports/grid_print_window.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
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
#include "widgets/icons.h"
#include "store/event_database.h"
#include "store/db_error.h"
#include "store/query.h"

namespace reports {

namespace {

const QColor kWhite(255, 255, 255);
const QColor kPaleGreen(192, 220, 192);

// The row indicator: a narrow column left of the rows with an arrow at the current row.
class RowIndicator : public QHeaderView {
public:
    explicit RowIndicator(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsClickable(false);
    }
    QSize sizeHint() const override { return {14, 0}; }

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
        const auto* view = qobject_cast<const QAbstractItemView*>(parentWidget());
        if (view && view->currentIndex().isValid() && view->currentIndex().row() == logicalIndex) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(pal.color(QPalette::ButtonText));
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
    CellDelegate(const GridPrintWindow* form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}

    bool raised = false;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = form_->rowColour(index.row() + 1);
        option->state &= ~QStyle::State_HasFocus;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QRect r = option.rect;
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
            painter->drawRect(r.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

private:
    const GridPrintWindow* form_;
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

QWidget* mainWindowOf(QWidget* widget) {
    QWidget* top = widget ? widget->window() : nullptr;
    while (top && top->parentWidget()) {
        top = top->parentWidget()->window();
    }
    return top;
}

}  // namespace

GridPrintWindow::GridPrintWindow(store::Query& query, QWidget* parent) : QDialog(parent), query_(query) {
    setObjectName(QStringLiteral("FormShow"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    DataSource1 = new SnapshotModel(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->load(query_);
    filter_ = new RowFilterModel(this);
    filter_->setSourceModel(DataSource1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ActionPrint = new QAction(printerIcon(), QStringLiteral("打印&P"), this);
    ActionPrint->setObjectName(QStringLiteral("ActionPrint"));
    ActionPrint->setIconText(QStringLiteral("打印"));
    ActionPrint->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    connect(ActionPrint, &QAction::triggered, this, &GridPrintWindow::print);

    auto makeAction = [this](const char* name, const QString& text, void (GridPrintWindow::*handler)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    Action3D = makeAction("Action3D", QStringLiteral("3D显示风格"), &GridPrintWindow::use3dLook);
    ActionFlat = makeAction("ActionFlat", QStringLiteral("平面显示风格"), &GridPrintWindow::useFlatLook);
    ActionAutoFitCol =
        makeAction("ActionAutoFitCol", QStringLiteral("自适应列宽"), &GridPrintWindow::toggleFitColumnsToWindow);
    ActionShowPage = makeAction("ActionShowPage", QStringLiteral("整页显示"), &GridPrintWindow::showPrintPreview);
    ActionAlColor = makeAction("ActionAlColor", QStringLiteral("交叉颜色"), &GridPrintWindow::toggleAlternateColours);
    ActionShowActiveRow =
        makeAction("ActionShowActiveRow", QStringLiteral("显示活动行"), &GridPrintWindow::toggleActiveRowMarker);
    ActionFilter = makeAction("ActionFilter", QStringLiteral("自动过虑"), &GridPrintWindow::toggleFilterRow);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setSeparatorsCollapsible(false);
    PopupMenu1->addAction(Action3D);
    PopupMenu1->addAction(ActionFlat);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ActionAutoFitCol);
    PopupMenu1->addAction(ActionShowPage);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ActionAlColor);
    PopupMenu1->addAction(ActionShowActiveRow);
    PopupMenu1->addAction(ActionFilter);
    PopupMenu1->addSeparator();

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setMovable(false);
    ToolBar1->addAction(ActionPrint);
    ToolBar1->addSeparator();
    auto* menuButton = new QToolButton(ToolBar1);
    menuButton->setObjectName(QStringLiteral("ToolButtonMenu"));
    menuButton->setIcon(gridIcon());
    menuButton->setIconSize(QSize(24, 24));
    menuButton->setMenu(PopupMenu1);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setAutoRaise(true);
    ToolBar1->addWidget(menuButton);
    layout->addWidget(ToolBar1);

    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    titles_ = new MultiLevelHeader(DBGridEh1);
    titles_->setObjectName(QStringLiteral("DBGridEh1Titles"));
    DBGridEh1->setHorizontalHeader(titles_);
    auto* indicator = new RowIndicator(DBGridEh1);
    DBGridEh1->setVerticalHeader(indicator);
    DBGridEh1->setModel(filter_);
    DBGridEh1->setItemDelegate(new CellDelegate(this, DBGridEh1));
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setShowGrid(true);
    DBGridEh1->setGridStyle(Qt::SolidLine);
    DBGridEh1->setWordWrap(false);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    const int rowHeight = DBGridEh1->fontMetrics().height() + 8;
    indicator->setDefaultSectionSize(rowHeight);
    indicator->setMinimumSectionSize(rowHeight);
    titles_->setStretchLastSection(false);
    titles_->setResizeContentsPrecision(-1);
    // The selection stays visible while the menu or another window has the focus.
    QPalette pal = DBGridEh1->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    DBGridEh1->setPalette(pal);
    layout->addWidget(DBGridEh1, 1);

    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(pos)); });
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentChanged, indicator,
            [indicator] { indicator->viewport()->update(); });
    connect(titles_, &MultiLevelHeader::filterChanged, filter_, &RowFilterModel::setColumnFilter);
    if (filter_->rowCount() > 0) {
        DBGridEh1->setCurrentIndex(filter_->index(0, 0));
    }

    setFlat(true);
    AlColor = false;
    Action3D->setChecked(!flat_);
    ActionFlat->setChecked(flat_);
    ActionAutoFitCol->setChecked(!autoFitColWidths_);
    ActionShowPage->setChecked(autoFitColWidths_);
    ActionAlColor->setChecked(false);
    ActionShowActiveRow->setChecked(true);
    ActionFilter->setChecked(false);

    resize(832, 602);
    if (QWidget* main = mainWindowOf(parent)) {
        move(main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

void GridPrintWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!prepared_) {
        prepared_ = true;
        prepareColumns();
    }
}

void GridPrintWindow::prepareColumns() {
    if (!query_.isOpen()) {
        return;
    }
    // A column named with underscores gets a title of several levels.
    for (int c = 0; c < DataSource1->columnCount(); ++c) {
        QString title = DataSource1->headerData(c, Qt::Horizontal).toString();
        DataSource1->setHeaderData(c, Qt::Horizontal, title.replace(QLatin1Char('_'), QLatin1Char('|')));
    }
    titles_->refresh();
    fitColumnsToContent();
}

void GridPrintWindow::fillFilterLists() {
    if (filterListsFilled_) {
        return;
    }
    filterListsFilled_ = true;
    // Each filter cell offers the values of its own column.
    for (int c = 0; c < DataSource1->columnCount(); ++c) {
        titles_->setFilterValues(c, DataSource1->distinctTexts(c));
    }
}

void GridPrintWindow::fitColumnsToContent() {
    titles_->setSectionResizeMode(QHeaderView::Interactive);
    DBGridEh1->resizeColumnsToContents();
    for (int c = 0; c < titles_->count(); ++c) {
        // Room for the filter cell's drop-down button too.
        titles_->resizeSection(c, std::max(titles_->sectionSize(c) + 12, 60));
    }
}

QColor GridPrintWindow::rowColour(int recNo) const {
    if (AlColor && recNo % 2 == 0) {
        return kPaleGreen;
    }
    return kWhite;
}

void GridPrintWindow::setFlat(bool flat) {
    flat_ = flat;
    titles_->setFlat(flat);
    static_cast<RowIndicator*>(DBGridEh1->verticalHeader())->flat = flat;
    static_cast<CellDelegate*>(DBGridEh1->itemDelegate())->raised = !flat;
    DBGridEh1->setFrameShadow(flat ? QFrame::Plain : QFrame::Sunken);
    DBGridEh1->setFrameShape(flat ? QFrame::Box : QFrame::Panel);
    DBGridEh1->setLineWidth(1);
    DBGridEh1->viewport()->update();
    DBGridEh1->verticalHeader()->viewport()->update();
}

void GridPrintWindow::use3dLook() {
    setFlat(false);
    Action3D->setChecked(true);
    ActionFlat->setChecked(false);
}

void GridPrintWindow::useFlatLook() {
    setFlat(true);
    Action3D->setChecked(false);
    ActionFlat->setChecked(true);
}

void GridPrintWindow::toggleFitColumnsToWindow() {
    autoFitColWidths_ = false;
    fitColumnsToContent();
    ActionAutoFitCol->setChecked(true);
    ActionShowPage->setChecked(false);
}

void GridPrintWindow::showPrintPreview() {
    autoFitColWidths_ = true;
    titles_->setSectionResizeMode(QHeaderView::Stretch);
    ActionAutoFitCol->setChecked(false);
    ActionShowPage->setChecked(true);
}

void GridPrintWindow::toggleAlternateColours() {
    AlColor = !AlColor;
    DBGridEh1->viewport()->update();
    ActionAlColor->setChecked(AlColor);
}

void GridPrintWindow::toggleActiveRowMarker() {
    // The action has already flipped its own mark when triggered from the menu; decide from the grid.
    const bool wholeRow = DBGridEh1->selectionBehavior() == QAbstractItemView::SelectRows;
    DBGridEh1->setSelectionBehavior(wholeRow ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    const QModelIndex current = DBGridEh1->currentIndex();
    DBGridEh1->clearSelection();
    if (current.isValid()) {
        DBGridEh1->selectionModel()->setCurrentIndex(
            current, QItemSelectionModel::ClearAndSelect |
                         (wholeRow ? QItemSelectionModel::NoUpdate : QItemSelectionModel::Rows));
    }
    ActionShowActiveRow->setChecked(!wholeRow);
}

void GridPrintWindow::toggleFilterRow() {
    const bool show = !titles_->isFilterRowVisible();
    if (show) {
        fillFilterLists();
    }
    titles_->setFilterRowVisible(show);
    ActionFilter->setChecked(show);
}

int GridPrintWindow::printGrid(QPrinter* printer) const {
    return GridPrinter(*DBGridEh1).print(printer);
}

void GridPrintWindow::print() {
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
        platform::BusyCursor busy;
        printGrid(target);
    });
    preview.exec();
}

bool showGridPrintWindow(store::EventDatabase& data, const QString& connectionString, const store::Statement& statement,
                         const QString& caption, QWidget* parent) {
    store::Query& query = data.reportQuery;
    try {
        {
            platform::BusyCursor busy;
            try {
                data.connection.open();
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
        window.exec();
        return true;
    } catch (const store::DbError& error) {
        platform::Messages::showPlain(error.message());
        return false;
    }
}

}  // namespace reports
