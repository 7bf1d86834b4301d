#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include "store/query.h"

class QLabel;
class QPushButton;

namespace store {
class Connection;
}

namespace options {

// The photo count text of the photo page, and the bare hint it shows after the list was emptied.
QString photoCountText(qint64 count);
QString photoHintText();

class DbGrid;
class DbNavigator;
class PhotoPreview;
class TableModel;

// The lower part of the photo page: the candidates' names in a grid where they can be corrected or deleted,
// the current candidate's picture, the photo count, and emptying the whole list. Deleting a candidate also
// deletes the reduced copy the import made for it, once no other row shows that copy.
class PhotoList : public QWidget {
    Q_OBJECT

public:
    PhotoList(store::Connection& connection, const QString& appPath, QWidget* parent = nullptr);

    bool open();
    // Saves a name still being typed; false (shown) when the database refuses it.
    bool savePendingRow();
    // Whether a stored picture path names a copy the import made in the event's TempPhoto folder.
    QString onDisk(const QString& stored) const;
    bool isReducedCopy(const QString& path) const;

    // The rows of the photo table; -1 when it cannot be counted.
    qint64 photoCount();
    void showPhotoCount();
    void showCurrentPhoto();
    // An import saved more rows: the count now; the newest row and its picture every so often.
    void importProgressed();
    void importEnded();

    // Handlers.
    void clearPhotoList();

    TableModel* photoModel() const { return photoModel_; }
    DbGrid* photoGrid() const { return photoGrid_; }
    PhotoPreview* preview() const { return preview_; }
    QLabel* countLabel() const { return countLabel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showNewestRow();
    void rememberDeletedFile(int row);
    void removeDeletedCopy();
    void removeCopyNobodyNames(const QString& path);

    store::Connection& connection_;
    QString copyFolder_;
    store::Query query_;
    TableModel* photoModel_;
    DbNavigator* photoNavigator_;
    QPushButton* clearButton_;
    DbGrid* photoGrid_;
    PhotoPreview* preview_;
    QLabel* countLabel_;
    QString deletedFile_;  // the picture of the row being deleted
    QElapsedTimer sinceNewestShown_;
};

}  // namespace options
