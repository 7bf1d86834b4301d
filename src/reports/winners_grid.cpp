#include "reports/winners_grid.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include "reports/snapshot_model.h"

namespace reports {

namespace {

// Columns given in display widths keep their proportions but shrink to the grid's width when the
// characters would not fit, so no column (a right-aligned count, say) ends up out of sight.
// Columns without a display width keep the width of their content and count toward the total; the model's
// columns may change (a column appears once somebody is absent), so the widths are read at every fit.
class DisplayWidthFitter : public QObject {
public:
    DisplayWidthFitter(QTableView* grid, SnapshotModel* model, int charWidth)
        : QObject(grid), grid_(grid), model_(model), charWidth_(charWidth) {
        grid->viewport()->installEventFilter(this);
        connect(model, &QAbstractItemModel::modelReset, this, &DisplayWidthFitter::fit);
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
        QList<int> widths;
        int natural = 0;
        for (int c = 0; c < model_->columnCount(); ++c) {
            const int chars = model_->displayWidth(c);
            widths.append(chars > 0 ? chars * charWidth_ + 8 : grid_->columnWidth(c));
            natural += widths.last();
        }
        const int available = grid_->viewport()->width();
        const double scale = natural > available && natural > 0 ? double(available) / natural : 1.0;
        for (int c = 0; c < widths.size(); ++c) {
            grid_->setColumnWidth(c, static_cast<int>(widths.at(c) * scale));
        }
    }

    QTableView* grid_;
    SnapshotModel* model_;
    int charWidth_;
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
    bool anyDisplayWidth = false;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->displayWidth(c) > 0) {
            anyDisplayWidth = true;
        } else {
            grid->resizeColumnToContents(c);
            grid->setColumnWidth(c, std::min(grid->columnWidth(c) + 12, kMaxFittedWidth));
        }
    }
    if (anyDisplayWidth) {
        new DisplayWidthFitter(grid, model, charWidth);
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
