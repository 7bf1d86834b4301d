/*
 * Checks whether an event folder is ready for the draw and builds a ReadinessReport of CheckLines,
 * each with a level, topic, text, optional remedy and detail items. checkEvent resolves the folder
 * and reads its settings and draw mode. It then runs the database checks (photos, number pool,
 * prize levels, eligibility), followed by background, both sounds, disk space, writability and
 * lock, and screens, appending lines in that order. Photo files are probed on worker threads. The
 * report's worst level gives an exit code of 0, 1 or 2 and a plain-text rendering with a verdict.
 */
#include "venue/readiness_check.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QScreen>
#include <QStorageInfo>
#include <QtConcurrent>

#include "store/connection.h"
#include "store/db_error.h"
#include "store/draw_mode.h"
#include "store/event_folder_check.h"
#include "store/event_lock.h"
#include "store/event_paths.h"
#include "store/event_settings.h"
#include "store/query.h"
#include "store/settings.h"
#include "store/statements.h"
#include "venue/eligibility_check.h"
#include "venue/sound_probe.h"

namespace venue {

namespace {

namespace st = store::statements;
namespace key = store::setting;

// The evening writes a few megabytes (database, journal, exports with pictures); less than this is tight.
constexpr qint64 kComfortableFreeBytes = qint64(200) << 20;
// Below 20 MiB free is a Failure, and below 200 MiB a Warning.
constexpr qint64 kLeastFreeBytes = qint64(20) << 20;

// Every line starts with an empty detail list.
CheckLine line(CheckLevel level, const QString& topic, const QString& text, const QString& remedy = {}) {
    return CheckLine{level, topic, text, remedy, {}};
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Shows at most limit items and then a count of the rest. With 25 items and a limit of 10, ten
// items are shown, followed by a line saying 15 more.
void addDetail(CheckLine* target, const QStringList& items, int limit) {
    for (qsizetype i = 0; i < items.size() && i < limit; ++i) {
        target->detail.append(items.at(i));
    }
    if (items.size() > limit) {
        target->detail.append(QStringLiteral("……另有 %1 个").arg(items.size() - limit));
    }
}

// What the draw would show for one photo row: nothing wrong, a missing file, or a file that is no picture.
struct PhotoState {
    // Name as shown in the pool.
    QString name;
    // The file as stored in the database, before store::filePath resolves it against the folder.
    QString stored;
    QString file;
    // True when the row has not won, so it is still drawable.
    bool inPool = false;
    bool found = false;
    bool readable = false;
};

// Runs on worker threads over a copy of each state and returns the filled copy. A picture that
// reports an invalid or empty size counts as unreadable.
PhotoState probePhoto(PhotoState state) {
    const QFileInfo info(state.file);
    state.found = info.isFile();
    if (state.found) {
        // The header only: size and format, the way the stage's decoder starts.
        QImageReader reader(state.file);
        reader.setDecideFormatFromContent(true);
        state.readable = reader.canRead() && reader.size().isValid() && !reader.size().isEmpty();
    }
    return state;
}

// Filled by checkPhotos and checkTexts, then read by checkLevels and checkDatabase.
struct PoolFigures {
    qint64 photoRows = 0;
    qint64 photoPool = 0;  // unwon photo rows
    qint64 textRows = 0;
    qint64 textPool = 0;
    bool photoMode = true;
};

// First column of the first row, or 0 when the query returns no rows.
qint64 scalar(store::Connection& connection, const store::Statement& statement) {
    store::Query query(&connection);
    query.setStatement(statement);
    query.open();
    const qint64 value = query.eof() ? 0 : query.value(0).toLongLong();
    query.close();
    return value;
}

// Reads every photo row, probes the files in parallel, and adds two lines: one on photos found,
// missing or unreadable, and one on duplicates.
void checkPhotos(store::Connection& connection, const QString& folder, const CheckOptions& options,
                 PoolFigures* figures, ReadinessReport* report) {
    store::Query query(&connection);
    query.setStatement(st::photoCheckRows());
    query.open();
    QList<PhotoState> states;
    states.reserve(query.rows().size());
    for (const QVariantList& row : query.rows()) {
        const QString stored = row.value(1).toString();
        states.append(
            {row.value(0).toString(), stored, store::filePath(folder, stored), row.value(2).isNull(), false, false});
    }
    query.close();
    // blockingMapped keeps the order of the rows.
    states = QtConcurrent::blockingMapped(states, &probePhoto);

    QStringList missing;
    QStringList unreadable;
    QHash<QString, int> byFile;
    QStringList repeated;
    // Rows that have already won are counted only in photoRows; every other check applies to pool
    // rows alone.
    for (const PhotoState& state : std::as_const(states)) {
        figures->photoRows += 1;
        if (!state.inPool) {
            continue;
        }
        figures->photoPool += 1;
        if (!state.found) {
            missing.append(state.name + QStringLiteral("：") + native(state.file));
        } else if (!state.readable) {
            unreadable.append(state.name + QStringLiteral("：") + native(state.file));
        }
        // Counts pool rows per resolved file. Only the row that brings a count to 2 is listed, so
        // three rows sharing one photo add one entry.
        if (++byFile[state.file] == 2) {
            repeated.append(state.name + QStringLiteral("：") + native(state.file));
        }
    }
    // Example: a pool of 120 with 3 missing and 2 unreadable shows 115.
    const qint64 shown = figures->photoPool - missing.size() - unreadable.size();
    CheckLine photos = line(CheckLevel::Ok, QStringLiteral("照片"),
                            QStringLiteral("抽奖名单中 %1 人，照片找到并可读取 %2 张（共 %3 行，已中奖 %4 行）")
                                .arg(figures->photoPool)
                                .arg(shown)
                                .arg(figures->photoRows)
                                .arg(figures->photoRows - figures->photoPool));
    if (!missing.isEmpty() || !unreadable.isEmpty()) {
        photos.level = CheckLevel::Warning;
        photos.text += QStringLiteral("；找不到 %1 张，无法读取 %2 张").arg(missing.size()).arg(unreadable.size());
        photos.remedy = QStringLiteral("这些人在台上只会显示剪影：请把照片放回活动文件夹，或在“选项”中重新导入照片。");
        addDetail(&photos, missing + unreadable, options.detailLimit);
    }
    report->lines.append(photos);

    CheckLine duplicates = line(CheckLevel::Ok, QStringLiteral("重复"), QStringLiteral("抽奖名单中没有重复的照片"));
    if (!repeated.isEmpty()) {
        duplicates = line(CheckLevel::Warning, QStringLiteral("重复"),
                          QStringLiteral("%1 张照片在抽奖名单中出现不止一次").arg(repeated.size()),
                          QStringLiteral("同一个人可能中奖两次：请在“选项”的照片名单中删除多余的行。"));
        addDetail(&duplicates, repeated, options.detailLimit);
    }
    report->lines.append(duplicates);
}

// Both counts are always reported. The zero-pool Failure applies only in number-draw mode.
void checkTexts(store::Connection& connection, PoolFigures* figures, ReadinessReport* report) {
    figures->textRows = scalar(connection, st::countTextPool());
    figures->textPool = scalar(connection, st::countUnwonTexts());
    const bool needed = !figures->photoMode;
    CheckLine texts =
        line(CheckLevel::Ok, QStringLiteral("号码"),
             QStringLiteral("文本名单 %1 条，未中奖 %2 条").arg(figures->textRows).arg(figures->textPool));
    if (needed && figures->textPool == 0) {
        texts.level = CheckLevel::Failure;
        texts.remedy = QStringLiteral("文本抽奖没有可抽的号码：请在“选项”中生成或导入号码。");
    }
    report->lines.append(texts);
}

// Needs figures from checkPhotos and checkTexts, and counts winners by the current draw mode. With
// no levels, it adds a Failure and stops.
void checkLevels(store::Connection& connection, const PoolFigures& figures, ReadinessReport* report) {
    store::Query query(&connection);
    query.setStatement(st::prizeLevels());
    query.open();
    QStringList levels;
    for (const QVariantList& row : query.rows()) {
        levels.append(row.value(0).toString());
    }
    query.close();
    if (levels.isEmpty()) {
        report->lines.append(line(CheckLevel::Failure, QStringLiteral("奖项"), QStringLiteral("还没有设置奖项"),
                                  QStringLiteral("请在“选项”的奖项设置中添加奖项和名额。")));
        return;
    }
    qint64 placesLeft = 0;
    bool unlimited = false;
    QStringList parts;
    for (const QString& level : std::as_const(levels)) {
        const qint64 amount = scalar(connection, st::prizeLevelAmount(level));
        const qint64 won =
            scalar(connection, figures.photoMode ? st::countPhotoWinners(level) : st::countTextWinners(level));
        // An amount of 0 or less means no limit. Such levels add nothing to placesLeft and are
        // only flagged in the text.
        if (amount <= 0) {
            unlimited = true;
            parts.append(QStringLiteral("%1 不限名额（已中 %2）").arg(level).arg(won));
        } else {
            // Overdrawn levels count as zero, not negative. An amount of 5 with 7 won leaves 0.
            placesLeft += std::max<qint64>(0, amount - won);
            parts.append(QStringLiteral("%1 %2 名（已中 %3，剩 %4）")
                             .arg(level)
                             .arg(amount)
                             .arg(won)
                             .arg(std::max<qint64>(0, amount - won)));
        }
    }
    const qint64 pool = figures.photoMode ? figures.photoPool : figures.textPool;
    CheckLine levelsLine = line(CheckLevel::Ok, QStringLiteral("奖项"),
                                QStringLiteral("%1 个奖项，剩余名额 %2%3")
                                    .arg(levels.size())
                                    .arg(placesLeft)
                                    .arg(unlimited ? QStringLiteral("（另有不限名额的奖项）") : QString()));
    levelsLine.detail = parts;
    // Example: 30 places left against 25 in the pool gives a Warning. Unlimited levels never
    // trigger it.
    if (placesLeft > pool) {
        levelsLine.level = CheckLevel::Warning;
        levelsLine.text += QStringLiteral("，但抽奖名单只剩 %1 人，不够抽满").arg(pool);
        levelsLine.remedy = QStringLiteral("请在“选项”中添加候选人，或减少奖项名额。");
    }
    report->lines.append(levelsLine);
}

// An empty setting or "None" in any case means no background chosen; the reader then points at
// bg.jpg in the folder.
void checkBackground(const store::EventSettings& settings, const QString& folder, ReadinessReport* report) {
    const QString file = store::settingFile(settings, key::background);
    const QString fallback = folder + QStringLiteral("bg.jpg");
    const bool none = file.isEmpty() || file.compare(QStringLiteral("None"), Qt::CaseInsensitive) == 0;
    QImageReader reader(none ? fallback : file);
    const bool readable = QFileInfo(reader.fileName()).isFile() && reader.canRead() && reader.size().isValid();
    // Only a chosen and readable picture is Ok. Every other case is a Warning, whose text says
    // whether the stage falls back to bg.jpg or stays blank.
    if (!none && readable) {
        report->lines.append(line(CheckLevel::Ok, QStringLiteral("背景"),
                                  QStringLiteral("背景图片 %1（%2×%3）")
                                      .arg(native(file))
                                      .arg(reader.size().width())
                                      .arg(reader.size().height())));
        return;
    }
    const QString what =
        none ? QStringLiteral("没有选择背景图片")
             : QStringLiteral("背景图片 %1 %2")
                   .arg(native(file), QFileInfo(file).isFile() ? QStringLiteral("无法读取") : QStringLiteral("找不到"));
    const bool fallbackReadable = QFileInfo(fallback).isFile() && QImageReader(fallback).canRead();
    report->lines.append(line(CheckLevel::Warning, QStringLiteral("背景"),
                              what + (fallbackReadable ? QStringLiteral("，台上将显示默认背景 bg.jpg")
                                                       : QStringLiteral("，台上将是空白背景")),
                              QStringLiteral("请在“选项”的常规设置中重新选择背景图片。")));
}

// Produces one line for the given sound setting. "None" or empty means no sound and is Ok; a
// missing file or one probeSound rejects is a Warning with the probe's reason.
void checkSound(const store::EventSettings& settings, const store::SettingKey& which, const QString& role,
                ReadinessReport* report) {
    const QString file = store::settingFile(settings, which);
    if (file.isEmpty() || file.compare(QStringLiteral("None"), Qt::CaseInsensitive) == 0) {
        report->lines.append(line(CheckLevel::Ok, QStringLiteral("声音"), role + QStringLiteral("：不播放")));
        return;
    }
    const QString remedy = QStringLiteral("请在“选项”的常规设置中重新选择%1。").arg(role);
    if (!QFileInfo(file).isFile()) {
        report->lines.append(line(CheckLevel::Warning, QStringLiteral("声音"),
                                  QStringLiteral("%1 %2 找不到，台上将没有声音").arg(role, native(file)), remedy));
        return;
    }
    const SoundProbe probe = probeSound(file);
    if (!probe.ok) {
        report->lines.append(line(CheckLevel::Warning, QStringLiteral("声音"),
                                  QStringLiteral("%1 %2 无法播放：%3").arg(role, native(file), probe.reason), remedy));
        return;
    }
    report->lines.append(line(CheckLevel::Ok, QStringLiteral("声音"), QStringLiteral("%1 %2").arg(role, native(file))));
}

// The free space is shown in whole MiB, rounded down. Example: 150 MiB falls between the two
// thresholds and is a Warning.
void checkDisk(const QString& folder, ReadinessReport* report) {
    const QStorageInfo storage(folder);
    const qint64 free = storage.bytesAvailable();
    const QString text = QStringLiteral("可用空间 %1 MB").arg(free >> 20);
    if (free < kLeastFreeBytes) {
        report->lines.append(
            line(CheckLevel::Failure, QStringLiteral("磁盘"), text,
                 QStringLiteral("中奖结果可能无法保存：请清理磁盘，或把活动文件夹复制到空间充足的位置。")));
    } else if (free < kComfortableFreeBytes) {
        report->lines.append(line(CheckLevel::Warning, QStringLiteral("磁盘"), text,
                                  QStringLiteral("空间偏少，导出带照片的中奖名单可能失败：请清理磁盘。")));
    } else {
        report->lines.append(line(CheckLevel::Ok, QStringLiteral("磁盘"), text));
    }
}

// One line for writability, from store::eventFolderProblem, and one for the event lock. When this
// program already holds the lock, no probe is made, because its own lock would read as taken.
void checkFolder(const QString& folder, const CheckOptions& options, ReadinessReport* report) {
    const QString problem = store::eventFolderProblem(folder);
    report->lines.append(problem.isEmpty() ? line(CheckLevel::Ok, QStringLiteral("写入"),
                                                  QStringLiteral("活动文件夹、数据库和设置文件都可以写入"))
                                           : line(CheckLevel::Failure, QStringLiteral("写入"), problem));
    if (options.lockedByThisProgram) {
        report->lines.append(line(CheckLevel::Ok, QStringLiteral("占用"), QStringLiteral("本程序已独占这个活动")));
    } else if (const std::optional<QString> holder = store::EventLock::heldBy(folder)) {
        report->lines.append(line(CheckLevel::Failure, QStringLiteral("占用"), *holder,
                                  QStringLiteral("同一个活动只能由一个程序打开：请先关闭另一个程序。")));
    } else {
        report->lines.append(line(CheckLevel::Ok, QStringLiteral("占用"), QStringLiteral("没有其他程序打开这个活动")));
    }
}

// screensKnown is false when no display was asked about, as on the command line; an empty but
// known list is a Failure.
void checkScreens(const store::EventSettings& settings, const CheckOptions& options, ReadinessReport* report) {
    if (!options.screensKnown) {
        report->lines.append(
            line(CheckLevel::Ok, QStringLiteral("屏幕"), QStringLiteral("没有连接显示（命令行检查），未检查屏幕")));
        return;
    }
    if (options.screens.isEmpty()) {
        report->lines.append(line(CheckLevel::Failure, QStringLiteral("屏幕"), QStringLiteral("没有找到屏幕"),
                                  QStringLiteral("请连接显示器或投影仪。")));
        return;
    }
    const QString chosen = settings.value(key::fullScreenDisplay);
    const ScreenInfo* target = nullptr;
    QStringList names;
    for (const ScreenInfo& screen : options.screens) {
        names.append(QStringLiteral("%1 %2×%3").arg(screen.name).arg(screen.size.width()).arg(screen.size.height()));
        // A screen named in the settings wins. With no name set, the primary screen is used. A
        // name that matches no screen leaves target null, and the line becomes a Warning below.
        if ((!chosen.isEmpty() && screen.name == chosen) || (target == nullptr && chosen.isEmpty() && screen.primary)) {
            target = &screen;
        }
    }
    CheckLine screens = line(CheckLevel::Ok, QStringLiteral("屏幕"), QString());
    screens.detail = names;
    if (target != nullptr) {
        screens.text = QStringLiteral("%1 个屏幕，全屏将使用 %2（%3×%4）")
                           .arg(options.screens.size())
                           .arg(target->name)
                           .arg(target->size.width())
                           .arg(target->size.height());
    } else {
        const ScreenInfo& first = options.screens.first();
        screens.text = QStringLiteral("%1 个屏幕，全屏将使用窗口所在的屏幕（例如 %2 %3×%4）")
                           .arg(options.screens.size())
                           .arg(first.name)
                           .arg(first.size.width())
                           .arg(first.size.height());
        if (!chosen.isEmpty()) {
            screens.level = CheckLevel::Warning;
            screens.text = QStringLiteral("选定的全屏显示器 %1 没有连接；").arg(chosen) + screens.text;
            screens.remedy = QStringLiteral("请连接投影仪，或在“选项”中重新选择全屏显示器。");
        }
    }
    report->lines.append(screens);
}

// The folder's name, with the first title's content added when settings exist and the title is not
// empty.
QString eventName(const store::EventSettings& settings, const QString& folder) {
    const QString title =
        settings.exists() ? settings.value(store::setting::title(0, store::setting::TitleField::Content)) : QString();
    const QString name = QDir(folder).dirName();
    return title.isEmpty() ? name : QStringLiteral("%1（主标题：%2）").arg(name, title);
}

// The pools, levels and photos: everything that needs the database.
void checkDatabase(const QString& folder, const CheckOptions& options, bool photoMode, ReadinessReport* report) {
    // folder already ends with a separator, so plain concatenation gives the database path.
    const QString database = folder + store::kDatabaseFileName;
    if (!QFileInfo(database).isFile()) {
        report->lines.append(line(CheckLevel::Failure, QStringLiteral("数据库"),
                                  QStringLiteral("找不到数据库 %1").arg(native(database)),
                                  QStringLiteral("请确认打开的是活动文件夹，或用“打开活动包…”恢复活动。")));
        return;
    }
    store::Connection connection;
    connection.setConnectionString(store::eventConnectionString(folder));
    // A DbError from opening or from any query becomes one Failure line. Lines added before the
    // error stay in the report.
    try {
        connection.open();
        PoolFigures figures;
        figures.photoMode = photoMode;
        checkPhotos(connection, folder, options, &figures, report);
        checkTexts(connection, &figures, report);
        // An empty photo pool stops a photo draw, and that is reported even when checkPhotos found
        // nothing wrong with the files.
        if (photoMode && figures.photoPool == 0) {
            report->lines.append(line(CheckLevel::Failure, QStringLiteral("照片"),
                                      QStringLiteral("照片抽奖没有可抽的人"),
                                      QStringLiteral("请在“选项”中导入照片。")));
        }
        checkLevels(connection, figures, report);
        checkEligibility(connection, photoMode, report);
        // Any row that is no longer in its pool has won.
        report->hasWinners = figures.photoRows > figures.photoPool || figures.textRows > figures.textPool;
    } catch (const store::DbError& error) {
        report->lines.append(line(CheckLevel::Failure, QStringLiteral("数据库"),
                                  QStringLiteral("数据库无法读取：%1").arg(error.message()),
                                  QStringLiteral("请检查设置文件中的数据库密码，或用“打开活动包…”恢复活动。")));
    }
}

}  // namespace

ReadinessReport checkEvent(const QString& eventFolder, const CheckOptions& options) {
    // Made absolute with a trailing separator, because the checks build paths by appending file
    // names.
    const QString folder = store::withTrailingSeparator(QFileInfo(eventFolder).absoluteFilePath());
    ReadinessReport report;
    if (!QFileInfo(folder).isDir()) {
        report.lines.append(line(CheckLevel::Failure, QStringLiteral("活动"),
                                 QStringLiteral("找不到活动文件夹 %1").arg(native(folder)),
                                 QStringLiteral("请检查文件夹是否存在。")));
        return report;
    }
    // The settings object reports through the desk.
    platform::MessageDesk desk;
    const store::EventSettings settings(folder, desk);
    // A missing draw mode reads as 0 before conversion.
    const bool photoMode =
        store::drawModeFromStored(settings.number(key::drawMode).value_or(0)) == store::DrawMode::Photos;
    report.lines.append(
        line(CheckLevel::Ok, QStringLiteral("活动"),
             eventName(settings, folder) + (photoMode ? QStringLiteral("，照片抽奖") : QStringLiteral("，号码抽奖"))));
    checkDatabase(folder, options, photoMode, &report);
    checkBackground(settings, folder, &report);
    checkSound(settings, key::rollSound, QStringLiteral("滚动时的背景音"), &report);
    checkSound(settings, key::resultSound, QStringLiteral("中奖时的背景音"), &report);
    checkDisk(folder, &report);
    checkFolder(folder, options, &report);
    checkScreens(settings, options, &report);
    return report;
}

// std::max relies on the order Ok < Warning < Failure. An empty report is Ok.
CheckLevel ReadinessReport::worst() const {
    CheckLevel result = CheckLevel::Ok;
    for (const CheckLine& each : lines) {
        result = std::max(result, each.level);
    }
    return result;
}

int ReadinessReport::exitCode() const {
    switch (worst()) {
        case CheckLevel::Ok:
            return 0;
        case CheckLevel::Warning:
            return 1;
        case CheckLevel::Failure:
            return 2;
    }
    // Reached only if the level holds a value outside the three cases.
    return 2;
}

// Each line starts with its level mark, followed by detail items indented eight spaces and the
// remedy after an arrow. The closing verdict follows the worst level.
QString ReadinessReport::text() const {
    QString out;
    for (const CheckLine& each : lines) {
        const QString mark = each.level == CheckLevel::Ok        ? QStringLiteral("[正常]")
                             : each.level == CheckLevel::Warning ? QStringLiteral("[注意]")
                                                                 : QStringLiteral("[无法进行]");
        out += QStringLiteral("%1 %2：%3\n").arg(mark, each.topic, each.text);
        for (const QString& item : each.detail) {
            out += QStringLiteral("        %1\n").arg(item);
        }
        if (!each.remedy.isEmpty()) {
            out += QStringLiteral("        → %1\n").arg(each.remedy);
        }
    }
    const QString verdict = worst() == CheckLevel::Ok ? QStringLiteral("结论：活动已准备就绪。")
                            : worst() == CheckLevel::Warning
                                ? QStringLiteral("结论：可以抽奖，但台上会出现问题，请先处理标为“注意”的项目。")
                                : QStringLiteral("结论：活动无法进行，请先处理标为“无法进行”的项目。");
    return out + verdict + QLatin1Char('\n');
}

QList<ScreenInfo> currentScreens() {
    QList<ScreenInfo> screens;
    // Without a GUI application, as in a command-line check, there are no screens to ask about and
    // the list is empty.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return screens;
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Sizes are in device pixels. A 1920×1080 screen at ratio 1.5 is listed as 2880×1620.
        screens.append({screen->name(), screen->size() * screen->devicePixelRatio(), screen == primary});
    }
    return screens;
}

}  // namespace venue
