/*
 * Reads the display text of a model's top-level rows and columns, and its horizontal header
 * titles, so tests can compare plain strings. A cell or title with no display value reads as an
 * empty string.
 */
#include "support/model_text.h"

namespace testing {

QList<QStringList> modelRows(const QAbstractItemModel* model) {
    QList<QStringList> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c) {
            row.append(model->index(r, c).data().toString());
        }
        rows.append(row);
    }
    return rows;
}

QStringList modelTitles(const QAbstractItemModel* model) {
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c) {
        titles.append(model->headerData(c, Qt::Horizontal).toString());
    }
    return titles;
}

}  // namespace testing
