/*
 * Checks what Connection::open does when an event's database holds objects outside the program's
 * schema. Stray triggers, views and indexes, and the program's own trigger or view with an altered
 * body, are dropped or rebuilt, and one notice about them goes to the connection's desk. A table
 * the program does not know, or a missing table of its own, makes open throw a DbError in plain
 * words and leaves the connection closed. Each test plants a change through TempEvent, closes that
 * connection, then reopens the same file through Reopened, whose RecordingDesk collects what the
 * operator would be told.
 */
#include <QTest>

#include "platform/messages.h"
#include "store/connection.h"
#include "store/db_error.h"
#include "store/settings.h"
#include "support/temp_event.h"

using namespace store;

namespace {

// Keeps each notice's text for the tests to inspect and declines every confirmation.
struct RecordingDesk : platform::OperatorDesk {
    void tell(const platform::Notice& notice) override { told.append(notice.text); }
    bool confirm(const platform::Notice&) override { return false; }
    QStringList told;
};

// The event's database opened again, as the program does at start.
struct Reopened {
    // Only attaches the desk and points at the event's file; opening is left to each test, so it
    // can inspect or catch what open() does.
    explicit Reopened(const testing::TempEvent& event) {
        connection.setDesk(&desk);
        connection.setConnectionString(eventConnectionString(event.path()));
    }
    // Runs one SQL text and returns the first column of its first row as an integer, for count
    // queries.
    qint64 scalar(const QString& sql) {
        Query query(&connection);
        query.setStatement(Statement(sql));
        query.open();
        return query.value(0).toLongLong();
    }
    // desk is declared before connection, so it is built first and destroyed last, and so it
    // outlives the connection that points to it.
    RecordingDesk desk;
    Connection connection;
};

}  // namespace

// What opening an event's database does with objects our schema does not have.
class SchemaCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void foreignObjectsAreRemovedAndOursRestored_data() {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("name");
        // A win redirected: whoever is recorded, the table names someone else.
        QTest::newRow("trigger redirecting a win")
            << QStringLiteral(
                   "create trigger redirect after update of class on photo when new.class is not null"
                   " begin update photo set class=null where id=new.id;"
                   " update photo set class=new.class where id=(select max(id) from photo); end")
            << QStringLiteral("redirect");
        QTest::newRow("view") << QStringLiteral("create view winners_view as select * from photo")
                              << QStringLiteral("winners_view");
        // With a unique index on class, the second 一等奖 update below would fail.
        QTest::newRow("unique index that makes a second winner fail")
            << QStringLiteral("create unique index one_per_level on photo(class)") << QStringLiteral("one_per_level");
        // Rows are split on |, so a single row can drop one of the program's own objects and
        // recreate it with another body.
        QTest::newRow("our trigger with another body")
            << QStringLiteral(
                   "drop trigger photo_absence_ends|create trigger photo_absence_ends after update of class"
                   " on photo begin update photo set class='特等奖' where id=old.id; end")
            << QStringLiteral("photo_absence_ends");
        QTest::newRow("the candidates' view hiding winners")
            << QStringLiteral("drop view wzd|create view wzd as select id, wz, null as prize from wz")
            << QStringLiteral("wzd");
    }

    void foreignObjectsAreRemovedAndOursRestored() {
        QFETCH(QString, planted);
        QFETCH(QString, name);
        testing::TempEvent event;
        event.addPhotoCandidates(3);
        event.exec(QStringLiteral("insert into wz(wz,prize) values('A','一等奖'),('B',null)"));
        // The statements separated by | run in order.
        for (const QString& sql : planted.split(QLatin1Char('|'))) {
            event.exec(sql);
        }
        // The planted definition is saved so that after the reopen the test can check that the
        // name now holds something else, or nothing.
        const QString plantedSql = event.rows(QStringLiteral("select sql from sqlite_master where name=?"), {name})
                                       .value(0)
                                       .value(0)
                                       .toString();
        // The planting connection is closed so that the reopen reads the file afresh.
        event.data.connection.close();

        Reopened again(event);
        again.connection.open();
        // Exactly one notice is expected; it must name the object and quote no SQL text.
        QCOMPARE(again.desk.told.size(), 1);
        QVERIFY2(again.desk.told.first().contains(name), qPrintable(again.desk.told.first()));
        QVERIFY(!again.desk.told.first().contains(QStringLiteral("create")));  // no raw SQL
        Query query(&again.connection);
        query.setStatement(Statement(QStringLiteral("select sql from sqlite_master where name=?"), {name}));
        query.open();
        // Either the object was dropped, leaving no row, or it was recreated with a different
        // definition.
        QVERIFY(query.eof() || query.asText(0) != plantedSql);
        // The draw's statements behave as ours again.
        again.connection.execute(QStringLiteral("update photo set class='一等奖' where id=1"));
        again.connection.execute(QStringLiteral("update photo set class='一等奖' where id=2"));
        QCOMPARE(again.scalar(QStringLiteral("select count(*) from photo where class='一等奖'")), 2);
        // Of the texts A and B only B is unwon, so wzd must report 1. The planted wzd, which makes
        // every prize null, would report 2.
        QCOMPARE(again.scalar(QStringLiteral("select count(*) from wzd where prize is null")), 1);

        // Once clean, the next opening has nothing to say.
        again.connection.close();
        // A third open on the repaired file must find nothing more to remove.
        Reopened third(event);
        third.connection.open();
        QVERIFY(third.desk.told.isEmpty());
    }

    void foreignOrPartialDatabasesAreRefusedInPlainWords_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("told");
        QTest::newRow("a table we do not know")
            << QStringLiteral("create table payouts(x)") << QStringLiteral("本程序不认识的表（payouts）");
        QTest::newRow("a table of ours missing")
            << QStringLiteral("drop table zb1") << QStringLiteral("缺少本程序需要的表（zb1）");
    }

    void foreignOrPartialDatabasesAreRefusedInPlainWords() {
        QFETCH(QString, change);
        QFETCH(QString, told);
        testing::TempEvent event;
        event.exec(change);
        event.data.connection.close();
        Reopened again(event);
        try {
            again.connection.open();
            // Reaching this line means the database was accepted.
            QFAIL("opened");
        } catch (const DbError& error) {
            QVERIFY2(error.message().contains(told), qPrintable(error.message()));
            // The message is checked to contain no mention of sqlite in any letter case.
            QVERIFY(!error.message().contains(QStringLiteral("sqlite"), Qt::CaseInsensitive));
        }
        // After the refusal the connection is left closed.
        QVERIFY(!again.connection.isOpen());
    }

    // A newly created event matches the schema, so reopening it tells the desk nothing.
    void aFreshEventHasNothingToRemove() {
        testing::TempEvent event;
        event.data.connection.close();
        Reopened again(event);
        again.connection.open();
        QVERIFY(again.desk.told.isEmpty());
    }
};

QTEST_GUILESS_MAIN(SchemaCheckTest)
#include "schema_check_test.moc"
