// The event package and the readiness check at the size of a large party.
//   package pack s / unpack s: an event of 2 000 reduced photos packed into one file and unpacked again
//   package tar s: tar of the same folder in the same run, the baseline; ratio pack/tar: target at most 1.5
//   (pack and tar: the best of five turns each)
//   check 10000 s: `lumora --check` on an event of 10 000 photos (target at most 2), beside the time to
//   merely stat those files.
// Run pinned: taskset -c 0,1 build/release/bin/package_bench

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <cstdio>

#include "bench_kit.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/settings.h"
#include "venue/event_package.h"

namespace {

constexpr int kPackagePhotos = 2000;
constexpr int kCheckPhotos = 10000;
constexpr int kDistinctPictures = 64;
constexpr int kRounds = 5;

void print(const char* label, double value) {
    std::printf("%s: %.3f\n", label, value);
    std::fflush(stdout);
}

// Reduced copies as the import makes them: portrait JPEGs of a few tens of kilobytes.
QList<QByteArray> pictures(int count) {
    QList<int> seeds(count);
    std::iota(seeds.begin(), seeds.end(), 1);
    return QtConcurrent::blockingMapped(seeds, [](int seed) {
        QRandomGenerator random(static_cast<quint32>(seed));
        const QImage picture = bench::portrait(random).scaled(420, 560, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG", 85);
        return data;
    });
}

// An event folder with count photos under TempPhoto/, their rows, five levels and a settings file.
void makeEvent(const QString& folder, int count, const QList<QByteArray>& pool) {
    QDir().mkpath(folder + QStringLiteral("TempPhoto"));
    store::Connection connection;
    connection.setConnectionString(store::eventConnectionString(folder));
    store::Transaction transaction(connection);
    store::Query query(&connection);
    for (int i = 0; i < count; ++i) {
        const QString name =
            QStringLiteral("TempPhoto/p%1_%2.jpg").arg(i).arg(i * 2654435761U, 8, 16, QLatin1Char('0'));
        QFile file(folder + name);
        file.open(QIODevice::WriteOnly);
        file.write(pool.at(i % pool.size()));
        query.setStatement(store::Statement(QStringLiteral("insert into photo(xm,filename) values(?,?)"),
                                            {QStringLiteral("人%1").arg(i), name}));
        query.exec();
    }
    for (const char* level : {"特等奖", "一等奖", "二等奖", "三等奖", "四等奖"}) {
        query.setStatement(
            store::Statement(QStringLiteral("insert into jxmc(name,amount) values(?,10)"), {QString::fromUtf8(level)}));
        query.exec();
    }
    transaction.commit();
    QFile ini(folder + store::kSettingsFileName);
    ini.open(QIODevice::WriteOnly);
    ini.write("[prize]\nmode=0\nbackground=None\nBackGroundSound1=None\nBackGroundSound2=None\n");
}

template <typename Work>
double seconds(Work work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Pack and tar take turns, kRounds times each, and the best of each is printed: the machine is shared, and
// the best of several runs is the figure least disturbed by others.
void packageFigures(const QTemporaryDir& root, const QList<QByteArray>& pool) {
    const QString event = root.filePath(QStringLiteral("event/"));
    makeEvent(event, kPackagePhotos, pool);
    const QString package = root.filePath(QStringLiteral("event.lumora"));
    const QString tarFile = root.filePath(QStringLiteral("event.tar"));
    double pack = 1e9;
    double tar = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        QFile::remove(package);
        venue::PackageOutcome packed;
        pack = std::min(pack, seconds([&] { packed = venue::packEvent(event, package); }));
        if (!packed.ok) {
            std::fprintf(stderr, "%s\n", packed.message.toUtf8().constData());
            std::exit(1);
        }
        QFile::remove(tarFile);
        tar = std::min(tar, seconds([&] {
                           QProcess::execute(QStringLiteral("tar"), {QStringLiteral("-cf"), tarFile,
                                                                     QStringLiteral("-C"), event, QStringLiteral(".")});
                       }));
    }
    venue::PackageOutcome unpacked;
    const double unpack =
        seconds([&] { unpacked = venue::unpackEvent(package, root.filePath(QStringLiteral("copy")), {}); });
    if (!unpacked.ok) {
        std::fprintf(stderr, "%s\n", unpacked.message.toUtf8().constData());
        std::exit(1);
    }
    print("package pack s", pack);
    print("package unpack s", unpack);
    print("package tar s", tar);
    print("package ratio pack/tar", pack / tar);
    print("package size MB", static_cast<double>(QFileInfo(package).size()) / (1 << 20));
    print("package tar size MB", static_cast<double>(QFileInfo(tarFile).size()) / (1 << 20));
}

void checkFigures(const QTemporaryDir& root, const QList<QByteArray>& pool) {
    const QString event = root.filePath(QStringLiteral("big/"));
    makeEvent(event, kCheckPhotos, pool);
    const QString lumora = QCoreApplication::applicationDirPath() + QStringLiteral("/lumora");
    QProcess::execute(QStringLiteral("sync"), {});
    const double stat = seconds([&] {
        for (const QFileInfo& info : QDir(event + QStringLiteral("TempPhoto")).entryInfoList(QDir::Files)) {
            [[maybe_unused]] const qint64 size = info.size();
        }
    });
    QProcess check;
    check.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double run = seconds([&] {
        check.start(lumora, {QStringLiteral("--check"), event});
        check.waitForFinished(120000);
    });
    const QString report = QString::fromUtf8(check.readAllStandardOutput());
    std::printf("%s", report.section(QLatin1Char('\n'), 0, 3).toUtf8().constData());
    std::printf("\n");
    print("check 10000 s", run);
    print("check baseline stat 10000 s", stat);
    print("check exit code", check.exitCode());
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");  // pictures are painted; no screen is needed
    }
    QGuiApplication app(argc, argv);
    QTemporaryDir root;
    const QList<QByteArray> pool = pictures(kDistinctPictures);
    packageFigures(root, pool);
    checkFigures(root, pool);
    return 0;
}
