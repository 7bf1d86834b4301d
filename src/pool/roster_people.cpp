/*
 * Turns the rows of a parsed roster table into candidates for the roster import. rosterPeople
 * walks the rows after the header, takes the mapped cells, flattens them to single lines and
 * refuses unusable names. In photo mode it resolves each row to a file through a PhotoIndex built
 * once from the folder's JPEG files. A single hash of prefixed keys (the employee number, else the
 * line or the photo path) keeps the first row for each person. Every refused, duplicated or cut
 * row adds a numbered line to the result, in the file's order.
 */
#include "pool/roster_people.h"

#include <QFileInfo>
#include <QHash>

#include "pool/photo_import.h"
#include "pool/text_pool.h"

namespace pool {

namespace {

// The folder's photos by file name and by name without extension, in any letter case.
class PhotoIndex {
public:
    // Files whose lowercased name or base name repeats an earlier one replace it in the hashes, so
    // the last listed path wins. A refused file whose name decodes cleanly is still indexed.
    explicit PhotoIndex(const QString& folder) {
        for (const QString& path : PhotoImport::findJpegFiles(folder)) {
            if (!PhotoImport::refusalLine(path).isEmpty() && path.contains(QChar::ReplacementCharacter)) {
                continue;  // a name that is no UTF-8 cannot be opened by its shown name
            }
            const QString file = QFileInfo(path).fileName().toLower();
            byFile_.insert(file, path);
            // The base is taken from the lowercased name, so "Li.Na.JPG" is found as "li.na".
            byBase_.insert(QFileInfo(file).completeBaseName(), path);
        }
    }

