#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace draw {

// The candidates of one roll step, in tile order: entry i goes into tile i + 1.
struct PhotoSet {
    quint64 serial = 0;  // counts the sets of a roll; later sets have larger numbers
    QList<qint64> ids;
    QStringList names;
    QStringList files;
    QStringList departments;  // same length as ids; empty where a candidate has none

    qsizetype size() const { return ids.size(); }
    bool isEmpty() const { return ids.isEmpty(); }
};

}  // namespace draw
