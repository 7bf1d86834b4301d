#pragma once

#include <QFrame>
#include <QImage>
#include <QPixmap>

namespace options {

// The photo list's picture of the current candidate: centred, a larger picture scaled down to fit with its
// proportions kept, a smaller one at its own size. A file that cannot be read leaves it blank.
class PhotoPreview : public QFrame {
    Q_OBJECT

public:
    explicit PhotoPreview(QWidget* parent = nullptr);

    // False (and blank) when the file is missing or no picture.
    bool showFile(const QString& path);
    void clear();

    const QString& fileName() const { return fileName_; }
    const QImage& picture() const { return picture_; }
    // The size the picture is drawn at in the current box.
    QSize shownSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect pictureArea() const;

    QString fileName_;
    QImage picture_;
    QPixmap scaled_;  // the picture at the shown size, made once per size
};

}  // namespace options
