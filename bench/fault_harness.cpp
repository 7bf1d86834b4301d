// Runs the program's write paths with the disk "full" at random points and checks the files afterwards.
//
//   fault_harness [--trials N] [--seed S]
//
// For each write path (settings, journal CSV, error.txt of the photo import, the winners export, a reduced
// photo copy, the text export) the parent prepares a folder holding the file as an earlier run left it,
// then N times starts a child on a fresh copy with RLIMIT_FSIZE lowered to a random size below what the
// new file needs (SIGXFSZ ignored, so writes fail as on a full disk) and reads back what the child said.
// Each trial is a write fault. Afterwards the file must be the old one byte for byte (after a reported
// failure) or a complete new one (after a reported success). The last line is
//   write faults: <n> lost: <l> emptied: <e> silent: <s>
// lost: the old file is gone or garbled; emptied: left empty or shorter than before; silent: a failure the
// operator was not told of (or a success that is not one). The exit code is 0 only when l = e = s = 0.

#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <functional>

#include "bench_kit.h"
#include "imaging/photo_reducer.h"
#include "platform/messages.h"
#include "platform/safe_file.h"
#include "pool/photo_import.h"
#include "reports/journal_window.h"
#include "reports/sylk_export.h"
#include "store/event_settings.h"
#include "workbook/application.h"
#include "workbook/package.h"
#include "workbook/report_generator.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"

namespace {

// What the child says on its one line: "OK", or "FAIL <the operator's text, hex>".
struct Said {
    bool ok = false;
    QString message;
};

struct RecordingDesk : platform::OperatorDesk {
    void tell(const platform::Notice& notice) override { told.append(notice.text); }
    bool confirm(const platform::Notice&) override { return false; }
    QStringList told;
};

// ---------------------------------------------------------------- the write paths, as the program runs them

Said writeSettings(const QString& folder, int round) {
    RecordingDesk desk;
    store::EventSettings settings(folder, desk);
    for (int i = 0; i < 3; ++i) {  // the main title and both vice titles
        using store::setting::TitleField;
        settings.stage(store::setting::title(i, TitleField::Content),
                       QStringLiteral("第%1轮 年会抽奖 标题%2").arg(round).arg(i));
        settings.stage(store::setting::title(i, TitleField::X), QString::number(100 + round + i));
    }
    settings.stage(store::setting::fontName, QStringLiteral("Noto Sans CJK SC"));
    if (settings.save()) {
        return {true, {}};
    }
    return {false, desk.told.join(u'\n')};
}

QList<store::JournalEntry> journalEntries(int count) {
    QList<store::JournalEntry> entries;
    for (int i = 1; i <= count; ++i) {
        store::JournalEntry e;
        e.seq = i;
        e.at = QStringLiteral("2026-12-17 20:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'));
        e.kind = QStringLiteral("stop");
        e.mode = QStringLiteral("photo");
        e.level = QStringLiteral("一等奖");
        e.detailText = QStringLiteral("{\"winners\":[\"员工%1\"]}").arg(i);
        e.prevHash = QString(64, u'a');
        e.hash = QString(64, u'b');
        entries.append(e);
    }
    return entries;
}

// The journal window's export: its text, written as the window writes it.
Said writeJournalCsv(const QString& folder, int count) {
    const platform::WriteOutcome written = platform::writeFileSafely(
        folder + QStringLiteral("journal.csv"), reports::JournalWindow::csvText(journalEntries(count)));
    return {written.ok, written.reason};
}

Said writeErrorLog(const QString& folder, int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        lines.append(pool::PhotoImport::failedRowLine(QStringLiteral("/photos/员工%1.jpg").arg(i),
                                                      QStringLiteral("图片已损坏或不完整")));
    }
    QString error;
    const bool ok = pool::PhotoImport::writeErrorLog(folder + QStringLiteral("error.txt"), lines, &error);
    return {ok, error};
}

class Rows : public workbook::RowSource {
public:
    explicit Rows(int count) {
        rows_.fieldNames = {QStringLiteral("class"), QStringLiteral("name")};
        for (int i = 1; i <= count; ++i) {
            rows_.rows.append({QStringLiteral("一等奖"), QStringLiteral("员工%1").arg(i)});
        }
    }
    workbook::ReportOutcome read(workbook::ReportRows& rows) override {
        rows = rows_;
        workbook::ReportOutcome done;
        done.done = true;
        return done;
    }

private:
    workbook::ReportRows rows_;
};

Said writeReport(const QString& folder, int rowCount) {
    workbook::ReportGenerator generator(folder);
    Rows rows(rowCount);
    workbook::ReportOptions options;
    options.templateFile = folder + QStringLiteral("template.xlsx");
    options.templateSheet = QStringLiteral("Sheet1");
    options.outputFile = folder + QStringLiteral("report.xlsx");
    options.outputSheet = QStringLiteral("Sheet1");
    options.replaceOutput = true;
    const workbook::ReportOutcome outcome = generator.generateReport(rows, options);
    return {outcome.done, outcome.failure};
}

Said writeReducedCopy(const QString& folder) {
    const imaging::ReduceResult result =
        imaging::reducePhoto(folder + QStringLiteral("source.jpg"), folder + QStringLiteral("copy.jpg"));
    return {result.ok(), result.errorText};
}

Said writeTextExport(const QString& folder) {
    QStandardItemModel model(300, 3);
    for (int r = 0; r < 300; ++r) {
        model.setItem(r, 0, new QStandardItem(QStringLiteral("二等奖")));
        model.setItem(r, 1, new QStandardItem(QStringLiteral("员工%1").arg(r)));
        model.setItem(r, 2, new QStandardItem(QStringLiteral("2026-12-17 20:00:%1").arg(r % 60)));
    }
    QTableView view;
    view.setModel(&model);
    platform::Messages::setAutomatic(true);
    const QString written =
        reports::exportGridAsSpreadsheet(view, QStringLiteral("中奖名单"), folder + QStringLiteral("winners.xls"));
    return {!written.isEmpty(), platform::Messages::recordedTexts().join(u'\n')};
}

struct WritePath {
    const char* name;
    const char* file;  // inside the folder
    std::function<Said(const QString&)> run;
};

const QList<WritePath>& writePaths() {
    static const QList<WritePath> paths{
        {"settings", "prize.ini", [](const QString& f) { return writeSettings(f, 2); }},
        {"journal", "journal.csv", [](const QString& f) { return writeJournalCsv(f, 400); }},
        {"errorlog", "error.txt", [](const QString& f) { return writeErrorLog(f, 600); }},
        {"export", "report.xlsx", [](const QString& f) { return writeReport(f, 400); }},
        {"copy", "copy.jpg", writeReducedCopy},
        {"text", "winners.xls", writeTextExport},
    };
    return paths;
}

int runChild(const QString& pathName, const QString& folder, qint64 limit) {
    for (const WritePath& path : writePaths()) {
        if (pathName != QLatin1String(path.name)) {
            continue;
        }
        if (limit >= 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit lowered{};
            getrlimit(RLIMIT_FSIZE, &lowered);
            lowered.rlim_cur = static_cast<rlim_t>(limit);
            setrlimit(RLIMIT_FSIZE, &lowered);
        }
        const Said said = path.run(folder);
        const QByteArray line = said.ok ? QByteArray("OK") : QByteArray("FAIL ") + said.message.toUtf8().toHex();
        std::printf("%s\n", line.constData());
        std::fflush(stdout);
        return 0;
    }
    return 2;
}

// ---------------------------------------------------------------- the parent

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden)) {
        if (!QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name))) {
            return false;
        }
    }
    return true;
}

