#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariantList>

namespace store {
class Query;
}

namespace reports {

// One column of a grid over a snapshot: the field it shows, its title and its width in characters
// (0 = fit the content).
struct ColumnSpec {
    QString field;
    QString title;
    int displayWidth = 0;
    // A stored path shows as its file name; the whole path is the cell's tooltip.
    bool fileNameOnly = false;
};

// A read-only grid model over rows held in memory: the snapshot a query read when it was opened.
// Rows are shared with the query (implicitly shared lists), so a snapshot of any size costs no copy.
class SnapshotModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SnapshotModel(QObject* parent = nullptr);
    // The snapshot of an open query, showing the given columns.
    SnapshotModel(const store::Query& query, const QList<ColumnSpec>& columns, QObject* parent = nullptr);

    // Takes the open query's fields and rows; a closed query gives an empty snapshot.
    void load(const store::Query& query);
    void setRows(const QStringList& fieldNames, const QList<QVariantList>& rows);
    // The columns shown, in order. Without any, every field is shown under its own name.
    void setColumns(const QList<ColumnSpec>& columns);

    const QStringList& fieldNames() const { return fieldNames_; }
    int fieldIndex(const QString& name) const;  // -1 when absent; names match without regard to case
    QString fieldOfColumn(int column) const;
    int displayWidth(int column) const;
    // A field of a row by name, whether or not it is shown.
    QVariant value(int row, const QString& field) const;
    // The texts of one shown column, each once, in the order they first appear.
    QStringList distinctTexts(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // How a stored value reads in a grid cell.
    static QString cellText(const QVariant& value);

private:
    struct Column {
        int field;  // -1 when the field is not in the result
        QString title;
        int displayWidth;
        bool fileNameOnly;
    };
    // Every change of rows or columns goes through here, so views see one reset.
    void reset(const QStringList& fieldNames, const QList<QVariantList>& rows, const QList<ColumnSpec>& columns);

    QStringList fieldNames_;
    QList<QVariantList> rows_;
    QList<ColumnSpec> specs_;
    QList<Column> columns_;
};

}  // namespace reports