    QString find(const QString& named) const {
        if (named.isEmpty()) {
            return {};
        }
        // A cell may name the file with a folder (either slash) or without its extension.
        const QString file = QString(named).replace(QLatin1Char('\\'), QLatin1Char('/')).section(u'/', -1).toLower();
        // Tried in turn: "D:\pics\Wang.jpg" hits byFile_ as "wang.jpg". "Wang" hits byBase_ whole.
        // "Wang.png" hits byBase_ through its own base "wang", so a wrong extension still finds
        // the JPEG.
        if (const QString path = byFile_.value(file); !path.isEmpty()) {
            return path;
        }
        if (const QString path = byBase_.value(file); !path.isEmpty()) {
            return path;
        }
        return byBase_.value(QFileInfo(file).completeBaseName());
    }

private:
    QHash<QString, QString> byFile_;
    QHash<QString, QString> byBase_;
};

// Counts code points, so a character outside the BMP counts once, as leftCharacters counts it.
qsizetype characterCount(const QString& text) {
    return QStringView(text).toUcs4().size();
}

QString rowLine(int number, const QString& text) {
    return QStringLiteral("第%1行：").arg(number) + text;
}

// Why a name cannot be a candidate's, empty when it can.
QString nameProblem(const QString& name, bool textMode) {
    if (name.isEmpty()) {
        return QStringLiteral("没有姓名，没有导入");
    }
    const qsizetype width = textMode ? kTextWidth : PhotoImport::kNameWidth;
    if (characterCount(name) > width) {
        return QStringLiteral("姓名“%1”超过%2个字，没有导入（请改短后再导入）").arg(name, QString::number(width));
    }
    if (const QString problem = lineProblem(name); !problem.isEmpty()) {
        return QStringLiteral("姓名") + problem + QStringLiteral("，没有导入");
    }
    return {};
}

QString joinedCells(const RosterTable& table, int row, const QList<int>& columns) {
    QStringList parts;
    for (int column : columns) {
        if (const QString text = table.cell(row, column); !text.isEmpty()) {
            parts.append(text);
        }
    }
    return parts.join(QLatin1Char(' '));
}

// Line ends inside a quoted cell would break the pool's single-line texts.
QString oneLine(const QString& text) {
    // Each \r and each \n becomes a space, so a CRLF inside a cell leaves two spaces.
    return QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

QString photoOf(const PhotoIndex& photos, const RosterPerson& person, const QString& named) {
    // Tries the mapped cell, then the employee number, then the name. An empty value is passed
    // over by find's empty check.
    QString photo = photos.find(named);
    photo = photo.isEmpty() ? photos.find(person.employeeNo) : photo;
    return photo.isEmpty() ? photos.find(person.name) : photo;
}

// Whether no row kept before has the key; a later one gets its line and counts as left out.
bool firstOfKey(const QHash<QString, int>& keptRowOf, const QString& key, const QString& what, int number,
                RosterPeople* result) {
    // The line names the row kept first: a number first kept at row 4 and repeated at row 9 gives
    // row 9 a line saying row 4 is kept.
    if (const auto first = keptRowOf.constFind(key); first != keptRowOf.cend()) {
        result->lines.append(rowLine(
            number, QStringLiteral("%1与第%2行重复，没有导入（保留第%2行）").arg(what, QString::number(*first))));
        ++result->leftOut;
        return false;
    }
    return true;
}

}  // namespace

int RosterMapping::columnOf(RosterField field) const {
    return static_cast<int>(fields.indexOf(field));
}

QString rosterMappingProblem(const RosterMapping& mapping, bool textMode, const QString& photoFolder) {
    if (mapping.columnOf(RosterField::Name) < 0) {
        return QStringLiteral("请指定哪一列是姓名");
    }
    if (!textMode && (photoFolder.isEmpty() || !QFileInfo(photoFolder).isDir())) {
        return QStringLiteral("请选择照片所在的文件夹");
    }
    return {};
}

// Walks UTF-16 units, stepping two over a valid surrogate pair and one otherwise, until width
// characters are taken. With width 2, "a😀b" stops at index 3 and returns "a😀" with cut true. A
// lone surrogate counts as one character.
QString leftCharacters(const QString& text, qsizetype width, bool* cut) {
    qsizetype characters = 0;
    qsizetype at = 0;
    while (at < text.size() && characters < width) {
        at += text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
        ++characters;
    }
    if (cut) {
        *cut = at < text.size();
    }
    return text.left(at);
}

RosterPeople rosterPeople(const RosterTable& table, const RosterMapping& mapping, bool textMode,
                          const QString& photoFolder) {
    RosterPeople result;
    const int nameColumn = mapping.columnOf(RosterField::Name);
    const int numberColumn = mapping.columnOf(RosterField::EmployeeNo);
    const int departmentColumn = mapping.columnOf(RosterField::Department);
    const int photoColumn = mapping.columnOf(RosterField::PhotoFile);
    QList<int> extraColumns;
    for (int column = 0; column < mapping.fields.size(); ++column) {
        if (mapping.fields.at(column) == RosterField::Extra) {
            extraColumns.append(column);
        }
    }
    // The folder gets a trailing slash unless it has one. In text mode the index is built from an
    // empty folder name.
    const bool slash = photoFolder.isEmpty() || photoFolder.endsWith(QLatin1Char('/'));
    const PhotoIndex photos(textMode ? QString() : slash ? photoFolder : photoFolder + QLatin1Char('/'));
    QHash<QString, int> keptRowOf;  // the key of each person kept → the row that gave it
    // A headerRow of -1 (no header found) starts at the first row. Blank rows are skipped with no
    // line and no count.
    for (int row = mapping.headerRow + 1; row < table.rows.size(); ++row) {
        if (table.rowIsBlank(row)) {
            continue;
        }
        RosterPerson person;
        // numbers runs parallel to rows, so this is the row's number in the file, not its index.
        person.number = table.numbers.at(row);
        person.name = oneLine(nameColumn >= 0 ? table.cell(row, nameColumn) : QString());
        person.employeeNo = oneLine(numberColumn >= 0 ? table.cell(row, numberColumn) : QString());
        person.department = oneLine(departmentColumn >= 0 ? table.cell(row, departmentColumn) : QString());
        person.extra = oneLine(joinedCells(table, row, extraColumns));
        // The name is checked first, so a nameless or too long row is reported for its name even
        // when its number repeats.
        if (const QString problem = nameProblem(person.name, textMode); !problem.isEmpty()) {
            result.lines.append(rowLine(person.number, problem));
            ++result.leftOut;
            continue;
        }
        // Keys are prefixed by kind, so an employee number never collides with a line or photo key
        // in the shared hash.
        if (!person.employeeNo.isEmpty() &&
            !firstOfKey(keptRowOf, QStringLiteral("no:") + person.employeeNo,
                        QStringLiteral("工号%1").arg(person.employeeNo), person.number, &result)) {
            continue;
        }
        if (textMode) {
            const QString line = oneLine(joinedCells(table, row, mapping.lineColumns));
            bool cut = false;
            // An empty line falls back to the name. The cut comes before the duplicate check, so
            // two lines that differ only past kTextWidth count as one person. A row that is cut
            // and then found to be a duplicate gets both lines and counts in both cut and leftOut.
            person.line = leftCharacters(line.isEmpty() ? person.name : line, kTextWidth, &cut);
            if (cut) {
                result.lines.append(rowLine(
                    person.number, QStringLiteral("名单行超过%1个字符，已截为“%2”").arg(kTextWidth).arg(person.line)));
                ++result.cut;
            }
        } else if (person.photo = photoOf(photos, person, photoColumn >= 0 ? table.cell(row, photoColumn) : QString());
                   person.photo.isEmpty()) {
            result.lines.append(rowLine(
                person.number, QStringLiteral("%1 在照片文件夹中没有找到照片（按照片文件名、工号、姓名查找），没有导入")
                                   .arg(person.name)));
            ++result.leftOut;
            continue;
        }
        // Without an employee number the line, or the photo file, tells who is who.
        if (person.employeeNo.isEmpty() &&
            !(textMode ? firstOfKey(keptRowOf, QStringLiteral("line:") + person.line,
                                    QStringLiteral("名单行“%1”").arg(person.line), person.number, &result)
                       : firstOfKey(keptRowOf, QStringLiteral("photo:") + person.photo,
                                    QStringLiteral("照片%1").arg(QFileInfo(person.photo).fileName()), person.number,
                                    &result))) {
            continue;
        }
        // This is the same key checked above. It is recorded only after every refusal, so a row
        // that was left out never blocks a later row. Rows that reach the same file share a photo
        // key, because the index returns one path per file.
        const QString key = !person.employeeNo.isEmpty() ? QStringLiteral("no:") + person.employeeNo
                            : textMode                   ? QStringLiteral("line:") + person.line
                                                         : QStringLiteral("photo:") + person.photo;
        keptRowOf.insert(key, person.number);
        result.people.append(person);
    }
    return result;
}

}  // namespace pool
