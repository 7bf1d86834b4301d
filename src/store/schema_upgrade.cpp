#include "store/schema_upgrade.h"

#include "store/connection.h"
#include "store/query.h"

namespace store {

namespace {

// Absences live beside the winners' tables, keyed by the winner's row, so that every statement on photo and
// wz reads the same columns as before. A winner's row that is deleted takes its absence with it, and one
// whose level changes (a reset, a preset moving the person) is no longer absent.
const char* const kAdditions[] = {
    "create table if not exists journal(seq integer primary key autoincrement, at text not null,"
    " kind text not null, mode text not null, level text, detail text not null, prev_hash text not null,"
    " hash text not null)",
    "create table if not exists photo_absence(photo_id integer primary key references photo(id) on delete cascade,"
    " level text, at text not null)",
    "create table if not exists text_absence(wz_id integer primary key references wz(id) on delete cascade,"
    " level text, at text not null)",
    "create trigger if not exists photo_absence_ends after update of class on photo"
    " when old.class is not new.class begin delete from photo_absence where photo_id=old.id; end",
    "create trigger if not exists text_absence_ends after update of prize on wz"
    " when old.prize is not new.prize begin delete from text_absence where wz_id=old.id; end",
};

const char* const kNames = "'journal','photo_absence','text_absence','photo_absence_ends','text_absence_ends'";

int presentAdditions(Connection& connection) {
    Query query(&connection);
    query.setStatement(Statement(QStringLiteral("select count(*) from sqlite_master where name in (") +
                                 QString::fromLatin1(kNames) + QLatin1Char(')')));
    query.open();
    return query.asInt(0);
}

}  // namespace

void upgradeSchema(Connection& connection) {
    if (presentAdditions(connection) == static_cast<int>(std::size(kAdditions))) {
        return;
    }
    Transaction transaction(connection);
    for (const char* sql : kAdditions) {
        connection.execute(QString::fromLatin1(sql));
    }
    transaction.commit();
}

}  // namespace store
