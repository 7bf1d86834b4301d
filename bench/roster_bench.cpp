// Times the roster import. Text mode: rosters of 10 000 and 100 000 people (工号, 姓名, 部门, 手机) as an
// .xlsx workbook (written with the workbook engine) and as a UTF-8 CSV, each imported into a fresh event
// as the dialog runs it: the file read, the columns guessed, the people made and written in one
// transaction. The baseline, in the same run, is a bare bulk insert of the same rows (the lines and the
// person rows, many to a statement, in one transaction) with nothing read or checked. Photo mode: 2 000
// portraits imported through a roster and, as the baseline, through the photo import of the same folder.
//
//   roster_bench [--small] [--text]      (--small: 1 000 and 10 000 people, 200 photos; --text: no photos)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>
#include <cstdio>
#include <numeric>

#include "bench_kit.h"
#include "options/roster_source.h"
#include "pool/photo_import.h"
#include "pool/roster_import.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/settings.h"
#include "store/statements.h"
#include "workbook/application.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"

namespace {

// The four column titles, written as the first row of both the CSV and the workbook and appended
// as the first row of the in-memory table in photo mode.
const QStringList kHeader{QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("部门"),
                          QStringLiteral("手机")};

// Builds the same rows for a given count on every call, because the generator has the fixed seed
// 27. For example, comparePhotos gets exactly the people whose numbers match the photo files. Row
// i (from 0) gets the number E plus i+1 padded to six digits (i=0 gives E000001), a surname of one
// character, a department 1 to 40 and a phone of 138 plus eight zero-padded digits.
QList<QStringList> makePeople(int count) {
    static const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗");
    static const QString given = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英");
    QRandomGenerator random(27);
    QList<QStringList> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name = surnames.at(static_cast<int>(random.bounded(surnames.size())));
        // bounded(2) gives 0 or 1, so each name takes one or two given-name characters after the
        // surname.
        for (int n = 1 + static_cast<int>(random.bounded(2)); n > 0; --n) {
            name += given.at(static_cast<int>(random.bounded(given.size())));
        }
        rows.append({QStringLiteral("E%1").arg(i + 1, 6, 10, QLatin1Char('0')), name,
                     QStringLiteral("第%1事业部").arg(1 + random.bounded(40)),
                     QStringLiteral("138%1").arg(random.bounded(100000000), 8, 10, QLatin1Char('0'))});
    }
    return rows;
}

// UTF-8 without a byte-order mark and with CRLF line ends. The values hold no commas, so a plain
// join needs no quoting. A file that cannot be opened ends the program through qFatal.
void writeCsv(const QString& path, const QList<QStringList>& rows) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(path));
    }
    file.write(kHeader.join(u',').toUtf8() + "\r\n");
    for (const QStringList& row : rows) {
        file.write(row.join(u',').toUtf8() + "\r\n");
    }
}

// Cells are 1-based, with the header on row 1 and person r on row r+2, matching the CSV's order.
void writeXlsx(const QString& path, const QList<QStringList>& rows) {
    workbook::Application app;
    workbook::Workbook* book = app.workbooks().add();
    workbook::Worksheet* sheet = book->sheet(1);
    for (int c = 0; c < kHeader.size(); ++c) {
        sheet->setValue(1, c + 1, kHeader.at(c));
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            sheet->setValue(r + 2, c + 1, rows.at(r).at(c));
        }
    }
    book->saveAs(path);
}

// A fresh event folder whose database is made before the clock starts.
struct Event {
    // The count query's result is thrown away. Running it here opens the connection, so that cost
    // falls outside the timed sections.
    explicit Event(const QString& folder) : appPath(folder + QLatin1Char('/')) {
        QDir().mkpath(folder);
        connection.setConnectionString(store::eventConnectionString(appPath));
        store::Query query(&connection);
        query.setStatement(store::statements::countTextPool());
        query.open();
    }
    // Returns the first column of the first row. It is called only with fixed table names and only
    // after the clock has been read.
    qint64 count(const QString& table) {
        store::Query query(&connection);
        query.setStatement(store::Statement(QStringLiteral("select count(*) from ") + table));
        query.open();
        return query.value(0).toLongLong();
    }
    QString appPath;
    store::Connection connection;
};

