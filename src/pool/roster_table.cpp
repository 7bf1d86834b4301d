/*
 * Holds a roster as rows of raw cells, with each row's number in the file, and guesses its header
 * and the meaning of its columns. guessHeaderRow scores the first rows by how many distinct fields
 * their cells name. header and guessFields then read the chosen row and map each column to a field
 * through guessRosterField, which compares normalised header text against fixed word lists.
 */
#include "pool/roster_table.h"

#include <QSet>

namespace pool {

namespace {

// Rows searched for the header: titles and notes above it rarely take more.
constexpr int kHeaderSearchRows = 20;

struct HeaderWords {
    RosterField field;
    QStringList words;
};

// Tried in this order, so that "员工编号" is a number and "部门名称" a department, not a name.
const QList<HeaderWords>& headerWords() {
    // The Latin words are lowercase and contain no spaces, because they are compared with
    // normalised text.
    static const QList<HeaderWords> words = {
        {RosterField::PhotoFile,
         {QStringLiteral("照片"), QStringLiteral("图片"), QStringLiteral("头像"), QStringLiteral("相片"),
          QStringLiteral("photo"), QStringLiteral("picture"), QStringLiteral("image")}},
        {RosterField::Department,
         {QStringLiteral("部门"), QStringLiteral("科室"), QStringLiteral("单位"), QStringLiteral("部室"),
          QStringLiteral("dept"), QStringLiteral("department")}},
        {RosterField::EmployeeNo,
         {QStringLiteral("工号"), QStringLiteral("员工号"), QStringLiteral("职工号"), QStringLiteral("编号"),
          QStringLiteral("员工id"), QStringLiteral("employeeid"), QStringLiteral("empno"), QStringLiteral("id")}},
        {RosterField::Name,
         {QStringLiteral("姓名"), QStringLiteral("名字"), QStringLiteral("名称"), QStringLiteral("name")}},
        {RosterField::Extra,
         {QStringLiteral("手机"), QStringLiteral("电话"), QStringLiteral("联系"), QStringLiteral("邮箱"),
          QStringLiteral("备注"), QStringLiteral("职位"), QStringLiteral("职务"), QStringLiteral("岗位"),
          QStringLiteral("mobile"), QStringLiteral("phone"), QStringLiteral("email")}},
    };
    return words;
}

// Spaces, full-width forms and letter case do not change a header word.
QString normalised(const QString& header) {
    // NFKC folds full-width letters and the ideographic space to their plain forms, so "ＩＤ"
    // becomes "id", and "Emp_No" becomes "empno" before matching.
    QString text = header.normalized(QString::NormalizationForm_KC).toLower();
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('_'));
    text.remove(QLatin1Char('\n'));
    return text;
}

}  // namespace

QString rosterFieldText(RosterField field) {
    switch (field) {
        case RosterField::Name:
            return QStringLiteral("姓名");
        case RosterField::EmployeeNo:
            return QStringLiteral("工号");
        case RosterField::Department:
            return QStringLiteral("部门");
        case RosterField::PhotoFile:
            return QStringLiteral("照片文件");
        case RosterField::Extra:
            return QStringLiteral("附加信息");
        case RosterField::Ignore:
            break;
    }
    return QStringLiteral("不导入");
}

RosterField guessRosterField(const QString& header) {
    const QString text = normalised(header);
    // An empty or all-space header is Ignore before any word can match.
    if (text.isEmpty()) {
        return RosterField::Ignore;
    }
    // A whole word first ("名称" alone is a name), then a word inside a longer header.
    for (const HeaderWords& entry : headerWords()) {
        if (entry.words.contains(text)) {
            return entry.field;
        }
    }
    // In this pass, list order decides: "照片名称" becomes PhotoFile, because that list is tried
    // before Name.
    for (const HeaderWords& entry : headerWords()) {
        for (const QString& word : entry.words) {
            // Latin words only as whole headers: "id" is inside too many others.
            if (word.at(0).unicode() >= 0x80 && text.contains(word)) {
                return entry.field;
            }
        }
    }
    return RosterField::Ignore;
}

void RosterTable::append(const QStringList& cells, int number) {
    rows.append(cells);
    numbers.append(number);
}

int RosterTable::columnCount() const {
    qsizetype widest = 0;
    for (const QStringList& row : rows) {
        // Rows may differ in length. The widest sets the count, and shorter rows read as empty
        // through cell().
        widest = std::max(widest, row.size());
    }
    return static_cast<int>(widest);
}

QString RosterTable::cell(int row, int column) const {
    const QStringList& cells = rows.at(row);
    return column < cells.size() ? cells.at(column).trimmed() : QString();
}

bool RosterTable::rowIsBlank(int row) const {
    for (const QString& text : rows.at(row)) {
        if (!text.trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

int RosterTable::guessHeaderRow() const {
    int best = -1;
    int bestScore = 0;
    int firstWithText = -1;
    const int searched = std::min(static_cast<int>(rows.size()), kHeaderSearchRows);
    for (int row = 0; row < searched; ++row) {
        if (rowIsBlank(row)) {
            continue;
        }
        if (firstWithText < 0) {
            firstWithText = row;
        }
        // Because this is a set, two columns guessed as the same field score once.
        QSet<RosterField> fields;
        for (int column = 0; column < rows.at(row).size(); ++column) {
            fields.insert(guessRosterField(cell(row, column)));
        }
        fields.remove(RosterField::Ignore);
        // A header of two rows (merged words above, the detail below) ends at its lower row.
        const int score = static_cast<int>(fields.size());
        // A higher score wins. An equal score moves the choice only to the row right after the
        // current best. With a title in row 0, "姓名 工号" in row 1 and "部门 照片" in row 2, both rows
        // score 2 and row 2 is chosen.
        if (score > bestScore || (score > 0 && score == bestScore && row == best + 1)) {
            bestScore = score;
            best = row;
        }
    }
    // When no row scores above zero, the first non-blank row is taken. The result is -1 when every
    // searched row is blank.
    return best >= 0 ? best : firstWithText;
}

QStringList RosterTable::header(int headerRow) const {
    QStringList words;
    for (int column = 0; column < columnCount(); ++column) {
        // An out-of-range headerRow such as -1 still gives columnCount empty words, so guessFields
        // stays one per column.
        words.append(headerRow >= 0 && headerRow < rows.size() ? cell(headerRow, column) : QString());
    }
    return words;
}

QList<RosterField> RosterTable::guessFields(int headerRow) const {
    QList<RosterField> fields;
    QSet<RosterField> taken;
    for (const QString& word : header(headerRow)) {
        RosterField field = guessRosterField(word);
        // Only the first column guessed as a field keeps it, which is the column columnOf finds;
        // later ones become Ignore. Extra may repeat.
        if (field != RosterField::Extra && taken.contains(field)) {
            field = RosterField::Ignore;
        }
        taken.insert(field);
        fields.append(field);
    }
    return fields;
}

}  // namespace pool
