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
    // The levels' order (0 the grand prize) and picture, keyed by the level's name as every winner's row is;
    // a renamed level takes both along, a level no longer in jxmc loses them.
    "create table if not exists level_rank(name text primary key, rank integer, picture text)",
    "create trigger if not exists level_rank_renamed after update of name on jxmc when old.name is not new.name"
    " begin update or replace level_rank set name=new.name where name=old.name; end",
    "create trigger if not exists level_rank_gone after delete on jxmc"
    " when not exists (select 1 from jxmc where name=old.name) begin delete from level_rank where name=old.name; end",
    // The content of each imported photo's source (SHA-256), so that a second import of the same picture is
    // known whatever its name or folder; it goes with its row.
    "create table if not exists photo_digest(photo_id integer primary key references photo(id) on delete cascade,"
    " digest text not null)",
    // Where the face is in a photo (fractions of the upright photo), found at import; it goes with its row.
    "create table if not exists photo_face(photo_id integer primary key references photo(id) on delete cascade,"
    " x real, y real, w real, h real)",
    // A candidate imported from a roster: employee number (who the person is on a second import), department
    // and any extra text; a candidate without a row has none. It goes with its row.
    "create table if not exists photo_person(photo_id integer primary key references photo(id) on delete cascade,"
    " employee_no text, department text, extra text)",
    "create table if not exists text_person(wz_id integer primary key references wz(id) on delete cascade,"
    " employee_no text, department text, extra text)",
    "create index if not exists photo_person_employee on photo_person(employee_no)",
    "create index if not exists text_person_employee on text_person(employee_no)",
    // When each winner was drawn: the number of its stop, written by the stop itself (a trigger's rows would
    // count as another program's write). A row that stops being a winner loses it; rows won before this table
    // existed get a null number and list after the others.
    "create table if not exists photo_order(photo_id integer primary key references photo(id) on delete cascade,"
    " seq integer)",
    "create table if not exists text_order(wz_id integer primary key references wz(id) on delete cascade,"
    " seq integer)",
    "create trigger if not exists photo_order_ends after update of class on photo"
    " when old.class is not new.class begin delete from photo_order where photo_id=old.id; end",
    "create trigger if not exists text_order_ends after update of prize on wz"
    " when old.prize is not new.prize begin delete from text_order where wz_id=old.id; end",
    // Who may win a level: departments, employee numbers or candidate rows kept out of it ("except") or the only
    // ones let in ("only"), keyed by the level's name as level_rank is; a renamed level takes them along (a
    // second row of the old name keeps a copy), a level no longer in jxmc loses them.
    "create table if not exists level_rule(level text not null, mode text not null check(mode in ('except','only')),"
    " kind text not null, value text not null check(value<>''), primary key(level, mode, kind, value))",
    "create trigger if not exists level_rule_renamed after update of name on jxmc when old.name is not new.name"
    " begin insert or ignore into level_rule select new.name, mode, kind, value from level_rule where level=old.name;"
    " delete from level_rule where level=old.name and not exists (select 1 from jxmc where name=old.name); end",
    "create trigger if not exists level_rule_gone after delete on jxmc"
    " when not exists (select 1 from jxmc where name=old.name) begin delete from level_rule where level=old.name; end",
};

const char* const kNames = "'journal','photo_absence','text_absence','photo_absence_ends','text_absence_ends',"
                           "'level_rank','level_rank_renamed','level_rank_gone'"
                           ",'photo_digest','photo_face'"
                           ",'photo_person','text_person','photo_person_employee','text_person_employee'"
                           ",'photo_order','text_order','photo_order_ends','text_order_ends'"
                           ",'level_rule','level_rule_renamed','level_rule_gone'";

int presentAdditions(Connection& connection) {
    Query query(&connection);
    query.setStatement(Statement(QStringLiteral("select count(*) from sqlite_master where name in (") +
                                 QString::fromLatin1(kNames) + QLatin1Char(')')));
    query.open();
    return query.asInt(0);
}

bool hasTable(Connection& connection, const QString& name) {
    Query query(&connection);
    query.setStatement(Statement(QStringLiteral("select count(*) from sqlite_master where name=?"), {name}));
    query.open();
    return query.asInt(0) > 0;
}

}  // namespace

void upgradeSchema(Connection& connection) {
    if (presentAdditions(connection) == static_cast<int>(std::size(kAdditions))) {
        return;
    }
    const bool ordered = hasTable(connection, QStringLiteral("photo_order"));
    Transaction transaction(connection);
    for (const char* sql : kAdditions) {
        connection.execute(QString::fromLatin1(sql));
    }
    if (!ordered) {
        // Winners already drawn have no stop number: they list after the stops that have one.
        connection.execute(QStringLiteral("insert into photo_order(photo_id,seq) select id,null from photo"
                                          " where class is not null"));
        connection.execute(QStringLiteral("insert into text_order(wz_id,seq) select id,null from wz"
                                          " where prize is not null"));
    }
    transaction.commit();
}

}  // namespace store
