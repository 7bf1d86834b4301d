#pragma once

#include <QHeaderView>
#include <QMap>
#include <QPointer>

class QComboBox;

namespace reports {

// Column titles in levels: "|" separates the levels of a title, and neighbouring columns whose titles
// begin alike share one cell for that beginning. Below the titles an optional filter row holds one
// editable choice per column. Drawn flat or raised (3D).
class MultiLevelHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit MultiLevelHeader(QWidget* parent = nullptr);

    void setFlat(bool flat);
    bool isFlat() const { return flat_; }

    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const { return filterVisible_; }
    // The values a column's filter cell offers; an empty entry at the top clears the filter.
    void setFilterValues(int logicalIndex, const QStringList& values);
    QComboBox* filterEditor(int logicalIndex) const;

    int levelCount() const;
    int levelHeight() const;
    // Tells the view that the titles changed, so the header's height follows the number of levels.
    void refresh();

    QSize sizeHint() const override;

Q_SIGNALS:
    void filterChanged(int logicalIndex, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QStringList levelsOf(int logicalIndex) const;
    bool sameGroup(int visualA, int visualB, int level) const;
    void paintCell(QPainter& painter, const QRect& rect, const QString& text) const;
    int filterRowHeight() const;
    QComboBox* editorFor(int logicalIndex);
    void placeEditors();

    bool flat_ = true;
    bool filterVisible_ = false;
    QMap<int, QPointer<QComboBox>> editors_;
};

}  // namespace reports
