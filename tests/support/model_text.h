#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>

namespace testing {

// What a model shows, as text: every row's cells, and the column titles.
QList<QStringList> modelRows(const QAbstractItemModel* model);
QStringList modelTitles(const QAbstractItemModel* model);

}  // namespace testing
