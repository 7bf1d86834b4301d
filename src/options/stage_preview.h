#pragma once

#include <QWidget>

namespace options {

// A small painted sketch of a stage layout (0 classic, 1 modern, 2 hall), so the choice is made by sight.
class StagePreview : public QWidget {
    Q_OBJECT

public:
    explicit StagePreview(QWidget* parent = nullptr);

    void showLayout(int layout);
    int layoutShown() const { return layout_; }
    QSize sizeHint() const override { return {176, 99}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintClassic(QPainter& painter, const QRectF& area) const;
    void paintModern(QPainter& painter, const QRectF& area) const;
    void paintHall(QPainter& painter, const QRectF& area) const;

    int layout_ = 0;
};

}  // namespace options
