/*
 * Brings a roster's people into the pool in two stages driven by the event loop. In photo mode the
 * BatchReducer first reduces each person's photo into the copies folder, and fileReduced keeps
 * each result in reduced_ by job index. beginWriting then opens one immediate transaction, which
 * writeSlice fills a few people per 15 ms slice. Each person is matched to an existing row by
 * employee number, else by content (the line in text mode, the digest or file in photo mode), and
 * the row is updated or a new one added. The journal entry and the commit follow the last slice; a
 * cancel or any database error abandons the whole transaction and removes the copies no row names.
 */
#include "pool/roster_import.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include "pool/photo_import.h"
#include "pool/text_pool.h"
#include "store/connection.h"
#include "store/db_error.h"
#include "store/event_paths.h"
#include "store/journal.h"
#include "store/photo_faces.h"
#include "store/query.h"
#include "store/savepoint.h"
#include "store/settings.h"
#include "store/statements.h"

namespace pool {

namespace st = store::statements;

namespace {

// Work on the event loop's thread is cut into slices this long, so the window keeps answering.
constexpr qint64 kSliceMilliseconds = 15;
// summary() lists at most this many logged lines and only counts the rest.
constexpr qsizetype kSummaryLines = 5;
// New text people per statement: within the engine's 999 values with four to a person row.
constexpr qsizetype kPeoplePerStatement = 200;

// For example, number 12 gives "第12行：" followed by the text.
QString rowLine(int number, const QString& text) {
    return QStringLiteral("第%1行：").arg(number) + text;
}

// An empty employee number is written as a null value, not as an empty string.
QVariant numberOrNull(const QString& employeeNo) {
    return employeeNo.isEmpty() ? QVariant() : QVariant(employeeNo);
}

}  // namespace

RosterImport::RosterImport(store::Connection& connection, const QString& appPath, QObject* parent)
    : QObject(parent), connection_(connection), appPath_(appPath) {
    // A single shot with a zero interval: each start() queues exactly one writeSlice call, which
    // runs after the events already waiting.
    sliceTimer_.setSingleShot(true);
    sliceTimer_.setInterval(0);
    connect(&sliceTimer_, &QTimer::timeout, this, &RosterImport::writeSlice);
    connect(&reducer_, &imaging::BatchReducer::reduced, this, &RosterImport::fileReduced);
    connect(&reducer_, &imaging::BatchReducer::finished, this, &RosterImport::reductionFinished);
}

RosterImport::~RosterImport() = default;

bool RosterImport::start(const RosterPeople& people, bool textMode) {
    if (running_) {
        return false;
    }
    // skipped_ starts from the roster's own count of rows it left out, and writing adds the rows
    // refused here.
    people_ = people.people;
    lines_ = people.lines;
    skipped_ = people.leftOut;
    textMode_ = textMode;
    failure_.clear();
    unusedCopies_.clear();
    reduced_.clear();
    newTexts_.clear();
    cancelled_ = false;
    written_ = added_ = updated_ = 0;
    // loadExisting chooses its statement by textMode_, so textMode_ must be set before this call.
    // When it throws, running_ is still false and the import never began.
    try {
        loadExisting();
    } catch (const store::DbError& error) {
        failure_ = QStringLiteral("无法读取现有名单：") + error.message();
        return false;
    }
    const QString folder = PhotoImport::copyFolder(appPath_);
    // The copies folder is needed only in photo mode; it is created under appPath_ when it is
    // missing.
    if (!textMode_ && !QFileInfo(folder).isDir() && !QDir(appPath_).mkdir(store::kReducedPhotoFolder)) {
        failure_ = QStringLiteral("无法建立存放压缩照片的文件夹 ") + QDir::toNativeSeparators(folder);
        return false;
    }
    running_ = true;
    if (textMode_ || people_.isEmpty()) {
        beginWriting();
        return true;
    }
    QStringList sources;
    for (const RosterPerson& person : std::as_const(people_)) {
        sources.append(person.photo);
    }
    // Sources are listed in people_ order, so job i is person i, and reduced_ is sized so that
    // fileReduced can store results by job index.
    reduced_.resize(people_.size());
    reducer_.start(imaging::reduceJobs(sources, folder));
    return true;
}

void RosterImport::cancel() {
    // During reduction the reducer's cancel leads to reductionFinished. During writing, the next
    // writeSlice sees cancelled_ and drops the transaction.
    if (running_) {
        cancelled_ = true;
        reducer_.cancel();
    }
}

// Who is in the pool already: by employee number, and by content (photo digest or line) for candidates
// that came in without one.
void RosterImport::loadExisting() {
    // Column layout: text rows give id, won, text and employee number; photo rows put the digest
    // at index 3 and the number at 4. By content, the first row with a given line (text mode, only
    // rows without a number) or digest is kept. In photo mode each row is also keyed by "file:"
    // plus its stored file, with a later row replacing an earlier one; the prefix keeps file keys
    // apart from digests.
    byEmployee_.clear();
    byContent_.clear();
    store::Query query(&connection_);
    query.setStatement(textMode_ ? st::textRowsForRoster() : st::photoRowsForRoster());
    query.open();
    for (const QVariantList& values : query.rows()) {
        Existing row;
        row.id = values.at(0).toLongLong();
        row.won = values.at(1).toBool();
        row.text = values.at(2).toString();
        row.digest = textMode_ ? QString() : values.at(3).toString();
        row.employeeNo = values.at(textMode_ ? 3 : 4).toString();
        if (!row.employeeNo.isEmpty()) {
            byEmployee_.insert(row.employeeNo, row);
        }
        const QString content = textMode_ ? row.text : row.digest;
        if (!content.isEmpty() && (!textMode_ || row.employeeNo.isEmpty()) && !byContent_.contains(content)) {
            byContent_.insert(content, row);
        }
        if (!textMode_ && !row.text.isEmpty()) {
            byContent_.insert(QStringLiteral("file:") + row.text, row);
        }
    }
}

void RosterImport::fileReduced(int job, const imaging::ReduceResult& result) {
    // Three outcomes. A success keeps the copy and its face, marked as our own copy. WriteFailed
    // keeps the source itself, not marked as ours, so dropUnusedCopies never removes the
    // operator's photo. Any other error leaves the default entry, whose empty stored makes
    // writePhoto skip the person.
    const RosterPerson& person = people_.at(job);
    if (result.ok()) {
        reduced_[job] = {result.output, result.digest, result.face, true};
    } else if (result.error == imaging::ImageError::WriteFailed) {
        // The photo is fine but its copy could not be written: it goes in at full size, as with the photo import.
        reduced_[job] = {person.photo, result.digest, {}, false};
        lines_.append(rowLine(person.number, QStringLiteral("照片%1的压缩副本无法写入，已按原图导入：%2")
                                                 .arg(QDir::toNativeSeparators(person.photo), result.errorText)));
    } else {
        lines_.append(rowLine(
            person.number, QStringLiteral("照片%1：%2，没有导入")
                               .arg(QDir::toNativeSeparators(person.photo), PhotoImport::reduceProblem(result.error))));
    }
    Q_EMIT progressed(job + 1, static_cast<int>(people_.size()), QStringLiteral("正在压缩照片"));
}

void RosterImport::reductionFinished(bool cancelled) {
    // Either the reducer's own cancel or a cancel() call ends the import without writing anything.
    if (cancelled || cancelled_) {
        dropUnusedCopies();
        end(true);
        return;
    }
    beginWriting();
}

void RosterImport::beginWriting() {
    try {
        // The transaction takes the write lock at once. If it cannot be opened, nothing has been
        // written, so only the copies are dropped.
        transaction_ = std::make_unique<store::Transaction>(connection_, store::Transaction::Kind::Immediate);
    } catch (const store::DbError& error) {
        failure_ = error.message();
        dropUnusedCopies();
        end(false);
        return;
    }
    sliceTimer_.start();
}

void RosterImport::writeSlice() {
    // Resetting transaction_ without a commit discards every row written in earlier slices.
    if (cancelled_) {
        transaction_.reset();
        dropUnusedCopies();
        end(true);
        return;
    }
    try {
        QElapsedTimer slice;
        slice.start();
        // The elapsed time starts near zero, so each slice writes at least one person before it
        // checks the clock.
        while (written_ < people_.size() && slice.elapsed() < kSliceMilliseconds) {
            if (textMode_) {
                writeText(people_.at(written_));
            } else {
                writePhoto(written_, people_.at(written_));
            }
            ++written_;
        }
        // New text people still waiting are flushed at the end of each slice, so no batch is left
        // open across slices.
        writeNewTexts();
        Q_EMIT progressed(written_, static_cast<int>(people_.size()), QStringLiteral("正在写入名单"));
        if (written_ < people_.size()) {
            sliceTimer_.start();
            return;
        }
        // The journal entry is written inside the same transaction, so it exists only when the
        // roster's rows are committed.
        store::Journal(connection_).appendRosterImport(textMode_, added_, updated_, skipped_);
        transaction_->commit();
        transaction_.reset();
    } catch (const store::DbError& error) {
        // Nothing of the roster stays: the rows written so far go with the transaction.
        transaction_.reset();
        failure_ = error.message();
        added_ = updated_ = 0;
        dropUnusedCopies();
        end(false);
        return;
    }
    // After the commit, copies that were replaced or refused are removed; dropUnnamedCopy spares
    // any copy a row still names.
    dropCopies(unusedCopies_);
    unusedCopies_.clear();
    end(false);
}

void RosterImport::writeText(const RosterPerson& person) {
    // Matching is first by employee number, then by exact line. Removing the content key stops two
    // roster people with the same line from taking one row.
    Existing found;
    if (const auto row = byEmployee_.constFind(person.employeeNo);
        !person.employeeNo.isEmpty() && row != byEmployee_.cend()) {
        found = *row;
    } else if (const auto same = byContent_.constFind(person.line); same != byContent_.cend()) {
        found = *same;
        byContent_.remove(person.line);  // one row is one person
    }
    if (found.id == 0) {
        // Unmatched people are batched and written kPeoplePerStatement at a time; they count as
        // added now, although their rows are only written when the batch is flushed.
        newTexts_.append(person);
        ++added_;
        if (newTexts_.size() >= kPeoplePerStatement) {
            writeNewTexts();
        }
        return;
    }
    store::Query query(&connection_);
    // A winner's line is kept and the difference is logged, but its employee number, department
    // and extra are still saved.
    if (found.text != person.line && !found.won) {
        query.setStatement(st::changeText(found.id, person.line));
        query.exec();
        found.text = person.line;
    } else if (found.text != person.line) {
        lines_.append(
            rowLine(person.number, QStringLiteral("%1已中奖，名单行保持“%2”不变").arg(person.name, found.text)));
    }
    ++updated_;
    // A roster person without a number keeps the number the row already had.
    const QString employeeNo = person.employeeNo.isEmpty() ? found.employeeNo : person.employeeNo;
    query.setStatement(st::saveTextPerson(found.id, numberOrNull(employeeNo), person.department, person.extra));
    query.exec();  // the roster's rows are unique by now: nothing to remember for a later one
}

// New people go in a few statements for the lot: their lines, then their person rows. The lines take the ids
// after the highest ever given, one after another (the transaction holds the write lock); that is checked.
void RosterImport::writeNewTexts() {
    if (newTexts_.isEmpty()) {
        return;
    }
    QStringList lines;
    for (const RosterPerson& person : std::as_const(newTexts_)) {
        lines.append(person.line);
    }
    store::Query query(&connection_);
    query.setStatement(st::insertTexts(lines));
    query.exec();
    // For example, 3 new lines with last id 57 give first = 55; countTextsBetween(55, 57) must
    // return 3, otherwise the DbError rolls back the whole import.
    const qint64 last = query.lastInsertId();
    const qint64 first = last - newTexts_.size() + 1;
    query.setStatement(st::countTextsBetween(first, last));
    query.open();
    if (query.value(0).toLongLong() != newTexts_.size()) {
        throw store::DbError(QStringLiteral("新增名单行的编号不连续，没有写入"));
    }
    QList<QVariantList> rows;
    for (qsizetype i = 0; i < newTexts_.size(); ++i) {
        const RosterPerson& person = newTexts_.at(i);
        // Person rows take the ids first + i in the order the lines were inserted.
        rows.append({first + i, numberOrNull(person.employeeNo), person.department, person.extra});
    }
    query.setStatement(st::saveTextPeople(rows));
    query.exec();
    newTexts_.clear();
}

// A photo in the pool already: the same content, or the same source file (its own path or its copy, in the
// form rows keep or as an absolute path from before that form), as the photo import tells them.
QHash<QString, RosterImport::Existing>::const_iterator RosterImport::samePhoto(const RosterPerson& person,
                                                                               const Reduced& photo) const {
    // Content comes first. Then the source path and its would-be copy name are each tried in raw
    // form and in stored form, both behind the "file:" prefix.
    if (const auto same = byContent_.constFind(photo.digest); !photo.digest.isEmpty() && same != byContent_.cend()) {
        return same;
    }
    const QString copy = PhotoImport::copyFolder(appPath_) + imaging::reducedCopyName(person.photo);
    for (const QString& file : {person.photo, copy}) {
        for (const QString& form : {file, store::storedPath(appPath_, file)}) {
            if (const auto same = byContent_.constFind(QStringLiteral("file:") + form); same != byContent_.cend()) {
                return same;
            }
        }
    }
    return byContent_.cend();
}

void RosterImport::writePhoto(int index, const RosterPerson& person) {
    const Reduced& photo = reduced_.at(index);
    // An empty stored means the reduction failed; the reason is already in lines_.
    if (photo.stored.isEmpty()) {
        ++skipped_;  // its line came with the reduction
        return;
    }
    Existing found;
    if (const auto row = byEmployee_.constFind(person.employeeNo);
        !person.employeeNo.isEmpty() && row != byEmployee_.cend()) {
        found = *row;
    } else if (const auto same = samePhoto(person, photo); same != byContent_.cend()) {
        // The same content under a different employee number is refused, and its new copy is
        // queued for removal.
        if (!same->employeeNo.isEmpty() && !person.employeeNo.isEmpty() && same->employeeNo != person.employeeNo) {
            lines_.append(
                rowLine(person.number,
                        QStringLiteral("%1的照片与工号%2的照片内容相同，没有导入").arg(person.name, same->employeeNo)));
            unusedCopies_.append(photo.stored);
            ++skipped_;
            return;
        }
        found = *same;
    }
    try {
        // The savepoint covers the photo row and the person row together, so a failure undoes only
        // this person.
        store::Savepoint both(connection_);
        if (found.id == 0) {
            store::Query query(&connection_);
            query.setStatement(st::insertPhoto(person.name, store::storedPath(appPath_, photo.stored)));
            query.exec();
            found.id = query.lastInsertId();
            found.text = store::storedPath(appPath_, photo.stored);
            found.digest = photo.digest;
            if (!photo.digest.isEmpty()) {
                query.setStatement(st::savePhotoDigest(found.id, photo.digest));
                query.exec();
            }
            store::savePhotoFace(connection_, found.id, photo.face);
            ++added_;
        } else {
            updatePhoto(person, found, photo);
            // A winner's row keeps its recorded digest, because updatePhoto leaves that row alone;
            // anyone else takes the new digest.
            found.digest = found.won ? found.digest : photo.digest;
            ++updated_;
        }
        const QString employeeNo = person.employeeNo.isEmpty() ? found.employeeNo : person.employeeNo;
        store::Query query(&connection_);
        query.setStatement(st::savePhotoPerson(found.id, numberOrNull(employeeNo), person.department, person.extra));
        query.exec();
        both.commit();
        // remember runs only after the savepoint commits, so the maps never point to rows that
        // were undone.
        remember(found, employeeNo);
    } catch (const store::DbError& error) {
        if (!connection_.inTransaction()) {
            // When the transaction is gone, the error is rethrown to writeSlice, which ends the
            // whole import. Otherwise only this person is logged and skipped.
            throw;  // the engine gave the whole transaction up
        }
        lines_.append(
            rowLine(person.number,
                    QStringLiteral("照片%1无法写入：%2").arg(QDir::toNativeSeparators(person.photo), error.message())));
        unusedCopies_.append(photo.stored);
        ++skipped_;
    }
}

// A winner keeps what the draw recorded; anyone else takes the roster's name and, when it changed, the photo.
void RosterImport::updatePhoto(const RosterPerson& person, const Existing& row, const Reduced& photo) {
    // Photos count as the same when their digests match, whatever their paths.
    const bool newPhoto = photo.digest != row.digest;
    const QString stored = store::storedPath(appPath_, photo.stored);
    if (row.won) {
        // The winner's row keeps its file, so the new copy is queued for removal unless it is the
        // very file the row names.
        if (newPhoto || store::storedPath(appPath_, row.text) != stored) {
            unusedCopies_.append(photo.stored);
        }
        lines_.append(rowLine(person.number, QStringLiteral("%1已中奖，姓名和照片保持不变").arg(person.name)));
        return;
    }
    store::Query query(&connection_);
    query.setStatement(st::renamePhoto(row.id, person.name));
    query.exec();
    if (newPhoto) {
        query.setStatement(st::changePhotoFile(row.id, stored));
        query.exec();
        query.setStatement(st::savePhotoDigest(row.id, photo.digest));
        query.exec();
        store::savePhotoFace(connection_, row.id, photo.face);
        // The old file is queued; dropCopies removes it only when it lies in the copies folder,
        // and dropUnnamedCopy only when no row names it any more.
        unusedCopies_.append(store::filePath(appPath_, row.text));  // the old copy, once nobody names it
    } else if (row.text != stored) {
        // Same content under another path: the row keeps its file and the new copy is dropped.
        unusedCopies_.append(photo.stored);
    }
}

void RosterImport::remember(const Existing& row, const QString& employeeNo) {
    // Later roster rows in the same run then find this row. For example, a second row with the
    // same employee number updates the row the first one added.
    Existing kept = row;
    kept.employeeNo = employeeNo;
    if (!employeeNo.isEmpty()) {
        byEmployee_.insert(employeeNo, kept);
    }
    if (!textMode_ && !kept.digest.isEmpty()) {
        byContent_.insert(kept.digest, kept);
    }
    if (!textMode_ && !kept.text.isEmpty()) {
        byContent_.insert(QStringLiteral("file:") + kept.text, kept);
    }
}

// Copies this import wrote that no row names (a cancel, a failure, a refused row) are removed; only the
// copies folder is touched, never a photo of the operator's.
void RosterImport::dropUnusedCopies() {
    // Only called when nothing is committed, so every copy the reducer wrote counts as unnamed;
    // dropUnnamedCopy still checks the pool first.
    QStringList copies = unusedCopies_;
    for (const Reduced& photo : std::as_const(reduced_)) {
        if (photo.ownCopy) {
            copies.append(photo.stored);
        }
    }
    dropCopies(copies);
    unusedCopies_.clear();
}

void RosterImport::dropCopies(const QStringList& copies) {
    // Only files directly inside the copies folder are removed; full-size sources, as after a
    // WriteFailed, never are.
    const QString folder = QDir(PhotoImport::copyFolder(appPath_)).absolutePath();
    for (const QString& copy : copies) {
        if (QFileInfo(copy).absolutePath() == folder) {
            PhotoImport::dropUnnamedCopy(connection_, appPath_, copy);
        }
    }
}

void RosterImport::end(bool cancelled) {
    // running_ is cleared before the signal, so a handler of finished() may start a new import.
    running_ = false;
    Q_EMIT finished(cancelled);
}

QString RosterImport::summary(bool cancelled) const {
    if (cancelled) {
        return QStringLiteral("已取消导入名册，名单没有改变。");
    }
    if (!failure_.isEmpty()) {
        return QStringLiteral("导入名册失败，名单没有改变：") + failure_;
    }
    // For example, 3 added, 2 updated, 1 skipped and 7 lines give the counts, five lines, then a
    // note that there are 7 in all.
    QString text = QStringLiteral("导入名册完毕！新增 %1 人，更新 %2 人").arg(added_).arg(updated_);
    if (skipped_ > 0) {
        text += QStringLiteral("，%1 行没有导入").arg(skipped_);
    }
    text += QStringLiteral("。");
    for (qsizetype i = 0; i < std::min(kSummaryLines, lines_.size()); ++i) {
        text += QLatin1Char('\n') + lines_.at(i);
    }
    if (lines_.size() > kSummaryLines) {
        text += QStringLiteral("\n……（共 %1 条，见 error.txt）").arg(lines_.size());
    }
    return text;
}

}  // namespace pool