std::optional<Said> child(const QString& pathName, const QString& folder, qint64 limit) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--child"), pathName, folder, QString::number(limit)});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    const QByteArray line = process.readAllStandardOutput().trimmed();
    if (line == "OK") {
        return Said{true, {}};
    }
    if (line.startsWith("FAIL")) {
        return Said{false, QString::fromUtf8(QByteArray::fromHex(line.mid(5)))};
    }
    return std::nullopt;
}

void writeTemplate(const QString& path) {
    workbook::Application app;
    workbook::Workbook* book = app.workbooks().add();
    workbook::Worksheet* sheet = book->sheet(1);
    sheet->setName(QStringLiteral("Sheet1"));
    sheet->range(QStringLiteral("B1")).setValue(QStringLiteral("中奖名单"));
    sheet->range(QStringLiteral("A2")).setValue(QStringLiteral("<细节></细节>"));
    sheet->range(QStringLiteral("B2")).setValue(QStringLiteral("[class]"));
    sheet->range(QStringLiteral("C2")).setValue(QStringLiteral("[name]"));
    book->saveAs(path);
}

// The folder as an earlier evening left it: every file the paths write, in an older version.
bool prepareBase(const QString& base) {
    QRandomGenerator random(7);
    QFile ini(base + QStringLiteral("prize.ini"));
    if (!ini.open(QIODevice::WriteOnly)) {
        return false;
    }
    ini.write("[MainTitle]\r\nContent=2025 年会抽奖\r\nX=40\r\nY=30\r\n[prize]\r\nFontName=Arial\r\nmode=0\r\n");
    ini.close();
    const Said settings = writeSettings(base, 1);
    // Earlier versions longer than the new ones, so a cut-short new file cannot pass for the old.
    const Said csv = writeJournalCsv(base, 500);
    const Said log = writeErrorLog(base, 800);
    writeTemplate(base + QStringLiteral("template.xlsx"));
    const Said report = writeReport(base, 40);
    bench::portrait(random).scaled(480, 640).save(base + QStringLiteral("source.jpg"), "JPEG", 85);
    const Said copy = writeReducedCopy(base);  // the old copy: of a smaller photo
    bench::portrait(random).scaled(1800, 2400).save(base + QStringLiteral("source.jpg"), "JPEG", 92);
    const Said text = writeTextExport(base);
    // The text export's old list: shorter than the new one.
    QFile::resize(base + QStringLiteral("winners.xls"), QFileInfo(base + QStringLiteral("winners.xls")).size() / 2);
    return settings.ok && csv.ok && log.ok && report.ok && copy.ok && text.ok;
}

