#include "draw/photo_draw.h"

#include <QFileInfo>
#include <QHash>

#include "draw/draw_screen.h"
#include "platform/messages.h"
#include "store/db_error.h"
#include "store/program_values.h"
#include "store/query_runner.h"
#include "store/statements.h"

namespace draw {

namespace {

const QChar kCr(13);
constexpr int kMaxTiles = 6;
constexpr size_t kStepsAhead = 2;
constexpr int kNameLength = 20;  // photo.xm

// The runner's report of a failed read, for reads that do not go through the runner.
void reportReadError(const store::DbError& error, const store::Statement& statement) {
    platform::Messages::showPlain(error.message() + QStringLiteral("\r\n错误"));
    platform::Messages::showPlain(statement.displayText());
}

// A preset person without a row gets the file name without folder, cut before its first dot.
QString nameFromFile(const QString& file) {
    QString name = QFileInfo(file).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    return name.left(kNameLength);
}

}  // namespace

PhotoDraw::PhotoDraw(store::Connection& connection, DrawScreen& screen, const store::ProgramValues& values)
    : connection_(connection),
      screen_(screen),
      values_(values),
      sampler_(connection, store::statements::unwonPhotoIds()),
      rowsQuery_(&connection),
      presetQuery_(&connection),
      aheadQuery_(&connection) {}

void PhotoDraw::arm() {
    shownCount_ = 0;
    next_.clear();
    loadPool(true);
}

bool PhotoDraw::loadPool(bool report) {
    try {
        sampler_.reload();
        return true;
    } catch (const store::DbError& error) {
        if (report) {
            reportReadError(error, store::statements::unwonPhotoIds());
        }
        return false;
    }
}

bool PhotoDraw::readRows(const QList<qint64>& ids, bool report, QList<Row>* rows, bool* stale) {
    rows->clear();
    *stale = false;
    if (ids.isEmpty()) {
        return true;
    }
    store::Query& query = report ? rowsQuery_ : aheadQuery_;
    const store::Statement statement = store::statements::photosByIds(ids);
    if (report) {
        if (store::openSql(statement, query) != store::kSuccess) {
            return false;
        }
    } else {
        try {
            query.setStatement(statement);
            query.open();
        } catch (const store::DbError&) {
            return false;
        }
    }
    QHash<qint64, Row> byId;
    for (const QVariantList& row : query.rows()) {
        if (!row.at(3).isNull()) {
            continue;  // won meanwhile
        }
        byId.insert(row.at(0).toLongLong(), Row{row.at(0).toLongLong(), row.at(1).toString(), row.at(2).toString()});
    }
    query.close();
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

bool PhotoDraw::pickRows(int count, QList<Row>* rows) {
    // The sets picked ahead are the ones the screen has been preparing; use the oldest when it still fits.
    const qsizetype expected = std::min<qsizetype>(count, sampler_.size());
    QList<qint64> ids;
    if (!next_.empty() && next_.front().size() == expected) {
        ids = next_.front();
        next_.pop_front();
    } else {
        next_.clear();
        ids = sampler_.pick(count);
    }
    bool stale = false;
    if (!readRows(ids, true, rows, &stale)) {
        return false;
    }
    if (stale) {
        // The pool changed under us: load it afresh and pick again from what is really left.
        if (!loadPool(true)) {
            return false;
        }
        return readRows(sampler_.pick(count), true, rows, &stale);
    }
    return true;
}

void PhotoDraw::lookAhead(int count) {
    // Two steps ahead: a worker that falls behind for one step still has the next one to catch up in.
    while (next_.size() < kStepsAhead) {
        QList<Row> rows;
        bool stale = false;
        const QList<qint64> ids = sampler_.pick(count);
        if (!readRows(ids, false, &rows, &stale) || stale) {
            return;  // the step itself will read and report
        }
        next_.push_back(ids);
        QStringList files;
        files.reserve(rows.size());
        for (const Row& row : rows) {
            files.append(row.file);
        }
        screen_.prefetchPhotos(files);
    }
}

void PhotoDraw::rollPhotos() {
    // Anything written since the pool was loaded (a reset, the options dialog) counts from this step on.
    bool current = false;
    try {
        current = sampler_.current();
    } catch (const store::DbError&) {
        current = false;
    }
    if (!current) {
        next_.clear();
        if (!loadPool(true)) {
            return;
        }
    }
    const int count = std::clamp(values_.photoNumber, 1, kMaxTiles);
    QList<Row> rows;
    if (!pickRows(count, &rows)) {
        return;  // the tiles keep what they show
    }
    screen_.setCaption(QString());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& row = rows.at(i);
        screen_.showPhotoInTile(static_cast<int>(i) + 1, row.name, row.file);
        ids_[i] = row.id;
        names_[i] = row.name;
    }
    shownCount_ = static_cast<int>(rows.size());
    lookAhead(count);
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
    if (!QFileInfo(file).isFile()) {
        return;  // stays pending
    }

    qint64 id = 0;
    QString name;
    if (store::openSql(store::statements::photoRowsByFile(file), rowsQuery_) != store::kSuccess) {
        return;
    }
    const QList<QVariantList> rows = rowsQuery_.rows();
    rowsQuery_.close();
    if (!rows.isEmpty()) {
        // The same folder imported twice gives one person several rows: take the first unwon one.
        QVariantList chosen = rows.first();
        for (const QVariantList& row : rows) {
            if (row.at(2).isNull()) {
                chosen = row;
                break;
            }
        }
        id = chosen.at(0).toLongLong();
        name = chosen.at(1).toString();
        store::execSqlAndGoOn(store::statements::recordPhotoWinnerByFile(level, file), rowsQuery_);
    } else {
        name = nameFromFile(file);
        store::execSqlAndGoOn(store::statements::insertPresetPhoto(name, level, file), rowsQuery_);
        if (store::openSql(store::statements::photoIdByFile(file), rowsQuery_) != store::kSuccess) {
            return;
        }
        const bool single = rowsQuery_.recordCount() == 1;
        id = single ? rowsQuery_.value(0).toLongLong() : 0;
        rowsQuery_.close();
        if (!single) {
            return;
        }
    }
    store::execSqlAndGoOn(store::statements::markPresetPhotoDone(file), presetQuery_);

    presetUsed_ = true;
    screen_.showPhotoInTile(1, name, file);
    ids_[0] = id;
    names_[0] = name;
    if (shownCount_ == 0) {
        shownCount_ = 1;
    }
    QStringList names;
    for (int i = 0; i < shownCount_; ++i) {
        names.append(names_.at(i));
    }
    screen_.setCaption(names.join(kCr));
}

void PhotoDraw::recordPhotoWinners(const QString& level) {
    next_.clear();
    recorded_.clear();
    if (shownCount_ == 0) {
        return;
    }
    QList<qint64> ids;
    for (int i = 0; i < shownCount_; ++i) {
        ids.append(ids_.at(i));
    }
    try {
        rowsQuery_.close();
        rowsQuery_.setStatement(store::statements::recordPhotoWinners(level, ids));
        rowsQuery_.exec();
        recorded_ = QStringList(names_.begin(), names_.begin() + shownCount_);
    } catch (const store::DbError&) {
        platform::Messages::showPlain(QStringLiteral("写入中奖信息失败，请重新抽奖！"));
        if (presetUsed_) {
            recorded_ = QStringList{names_.at(0)};  // the preset step recorded its winner on its own
        }
    }
    loadPool(false);
}

}  // namespace draw
