// Text pool preparation: generating a numbered range and importing a large list, against the way of one
// statement (and one commit) per entry, measured in the same run.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "options/text_pool.h"
#include "store/connection.h"
#include "store/db_error.h"
#include "store/query.h"
#include "store/settings.h"
#include "store/statements.h"

namespace {

struct Event {
    QTemporaryDir dir;
    store::Connection connection;
    Event() { connection.setConnectionString(store::eventConnectionString(dir.path())); }
    qint64 count() {
        store::Query query(&connection);
        query.setStatement(store::Statement(QStringLiteral("select count(*) from wz")));
        query.open();
        return query.value(0).toLongLong();
    }
};

void print(const char* label, double value) {
    std::printf("%s: %.1f\n", label, value);
    std::fflush(stdout);
}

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
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (event.count() != lines) {
        qFatal("baseline lost rows");
    }
    return static_cast<double>(lines) / seconds;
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
        const options::GenerateResult result = options::generateTexts(event.connection, QStringLiteral("A"), 1, 10001);
        print("generate 10001 ms", static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (result.inserted != 10001 || event.count() != 10001) {
            qFatal("generation lost rows");
        }
    }

    double linesPerSecond = 0;
    {
        Event event;
        event.connection.open();
        const QString path = writeList(event.dir.path(), kImportLines);
        QElapsedTimer timer;
        timer.start();
        const options::ImportResult result = options::importTextFile(event.connection, path);
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        print("import 1000000 lines ms", ms);
        if (result.inserted != kImportLines || event.count() != kImportLines) {
            qFatal("import lost rows");
        }
        linesPerSecond = static_cast<double>(kImportLines) / (ms / 1000);
    }

    const double baseline = baselineLinesPerSecond(kBaselineLines);
    print("baseline lines (one statement and commit each)", kBaselineLines);
    print("baseline lines/s", baseline);
    print("baseline generate 10001 ms (extrapolated)", 10001 / baseline * 1000);
    print("ratio import/baseline", linesPerSecond / baseline);
    print("text-pool import lines/s", linesPerSecond);
    return 0;
}
