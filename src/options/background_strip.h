#pragma once

#include <QListWidget>
#include <QStringList>

namespace options {

// A strip of thumbnails of the background pictures, one per catalog entry, in the catalog's order. The
// pictures are read one at a time after the dialog shows, so opening the options never waits for them.
class BackgroundStrip : public QListWidget {
    Q_OBJECT

public:
    static constexpr QSize kThumbnail{112, 63};

    BackgroundStrip(const QStringList& names, QWidget* parent = nullptr);

    // The picture of entry index (for the custom entry: whatever the path box holds).
    void setPicture(int index, const QString& file);
    // Whether entry index has its thumbnail yet.
    bool hasThumbnail(int index) const;

Q_SIGNALS:
    void picked(int index);

private:
    void loadNext();

    QStringList files_;
    bool pending_ = false;
};

}  // namespace options
