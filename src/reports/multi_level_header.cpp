/*
 * Draws a horizontal header whose column titles stack in levels, merging an upper-level cell
 * across neighbouring shown columns that share it, and keeps a row of editable filter combo boxes
 * under the titles. Each column's title is split into levels from the model's header text. The
 * deepest column sets the height of the title area, and the filter row adds to it while shown.
 * Filter editors are made on first use per logical column and kept in a map of guarded pointers.
 * Any resize, move or geometry change re-places them, and their edits come out as filterChanged
 * with the column's logical index.
 */
#include "reports/multi_level_header.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStringListModel>

#include "reports/grid_columns.h"

namespace reports {

MultiLevelHeader::MultiLevelHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // Titles move and resize columns; a click on one selects nothing.
    setSectionsClickable(false);
    setSectionsMovable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    // Editors live on the viewport at section positions, so every resize, move or geometry change
    // must re-place them or they drift away from their columns.
    connect(this, &QHeaderView::sectionResized, this, &MultiLevelHeader::placeEditors);
    // A move also changes which neighbours share an upper cell, so the titles are repainted as
    // well as the editors moved.
    connect(this, &QHeaderView::sectionMoved, this, [this] {
        placeEditors();
        viewport()->update();
    });
    connect(this, &QHeaderView::geometriesChanged, this, &MultiLevelHeader::placeEditors);
}

QStringList MultiLevelHeader::levelsOf(int logicalIndex) const {
    // Without a model there is one empty level, so level counting and painting still see one row.
    if (!model()) {
        return {QString()};
    }
    return titleLevels(model()->headerData(logicalIndex, orientation()).toString());
}

int MultiLevelHeader::levelCount() const {
    // Starts at one so an empty header still reserves a title row; titles of 1, 3 and 2 levels
    // give 3.
    int levels = 1;
    for (int i = 0; i < count(); ++i) {
        levels = std::max(levels, static_cast<int>(levelsOf(i).size()));
    }
    return levels;
}

int MultiLevelHeader::levelHeight() const {
    return fontMetrics().height() + 8;
}

int MultiLevelHeader::filterRowHeight() const {
    // A hidden filter row takes no height, so sizeHint falls back to the titles alone.
    return filterVisible_ ? fontMetrics().height() + 12 : 0;
}

QSize MultiLevelHeader::sizeHint() const {
    QSize hint = QHeaderView::sizeHint();
    // With font height 14, two levels and filters shown, this gives 2 * 22 + 26 = 70 pixels.
    hint.setHeight(levelCount() * levelHeight() + filterRowHeight());
    return hint;
}

QSize MultiLevelHeader::sectionSizeFromContents(int logicalIndex) const {
    int width = 0;
    for (const QString& level : levelsOf(logicalIndex)) {
        width = std::max(width, fontMetrics().horizontalAdvance(level));
    }
    // The width fits the widest level text plus 16 pixels of padding; the height is always the
    // whole title area, whatever this column's own depth.
    return {width + 16, levelCount() * levelHeight()};
}

void MultiLevelHeader::refresh() {
    // The view re-reads sizeHint on geometriesChanged, so a change in level count resizes the
    // header; the constructor's connection also re-places the editors.
    Q_EMIT geometriesChanged();
    viewport()->update();
}

void MultiLevelHeader::setFlat(bool flat) {
    flat_ = flat;
    viewport()->update();
}

bool MultiLevelHeader::sameGroup(int visualA, int visualB, int level) const {
    // Takes visual positions and maps them to logical ones, so grouping follows the order the user
    // sees after moving columns.
    return shareTitleCell(levelsOf(logicalIndex(visualA)), levelsOf(logicalIndex(visualB)), level);
}

