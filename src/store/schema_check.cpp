/*
 * Compares an opened database with the schema this program makes and removes what differs. The
 * reference schema is read once from a new in-memory database. objectsOf reads both sides from
 * sqlite_master, keyed by name. Tables are only judged: missing base tables or unknown ones raise
 * DbError. Triggers, views and indexes that do not match are dropped and, where the name is one of
 * ours, recreated, all in one transaction.
 */
#include "store/schema_check.h"

#include <QHash>
#include <QRegularExpression>

#include "store/connection.h"
#include "store/db_error.h"
#include "store/query.h"

namespace store {

namespace {

struct SchemaObject {
    QString type;
    QString sql;
};

// Definitions compare without regard to spacing, case and the "if not exists" of the upgrade.
QString normalised(QString sql) {
    // For example, "CREATE INDEX  IF NOT EXISTS a ON b(c)" and "create index a on b(c)" both
    // become "createindexaonb(c)".
    sql = sql.toLower();
    sql.replace(QRegularExpression(QStringLiteral("\\bif not exists\\b")), QString());
    sql.remove(QRegularExpression(QStringLiteral("\\s+")));
    return sql;
}

// The escape makes the underscore literal, so only names starting with sqlite_ are skipped, rather
// than any name starting with sqlite and one more character.
QHash<QString, SchemaObject> objectsOf(Connection& connection) {
    Query query(&connection);
    query.setStatement(Statement(
        QStringLiteral("select type,name,sql from sqlite_master where name not like 'sqlite\\_%' escape '\\'")));
    query.open();
    QHash<QString, SchemaObject> objects;
    for (const QVariantList& row : query.rows()) {
        objects.insert(row.at(1).toString(), SchemaObject{row.at(0).toString(), row.at(2).toString()});
    }
    return objects;
}

// Our schema as this version makes it: a new database in memory, with the upgrade's additions.
const QHash<QString, SchemaObject>& ourObjects() {
    // Built once, on first use, from a connection to an in-memory database; only the copied hash
    // outlives the lambda.
    static const QHash<QString, SchemaObject> objects = [] {
        Connection reference;
        reference.setConnectionString(
            Connection::buildConnectionString(QStringLiteral(":memory:"), QStringLiteral("reference")));
        return objectsOf(reference);
    }();
    return objects;
}

// Embedded quotes are doubled, so a"b becomes "a""b" and can be used as an identifier.
QString quotedName(const QString& name) {
    QString doubled = name;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

void refuseForeignTables(Connection& connection, const QHash<QString, SchemaObject>& present) {
    const QHash<QString, SchemaObject>& ours = ourObjects();
    QStringList missing;
    QStringList unknown;
    // Only the five base tables can be missing; other tables of ours may be absent and are left to
    // the upgrade.
    for (auto it = ours.constBegin(); it != ours.constEnd(); ++it) {
        // The base tables must be there; the upgrade adds its own afterwards.
        if (it->type == QLatin1String("table") && !present.contains(it.key()) &&
            QStringList({QStringLiteral("photo"), QStringLiteral("jxmc"), QStringLiteral("wz"), QStringLiteral("zb"),
                         QStringLiteral("zb1")})
                .contains(it.key())) {
            missing.append(it.key());
        }
    }
    for (auto it = present.constBegin(); it != present.constEnd(); ++it) {
        if (it->type == QLatin1String("table") && !ours.contains(it.key())) {
            unknown.append(it.key());
        }
    }
    // Sorted so that each message lists names in a fixed order; missing tables are reported before
    // unknown ones.
    missing.sort();
    unknown.sort();
    const QString path = connection.databasePath();
    if (!missing.isEmpty()) {
        throw DbError(QStringLiteral("数据库文件 %1 缺少本程序需要的表（%2），它不是本程序的数据库，或者已经不完整。"
                                     "请使用本程序建立的数据库或它的备份。")
                          .arg(path, missing.join(QStringLiteral("、"))));
    }
    if (!unknown.isEmpty()) {
        throw DbError(QStringLiteral("数据库文件 %1 中有本程序不认识的表（%2），它可能被别的程序改过，或者来自更新的"
                                     "版本。为了不弄错中奖记录，本程序不打开它。请使用本程序建立的数据库或它的备份。")
                          .arg(path, unknown.join(QStringLiteral("、"))));
    }
}

}  // namespace

QStringList enforceOurSchema(Connection& connection) {
    const QHash<QString, SchemaObject> present = objectsOf(connection);
    refuseForeignTables(connection, present);
    const QHash<QString, SchemaObject>& ours = ourObjects();
    QStringList removed;
    for (auto it = present.constBegin(); it != present.constEnd(); ++it) {
        // Tables were already settled by refuseForeignTables; only triggers, views and indexes are
        // compared here.
        if (it->type == QLatin1String("table")) {
            continue;
        }
        const auto own = ours.constFind(it.key());
        // Kept only when the name, the type and the normalised definition all match ours.
        if (own != ours.constEnd() && own->type == it->type && normalised(own->sql) == normalised(it->sql)) {
            continue;
        }
        removed.append(it.key());
    }
    // When nothing is removed, no transaction is opened.
    if (removed.isEmpty()) {
        return removed;
    }
    removed.sort();
    Transaction transaction(connection);
    // Every drop comes before any create, so a foreign object under our name is gone before ours
    // is made again; names found only in the file are just dropped.
    for (const QString& name : std::as_const(removed)) {
        connection.execute(QStringLiteral("drop %1 if exists %2").arg(present.value(name).type, quotedName(name)));
    }
    // Ours again where a foreign definition stood under our name; the upgrade makes its own additions.
    for (const QString& name : std::as_const(removed)) {
        const auto own = ours.constFind(name);
        if (own != ours.constEnd()) {
            connection.execute(own->sql);
        }
    }
    transaction.commit();
    return removed;
}

// The names are joined in the order given, which is sorted when they come from enforceOurSchema.
QString removedObjectsMessage(const QStringList& removed) {
    return QStringLiteral(
               "数据库中有不是本程序建立的触发器、视图或索引（%1），它们可能改变中奖记录。本程序已经删除"
               "它们（同名的已按本程序的定义重建）。如果不知道是谁改了数据库，请核对中奖名单和抽奖日志。")
        .arg(removed.join(QStringLiteral("、")));
}

}  // namespace store
