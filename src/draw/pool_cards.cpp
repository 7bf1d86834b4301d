/*
 * Reads the unwon candidates of the event, capped at kMostPoolCards, and hands them either to the
 * screen's hall or to the photo cache's roll copies. readPoolCards does the reading and raises
 * store::DbError; the two helpers call it only when the screen wants their part, and turn a failed
 * read into an empty list.
 */
#include "draw/pool_cards.h"

#include "draw/text_draw.h"
#include "store/db_error.h"
#include "store/event_paths.h"
#include "store/query.h"
#include "store/statements.h"

namespace draw {

PoolView readPoolCards(store::Connection& connection, bool texts) {
    store::Query query(&connection);
    query.setStatement(texts ? store::statements::unwonTextCards(kMostPoolCards)
                             : store::statements::unwonPhotoCards(kMostPoolCards));
    query.open();
    PoolView pool;
    // Only photo rows carry a file column, so the event folder is read only for photos and
    // pool.files stays empty for texts.
    const QString folder = texts ? QString() : store::eventFolderOf(connection);
    const QList<QVariantList>& rows = query.rows();
    pool.ids.reserve(rows.size());
    pool.names.reserve(rows.size());
    for (const QVariantList& row : rows) {
        pool.ids.append(row.at(0).toLongLong());
        pool.names.append(row.at(1).toString());
        if (!texts) {
            pool.files.append(store::filePath(folder, row.at(2).toString()));  // as the photo draw opens it
        }
    }
    query.close();
    // The names are turned into the text draw's lines only after the query is closed, over the
    // whole list at once.
    if (texts) {
        pool.names = TextDraw::lines(pool.names);
    }
    return pool;
}

void makeRollCopies(const DrawScreen& screen, store::Connection& connection, PhotoCache& cache) {
    if (!screen.wantsRollingPhotos()) {
        return;
    }
    try {
        cache.makeRollCopies(readPoolCards(connection, false).files);
    } catch (const store::DbError&) {
        // An empty list here makes no roll copies, so the roll decodes the original photos.
        cache.makeRollCopies({});
    }
}

void showPoolOn(DrawScreen& screen, store::Connection& connection, bool texts) {
    if (!screen.wantsPool()) {
        return;
    }
    try {
        screen.showPool(readPoolCards(connection, texts));
    } catch (const store::DbError&) {
        screen.showPool({});
    }
}

}  // namespace draw
