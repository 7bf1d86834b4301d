#pragma once

#include <QFrame>
#include <QImage>
#include <QPixmap>

namespace widgets {

// A picture centred in its box and scaled to fit with its proportions kept.
class PictureBox : public QFrame {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Loads a picture file. A file that cannot be read leaves the current picture; returns false then.
    bool loadFile(const QString& path);
    const QImage& picture() const { return picture_; }
    const QString& fileName() const { return fileName_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage picture_;
    QString fileName_;
    QPixmap scaled_;  // the picture at the box's current size, made once per size
};

}  // namespace widgets
