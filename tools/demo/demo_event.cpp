#include "demo/demo_event.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent>
#include <atomic>
#include <numeric>

#include "demo/demo_people.h"
#include "demo/demo_portrait.h"
#include "store/catalogs.h"
#include "store/connection.h"
#include "store/db_error.h"
#include "store/event_lock.h"
#include "store/ini_file.h"
#include "store/query.h"
#include "store/settings.h"
#include "store/statements.h"

namespace demo {

namespace {
const QString kPhotoFolder = QStringLiteral("photos/");
const QString kPresetFolder = QStringLiteral("presets/");
}  // namespace

namespace {

constexpr std::uint64_t kPeopleSeed = 2027;

// The catalog entries the demo starts with: the 恭喜发财 background (calm at the top, where the title
// stands), the Chinese drums while rolling and the fanfare for the winners.
constexpr int kDemoBackground = 19;
constexpr int kDemoRollSound = 1;
constexpr int kDemoResultSound = 0;
constexpr int kDemoSkin = 1;

// Colours as the settings file keeps them: red + 256 × green + 65536 × blue.
constexpr int colour(int r, int g, int b) {
    return r + 256 * g + 65536 * b;
}

QString zh(const char* text) {
    return QString::fromUtf8(text);
}

QString linkAssets(const QString& assets, const QString& appPath) {
    const QDir source(assets);
    for (const char* item : {"background", "sound", "skins", "icons", "bg.jpg", "md.xlsx", "help.html"}) {
        const QString from = source.absoluteFilePath(QString::fromLatin1(item));
        const QString to = appPath + QString::fromLatin1(item);
        if (!QFileInfo::exists(from) || QFileInfo(to).isSymLink() || QFileInfo::exists(to)) {
            continue;
        }
        if (!QFile::link(from, to)) {
            return zh("无法在活动文件夹中建立链接：") + QDir::toNativeSeparators(to);
        }
    }
    return {};
}

QString writeSettings(const QString& appPath) {
    const store::IniFile ini(appPath + store::kSettingsFileName);
    const QString prize = QStringLiteral("prize");
    const QString none;
    const QList<std::tuple<QString, QString, QString>> values{
        {prize, QStringLiteral("mode"), QStringLiteral("0")},
        {prize, QStringLiteral("Skin"), QString::number(kDemoSkin)},
        {prize, QStringLiteral("bg"), QString::number(kDemoBackground)},
        {prize, QStringLiteral("background"), store::backgroundFile(appPath, kDemoBackground, none)},
        {prize, QStringLiteral("bgs1"), QString::number(kDemoRollSound)},
        {prize, QStringLiteral("BackGroundSound1"), store::rollSoundFile(appPath, kDemoRollSound, none)},
        {prize, QStringLiteral("bgs2"), QString::number(kDemoResultSound)},
        {prize, QStringLiteral("BackGroundSound2"), store::resultSoundFile(appPath, kDemoResultSound, none)},
        {prize, QStringLiteral("PhotoPath"), appPath + QStringLiteral("photos")},
        // The evening opens with the grand prize: one winner, one large photo.
        {prize, QStringLiteral("PhotoNumber"), QStringLiteral("1")},
        // The hall: everyone on the turning sphere, the winners flying out of it.
        {prize, QStringLiteral("StageLayout"), QStringLiteral("2")},
        {prize, QStringLiteral("PhotoFullScreen"), QStringLiteral("0")},
        {prize, QStringLiteral("ShowWinner"), QStringLiteral("1")},
        {prize, QStringLiteral("ShowWinnerName"), QStringLiteral("1")},
        {prize, QStringLiteral("ShowWinnerClass"), QStringLiteral("1")},
        {prize, QStringLiteral("CongratulationPre"), zh("恭喜")},
        {prize, QStringLiteral("CongratulationMiddle"), zh("获得")},
        {prize, QStringLiteral("FontName"), zh("华文行楷")},
        {prize, QStringLiteral("FontSize"), QStringLiteral("80")},
        {prize, QStringLiteral("FontColor"), QString::number(colour(255, 215, 0))},
        {QStringLiteral("MainTitle"), QStringLiteral("Content"), zh("2027 新春年会抽奖")},
        {QStringLiteral("MainTitle"), QStringLiteral("Visible"), QStringLiteral("True")},
        {QStringLiteral("MainTitle"), QStringLiteral("X"), QStringLiteral("0")},
        {QStringLiteral("MainTitle"), QStringLiteral("Y"), QStringLiteral("0")},
        {QStringLiteral("MainTitle"), QStringLiteral("FontName"), zh("华文行楷")},
        {QStringLiteral("MainTitle"), QStringLiteral("FontSize"), QStringLiteral("66")},
        {QStringLiteral("MainTitle"), QStringLiteral("FontColor"), QString::number(colour(255, 215, 0))},
        {QStringLiteral("ViceTitle1"), QStringLiteral("Content"), zh("感恩同行 · 共创未来")},
        {QStringLiteral("ViceTitle1"), QStringLiteral("Visible"), QStringLiteral("True")},
        {QStringLiteral("ViceTitle1"), QStringLiteral("X"), QStringLiteral("0")},
        {QStringLiteral("ViceTitle1"), QStringLiteral("Y"), QStringLiteral("0")},
        {QStringLiteral("ViceTitle1"), QStringLiteral("FontName"), zh("华文行楷")},
        {QStringLiteral("ViceTitle1"), QStringLiteral("FontSize"), QStringLiteral("30")},
        {QStringLiteral("ViceTitle1"), QStringLiteral("FontColor"), QString::number(colour(255, 240, 200))},
        {QStringLiteral("ViceTitle2"), QStringLiteral("Content"), zh("Corvane 公司 2027 年会")},
        {QStringLiteral("ViceTitle2"), QStringLiteral("Visible"), QStringLiteral("True")},
        {QStringLiteral("ViceTitle2"), QStringLiteral("X"), QStringLiteral("0")},
        {QStringLiteral("ViceTitle2"), QStringLiteral("Y"), QStringLiteral("0")},
        {QStringLiteral("ViceTitle2"), QStringLiteral("FontName"), zh("宋体")},
        {QStringLiteral("ViceTitle2"), QStringLiteral("FontSize"), QStringLiteral("20")},
        {QStringLiteral("ViceTitle2"), QStringLiteral("FontColor"), QString::number(colour(255, 226, 160))},
    };
    for (const auto& [section, key, value] : values) {
        if (!ini.write(section, key, value)) {
            return zh("无法写入设置文件：") + QDir::toNativeSeparators(ini.path());
        }
    }
    return {};
}

QString ticket(int number, int width) {
    return QStringLiteral("A%1").arg(number, width, 10, QLatin1Char('0'));
}

}  // namespace

namespace {

// An empty folder with the program's assets linked in, and the two photo folders; an error text or "".
QString prepareFolder(const QString& appPath, const DemoEventOptions& options) {
    for (const QString& existing : {store::kDatabaseFileName, store::kSettingsFileName}) {
        if (QFileInfo::exists(appPath + existing)) {
            return zh("文件夹中已经有一个活动（") + existing + zh("），请选择一个空文件夹。");
        }
    }
    if (!options.assetFolder.isEmpty()) {
        if (QString error = linkAssets(options.assetFolder, appPath); !error.isEmpty()) {
            return error;
        }
    }
    if (!QDir().mkpath(appPath + kPhotoFolder) || !QDir().mkpath(appPath + kPresetFolder)) {
        return zh("无法建立照片文件夹：") + QDir::toNativeSeparators(appPath + kPhotoFolder);
    }
    return {};
}

// The candidates' photos, and the preset winner's outside the pool.
QString photoPath(const QString& appPath, const QList<DemoPerson>& people, int i, int photos) {
    return appPath + (i < photos ? kPhotoFolder : kPresetFolder) + people.at(i).name + QStringLiteral(".jpg");
}

// Paints the portraits on every core, a chunk at a time so that progress can be told.
QString writePortraits(const QString& appPath, const QList<DemoPerson>& people, const DemoEventOptions& options) {
    QList<int> indexes(people.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    std::atomic<bool> written = true;
    const int chunk = 64;
    for (int start = 0; start < indexes.size(); start += chunk) {
        const QList<int> part = indexes.mid(start, chunk);
        QtConcurrent::blockingMap(part, [&](int i) {
            if (!writeDemoPortrait(photoPath(appPath, people, i, options.photos),
                                   kPeopleSeed * 7919 + static_cast<std::uint64_t>(i), people.at(i).feminine)) {
                written = false;
            }
        });
        if (!written) {
            return zh("无法写入照片文件：") + QDir::toNativeSeparators(appPath + kPhotoFolder);
        }
        if (options.progress) {
            options.progress(std::min<int>(static_cast<int>(start + part.size()), options.photos), options.photos);
        }
    }
    return {};
}

// Levels, candidates and tickets, in one transaction.
void writeRows(const QString& appPath, const QList<DemoPerson>& people, const DemoEventOptions& options) {
    namespace sql = store::statements;
    using sql::GridTable;
    store::Connection connection;
    connection.setConnectionString(store::eventConnectionString(appPath));
    store::Query query(&connection);
    auto run = [&](const store::Statement& statement) {
        query.setStatement(statement);
        query.exec();
    };
    store::Transaction transaction(connection);
    const QStringList levelFields{QStringLiteral("name"), QStringLiteral("amount")};
    // The grand prize first: the stage gives the first level of the list its grandest reveal.
    const QList<QPair<const char*, int>> levels{
        {"特等奖", 1}, {"一等奖", 3}, {"二等奖", 10}, {"三等奖", 30}, {"阳光普照奖", 0}};
    for (const auto& [name, amount] : levels) {
        run(sql::gridInsert(GridTable::PrizeLevels, levelFields, {zh(name), amount}));
    }
    const QStringList photoFields{QStringLiteral("xm"), QStringLiteral("filename")};
    for (int i = 0; i < options.photos; ++i) {
        run(sql::gridInsert(GridTable::Photos, photoFields,
                            {people.at(i).name, photoPath(appPath, people, i, options.photos)}));
    }
    const int width = std::max(4, static_cast<int>(QString::number(options.texts).size()));
    QStringList tickets;
    for (int i = 1; i <= options.texts; ++i) {
        tickets.append(ticket(i, width));
        // A few hundred rows per statement keeps within the engine's limit on bound values.
        if (tickets.size() == 500 || i == options.texts) {
            run(sql::insertTexts(tickets));
            tickets.clear();
        }
    }
    // No preset is entered: a demo face must never change after the key press. The extra person's photo lies
    // ready in presets/ for trying the preset editor.
    transaction.commit();
}

}  // namespace

QString makeDemoEvent(const QString& folder, const DemoEventOptions& options) {
    if (options.photos < 0 || options.texts < 0) {
        return zh("照片数和文字数不能为负数。");
    }
    if (!QDir().mkpath(folder)) {
        return zh("无法建立文件夹：") + QDir::toNativeSeparators(folder);
    }
    const QString appPath = store::withTrailingSeparator(QFileInfo(folder).absoluteFilePath());
    // Never rewrite an event a running program has open.
    store::EventLock lock(appPath);
    if (!lock.tryLock() && lock.heldElsewhere()) {
        return lock.holderText();
    }
    if (QString error = prepareFolder(appPath, options); !error.isEmpty()) {
        return error;
    }
    // One more person than candidates: the preset winner, whose photo stays out of the pool.
    const QList<DemoPerson> people = demoPeople(options.photos + 1, kPeopleSeed);
    if (QString error = writePortraits(appPath, people, options); !error.isEmpty()) {
        return error;
    }
    try {
        writeRows(appPath, people, options);
    } catch (const store::DbError& error) {
        return error.message();
    }
    return writeSettings(appPath);
}

}  // namespace demo