void MultiLevelHeader::paintCell(QPainter& painter, const QRect& rect, const QString& text) const {
    const QPalette& pal = palette();
    if (flat_) {
        painter.fillRect(rect, pal.color(QPalette::Button));
        painter.setPen(pal.color(QPalette::Mid));
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    } else {
        // The raised look is a vertical gradient lighter at the top, with light top and left edges
        // and dark right and bottom edges.
        QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
        fill.setColorAt(0, pal.color(QPalette::Button).lighter(112));
        fill.setColorAt(1, pal.color(QPalette::Button).darker(106));
        painter.fillRect(rect, fill);
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    }
    painter.setPen(pal.color(QPalette::ButtonText));
    // The text keeps 4 pixels off each side and is cut with an ellipsis when it is wider than
    // that.
    const QRect inner = rect.adjusted(4, 0, -4, 0);
    painter.drawText(inner, Qt::AlignCenter, fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
}

void MultiLevelHeader::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(viewport());
    const int levels = levelCount();
    const int height = levelHeight();
    // Filling first leaves the window colour behind the filter row and any area no section covers.
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Window));

    QList<int> shown;  // visual indexes of the shown columns, left to right
    for (int visual = 0; visual < count(); ++visual) {
        // Hidden columns are left out, so neighbours on either side of a hidden column can join
        // into one upper cell.
        if (!isSectionHidden(logicalIndex(visual))) {
            shown.append(visual);
        }
    }
    auto left = [this](int visual) { return sectionViewportPosition(logicalIndex(visual)); };
    auto right = [this](int visual) {
        return sectionViewportPosition(logicalIndex(visual)) + sectionSize(logicalIndex(visual));
    };
    for (int i = 0; i < shown.size(); ++i) {
        const QStringList parts = levelsOf(logicalIndex(shown.at(i)));
        for (int level = 0; level < parts.size(); ++level) {
            QRect cell;
            // Every level but the last is an upper cell that may span neighbours; the last level
            // is this column's own cell.
            if (level + 1 < parts.size()) {
                // A shared upper cell is drawn once, from the first of its columns.
                if (i > 0 && sameGroup(shown.at(i - 1), shown.at(i), level)) {
                    continue;
                }
                // Extends right while each next shown column shares this level with the first, so
                // the cell runs from this column's left edge to the last sharer's right edge.
                int last = i;
                while (last + 1 < shown.size() && sameGroup(shown.at(last + 1), shown.at(i), level)) {
                    ++last;
                }
                cell = QRect(left(shown.at(i)), level * height, right(shown.at(last)) - left(shown.at(i)), height);
            } else {
                // The last level stretches to the bottom of the title area: a column with 1 level
                // beside others with 3 gets one cell 3 levels tall.
                cell = QRect(left(shown.at(i)), level * height, right(shown.at(i)) - left(shown.at(i)),
                             (levels - level) * height);
            }
            // Cells outside the viewport, such as columns scrolled off, are not painted.
            if (cell.intersects(viewport()->rect())) {
                paintCell(painter, cell, parts.at(level));
            }
        }
    }
}

void MultiLevelHeader::resizeEvent(QResizeEvent* event) {
    QHeaderView::resizeEvent(event);
    placeEditors();
}

void MultiLevelHeader::setFilterRowVisible(bool visible) {
    // Returning early keeps repeated calls from refreshing the view.
    if (filterVisible_ == visible) {
        return;
    }
    filterVisible_ = visible;
    if (visible) {
        // Every column gets an editor before showing, so each filter cell appears even for columns
        // never given values.
        for (int i = 0; i < count(); ++i) {
            editorFor(i);
        }
    }
    placeEditors();
    refresh();
}

QComboBox* MultiLevelHeader::editorFor(int logicalIndex) {
    // The QPointer slot turns null if the editor is deleted, and the next call then makes a new
    // one.
    QPointer<QComboBox>& editor = editors_[logicalIndex];
    if (!editor) {
        editor = new QComboBox(viewport());
        editor->setObjectName(QStringLiteral("Filter%1").arg(logicalIndex));
        editor->setEditable(true);
        // NoInsert keeps typed filter text out of the list of offered values.
        editor->setInsertPolicy(QComboBox::NoInsert);
        editor->setMaxVisibleItems(20);
        editor->setModel(new QStringListModel({QString()}, editor));
        connect(editor, &QComboBox::editTextChanged, this,
                [this, logicalIndex](const QString& text) { Q_EMIT filterChanged(logicalIndex, text); });
    }
    return editor;
}

QComboBox* MultiLevelHeader::filterEditor(int logicalIndex) const {
    // Returns null for a column with no editor yet; QMap::value does not insert an entry.
    return editors_.value(logicalIndex);
}

void MultiLevelHeader::setFilterValues(int logicalIndex, const QStringList& values) {
    QComboBox* editor = editorFor(logicalIndex);
    // Empty values are dropped so the single blank at the top stays the only way to clear the
    // filter.
    QStringList items{QString()};
    for (const QString& value : values) {
        if (!value.isEmpty()) {
            items.append(value);
        }
    }
    // The typed text is saved and put back because replacing the list can change the edit text, so
    // an active filter survives new values.
    const QString text = editor->currentText();
    auto* list = qobject_cast<QStringListModel*>(editor->model());
    list->setStringList(items);
    editor->setEditText(text);
    placeEditors();
}

void MultiLevelHeader::placeEditors() {
    const int top = levelCount() * levelHeight();
    for (auto it = editors_.cbegin(); it != editors_.cend(); ++it) {
        QComboBox* editor = it.value();
        if (!editor) {
            continue;
        }
        const int logical = it.key();
        // Editors for columns past the current count are hidden, not deleted.
        if (!filterVisible_ || logical >= count() || isSectionHidden(logical)) {
            editor->hide();
            continue;
        }
        // Inset by 1 pixel at the sides and 2 at top and bottom: a 100-pixel section with a
        // 26-pixel row gets a 98 by 22 editor.
        editor->setGeometry(sectionViewportPosition(logical) + 1, top + 2, sectionSize(logical) - 2,
                            filterRowHeight() - 4);
        editor->show();
    }
}

}  // namespace reports
