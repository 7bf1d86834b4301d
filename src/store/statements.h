#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "store/statement.h"

// Every statement the program issues, one function each. Values are always bound, never pasted in.
namespace store::statements {

// Draw: arming, rolling and recording.
Statement countUnwonPhotos();
Statement countUnwonTexts();
Statement pickRandomPhotos(int count);
Statement recordPhotoWinners(const QString& level, const QList<qint64>& ids);
Statement pendingPresetPhotos(const QString& level);
Statement photoByFile(const QString& file);
Statement insertPresetPhoto(const QString& name, const QString& level, const QString& file);
Statement photoIdByFile(const QString& file);
Statement recordPhotoWinnerByFile(const QString& level, const QString& file);
Statement markPresetPhotoDone(const QString& file);
Statement pickRandomTexts(int count);
Statement pendingPresetText(const QString& level);
Statement countTexts(const QString& text);
Statement countWonTexts(const QString& text);
// A preset's text: the first unwon row holding it, which alone wins.
Statement firstUnwonText(const QString& text);
Statement recordTextWinnerById(const QString& level, qint64 id);
Statement insertTextWinner(const QString& text, const QString& level);
Statement markPresetTextDone(const QString& text);
// A stop numbers its winners at the level (see photo_order, text_order), after recording them.
Statement recordPhotoDrawOrder(const QString& level);
Statement recordTextDrawOrder(const QString& level);

// The ids the draw's sampler picks from.
Statement unwonPhotoIds();
Statement unwonTextIds();
// The hall: the candidates still in the draw with what their cards show, at most limit of them.
Statement unwonPhotoCards(int limit);
Statement unwonTextCards(int limit);

// Photo draw: the sampler's picks read by id, and a preset's rows by file (first by id).
Statement photosByIds(const QList<qint64>& ids);
Statement photoRowsByFile(const QString& file);

// Prize levels and quotas. Levels come in prize order: the ranks set in the level editor (0 the grand prize),
// then levels without a rank in stored order.
Statement prizeLevels();
Statement prizeLevelsWithPictures();  // name, picture (relative to the event folder, or null)
Statement prizeLevelRows();  // rowid, name, amount, picture: the level editor's rows
Statement levelPicture(const QString& level);
Statement setLevelRank(const QString& level, int rank);
Statement setLevelPicture(const QString& level, const QString& picture);  // an empty picture removes it
// An SQL expression giving the prize order of the level in levelColumn (a column name of the caller's own
// statement, never input), for "order by": ranked levels first, then the others of jxmc, then unknown ones.
QString prizeOrderOf(const QString& levelColumn);
Statement prizeLevelAmount(const QString& level);
// Whether the level is one of jxmc's, and whether jxmc has any level at all.
Statement levelKnown(const QString& level);
Statement countPhotoWinners(const QString& level);
Statement countTextWinners(const QString& level);

// Reset of an event.
Statement resetPhotoWinners();
Statement resetPresetPhotos();
Statement presetPhotoFiles();
Statement deletePhotoByFile(const QString& file);
Statement resetTextWinners();
Statement presetTexts();
Statement deleteTextsByText(const QString& text);
Statement resetPresetTexts();

// Preparing the pools.
Statement insertText(const QString& text);
Statement deleteAllTexts();
Statement photoFiles();
// The event's stored paths brought up to date (a moved folder, the relative form).
Statement renamePhotoFile(const QString& from, const QString& to);
Statement renamePresetPhotoFile(const QString& from, const QString& to);
// The readiness check: every photo row's name, file and level.
Statement photoCheckRows();
Statement deleteAllPhotos();
Statement insertPhoto(const QString& name, const QString& file);
// The source digests of the imported photos with their names; the digest of the row just inserted.
Statement photoDigests();
Statement insertDigestOfLastPhoto(const QString& digest);
Statement countPhotos();

// Preset editors: whether a preset is already entered for that file or text at that level.
Statement countPresetPhotos(const QString& file, const QString& level);
Statement countPresetTexts(const QString& text, const QString& level);

// Winners lists, counts, print and export: prize order, then the order of the stops. The lists carry each
// winner's department (null without one).
Statement photoWinnersList();
Statement photoWinnerCounts();
Statement photoWinnersExport();
Statement textWinnersList();
Statement textWinnerCounts();
// The printed lists: a remark column once somebody is absent, a department column once a winner has one.
Statement photoWinnersPrint(bool withAbsences = false, bool withDepartments = false);
Statement textWinnersPrint(bool withAbsences = false, bool withDepartments = false);
// Once somebody is absent: the counts add the absent per level.
Statement photoWinnerCountsWithAbsences();
Statement textWinnerCountsWithAbsences();

// Text draw: the rows the sampler picked, read by id (any order; the caller keeps the pick's order).
Statement textsByIds(const QList<qint64>& ids);
Statement markPresetTextRowDone(qint64 rowid);

// Several entries of the text pool in one statement, in order (bulk generation and import).
Statement insertTexts(const QStringList& texts);

// Editable grids. The tables and their fields are fixed here; a grid names fields only from gridFields(),
// and any other name is refused, so no name from input ever reaches the SQL text. Rows are addressed by
// rowid, which every one of these tables has (and which is `id` where the table has one).
enum class GridTable { Texts, PrizeLevels, Photos, PresetPhotos, PresetTexts };
QString gridTableName(GridTable table);
QStringList gridFields(GridTable table);  // the fields a grid reads, in this order after the rowid
Statement gridRowIds(GridTable table);    // every rowid, in stored order
Statement gridRow(GridTable table, qint64 rowId);
Statement gridRowsByIds(GridTable table, const QList<qint64>& rowIds);  // rowid, then gridFields()
Statement gridInsert(GridTable table, const QStringList& fields, const QVariantList& values);
Statement gridUpdate(GridTable table, const QStringList& fields, const QVariantList& values, qint64 rowId);
Statement gridDelete(GridTable table, qint64 rowId);

// Winners who did not come forward: marked, restored, and a winner's row with its absence.
Statement photoWinnerState(qint64 id);  // xm, class, the time of absence (null when present)
Statement textWinnerState(qint64 id);   // wz, prize, the time of absence
Statement markPhotoWinnerAbsent(qint64 id, const QString& level, const QString& at);
Statement markTextWinnerAbsent(qint64 id, const QString& level, const QString& at);
Statement restorePhotoWinner(qint64 id);
Statement restoreTextWinner(qint64 id);

// The draw journal.
Statement journalTail();
Statement journalSequence();                               // the highest number ever given to an entry
Statement appendJournalEntry(const QVariantList& fields);  // seq, at, kind, mode, level, detail, prev, hash
Statement journalEntries();
// Every winner of the mode as the tables hold them (name or text, level), for the journal's check.
Statement allPhotoWinners();
Statement allTextWinners();
Statement countAllPhotoWinners();
Statement countAllTextWinners();
Statement countTextPool();
Statement countPhotoPool();

// Where the face is in each photo (found at import), in fractions of the upright photo.
Statement photoFaces();  // photo_id, x, y, w, h
Statement savePhotoFace(qint64 photoId, double x, double y, double width, double height);

// A roster's people beside their candidate rows: employee number, department, extra text.
Statement photoRowsForRoster();  // id, won, filename, digest, employee_no (null without a person row)
Statement textRowsForRoster();   // id, won, wz, employee_no (null without a person row)
Statement savePhotoPerson(qint64 photoId, const QVariant& employeeNo, const QString& department, const QString& extra);
Statement saveTextPerson(qint64 wzId, const QVariant& employeeNo, const QString& department, const QString& extra);
Statement renamePhoto(qint64 id, const QString& name);
Statement changePhotoFile(qint64 id, const QString& file);
Statement savePhotoDigest(qint64 photoId, const QString& digest);
Statement changeText(qint64 id, const QString& text);
// Person rows for texts in one statement: each row is wz_id, employee_no, department, extra.
Statement saveTextPeople(const QList<QVariantList>& rows);
Statement countTextsBetween(qint64 first, qint64 last);

}  // namespace store::statements
