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
      presetQuery_(&connection) {}

void PhotoDraw::arm() {
    shownCount_ = 0;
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

bool PhotoDraw::readRows(const QList<qint64>& ids, QList<Row>* rows, bool* stale) {
    rows->clear();
    *stale = false;
    if (ids.isEmpty()) {
        return true;
    }
    const store::Statement statement = store::statements::photosByIds(ids);
    if (store::openSql(statement, rowsQuery_) != store::kSuccess) {
        return false;
    }
    QHash<qint64, Row> byId;
    for (const QVariantList& row : rowsQuery_.rows()) {
        if (!row.at(3).isNull()) {
            continue;  // won meanwhile
        }
        byId.insert(row.at(0).toLongLong(), Row{row.at(0).toLongLong(), row.at(1).toString(), row.at(2).toString()});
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

bool PhotoDraw::pickRows(int count, QList<Row>* rows) {
    bool stale = false;
    if (!readRows(sampler_.pick(count), rows, &stale)) {
        return false;
    }
    if (stale) {
        // The pool changed under us: load it afresh and pick again from what is really left.
        if (!loadPool(true)) {
            return false;
        }
        return readRows(sampler_.pick(count), rows, &stale);
    }
    return true;
}

void PhotoDraw::rollPhotos() {
    // Anything written since the pool was loaded (a reset, the options dialog) counts from this step on.
    bool current = false;
    try {
        current = sampler_.current();
    } catch (const store::DbError&) {
        current = false;
    }
    if (!current && !loadPool(true)) {
        return;
    }
    const int count = std::clamp(values_.photoNumber, 1, kMaxTiles);
    QList<Row> rows;
    if (!pickRows(count, &rows)) {
        return;  // the tiles keep what they show
    }
    PhotoSet set;
    set.serial = ++serial_;
    for (const Row& row : std::as_const(rows)) {
        set.ids.append(row.id);
        set.names.append(row.name);
        set.files.append(row.file);
    }
    screen_.presentPhotoSet(set);
    setEntries(set);
}

void PhotoDraw::setEntries(const PhotoSet& set) {
    const qsizetype count = std::min<qsizetype>(set.size(), kMaxTiles);
    for (qsizetype i = 0; i < count; ++i) {
        ids_[i] = set.ids.at(i);
        names_[i] = set.names.at(i);
    }
    shownCount_ = static_cast<int>(count);
}

void PhotoDraw::endRoll() {
    // A screen that shows sets when their photos are ready may be a few sets behind the last step; the
    // winners are the candidates the audience sees.
    if (const std::optional<PhotoSet> shown = screen_.settlePhotoSet()) {
        setEntries(*shown);
    }
}

void PhotoDraw::applyPhotoPreset(const QString& level) {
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
    } catch (const store::DbError&) {
        platform::Messages::showPlain(QStringLiteral("写入中奖信息失败，请重新抽奖！"));
    }
    loadPool(false);
}

}  // namespace draw
