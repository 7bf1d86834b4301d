/*
 * Builds the base schema of an empty database in one transaction: five tables with length checks,
 * a view over wz, and indexes on the columns the draw looks up.
 */
#include "store/schema.h"

#include "store/connection.h"

namespace store {

void createSchema(Connection& connection) {
    // The length checks keep the column widths, so an over-long value fails as a database error.
    static const char* const statements[] = {
        "create table photo(id integer primary key autoincrement, xm text check(length(xm)<=20),"
        " class text check(length(class)<=50), photo blob, filename text check(length(filename)<=255))",
        "create table jxmc(name text check(length(name)<=50), amount integer)",
        "create table wz(id integer primary key autoincrement, wz text check(length(wz)<=50),"
        " prize text check(length(prize)<=50))",
        "create view wzd as select id, wz, prize from wz",
        "create table zb(filename text check(length(filename)<=255), class text check(length(class)<=50),"
        " rq text, done integer not null default 0)",
        "create table zb1(wz text check(length(wz)<=50), prize text check(length(prize)<=50),"
        " done integer not null default 0)",
        "create index photo_class on photo(class)",
        "create index photo_filename on photo(filename)",
        "create index wz_prize on wz(prize)",
        "create index wz_wz on wz(wz)",
        "create index zb_class on zb(class)",
        "create index zb1_prize on zb1(prize)",
    };
    // Tables are created before the view and indexes that name them. The commit is reached only
    // once every statement has run, so a statement that fails throws before it.
    Transaction transaction(connection);
    for (const char* sql : statements) {
        connection.execute(QString::fromLatin1(sql));
    }
    transaction.commit();
}

}  // namespace store