// finished is connected before start so the quit cannot be missed. A refused start returns false
// at once without entering the loop. Success means the import reported no failure text.
bool runImport(pool::RosterImport& import, const pool::RosterPeople& people, bool textMode) {
    QEventLoop loop;
    QObject::connect(&import, &pool::RosterImport::finished, &loop, &QEventLoop::quit);
    if (!import.start(people, textMode)) {
        return false;
    }
    loop.exec();
    return import.failure().isEmpty();
}

// The whole text-mode import as the dialog runs it, in seconds; `label` also gets its parts printed.
double importRoster(const QString& file, const QString& folder, qint64 expected, const QString& label) {
    Event event(folder);
    QElapsedTimer clock;
    clock.start();
    options::RosterSource source;
    if (!source.open(file)) {
        qFatal("%s", qPrintable(source.error()));
    }
    // Only table 0 (the first sheet) is imported. The read time covers opening the file and
    // building that table.
    const pool::RosterTable table = source.table(0);
    const double read = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    pool::RosterMapping mapping;
    mapping.headerRow = table.guessHeaderRow();
    mapping.fields = table.guessFields(mapping.headerRow);
    // Each line is made from the employee-number and name columns, the same two fields bulkInsert
    // joins with a space.
    mapping.lineColumns = {mapping.columnOf(pool::RosterField::EmployeeNo), mapping.columnOf(pool::RosterField::Name)};
    const pool::RosterPeople people = pool::rosterPeople(table, mapping, true);
    // The times are cumulative and the printed parts are differences. For example, read 0.4, made
    // 0.9 and total 2.0 print people 0.5 and write 1.1.
    const double made = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    pool::RosterImport import(event.connection, event.appPath);
    if (!runImport(import, people, true)) {
        qFatal("%s", qPrintable(import.summary(false)));
    }
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    // A wrong person count ends the run rather than printing a time for an incomplete import.
    if (event.count(QStringLiteral("text_person")) != expected) {
        qFatal("roster: %lld people for %lld rows", event.count(QStringLiteral("text_person")), expected);
    }
    std::printf("%s read s: %.2f, people s: %.2f, write s: %.2f\n", qPrintable(label), read, made - read,
                seconds - made);
    return seconds;
}

