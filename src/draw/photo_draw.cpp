#include "draw/photo_draw.h"

#include <QFileInfo>
#include <QHash>

#include "draw/draw_screen.h"
#include "draw/pool_cards.h"
#include "draw/stop_refused.h"
#include "store/db_error.h"
#include "store/event_paths.h"
#include "store/query_runner.h"
#include "store/statements.h"

namespace draw {

namespace {

constexpr int kNameLength = 20;  // photo.xm

// A preset person without a row gets the file name without folder, cut before its first dot.
QString nameFromFile(const QString& file) {
    QString name = QFileInfo(file).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    return name.left(kNameLength);
}

// Rows keep paths relative to the event folder; the stage opens the file they name now.
QString onDisk(const store::Connection& connection, const QString& stored) {
    return store::filePath(store::eventFolderOf(connection), stored);
}

}  // namespace

PhotoDraw::PhotoDraw(store::Connection& connection, DrawScreen& screen, RollPacer& pacer)
    : connection_(connection),
      screen_(screen),
      roll_(cache_, pacer, screen),
      sampler_(connection, store::statements::unwonPhotoIds()),
      eligible_(connection, false),
      rowsQuery_(&connection),
      presetQuery_(&connection) {}

void PhotoDraw::arm() {
    roll_.clear();
    onScreen_ = PhotoSet();
    loadPool(true);
    showPoolOn(screen_, connection_, false);
    makeRollCopies(screen_, connection_, cache_);
}

bool PhotoDraw::loadPool(bool report) {
    try {
        sampler_.reload();
        return true;
    } catch (const store::DbError& error) {
        if (report) {
            // In the runner's words: the error, then the statement.
            screen_.tell(platform::Notice::plain(error.message() + QStringLiteral("\r\n错误")));
            screen_.tell(platform::Notice::plain(store::statements::unwonPhotoIds().displayText()));
        }
        return false;
    }
}

bool PhotoDraw::readRows(const QList<qint64>& ids, QList<Row>* rows, bool* stale) {
    rows->clear();
    *stale = false;
    if (ids.isEmpty()) {
        return true;
    }
    // A step's read raises its error for the cycle to show; the tiles keep what they show.
    rowsQuery_.setStatement(store::statements::photosByIds(ids));
    rowsQuery_.open();
    QHash<qint64, Row> byId;
    for (const QVariantList& row : rowsQuery_.rows()) {
        if (!row.at(3).isNull()) {
            continue;  // won meanwhile
        }
        byId.insert(row.at(0).toLongLong(), rowFrom(row));
    }
    rowsQuery_.close();
    for (qint64 id : ids) {
        const auto found = byId.constFind(id);
        if (found == byId.constEnd()) {
            *stale = true;  // won or removed since the pool was loaded
        } else {
            rows->append(*found);
        }
    }
    return true;
}

PhotoDraw::Row PhotoDraw::rowFrom(const QVariantList& row) const {
    return Row{row.at(0).toLongLong(), onDisk(connection_, row.at(1).toString()), row.at(2).toString(),
               row.at(4).toString()};
}

bool PhotoDraw::pickRows(int count, QList<Row>* rows) {
    bool stale = false;
    if (!readRows(sampler_.pick(count), rows, &stale)) {
        return false;
    }
    if (stale) {
        // The pool changed under us: load it afresh and pick again from what is really left.
        sampler_.reload();
        return readRows(sampler_.pick(count), rows, &stale);
    }
    return true;
}

void PhotoDraw::rollPhotos(int count) {
    // Anything written since the pool was loaded (a reset, the options dialog) counts from this step on.
    bool current = false;
    try {
        current = sampler_.current();
    } catch (const store::DbError&) {
        current = false;
    }
    if (!current) {
        sampler_.reload();  // raises for the cycle to show; the tiles keep what they show
    }
    QList<Row> rows;
    if (!pickRows(std::clamp(count, 1, kMostPhotos), &rows)) {
        return;  // the tiles keep what they show
    }
    PhotoSet set;
    set.serial = ++serial_;
    for (const Row& row : std::as_const(rows)) {
        set.ids.append(row.id);
        set.names.append(row.name);
        set.files.append(row.file);
        set.departments.append(row.department);
    }
    roll_.present(set);
    setEntries(set);
}

void PhotoDraw::setEntries(const PhotoSet& set) {
    onScreen_ = set;
    onScreen_.ids = set.ids.mid(0, kMostPhotos);
    onScreen_.names = set.names.mid(0, kMostPhotos);
    onScreen_.files = set.files.mid(0, kMostPhotos);
    onScreen_.departments = set.departments.mid(0, kMostPhotos);
    while (onScreen_.departments.size() < onScreen_.ids.size()) {
        onScreen_.departments.append(QString());
    }
}

void PhotoDraw::endRoll() {
    // The stage shows sets when their photos are ready, so it may be a few sets behind the last step; the
    // winners are the candidates the audience sees.
    if (const std::optional<PhotoSet> shown = roll_.settle()) {
        setEntries(*shown);
    }
}

void PhotoDraw::applyPhotoPreset(const QString& level) {
    presetUsed_ = false;
    store::openSqlOrThrow(store::statements::pendingPresetPhotos(level), presetQuery_);
    if (presetQuery_.eof()) {
        presetQuery_.close();
        return;
    }
    const QString file = presetQuery_.asText(0);
    presetQuery_.close();
    const QString shownFile = onDisk(connection_, file);
    if (!QFileInfo(shownFile).isFile()) {
        return;  // stays pending
    }

    store::openSqlOrThrow(store::statements::photoRowsByFile(file), rowsQuery_);
    const QList<QVariantList> rows = rowsQuery_.rows();
    rowsQuery_.close();
    QSet<qint64> person;  // the same folder imported twice gives one person several rows
    for (const QVariantList& row : rows) {
        person.insert(row.at(0).toLongLong());
        if (!row.at(2).isNull()) {
            // Already announced as a winner: a later stop never changes that. The preset is void and the
            // stop goes on with its rolled candidates.
            store::execSqlOrThrow(store::statements::markPresetPhotoDone(file), presetQuery_);
            return;
        }
    }
    Row preset{0, shownFile, {}, {}};
    if (!rows.isEmpty()) {
        preset.id = rows.first().at(0).toLongLong();
        preset.name = rows.first().at(1).toString();
        store::openSqlOrThrow(store::statements::photosByIds({preset.id}), rowsQuery_);
        preset.department = rowsQuery_.eof() ? QString() : rowsQuery_.value(4).toString();
        rowsQuery_.close();
        store::execSqlOrThrow(store::statements::recordPhotoWinnerByFile(level, file), rowsQuery_);
    } else {
        preset.name = nameFromFile(file);
        store::execSqlOrThrow(store::statements::insertPresetPhoto(preset.name, level, file), rowsQuery_);
        store::openSqlOrThrow(store::statements::photoIdByFile(file), rowsQuery_);
        const bool single = rowsQuery_.recordCount() == 1;
        preset.id = single ? rowsQuery_.value(0).toLongLong() : 0;
        rowsQuery_.close();
        if (!single) {
            return;
        }
        person.insert(preset.id);
    }
    store::execSqlOrThrow(store::statements::markPresetPhotoDone(file), presetQuery_);

    presetUsed_ = true;
    presetRows_ = person;
    placeFirst(preset);
    replaceRepeatsOf(person);
    roll_.showNow(onScreen_);
}

// The preset person takes the first place (the only one when nothing was rolled).
void PhotoDraw::placeFirst(const Row& row) {
    if (onScreen_.isEmpty()) {
        onScreen_.ids.append(0);
        onScreen_.names.append(QString());
        onScreen_.files.append(QString());
        onScreen_.departments.append(QString());
    }
    onScreen_.ids[0] = row.id;
    onScreen_.names[0] = row.name;
    onScreen_.files[0] = row.file;
    onScreen_.departments[0] = row.department;
}

// The preset person may also have been rolled into another tile. That place gets a fresh unwon candidate,
// so the stop has as many winners as places and nobody is shown twice.
void PhotoDraw::replaceRepeatsOf(const QSet<qint64>& person) {
    QSet<qint64> taken = person;
    for (qint64 id : std::as_const(onScreen_.ids)) {
        taken.insert(id);
    }
    for (qsizetype i = 1; i < onScreen_.size(); ++i) {
        if (!person.contains(onScreen_.ids.at(i))) {
            continue;
        }
        Row fresh;
        if (!freshCandidate(taken, &fresh)) {
            return;  // nobody else is left
        }
        taken.insert(fresh.id);
        onScreen_.ids[i] = fresh.id;
        onScreen_.names[i] = fresh.name;
        onScreen_.files[i] = fresh.file;
        onScreen_.departments[i] = fresh.department;
    }
}

bool PhotoDraw::freshCandidate(const QSet<qint64>& exclude, Row* row) {
    if (!sampler_.loaded()) {
        sampler_.reload();
    }
    const QList<qint64> ids = sampler_.pick(static_cast<int>(exclude.size()) + 1);
    QList<qint64> wanted;
    for (qint64 id : ids) {
        if (!exclude.contains(id)) {
            wanted.append(id);
        }
    }
    if (wanted.isEmpty()) {
        return false;
    }
    rowsQuery_.close();
    rowsQuery_.setStatement(store::statements::photosByIds(wanted));
    rowsQuery_.open();
    const QList<QVariantList> rows = rowsQuery_.rows();
    rowsQuery_.close();
    for (const QVariantList& found : rows) {
        if (found.at(3).isNull()) {
            *row = rowFrom(found);
            return true;
        }
    }
    return false;
}

void PhotoDraw::recordPhotoWinners(const QString& level) {
    recorded_.clear();
    if (onScreen_.isEmpty()) {
        return;
    }
    // The preset step has recorded its person already; every other place must still be unwon now.
    QList<qint64> places;
    for (qint64 id : std::as_const(onScreen_.ids)) {
        if (!places.contains(id) && !(presetUsed_ && presetRows_.contains(id))) {
            places.append(id);
        }
    }
    if (!places.isEmpty()) {
        eligible_.checkStop(level, places);
        rowsQuery_.close();
        rowsQuery_.setStatement(store::statements::recordPhotoWinners(level, places));
        rowsQuery_.exec();
        if (rowsQuery_.rowsAffected() != places.size()) {
            throw StopRefused::candidatesTaken();
        }
    }
    recorded_ = onScreen_.names;
    loadPool(false);
}

void PhotoDraw::forgetStop() {
    onScreen_ = PhotoSet();
    recorded_.clear();
    presetUsed_ = false;
    roll_.clear();
    screen_.emptyStage();
    sampler_.invalidate();  // the pool was read inside the rolled-back writes
}

}  // namespace draw
