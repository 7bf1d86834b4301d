/*
 * Builds each of the program's SQL statements as a Statement: SQL text plus the values bound to
 * it. Nothing here runs a statement; callers run them and read columns in the order written here.
 * The text is put together from fixed fragments, from runs of placeholders made by marks(), and,
 * for the grids, from names in gridFields(). The winners lists and counts all go through
 * ordered(), which adds prize order and then the order of stops and absences within a level.
 * Absences, stop numbers, people, digests and faces sit in side tables keyed by the photo or text
 * id, and the lists join them in.
 */
#include "store/statements.h"

#include <stdexcept>

namespace store::statements {

namespace {

// Reads the C string as UTF-8, so the non-ASCII aliases and marks in the literals below come
// through unchanged.
Statement sql(const char* text, QVariantList values = {}) {
    return Statement(QString::fromUtf8(text), values);
}

// "?,?,…,?" for a list of bound values.
QString marks(qsizetype count) {
    // A count of 3 gives "?,?,?", with two characters reserved per mark. A count of 0 gives an
    // empty string.
    QString text;
    text.reserve(count * 2);
    for (qsizetype i = 0; i < count; ++i) {
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    }
    return text;
}

// Each id becomes a qint64 QVariant, in list order, so the ids match the marks() placeholders one
// for one.
QVariantList boundIds(const QList<qint64>& ids) {
    QVariantList values;
    values.reserve(ids.size());
    for (qint64 id : ids) {
        values.append(id);
    }
    return values;
}

// The lists' order: prize order (as the draw window's level box), levels no longer in jxmc last by name; then
// the list's own order within a level.
Statement ordered(const QString& text, const char* level, const char* withinLevel = "") {
    // For example, ordered(text, "class", kPhotoWithinLevel) adds " order by <prize order of
    // class>,class,a.at is not null,o.seq is null,o.seq,photo.id". The bare column breaks ties
    // between equal order values, so unknown levels, which all share 4000000000, sort by name.
    const QString column = QString::fromUtf8(level);
    QString order = QStringLiteral(" order by ") + prizeOrderOf(column) + QLatin1Char(',') + column;
    // An empty withinLevel adds nothing after the level column.
    if (const QString within = QString::fromUtf8(withinLevel); !within.isEmpty()) {
        order += QLatin1Char(',') + within;
    }
    return Statement(text + order);
}

// ordered() binds no values, so a text passed to it must hold no placeholders.
Statement ordered(const char* text, const char* level, const char* withinLevel = "") {
    return ordered(QString::fromUtf8(text), level, withinLevel);
}

// Within a level: the present in the order of their stops (rows won before stops were numbered after those),
// then the absent.
const char* const kPhotoWithinLevel = "a.at is not null,o.seq is null,o.seq,photo.id";
// Booleans sort 0 before 1. So present rows come before absent ones, and numbered rows before
// unnumbered ones; then the stop number orders them, and the id fixes the order within a single
// stop.
const char* const kTextWithinLevel = "a.at is not null,o.seq is null,o.seq,wz.id";
// The left joins keep each winner whether or not it has an absence, a stop number or a person row.
// The aliases a, o and p are the names the within-level order and printColumns() use.
const char* const kPhotoJoins =
    " from photo left join photo_absence a on a.photo_id=photo.id left join photo_order o on o.photo_id=photo.id"
    " left join photo_person p on p.photo_id=photo.id";
// Uses the same aliases over the text tables, so kTextWithinLevel and printColumns() work
// unchanged.
const char* const kTextJoins =
    " from wz left join text_absence a on a.wz_id=wz.id left join text_order o on o.wz_id=wz.id"
    " left join text_person p on p.wz_id=wz.id";

// The printed lists' optional columns: the department once a winner has one, the remark once one is absent.
QString printColumns(bool withAbsences, bool withDepartments) {
    // Each column starts with its own comma, so the result goes straight after a select list. With
    // both flags false it is empty.
    QString columns;
    if (withDepartments) {
        // trim and coalesce turn a missing or blank department into an empty cell rather than
        // null.
        columns += QStringLiteral(",coalesce(trim(p.department),'') as 部门");
    }
    if (withAbsences) {
        // The remark is the mark followed by the time stored in a.at. A present winner gets an
        // empty text.
        columns += QStringLiteral(",case when a.at is null then '' else '弃奖 ' || a.at end as 备注");
    }
    return columns;
}

}  // namespace

Statement countUnwonPhotos() {
    return sql("select count(*) from photo where class is null");
}

Statement countUnwonTexts() {
    return sql("select count(*) from wzd where prize is null");
}

// order by random() shuffles the unwon rows, and the bound count caps how many rows come back.
Statement pickRandomPhotos(int count) {
    return sql("select id,filename,xm from photo where class is null order by random() limit ?", {count});
}

Statement recordPhotoWinners(const QString& level, const QList<qint64>& ids) {
    // Only unwon rows: the caller compares the rows changed with the places, so that a candidate another
    // program took meanwhile ends the stop instead of moving that winner to this level.
    QVariantList values{level};
    // The level is bound first, for class=?, and then the ids follow in order for the in list. For
    // ids {7,9} the text ends "id in (?,?)" and the values are {level,7,9}.
    values.append(boundIds(ids));
    return Statement(QStringLiteral("update photo set class=? where class is null and id in (") + marks(ids.size()) +
                         QLatin1Char(')'),
                     values);
}

// A stop's winners are the level's rows without a stop number yet (its own, its preset's); they share the next
// number.
Statement recordPhotoDrawOrder(const QString& level) {
    // The uncorrelated subquery gives one number for the whole stop. If max(seq) is 4, every new
    // row gets 5; if photo_order is empty, the first stop gets 1. Rows that already have a number
    // are skipped, so a second run adds nothing.
    return sql("insert into photo_order(photo_id,seq) select id,(select coalesce(max(seq),0)+1 from photo_order)"
               " from photo where class=? and id not in (select photo_id from photo_order)",
               {level});
}

Statement recordTextDrawOrder(const QString& level) {
    // Numbers the text rows at the level in text_order, the same way as for photos.
    return sql("insert into text_order(wz_id,seq) select id,(select coalesce(max(seq),0)+1 from text_order)"
               " from wz where prize=? and id not in (select wz_id from text_order)",
               {level});
}

Statement pendingPresetPhotos(const QString& level) {
    // order by rowid returns the presets in the order they were entered, and done=0 leaves out
    // those already used.
    return sql("select filename from zb where class=? and done=0 order by rowid", {level});
}

Statement photoByFile(const QString& file) {
    return sql("select id,xm from photo where filename=?", {file});
}

Statement insertPresetPhoto(const QString& name, const QString& level, const QString& file) {
    return sql("insert into photo(xm,class,filename) values(?,?,?)", {name, level, file});
}

Statement photoIdByFile(const QString& file) {
    return sql("select id from photo where filename=?", {file});
}

Statement recordPhotoWinnerByFile(const QString& level, const QString& file) {
    // Only unwon rows: a recorded winner is never changed by a later stop.
    return sql("update photo set class=? where filename=? and class is null", {level, file});
}

Statement markPresetPhotoDone(const QString& file) {
    // Marks every preset row for the file as used, at every level.
    return sql("update zb set done=1 where filename=?", {file});
}

Statement pickRandomTexts(int count) {
    return sql("select wz from wzd where prize is null order by random() limit ?", {count});
}

Statement pendingPresetText(const QString& level) {
    // The rowid lets a blank preset, which names no text to match, be marked used on its own.
    return sql("select wz,rowid from zb1 where prize=? and done=0 order by rowid limit 1", {level});
}

Statement countTexts(const QString& text) {
    return sql("select count(*) from wz where wz=?", {text});
}

Statement firstUnwonText(const QString& text) {
    return sql("select id from wz where wz=? and prize is null order by id limit 1", {text});
}

Statement recordTextWinnerById(const QString& level, qint64 id) {
    // Only an unwon row: the caller checks that one row changed, so that a candidate another program took
    // meanwhile ends the stop, and equal texts stay separate candidates.
    return sql("update wz set prize=? where id=? and prize is null", {level, id});
}

Statement insertTextWinner(const QString& text, const QString& level) {
    // Adds the text as a new row that already carries the level.
    return sql("insert into wz(wz,prize) values(?,?)", {text, level});
}

Statement countWonTexts(const QString& text) {
    return sql("select count(*) from wz where wz=? and prize is not null", {text});
}

Statement markPresetTextDone(const QString& text) {
    // Marks every preset with this text as used, at every level. A blank preset is marked by its
    // rowid instead, through markPresetTextRowDone.
    return sql("update zb1 set done=1 where wz=?", {text});
}

Statement unwonPhotoIds() {
    return sql("select id from photo where class is null");
}

Statement unwonTextIds() {
    return sql("select id from wzd where prize is null");
}

Statement unwonPhotoCards(int limit) {
    // order by id keeps the hall's cards in the same order from one read to the next.
    return sql("select id,xm,filename from photo where class is null order by id limit ?", {limit});
}

Statement unwonTextCards(int limit) {
    return sql("select id,wz from wzd where prize is null order by id limit ?", {limit});
}

Statement photosByIds(const QList<qint64>& ids) {
    // The department is an empty text when the photo has no person row. There is no order by, so
    // callers match the rows by id.
    return Statement(
        QStringLiteral("select p.id,p.filename,p.xm,p.class,coalesce(r.department,'') from photo p"
                       " left join photo_person r on r.photo_id=p.id where p.id in (") +
            marks(ids.size()) + QLatin1Char(')'),
        boundIds(ids));
}

Statement photoRowsByFile(const QString& file) {
    // order by id puts the earliest row first when several photos share the file.
    return sql("select id,xm,class from photo where filename=? order by id", {file});
}

Statement prizeLevels() {
    // r.rank is null is 0 for ranked levels and 1 for the others, so ranked levels come first, by
    // rank, and then the rest in jxmc's rowid order.
    return sql("select j.name from jxmc j left join level_rank r on r.name=j.name"
               " order by r.rank is null, r.rank, j.rowid");
}

Statement prizeLevelsWithPictures() {
    return sql("select j.name, r.picture from jxmc j left join level_rank r on r.name=j.name"
               " order by r.rank is null, r.rank, j.rowid");
}

Statement prizeLevelRows() {
    return sql("select j.rowid, j.name, j.amount, r.picture from jxmc j left join level_rank r on r.name=j.name"
               " order by r.rank is null, r.rank, j.rowid");
}

Statement levelPicture(const QString& level) {
    return sql("select picture from level_rank where name=?", {level});
}

Statement setLevelRank(const QString& level, int rank) {
    // insert or replace swaps out the whole row, so the old picture is read back in the values
    // list to keep it. For a new level that read gives null.
    return sql("insert or replace into level_rank(name, rank, picture)"
               " values(?, ?, (select picture from level_rank where name=?))",
               {level, rank, level});
}

Statement setLevelPicture(const QString& level, const QString& picture) {
    // This keeps the rank the same way. nullif turns an empty picture into null.
    return sql("insert or replace into level_rank(name, rank, picture)"
               " values(?, (select rank from level_rank where name=?), nullif(?, ''))",
               {level, level, picture});
}

// Rank 2 sorts as 2. An unranked level whose first jxmc rowid is 5 sorts as 1000000005. A level
// missing from jxmc sorts as 4000000000, because the null rowid makes the sum null. %1 is filled
// in at both places.
QString prizeOrderOf(const QString& levelColumn) {
    // Ranks are small; rowids of unranked levels come after every rank, unknown levels after those.
    return QStringLiteral("coalesce((select rank from level_rank where name=%1),"
                          " 1000000000 + (select min(rowid) from jxmc where name=%1), 4000000000)")
        .arg(levelColumn);
}

Statement levelKnown(const QString& level) {
    // Returns one row of two 0/1 values, so an empty jxmc can be told apart from a level that is
    // missing from it.
    return sql("select exists(select 1 from jxmc where name=?),exists(select 1 from jxmc)", {level});
}

Statement prizeLevelAmount(const QString& level) {
    // Returns no row when the level is not in jxmc.
    return sql("select amount from jxmc where name=?", {level});
}

Statement countPhotoWinners(const QString& level) {
    // A winner who did not come forward frees the place.
    return sql("select count(*) from photo where class=? and id not in (select photo_id from photo_absence)", {level});
}

Statement countTextWinners(const QString& level) {
    // Counts the rows at the level, leaving out those listed in text_absence.
    return sql("select count(*) from wz where prize=? and id not in (select wz_id from text_absence)", {level});
}

Statement resetPhotoWinners() {
    // Clears every photo's level. This statement leaves photo_absence and photo_order as they are.
    return sql("update photo set class=null");
}

Statement resetPresetPhotos() {
    return sql("update zb set done=0");
}

Statement presetPhotoFiles() {
    return sql("select filename from zb");
}

Statement deletePhotoByFile(const QString& file) {
    // Removes every row with this file, whatever its level.
    return sql("delete from photo where filename=?", {file});
}

Statement resetTextWinners() {
    // The where clause keeps the count of changed rows equal to the number of winners cleared.
    return sql("update wz set prize=null where prize is not null");
}

Statement presetTexts() {
    return sql("select wz from zb1");
}

Statement deleteTextsByText(const QString& text) {
    // Removes every row that holds the text, won or not.
    return sql("delete from wz where wz=?", {text});
}

Statement resetPresetTexts() {
    return sql("update zb1 set done=0");
}

Statement insertText(const QString& text) {
    return sql("insert into wz(wz) values(?)", {text});
}

Statement deleteAllTexts() {
    return sql("delete from wz");
}

Statement photoFiles() {
    return sql("select filename from photo");
}

Statement renamePhotoFile(const QString& from, const QString& to) {
    // Bound as {to, from} to match set filename=? coming before where filename=?.
    return sql("update photo set filename=? where filename=?", {to, from});
}

Statement renamePresetPhotoFile(const QString& from, const QString& to) {
    return sql("update zb set filename=? where filename=?", {to, from});
}

Statement photoCheckRows() {
    return sql("select xm,filename,class from photo");
}

Statement deleteAllPhotos() {
    return sql("delete from photo");
}

Statement insertPhoto(const QString& name, const QString& file) {
    return sql("insert into photo(xm,filename) values(?,?)", {name, file});
}

Statement photoDigests() {
    // This is an inner join, so photos without a digest are left out.
    return sql("select d.digest,p.xm from photo_digest d join photo p on p.id=d.photo_id");
}

Statement insertDigestOfLastPhoto(const QString& digest) {
    // last_insert_rowid() is the connection's most recent insert. So this must run right after
    // insertPhoto, on the same connection, before any other insert.
    return sql("insert into photo_digest(photo_id,digest) values(last_insert_rowid(),?)", {digest});
}

Statement countPhotos() {
    return sql("select count(*) from photo");
}

Statement countPresetPhotos(const QString& file, const QString& level) {
    // Only a row matching both the file and the level counts, so the same file at another level
    // gives 0.
    return sql("select count(*) from zb where filename=? and class=?", {file, level});
}

Statement countPresetTexts(const QString& text, const QString& level) {
    return sql("select count(*) from zb1 where wz=? and prize=?", {text, level});
}

// Winners come in prize order, then in the order of their stops; the absent stay listed, after the others of
// their level, marked "弃奖" with the time they were marked. The department is null where there is none.
Statement photoWinnersList() {
    // A null a.at means the winner is present, which gives a null absentAt. nullif(trim(...))
    // gives null for a blank department as well as for a missing one.
    return ordered(QStringLiteral("select photo.id,xm,class,filename,case when a.at is null then null else '弃奖 ' ||"
                                  " a.at end as absentAt,nullif(trim(p.department),'') as department") +
                       QString::fromUtf8(kPhotoJoins) + QStringLiteral(" where class is not null"),
                   "class", kPhotoWithinLevel);
}

Statement photoWinnerCounts() {
    // count(*) counts every winner row at the level, while count(a.photo_id) counts only those
    // with an absence. So 5 winners with 2 absent give 3, and the with-absences variant shows the
    // 2 in its own column.
    return ordered(
        "select class as 奖级,count(*)-count(a.photo_id) as 中奖人数 from photo"
        " left join photo_absence a on a.photo_id=photo.id where class is not null group by class",
        "class");
}

Statement photoWinnerCountsWithAbsences() {
    return ordered(
        "select class as 奖级,count(*)-count(a.photo_id) as 中奖人数,count(a.photo_id) as 弃奖人数 from photo"
        " left join photo_absence a on a.photo_id=photo.id where class is not null group by class",
        "class");
}

Statement photoWinnersPrint(bool withAbsences, bool withDepartments) {
    // The photo list's columns are level, name, then department and remark when their flags are
    // set.
    return ordered(QStringLiteral("select class as 奖项级别,xm as 姓名") + printColumns(withAbsences, withDepartments) +
                       QString::fromUtf8(kPhotoJoins) + QStringLiteral(" where class is not null"),
                   "class", kPhotoWithinLevel);
}

Statement photoWinnersExport() {
    // The template places the name: the department goes on its second line, an absent winner's name carries
    // the mark.
    return ordered(QStringLiteral("select class,coalesce(xm,'') || case when a.at is null then '' else '（弃奖）' end"
                                  " || coalesce(char(10) || nullif(trim(p.department),''),'') as name,filename") +
                       QString::fromUtf8(kPhotoJoins) + QStringLiteral(" where class is not null"),
                   "class", kPhotoWithinLevel);
}

Statement textWinnersList() {
    // wz.* puts every column of wz first, so absentAt and department come after them.
    return ordered(QStringLiteral("select wz.*,case when a.at is null then null else '弃奖 ' || a.at end as absentAt,"
                                  "nullif(trim(p.department),'') as department") +
                       QString::fromUtf8(kTextJoins) + QStringLiteral(" where prize is not null"),
                   "prize", kTextWithinLevel);
}

Statement textWinnerCounts() {
    // The counts grid binds the count by the name Expr1001, so the aggregate carries that alias.
    return ordered(
        "select prize,count(*)-count(a.wz_id) as Expr1001 from wz"
        " left join text_absence a on a.wz_id=wz.id where prize is not null group by prize",
        "prize");
}

Statement textWinnerCountsWithAbsences() {
    return ordered(
        "select prize,count(*)-count(a.wz_id) as Expr1001,count(a.wz_id) as 弃奖人数 from wz"
        " left join text_absence a on a.wz_id=wz.id where prize is not null group by prize",
        "prize");
}

// printColumns is called once per flag to split the optional columns, so the text list reads
// winner, department, level, remark.
Statement textWinnersPrint(bool withAbsences, bool withDepartments) {
    // The department goes beside the winner, before the level.
    return ordered(QStringLiteral("select wz as 中奖人") + printColumns(false, withDepartments) +
                       QStringLiteral(",prize as 奖项级别") + printColumns(withAbsences, false) +
                       QString::fromUtf8(kTextJoins) + QStringLiteral(" where prize is not null"),
                   "prize", kTextWithinLevel);
}

Statement textsByIds(const QList<qint64>& ids) {
    // Works like photosByIds: an empty department when there is no person row, and rows in no set
    // order.
    return Statement(QStringLiteral("select w.id,w.wz,w.prize,coalesce(r.department,'') from wzd w"
                                    " left join text_person r on r.wz_id=w.id where w.id in (") +
                         marks(ids.size()) + QLatin1Char(')'),
                     boundIds(ids));
}

Statement markPresetTextRowDone(qint64 rowid) {
    return sql("update zb1 set done=1 where rowid=?", {rowid});
}

Statement insertTexts(const QStringList& texts) {
    // Needs at least one text, since each text adds one "(?)" group. {"a","b"} gives "insert into
    // wz(wz) values(?),(?)", with both texts bound in order.
    QString text = QStringLiteral("insert into wz(wz) values");
    QVariantList values;
    values.reserve(texts.size());
    for (const QString& entry : texts) {
        // values.isEmpty() marks the first group, which takes no leading comma.
        text += values.isEmpty() ? QStringLiteral("(?)") : QStringLiteral(",(?)");
        values.append(entry);
    }
    return Statement(text, values);
}

QString gridTableName(GridTable table) {
    // Every enumerator returns inside the switch, so the throw is reached only for a value outside
    // the enum.
    switch (table) {
        case GridTable::Texts:
            return QStringLiteral("wz");
        case GridTable::PrizeLevels:
            return QStringLiteral("jxmc");
        case GridTable::Photos:
            return QStringLiteral("photo");
        case GridTable::PresetPhotos:
            return QStringLiteral("zb");
        case GridTable::PresetTexts:
            return QStringLiteral("zb1");
    }
    throw std::invalid_argument("unknown grid table");
}

QStringList gridFields(GridTable table) {
    switch (table) {
        case GridTable::Texts:
            return {QStringLiteral("id"), QStringLiteral("wz"), QStringLiteral("prize")};
        case GridTable::PrizeLevels:
            return {QStringLiteral("name"), QStringLiteral("amount")};
        case GridTable::Photos:
            // The picture blob is never filled and never shown.
            return {QStringLiteral("id"), QStringLiteral("xm"), QStringLiteral("class"), QStringLiteral("filename")};
        case GridTable::PresetPhotos:
            return {QStringLiteral("filename"), QStringLiteral("class"), QStringLiteral("rq"), QStringLiteral("done")};
        case GridTable::PresetTexts:
            return {QStringLiteral("wz"), QStringLiteral("prize"), QStringLiteral("done")};
    }
    throw std::invalid_argument("unknown grid table");
}

namespace {

// Any subset of the grid's fields, in any order, passes. One unknown name, or a count that does
// not match, throws std::invalid_argument before any SQL text is built.
void requireGridFields(GridTable table, const QStringList& fields, const QVariantList& values) {
    const QStringList known = gridFields(table);
    for (const QString& field : fields) {
        if (!known.contains(field)) {
            throw std::invalid_argument("field is not one of the grid's fields");
        }
    }
    if (fields.size() != values.size()) {
        throw std::invalid_argument("one value per field");
    }
}

}  // namespace

Statement gridRowIds(GridTable table) {
    return Statement(QStringLiteral("select rowid from ") + gridTableName(table) + QStringLiteral(" order by rowid"));
}

Statement gridRow(GridTable table, qint64 rowId) {
    // The rowid comes first, then gridFields() in order. For PrizeLevels this gives "select
    // rowid,name,amount from jxmc where rowid=?".
    return Statement(QStringLiteral("select rowid,") + gridFields(table).join(QLatin1Char(',')) +
                         QStringLiteral(" from ") + gridTableName(table) + QStringLiteral(" where rowid=?"),
                     {rowId});
}

Statement gridRowsByIds(GridTable table, const QList<qint64>& rowIds) {
    // There is no order by here; the leading rowid lets callers place each row.
    return Statement(QStringLiteral("select rowid,") + gridFields(table).join(QLatin1Char(',')) +
                         QStringLiteral(" from ") + gridTableName(table) + QStringLiteral(" where rowid in (") +
                         marks(rowIds.size()) + QLatin1Char(')'),
                     boundIds(rowIds));
}

Statement gridInsert(GridTable table, const QStringList& fields, const QVariantList& values) {
    requireGridFields(table, fields, values);
    // With no fields, every column of the new row takes its default.
    if (fields.isEmpty()) {
        return Statement(QStringLiteral("insert into ") + gridTableName(table) + QStringLiteral(" default values"));
    }
    // Texts with {"wz"} and {"abc"} gives "insert into wz(wz) values(?)" with "abc" bound.
    return Statement(QStringLiteral("insert into ") + gridTableName(table) + QLatin1Char('(') +
                         fields.join(QLatin1Char(',')) + QStringLiteral(") values(") + marks(fields.size()) +
                         QLatin1Char(')'),
                     values);
}

Statement gridUpdate(GridTable table, const QStringList& fields, const QVariantList& values, qint64 rowId) {
    requireGridFields(table, fields, values);
    // An update with no assignments would not be valid SQL, so this throws instead.
    if (fields.isEmpty()) {
        throw std::invalid_argument("nothing to update");
    }
    QStringList sets;
    for (const QString& field : fields) {
        sets.append(field + QStringLiteral("=?"));
    }
    QVariantList bound = values;
    // The rowid is bound last, matching its placeholder after every field's. {"name","amount"}
    // gives "update jxmc set name=?,amount=? where rowid=?".
    bound.append(rowId);
    return Statement(QStringLiteral("update ") + gridTableName(table) + QStringLiteral(" set ") +
                         sets.join(QLatin1Char(',')) + QStringLiteral(" where rowid=?"),
                     bound);
}

Statement gridDelete(GridTable table, qint64 rowId) {
    return Statement(QStringLiteral("delete from ") + gridTableName(table) + QStringLiteral(" where rowid=?"), {rowId});
}

Statement photoWinnerState(qint64 id) {
    // The left join leaves a.at null for a winner who came forward. An unknown id returns no row.
    return sql("select xm,class,a.at from photo left join photo_absence a on a.photo_id=photo.id where photo.id=?",
               {id});
}

Statement textWinnerState(qint64 id) {
    return sql("select wz,prize,a.at from wz left join text_absence a on a.wz_id=wz.id where wz.id=?", {id});
}

Statement markPhotoWinnerAbsent(qint64 id, const QString& level, const QString& at) {
    return sql("insert into photo_absence(photo_id,level,at) values(?,?,?)", {id, level, at});
}

Statement markTextWinnerAbsent(qint64 id, const QString& level, const QString& at) {
    return sql("insert into text_absence(wz_id,level,at) values(?,?,?)", {id, level, at});
}

Statement restorePhotoWinner(qint64 id) {
    // Deleting the absence row brings the winner back into the counts and lists as present.
    return sql("delete from photo_absence where photo_id=?", {id});
}

Statement restoreTextWinner(qint64 id) {
    return sql("delete from text_absence where wz_id=?", {id});
}

Statement journalTail() {
    // Returns the highest seq with its hash. There is no row while the journal is empty.
    return sql("select seq,hash from journal order by seq desc limit 1");
}

Statement journalSequence() {
    // Comes back empty until sqlite_sequence holds a row named journal.
    return sql("select seq from sqlite_sequence where name='journal'");
}

Statement appendJournalEntry(const QVariantList& fields) {
    // fields must hold exactly eight values, in the column order written here.
    return sql("insert into journal(seq,at,kind,mode,level,detail,prev_hash,hash) values(?,?,?,?,?,?,?,?)", fields);
}

Statement journalEntries() {
    return sql("select seq,at,kind,mode,level,detail,prev_hash,hash from journal order by seq");
}

Statement allPhotoWinners() {
    // order by id gives the check a fixed order.
    return sql("select xm,class from photo where class is not null order by id");
}

Statement allTextWinners() {
    return sql("select wz,prize from wz where prize is not null order by id");
}

Statement countAllPhotoWinners() {
    return sql("select count(*) from photo where class is not null");
}

Statement countAllTextWinners() {
    return sql("select count(*) from wz where prize is not null");
}

Statement countTextPool() {
    return sql("select count(*) from wz");
}

Statement countPhotoPool() {
    return sql("select count(*) from photo");
}

Statement photoFaces() {
    return sql("select photo_id,x,y,w,h from photo_face");
}

Statement savePhotoFace(qint64 photoId, double x, double y, double width, double height) {
    return sql("insert or replace into photo_face(photo_id,x,y,w,h) values(?,?,?,?,?)",
               {photoId, x, y, width, height});
}

Statement photoRowsForRoster() {
    // p.class is not null comes back as 0 or 1. The left joins give a null digest or employee_no
    // where none is stored.
    return sql("select p.id,p.class is not null,p.filename,d.digest,r.employee_no from photo p"
               " left join photo_digest d on d.photo_id=p.id left join photo_person r on r.photo_id=p.id order by p.id");
}

Statement textRowsForRoster() {
    return sql("select w.id,w.prize is not null,w.wz,r.employee_no from wz w"
               " left join text_person r on r.wz_id=w.id order by w.id");
}

Statement savePhotoPerson(qint64 photoId, const QVariant& employeeNo, const QString& department, const QString& extra) {
    // A null employeeNo variant binds as SQL null.
    return sql("insert or replace into photo_person(photo_id,employee_no,department,extra) values(?,?,?,?)",
               {photoId, employeeNo, department, extra});
}

Statement saveTextPerson(qint64 wzId, const QVariant& employeeNo, const QString& department, const QString& extra) {
    return sql("insert or replace into text_person(wz_id,employee_no,department,extra) values(?,?,?,?)",
               {wzId, employeeNo, department, extra});
}

Statement renamePhoto(qint64 id, const QString& name) {
    return sql("update photo set xm=? where id=?", {name, id});
}

Statement changePhotoFile(qint64 id, const QString& file) {
    return sql("update photo set filename=? where id=?", {file, id});
}

Statement savePhotoDigest(qint64 photoId, const QString& digest) {
    return sql("insert or replace into photo_digest(photo_id,digest) values(?,?)", {photoId, digest});
}

Statement changeText(qint64 id, const QString& text) {
    return sql("update wz set wz=? where id=?", {text, id});
}

Statement saveTextPeople(const QList<QVariantList>& rows) {
    // Each row must hold four values in column order; two rows give "values(?,?,?,?),(?,?,?,?)".
    // As with insertTexts, at least one row is needed.
    QString text = QStringLiteral("insert or replace into text_person(wz_id,employee_no,department,extra) values");
    QVariantList values;
    values.reserve(rows.size() * 4);
    for (const QVariantList& row : rows) {
        text += values.isEmpty() ? QStringLiteral("(?,?,?,?)") : QStringLiteral(",(?,?,?,?)");
        values += row;
    }
    return Statement(text, values);
}

Statement countTextsBetween(qint64 first, qint64 last) {
    // between includes both ends, so first=3 and last=5 counts ids 3, 4 and 5.
    return sql("select count(*) from wz where id between ? and ?", {first, last});
}

}  // namespace store::statements
