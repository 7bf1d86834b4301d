#include "options/background_strip.h"

#include <QImageReader>
#include <QPainter>
#include <QTimer>

namespace options {

namespace {

// The picture scaled and cropped to the thumbnail's shape; a dark plate when it cannot be read.
QPixmap thumbnail(const QString& file) {
    const QSize size = BackgroundStrip::kThumbnail;
    QImageReader reader(file);
    reader.setAutoTransform(true);
    if (reader.size().isValid()) {
        // Decoding at the thumbnail's size keeps a large picture cheap (JPEGs decode scaled).
        reader.setScaledSize(reader.size().scaled(size, Qt::KeepAspectRatioByExpanding));
    }
    QImage image = reader.read();
    QPixmap pixmap(size);
    pixmap.fill(QColor(60, 10, 14));
    if (!image.isNull()) {
        image = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        QPainter painter(&pixmap);
        painter.drawImage(QPoint((size.width() - image.width()) / 2, (size.height() - image.height()) / 2), image);
    }
    return pixmap;
}

}  // namespace

BackgroundStrip::BackgroundStrip(const QStringList& names, QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("backgroundStrip"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setIconSize(kThumbnail);
    setSpacing(3);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(kThumbnail.height() + fontMetrics().height() + 34);
    // The strip scrolls; it never makes the page wider than the dialog.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(kThumbnail.width() * 2);
    QPixmap blank(kThumbnail);
    blank.fill(QColor(60, 10, 14));
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(QIcon(blank), name, this);
        item->setToolTip(name);
    }
    files_.resize(names.size());
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { Q_EMIT picked(row(item)); });
}

void BackgroundStrip::setPicture(int index, const QString& file) {
    if (index < 0 || index >= files_.size()) {
        return;
    }
    files_[index] = file;
    item(index)->setData(Qt::UserRole, false);
    if (!pending_) {
        pending_ = true;
        QTimer::singleShot(0, this, &BackgroundStrip::loadNext);
    }
}

bool BackgroundStrip::hasThumbnail(int index) const {
    return index >= 0 && index < count() && item(index)->data(Qt::UserRole).toBool();
}

void BackgroundStrip::loadNext() {
    // One picture per pass of the event loop: the dialog stays responsive while the strip fills.
    pending_ = false;
    for (int i = 0; i < files_.size(); ++i) {
        if (item(i)->data(Qt::UserRole).toBool()) {
            continue;
        }
        if (!files_.at(i).isEmpty()) {
            item(i)->setIcon(QIcon(thumbnail(files_.at(i))));
        }
        item(i)->setData(Qt::UserRole, true);
        pending_ = true;
        QTimer::singleShot(0, this, &BackgroundStrip::loadNext);
        return;
    }
}

}  // namespace options