// Whether the file is a complete result of the path: the reference bytes, or for the export (whose bytes
// vary with the time written) a workbook with every row.
bool completeNew(const WritePath& path, const QByteArray& content, const QByteArray& reference) {
    const QString name = QLatin1String(path.name);
    if (name == QStringLiteral("export")) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("check.xlsx"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size()) {
            return false;
        }
        out.close();
        try {
            workbook::Application app;
            return app.workbooks().open(file)->sheet(QStringLiteral("Sheet1"))->usedRange().rowCount() >= 400;
        } catch (...) {
            return false;
        }
    }
    return content == reference;
}

struct Tally {
    int faults = 0;
    int lost = 0;
    int emptied = 0;
    int silent = 0;
    int leftovers = 0;
    int broken = 0;  // children that did not answer
};

void judge(const WritePath& path, const QString& folder, const QByteArray& old, const QByteArray& reference,
           const Said& said, Tally& tally) {
    const QString file = folder + QLatin1String(path.file);
    const bool exists = QFile::exists(file);
    const QByteArray now = contentOf(file);
    const bool isNew = exists && completeNew(path, now, reference);
    ++tally.faults;
    if (!said.ok && said.message.trimmed().isEmpty()) {
        ++tally.silent;
    }
    if (said.ok && !isNew) {
        ++tally.silent;
    }
    if (!exists) {
        ++tally.lost;
    } else if (now != old && !isNew) {
        if (now.size() < old.size()) {
            ++tally.emptied;
        } else {
            ++tally.lost;
        }
    }
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        if (name.startsWith(u'.')) {
            ++tally.leftovers;
        }
    }
}

int runParent(int trials, quint32 seed) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("base/"));
    QDir().mkpath(base);
    if (!prepareBase(base)) {
        std::fprintf(stderr, "cannot prepare the folder\n");
        return 2;
    }
    QRandomGenerator random(seed);
    Tally tally;
    int folderNumber = 0;
    for (const WritePath& path : writePaths()) {
        // The new file's size, from one run without a limit.
        const QString sized = dir.filePath(QStringLiteral("sized%1/").arg(folderNumber++));
        copyFolder(base, sized);
        const Said free = path.run(sized);  // here: no limit, so no child is needed
        const QByteArray reference = contentOf(sized + QLatin1String(path.file));
        if (!free.ok || reference.isEmpty()) {
            std::fprintf(stderr, "%s: the unlimited run failed\n", path.name);
            return 2;
        }
        const QByteArray old = contentOf(base + QLatin1String(path.file));
        for (int t = 0; t < trials; ++t) {
            const QString folder = dir.filePath(QStringLiteral("t%1/").arg(folderNumber++));
            copyFolder(base, folder);
            const qint64 limit = random.bounded(static_cast<qint64>(reference.size()));
            const std::optional<Said> said = child(QLatin1String(path.name), folder, limit);
            if (!said) {
                ++tally.broken;
                continue;
            }
            judge(path, folder, old, reference, *said, tally);
            QDir(folder).removeRecursively();
        }
        std::printf("%s: %d trials, new file %lld bytes, old %lld bytes\n", path.name, trials,
                    static_cast<long long>(reference.size()), static_cast<long long>(old.size()));
        std::fflush(stdout);
    }
    std::printf("temporary files left: %d children without an answer: %d\n", tally.leftovers, tally.broken);
    std::printf("write faults: %d lost: %d emptied: %d silent: %d\n", tally.faults, tally.lost, tally.emptied,
                tally.silent);
    return tally.lost + tally.emptied + tally.silent + tally.leftovers + tally.broken == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QStringLiteral("--child")) {
        return runChild(args.at(2), QDir(args.at(3)).absolutePath() + u'/', args.at(4).toLongLong());
    }
    int trials = 20;
    quint32 seed = 20261217;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QStringLiteral("--trials")) {
            trials = args.at(i + 1).toInt();
        } else if (args.at(i) == QStringLiteral("--seed")) {
            seed = args.at(i + 1).toUInt();
        }
    }
    return runParent(trials, seed);
}
