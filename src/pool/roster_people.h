#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "pool/roster_table.h"

namespace pool {

// How the operator mapped a roster's columns.
struct RosterMapping {
    QList<RosterField> fields;              // one per column; columns beyond the list are not imported
    QList<int> lineColumns;                 // text mode: the columns whose values make the line, in this order
    int headerRow = 0;                      // the rows after it are people
    int columnOf(RosterField field) const;  // the first column used as the field, -1 when none is
};

// One row of the roster that can become a candidate.
struct RosterPerson {
    int number = 0;  // where the row is in the file, for the operator
    QString employeeNo;
    QString name;
    QString department;
    QString extra;
    QString line;   // text mode: what the pool shows
    QString photo;  // photo mode: the photo file found for the row
};

// The people of a roster, and a line for every row left out (and every line cut), in the file's order.
struct RosterPeople {
    QList<RosterPerson> people;
    QStringList lines;
    int leftOut = 0;  // rows with data that make no person
    int cut = 0;      // text mode: lines cut to the pool's width
};

// What keeps a mapping from importing (no name column; photo mode without a folder), empty when none does.
QString rosterMappingProblem(const RosterMapping& mapping, bool textMode, const QString& photoFolder);

// The roster's rows after the header as people: a row without a name, with a name too long for the pool
// (refused, as the photo and text imports refuse one) or with an employee number (or, without one, a line
// or photo) that an earlier row has, is left out with its line. In photo mode a row's photo is found in
// the folder by the mapped file name, else by the employee number, else by the name; a row without one is
// left out with its line. In text mode the line is made of the chosen columns and cut to the pool's width.
RosterPeople rosterPeople(const RosterTable& table, const RosterMapping& mapping, bool textMode,
                          const QString& photoFolder = {});

// The first `width` characters of a text (a character outside the BMP counted once, never split).
QString leftCharacters(const QString& text, qsizetype width, bool* cut = nullptr);

}  // namespace pool
