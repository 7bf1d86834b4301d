#pragma once

#include <QAbstractItemView>
#include <QPointer>
#include <QWidget>

#include "widgets/icons.h"

class QAbstractItemView;
class QToolButton;

namespace widgets {

// The record navigator: first, prior, next and last, moving the current row of one grid. It works on the
// grid even while the grid is hidden, so another view can be shown while it still moves the list.
class RecordNavigator : public QWidget {
    Q_OBJECT

public:
    explicit RecordNavigator(QWidget* parent = nullptr);

    void setView(QAbstractItemView* view);
    QAbstractItemView* view() const { return view_; }

    void first();
    void prior();
    void next();
    void last();

private:
    void moveTo(int row);
    void updateButtons();
    QToolButton* addButton(const QString& name, widgets::NavigatorGlyph glyph);

    QPointer<QAbstractItemView> view_;
    QToolButton* first_ = nullptr;
    QToolButton* prior_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* last_ = nullptr;
};

}  // namespace widgets
