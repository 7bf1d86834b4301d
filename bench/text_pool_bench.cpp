// Text pool preparation: generating a numbered range and importing a large list, against the way of one
// statement (and one commit) per entry, and against the floor of an import: the same rows, already in
// memory as UTF-8, inserted into a fresh event database with one prepared statement in one transaction.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <ctime>

#include "pool/text_line_reader.h"
#include "pool/text_pool.h"
#include "store/connection.h"
#include "store/db_error.h"
#include "store/query.h"
#include "store/settings.h"
#include "store/statements.h"

namespace {

// Each Event is a fresh event database in its own temporary folder. The connection is declared
// after the folder, so it is destroyed before the folder is removed at the end of the scope.
struct Event {
    QTemporaryDir dir;
    store::Connection connection;
    Event() { connection.setConnectionString(store::eventConnectionString(dir.path())); }
    // Counts the rows of wz. Every measurement ends by comparing this count with the number of
    // lines it expected, and aborts with qFatal when they differ.
    qint64 count() {
        store::Query query(&connection);
        query.setStatement(store::Statement(QStringLiteral("select count(*) from wz")));
        query.open();
        return query.value(0).toLongLong();
    }
};

// The time this process has spent on the processor, which a busy machine disturbs less than the clock.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void print(const char* label, double value) {
    std::printf("%s: %.2f\n", label, value);
    std::fflush(stdout);
}

// Writes the given number of CRLF-ended lines. Each line where i % 3 == 0 is a surname picked by i
// % 8 followed by i; every other line is "1380000" followed by i. For example, i=1 gives 13800001
// and i=3 gives 赵3. Because i appears in every line, no two lines are equal.
QString writeList(const QString& folder, qint64 lines) {
    const QString path = folder + QStringLiteral("/list.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write the list");
    }
    static const char16_t* const surnames[] = {u"张", u"王", u"李", u"赵", u"陈", u"刘", u"杨", u"黄"};
    QByteArray chunk;
    for (qint64 i = 0; i < lines; ++i) {
        const QString line = (i % 3 == 0) ? QString::fromUtf16(surnames[i % 8]) + QString::number(i)
                                          : QStringLiteral("1380000") + QString::number(i);
        chunk += line.toUtf8();
        chunk += "\r\n";
        // The buffer is written out once it passes 1 MiB, which keeps memory bounded for a million
        // lines. Whatever is left is written after the loop.
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

// One statement per entry, each committing on its own: how the pool used to be filled.
double baselineLinesPerSecond(qint64 lines) {
    Event event;
    event.connection.open();
    store::Query query(&event.connection);
    QElapsedTimer timer;
    timer.start();
    for (qint64 i = 0; i < lines; ++i) {
        try {
            query.setStatement(store::statements::insertText(QStringLiteral("1380000") + QString::number(i)));
            query.exec();
        } catch (const store::DbError&) {
        }
    }
    // The rate is lines divided by wall seconds. For example, 2000 lines in 4 s gives 500 lines/s.
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (event.count() != lines) {
        qFatal("baseline lost rows");
    }
    return static_cast<double>(lines) / seconds;
}

// The bare bulk insert of the file's lines, read beforehand.
double bulkInsertMs(const QString& path, qint64 expected) {
    // The list is read and converted to UTF-8 before the timer starts, so only the insertion is
    // measured.
    QList<QByteArray> rows;
    rows.reserve(expected);
    pool::TextLineReader reader(path);
    QString line;
    if (!reader.open()) {
        qFatal("cannot read the list");
    }
    while (reader.next(&line)) {
        rows.append(line.toUtf8());
    }
    Event event;
    sqlite3* db = event.connection.handle();
    QElapsedTimer timer;
    timer.start();
    // Processor time is taken beside the clock and printed separately, for comparison with the
    // import's own cpu figure.
    const double cpu = cpuMs();
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into wz(wz) values(?)", -1, &insert, nullptr);
    for (const QByteArray& row : std::as_const(rows)) {
        // SQLITE_STATIC tells SQLite not to copy the text. This relies on each row's bytes staying
        // alive in rows until the step has finished.
        sqlite3_bind_text(insert, 1, row.constData(), static_cast<int>(row.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        // The reset returns the prepared statement to its start so the next row can be bound and
        // stepped again.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    print("bulk insert baseline cpu ms", cpuMs() - cpu);
    if (event.count() != expected) {
        qFatal("the bulk insert lost rows");
    }
    return ms;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    constexpr qint64 kImportLines = 1000000;
    constexpr qint64 kBaselineLines = 2000;

    {
        Event event;
        event.connection.open();
        QElapsedTimer timer;
        timer.start();
        // Generation must report 10001 inserted and leave exactly 10001 rows, otherwise the run
        // aborts.
        const pool::GenerateResult result = pool::generateTexts(event.connection, QStringLiteral("A"), 1, 10001, 0);
        print("generate 10001 ms", static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (result.inserted != 10001 || event.count() != 10001) {
            qFatal("generation lost rows");
        }
    }

    double linesPerSecond = 0;
    double importMs = 0;
    double bulkMs = 0;
    {
        Event event;
        event.connection.open();
        const QString path = writeList(event.dir.path(), kImportLines);
        QElapsedTimer timer;
        timer.start();
        const double cpu = cpuMs();
        const pool::ImportResult result = pool::importTextFile(event.connection, path);
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        print("import 1000000 lines ms", ms);
        print("import 1000000 lines cpu ms", cpuMs() - cpu);
        if (result.inserted != kImportLines || event.count() != kImportLines) {
            qFatal("import lost rows");
        }
        // Throughput comes from wall time. For example, 2000 ms for 1000000 lines gives 500000
        // lines/s.
        linesPerSecond = static_cast<double>(kImportLines) / (ms / 1000);
        importMs = ms;
        // The bulk baseline reads the same list file but inserts into a new Event, so it starts
        // from an empty wz table.
        bulkMs = bulkInsertMs(path, kImportLines);
        print("bulk insert baseline ms", bulkMs);
        print("import/bulk ratio", importMs / bulkMs);
    }

    const double baseline = baselineLinesPerSecond(kBaselineLines);
    print("baseline lines (one statement and commit each)", kBaselineLines);
    print("baseline lines/s", baseline);
    // The baseline's time for generating 10001 entries is estimated from its measured rate rather
    // than run. At 500 lines/s this gives 20002 ms.
    print("baseline generate 10001 ms (extrapolated)", 10001 / baseline * 1000);
    // The ratio is how many times faster the pool import is than one statement and commit per
    // entry.
    print("ratio import/baseline", linesPerSecond / baseline);
    print("text-pool import lines/s", linesPerSecond);
    return 0;
}
