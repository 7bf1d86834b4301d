#include "reports/winners_grid.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include "reports/snapshot_model.h"

namespace reports {

namespace {

// Columns given in display widths keep their proportions but shrink to the grid's width when the
// characters would not fit, so no column (a right-aligned count, say) ends up out of sight.
class DisplayWidthFitter : public QObject {
public:
    DisplayWidthFitter(QTableView* grid, QList<int> widths) : QObject(grid), grid_(grid), widths_(std::move(widths)) {
        grid->viewport()->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            fit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() {
        int natural = 0;
        for (int w : widths_) {
            natural += w;
        }
        const int available = grid_->viewport()->width();
        const double scale = natural > available && natural > 0 ? double(available) / natural : 1.0;
        for (int c = 0; c < widths_.size(); ++c) {
            grid_->setColumnWidth(c, static_cast<int>(widths_.at(c) * scale));
        }
    }

    QTableView* grid_;
    QList<int> widths_;
};

constexpr int kMaxFittedWidth = 160;  // long names are elided rather than pushing the level out of view
}  // namespace

QTableView* makeWinnersGrid(SnapshotModel* model, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setShowGrid(true);
    grid->setWordWrap(false);
    grid->setTextElideMode(Qt::ElideRight);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Display widths count characters of the width of a digit, as a data grid measures them.
    const int charWidth = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    QList<int> displayWidths;
    for (int c = 0; c < model->columnCount(); ++c) {
        const int chars = model->displayWidth(c);
        if (chars > 0) {
            displayWidths.append(chars * charWidth + 8);
        } else {
            grid->resizeColumnToContents(c);
            grid->setColumnWidth(c, std::min(grid->columnWidth(c) + 12, kMaxFittedWidth));
        }
    }
    if (!displayWidths.isEmpty() && displayWidths.size() == model->columnCount()) {
        new DisplayWidthFitter(grid, displayWidths);
    }
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    grid->setPalette(pal);
    if (model->rowCount() > 0) {
        grid->setCurrentIndex(model->index(0, 0));
    }
    return grid;
}

}  // namespace reports