// The same rows written with nothing read or checked: the lines and person rows two hundred to a statement,
// in one transaction.
double bulkInsert(const QList<QStringList>& rows, const QString& folder) {
    Event event(folder);
    QElapsedTimer clock;
    clock.start();
    store::Transaction transaction(event.connection);
    store::Query query(&event.connection);
    // 10 000 rows make 50 full statements. rows.mid returns a shorter last batch when the count is
    // not a multiple of 200.
    constexpr qsizetype kBatch = 200;
    for (qsizetype at = 0; at < rows.size(); at += kBatch) {
        const QList<QStringList> batch = rows.mid(at, kBatch);
        QStringList lines;
        for (const QStringList& row : batch) {
            lines.append(row.at(0) + QLatin1Char(' ') + row.at(1));
        }
        query.setStatement(store::statements::insertTexts(lines));
        query.exec();
        // Takes the batch's ids as consecutive, ending at the last inserted id. For example, a
        // last id of 400 with 200 lines gives 201 as the first.
        const qint64 first = query.lastInsertId() - batch.size() + 1;
        QList<QVariantList> people;
        for (qsizetype i = 0; i < batch.size(); ++i) {
            // Each person row holds the line's id, the employee number, the department and the
            // phone. The name lives only in the line.
            people.append({first + i, batch.at(i).at(0), batch.at(i).at(2), batch.at(i).at(3)});
        }
        query.setStatement(store::statements::saveTextPeople(people));
        query.exec();
    }
    // The single commit at the end is what keeps all the batches in one transaction.
    transaction.commit();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

QStringList writePhotos(const QString& folder, int count) {
    QDir().mkpath(folder);
    QList<int> numbers(count);
    std::iota(numbers.begin(), numbers.end(), 1);
    // Photos are written in parallel, and each is seeded by its own number, so the pixels do not
    // depend on thread order. The names E000001.jpg and so on match the employee numbers from
    // makePeople.
    QtConcurrent::blockingMap(numbers, [&folder](int n) {
        QRandomGenerator random(static_cast<quint32>(n));
        bench::portrait(random).save(folder + QStringLiteral("/E%1.jpg").arg(n, 6, 10, QLatin1Char('0')), "JPEG", 90);
    });
    return pool::PhotoImport::findJpegFiles(folder + QLatin1Char('/'));
}

void comparePhotos(const QString& root, int count) {
    const QString folder = root + QStringLiteral("/photos");
    writePhotos(folder, count);
    pool::RosterTable table;
    table.append(kHeader, 1);
    const QList<QStringList> people = makePeople(count);
    for (int i = 0; i < count; ++i) {
        table.append(people.at(i), i + 2);
    }
    // The fields are guessed from the header row appended first, at row index 0.
    pool::RosterMapping mapping{table.guessFields(0), {}, 0};

    Event plainEvent(root + QStringLiteral("/plain"));
    pool::PhotoImport plain(plainEvent.connection, plainEvent.appPath);
    QEventLoop loop;
    QObject::connect(&plain, &pool::PhotoImport::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    // Finding the JPEG files is inside the timed span, as the roster side's rosterPeople call is
    // too.
    plain.start(pool::PhotoImport::findJpegFiles(folder + QLatin1Char('/')));
    loop.exec();
    const double plainSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;

    Event rosterEvent(root + QStringLiteral("/roster"));
    pool::RosterImport import(rosterEvent.connection, rosterEvent.appPath);
    clock.restart();
    if (!runImport(import, pool::rosterPeople(table, mapping, false, folder), false)) {
        qFatal("%s", qPrintable(import.summary(false)));
    }
    const double rosterSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    // Both imports must have stored one row per photo before the ratio is printed.
    if (rosterEvent.count(QStringLiteral("photo_person")) != count ||
        plainEvent.count(QStringLiteral("photo")) != count) {
        qFatal("photos: %lld roster rows, %lld plain rows for %d photos",
               rosterEvent.count(QStringLiteral("photo_person")), plainEvent.count(QStringLiteral("photo")), count);
    }
    std::printf("roster photos=%d s: %.2f\n", count, rosterSeconds);
    std::printf("photo import photos=%d s: %.2f\n", count, plainSeconds);
    // Above 1 means the roster import of the same photos took longer than the plain photo import.
    std::printf("roster/photo import ratio: %.2f\n", rosterSeconds / plainSeconds);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const bool small = app.arguments().contains(QStringLiteral("--small"));
    QTemporaryDir dir;
    const QString root = dir.path();
    // The second count is the larger one and the one the final ratio uses.
    const QList<int> counts = small ? QList<int>{1000, 10000} : QList<int>{10000, 100000};
    for (const int count : counts) {
        const QList<QStringList> people = makePeople(count);
        const QString csv = root + QStringLiteral("/roster%1.csv").arg(count);
        const QString xlsx = root + QStringLiteral("/roster%1.xlsx").arg(count);
        writeCsv(csv, people);
        writeXlsx(xlsx, people);
        // Each import and the bulk insert get a folder of their own, so each starts on a fresh
        // database.
        const double xlsxSeconds = importRoster(xlsx, root + QStringLiteral("/x%1").arg(count), count,
                                                QStringLiteral("parts xlsx rows=%1").arg(count));
        const double csvSeconds = importRoster(csv, root + QStringLiteral("/c%1").arg(count), count,
                                               QStringLiteral("parts csv rows=%1").arg(count));
        const double bulk = bulkInsert(people, root + QStringLiteral("/b%1").arg(count));
        std::printf("roster xlsx rows=%d s: %.2f\n", count, xlsxSeconds);
        std::printf("roster csv rows=%d s: %.2f\n", count, csvSeconds);
        std::printf("bulk insert rows=%d s: %.2f\n", count, bulk);
        // The ratio compares the CSV import against the bare insert, only for the largest count.
        if (count == counts.last()) {
            std::printf("roster/bulk ratio: %.2f\n", csvSeconds / bulk);
        }
    }
    // --text skips writing and importing the portraits.
    if (!app.arguments().contains(QStringLiteral("--text"))) {
        comparePhotos(root, small ? 200 : 2000);
    }
    return 0;
}
