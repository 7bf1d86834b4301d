#pragma once

#include <QColor>
#include <QLabel>
#include <QTextLayout>
#include <memory>
#include <vector>

namespace screen {

// The big text label: the text draw's candidates and the congratulation. Its text holds lines
// joined by "\r"; each line is centred and word-wrapped, the block aligned to the top, middle or bottom.
// The text carries a soft shadow so it stays readable over photos and bright backgrounds.
class BigLabel : public QLabel {
    Q_OBJECT

public:
    explicit BigLabel(QWidget* parent);

    void setRawText(const QString& text);
    const QString& rawText() const { return raw_; }
    void setTextColour(const QColor& colour);
    QColor textColour() const { return colour_; }
    void setVerticalAlignment(Qt::Alignment alignment);
    Qt::Alignment verticalAlignment() const { return vertical_; }
    // The height the text takes as it will be painted; never more than the label's while a smallest font
    // can still fit it.
    qreal textBlockHeight();
    // The text's pixel size as painted: the font's, or smaller when the lines had to shrink to fit.
    int shownPixelSize();
    // A translucent plate behind the text block, for the congratulation over the photos.
    void setBacking(bool backing);
    // Up to this many columns side by side: six or more lines then fill two columns, so that ten lines keep a
    // size that reads from the back of a hall. The backing then spans the label's width, steady while rolling.
    void setColumns(int most);
    int columns() const { return columns_; }
    // The largest point size up to maxPointSize at which the whole text fits the label's height.
    int fittingPointSize(int maxPointSize) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    qreal textHeight(const QFont& font) const;

    QString raw_;
    QColor colour_ = Qt::black;
    Qt::Alignment vertical_ = Qt::AlignVCenter;
    std::vector<std::unique_ptr<QTextLayout>> layouts_;
    qreal layoutHeight_ = 0;
    int shownPixels_ = 0;
    bool dirty_ = true;
    bool backing_ = false;
    int columns_ = 1;
};

}  // namespace screen
