#include "venue/event_package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <future>
#include <memory>
#include <optional>

#include "platform/safe_file.h"
#include "store/catalogs.h"
#include "store/connection.h"
#include "store/db_error.h"
#include "store/event_paths.h"
#include "store/event_settings.h"
#include "store/query.h"
#include "store/settings.h"
#include "store/statements.h"
#include "venue/package_manifest.h"
#include "venue/package_writer.h"
#include "venue/read_ahead.h"
#include "venue/sha256.h"

namespace venue {

namespace {

namespace st = store::statements;
constexpr qint64 kChunk = qint64(1) << 20;
constexpr qint64 kLargestManifest = qint64(16) << 20;

// What a new event folder links from the program folder, as the launcher does.
const QStringList kProgramItems{QStringLiteral("background"), QStringLiteral("sound"),  QStringLiteral("skins"),
                                QStringLiteral("icons"),      QStringLiteral("bg.jpg"), QStringLiteral("md.xlsx"),
                                QStringLiteral("help.html")};

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// What goes into the package and what had to stay out.
struct PackPlan {
    QList<PackageMember> members;
    QSet<QString> names;
    QStringList outside;
    QList<store::IniEntry> iniChanges;
    QHash<QString, bool> programLinks;  // top-level names of the folder, whether each is a program link
};

void addMember(PackPlan* plan, const PackageMember& member) {
    if (!plan->names.contains(member.name)) {
        plan->names.insert(member.name);
        plan->members.append(member);
    }
}

void addMember(PackPlan* plan, const QString& name, const QString& source) {
    addMember(plan, {name, source});
}

// A file of the event folder reached through one of the program's links belongs to the program, which the
// other computer has too.
bool underProgramLink(PackPlan* plan, const QString& folder, const QString& relative) {
    const QString top = relative.section(QLatin1Char('/'), 0, 0);
    auto known = plan->programLinks.constFind(top);
    if (known == plan->programLinks.constEnd()) {
        known = plan->programLinks.insert(top, QFileInfo(folder + top).isSymLink());
    }
    return *known;
}

// A stored file that lies inside the folder goes in under its relative path. Its one look-up also gives
// the package the file's size and time.
void addEventFile(PackPlan* plan, const QString& folder, const QString& stored) {
    const QString file = store::filePath(folder, stored);
    struct stat info {};
    if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return;  // missing files are the readiness check's to report
    }
    const QString relative = store::storedPath(folder, file);
    if (QDir::isRelativePath(relative)) {
        if (!underProgramLink(plan, folder, relative)) {
            addMember(plan, {relative, file, info.st_size, info.st_mtime});
        }
    } else {
        plan->outside.append(file);
    }
}

QStringList storedFiles(store::Connection& connection, const store::Statement& statement, int column) {
    store::Query query(&connection);
    query.setStatement(statement);
    query.open();
    QStringList files;
    for (const QVariantList& row : query.rows()) {
        if (!row.value(column).isNull()) {
            files.append(row.value(column).toString());
        }
    }
    query.close();
    return files;
}

// The stored names of the pool's photos, the presets and the level pictures; the database's last writes
// are moved into the file itself first, so db.mdb alone is the whole database.
QStringList databaseFiles(const QString& folder) {
    store::Connection connection;
    connection.setConnectionString(store::eventConnectionString(folder));
    connection.open();
    QStringList files = storedFiles(connection, st::photoFiles(), 0);
    files += storedFiles(connection, st::presetPhotoFiles(), 0);
    files += storedFiles(connection, st::prizeLevelsWithPictures(), 1);
    connection.execute(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
    return files;
}

// The operator's own background and sounds (the catalog's are the program's): inside the folder they go
// under their own path, outside it into "media/", and the package's prize.ini names them there.
void planOwnMedia(PackPlan* plan, const QString& folder, const store::EventSettings& settings) {
    namespace key = store::setting;
    const std::pair<store::SettingKey, std::pair<store::SettingKey, int>> media[] = {
        {key::background, {key::backgroundIndex, store::kCustomBackground}},
        {key::rollSound, {key::rollSoundIndex, store::kCustomRollSound}},
        {key::resultSound, {key::resultSoundIndex, store::kCustomResultSound}},
    };
    for (const auto& [which, index] : media) {
        if (settings.number(index.first) != index.second) {
            continue;
        }
        const QString file = store::settingFile(settings, which);
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            continue;
        }
        const QString relative = store::storedPath(folder, file);
        if (QDir::isRelativePath(relative)) {
            addMember(plan, relative, file);
        } else {
            const QString name = QStringLiteral("media/") + QFileInfo(file).fileName();
            addMember(plan, name, file);
            plan->iniChanges.append({which.sectionName(), which.keyName(), name});
        }
    }
}

PackageOutcome failed(const QString& message) {
    return PackageOutcome{false, message, {}};
}

}  // namespace

namespace {

// The reduced photos, which the import keeps right in this folder of the event: most of a package, and
// known before the database that names them is open.
QList<QByteArray> reducedPhotos(const QString& folder) {
    const QString photos = folder + store::kReducedPhotoFolder;
    if (QFileInfo(photos).isSymLink()) {
        return {};
    }
    QStringList names = QDir(photos).entryList(QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    std::sort(names.begin(), names.end());  // the order the members are written in, see writeArchive
    QList<QByteArray> paths;
    paths.reserve(names.size());
    for (const QString& name : std::as_const(names)) {
        paths.append(QFile::encodeName(photos + QLatin1Char('/') + name));
    }
    return paths;
}

PackageOutcome writeArchive(const QString& packageFile, PackPlan& plan, const QString& eventName, ReadAhead& readAhead,
                            const PackageProgress& progress) {
    // In name order, the reduced photos come in the order they are being read ahead.
    std::stable_sort(plan.members.begin(), plan.members.end(),
                     [](const PackageMember& a, const PackageMember& b) { return a.name < b.name; });
    QSet<QByteArray> sources;
    QList<QByteArray> order;
    for (const PackageMember& member : std::as_const(plan.members)) {
        order.append(QFile::encodeName(member.source));
        sources.insert(order.last());
    }
    readAhead.settle(sources);
    readAhead.queue(order);
    Manifest manifest;
    manifest.programVersion = QStringLiteral(LUMORA_VERSION);
    manifest.eventName = eventName;
    const WriteResult written = writePackage(packageFile, plan.members, manifest, readAhead, progress);
    if (!written.ok) {
        return failed(written.problem);
    }
    return PackageOutcome{true,
                          QStringLiteral("活动包已保存：%1（%2 个文件）")
                              .arg(QDir::toNativeSeparators(packageFile))
                              .arg(plan.members.size()),
                          {}};
}

}  // namespace

PackageOutcome packEvent(const QString& eventFolder, const QString& packageFile, const PackageProgress& progress) {
    const QString folder = store::withTrailingSeparator(QFileInfo(eventFolder).absoluteFilePath());
    if (!QFileInfo(folder + store::kDatabaseFileName).isFile()) {
        return failed(
            QStringLiteral("“%1”不是活动文件夹：里面没有数据库 db.mdb。").arg(QDir::toNativeSeparators(folder)));
    }
    const QString target = QFileInfo(packageFile).absoluteFilePath();
    if (target.startsWith(folder)) {
        return failed(QStringLiteral("活动包不能保存在活动文件夹里面，请选择其他位置。"));
    }
    // Opening the encrypted database (its key derivation) and reading the photo folder, which holds most of
    // what it names, go side by side.
    auto stored = std::async(std::launch::async, [&folder] { return databaseFiles(folder); });
    ReadAhead readAhead;
    readAhead.queue(reducedPhotos(folder));
    PackPlan plan;
    addMember(&plan, store::kDatabaseFileName, folder + store::kDatabaseFileName);
    try {
        for (const QString& file : stored.get()) {
            addEventFile(&plan, folder, file);
        }
    } catch (const store::DbError& error) {
        return failed(QStringLiteral("无法读取活动的数据库：%1").arg(error.message()));
    }
    platform::MessageDesk desk;
    const store::EventSettings settings(folder, desk);
    std::optional<QTemporaryDir> work;  // made only when the package's prize.ini differs from the event's
    if (settings.exists()) {
        planOwnMedia(&plan, folder, settings);
        QString ini = settings.path();
        if (!plan.iniChanges.isEmpty()) {
            ini = work.emplace().filePath(store::kSettingsFileName);
            if (!work->isValid() || !QFile::copy(settings.path(), ini) || !store::IniFile(ini).write(plan.iniChanges)) {
                return failed(QStringLiteral("无法准备活动包的设置文件。"));
            }
        }
        addMember(&plan, store::kSettingsFileName, ini);
    }
    if (const QFileInfo workbook(folder + QStringLiteral("md.xlsx")); workbook.isFile() && !workbook.isSymLink()) {
        addMember(&plan, workbook.fileName(), workbook.absoluteFilePath());  // the operator's own template
    }
    PackageOutcome outcome = writeArchive(target, plan, QDir(folder).dirName(), readAhead, progress);
    if (outcome.ok && !plan.outside.isEmpty()) {
        outcome.notes.append(QStringLiteral("%1 张照片在活动文件夹以外，没有放进活动包（例如 %2）。"
                                            "请用压缩导入照片，照片的压缩副本会保存在活动文件夹中。")
                                 .arg(plan.outside.size())
                                 .arg(QDir::toNativeSeparators(plan.outside.first())));
    }
    return outcome;
}

namespace {

QString damaged(const QString& why) {
    return QStringLiteral("活动包已损坏或不完整，没有打开：%1").arg(why);
}

// Reads the manifest, capped, from an open archive.
std::optional<Manifest> readManifest(zip_t* archive, QString* problem) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    const zip_int64_t index = zip_name_locate(archive, kManifestName.toUtf8().constData(), 0);
    if (index < 0 || zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) < 0) {
        *problem = QStringLiteral("这不是 Lumora 活动包（缺少清单 %1）。").arg(kManifestName);
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr) {
        *problem = damaged(kManifestName);
        return std::nullopt;
    }
    QByteArray text;
    char buffer[65536];
    zip_int64_t got = 0;
    while ((got = zip_fread(file, buffer, sizeof buffer)) > 0 && text.size() <= kLargestManifest) {
        text.append(buffer, static_cast<qsizetype>(got));
    }
    zip_fclose(file);
    if (got < 0 || text.size() > kLargestManifest) {
        *problem = damaged(kManifestName);
        return std::nullopt;
    }
    return parseManifest(text, problem);
}

// Every member of the archive is in the manifest and the other way round, names are safe and unique, and
// the sizes keep within the caps. Returns the operator's words when not.
QString checkMembers(zip_t* archive, const Manifest& manifest, const UnpackOptions& options) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || count > options.mostMembers + 1 || manifest.files.size() > options.mostMembers) {
        return QStringLiteral("活动包中的文件太多，没有打开。");
    }
    QHash<QString, qint64> listed;
    qint64 total = 0;
    for (const ManifestEntry& entry : manifest.files) {
        if (listed.contains(entry.path) || entry.path == kManifestName) {
            return damaged(QStringLiteral("清单重复列出 %1").arg(entry.path));
        }
        if (entry.size > options.largestMember || (total += entry.size) > options.largestTotal) {
            return QStringLiteral("活动包中的文件超过允许的大小（%1），没有打开。").arg(entry.path);
        }
        listed.insert(entry.path, entry.size);
    }
    QSet<QString> present;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        const QString name = raw == nullptr ? QString() : QString::fromUtf8(raw);
        if (name == kManifestName) {
            continue;
        }
        if (!isSafeMemberName(name)) {
            return QStringLiteral("活动包中有指向活动文件夹以外的文件名（%1），没有打开。").arg(name.left(200));
        }
        if (!listed.contains(name) || present.contains(name)) {
            return damaged(QStringLiteral("文件 %1 与清单不符").arg(name));
        }
        present.insert(name);
    }
    if (present.size() != listed.size()) {
        return damaged(QStringLiteral("清单中的文件缺失"));
    }
    if (!listed.contains(store::kDatabaseFileName)) {
        return QStringLiteral("活动包中没有数据库 db.mdb，没有打开。");
    }
    return {};
}

// Writes one member into the folder, counting the bytes it really inflates to and checking its sum.
QString extractMember(zip_t* archive, const ManifestEntry& entry, const QString& folder,
                      const std::function<bool(qint64)>& advance) {
    const QString path = folder + entry.path;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return QStringLiteral("无法建立文件夹：%1").arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    }
    zip_file_t* file = zip_fopen(archive, entry.path.toUtf8().constData(), 0);
    if (file == nullptr) {
        return damaged(entry.path);
    }
    // The hidden folder is what is made atomic (renamed into place once complete and synced), so each file
    // is written straight into it.
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        zip_fclose(file);
        return platform::writeFailureText(path, errno);
    }
    Sha256 hash;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 written = 0;
    zip_int64_t got = 0;
    QString problem;
    while (problem.isEmpty() && (got = zip_fread(file, buffer.data(), static_cast<zip_uint64_t>(buffer.size()))) > 0) {
        written += got;
        if (written > entry.size) {
            problem = damaged(QStringLiteral("%1 比清单所写的大").arg(entry.path));
        } else if (out.write(buffer.constData(), got) != got) {
            problem = platform::writeFailureText(path, errno);
        } else if (!advance(got)) {
            problem = QStringLiteral("已取消，没有打开活动包。");
        }
        hash.add(buffer.constData(), got);
    }
    zip_fclose(file);
    if (problem.isEmpty() && (got < 0 || written != entry.size || hash.hex() != entry.sha256)) {
        problem = damaged(QStringLiteral("%1 与清单不符").arg(entry.path));
    }
    if (!problem.isEmpty()) {
        return problem;
    }
    if (!out.flush()) {
        return platform::writeFailureText(path, errno);
    }
    return {};
}

// Everything written into the folder reaches the disk before the folder is renamed into place: one sync
// of its file system instead of one per file.
bool syncFolderContents(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

void linkProgramItems(const QString& folder, const QString& programFolder) {
    if (programFolder.isEmpty()) {
        return;
    }
    for (const QString& item : kProgramItems) {
        const QString from = QDir(programFolder).absoluteFilePath(item);
        if (QFileInfo::exists(from) && !QFileInfo::exists(folder + item) && !QFileInfo(folder + item).isSymLink()) {
            QFile::link(from, folder + item);
        }
    }
}

// Renames the complete folder into place; an event already there is moved aside when asked to.
QString moveIntoPlace(const QString& unpacked, const QString& target, bool replaceExisting) {
    const QFileInfo info(target);
    if (info.exists()) {
        if (info.isDir() &&
            QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            QDir().rmdir(target);
        } else if (replaceExisting) {
            const QString aside = target + QStringLiteral(".旧-") +
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
            if (!QDir().rename(target, aside)) {
                return QStringLiteral("无法把原来的活动移到 %1，没有打开活动包。").arg(QDir::toNativeSeparators(aside));
            }
        } else {
            return QStringLiteral("“%1”已经存在且不是空文件夹，没有打开活动包。请选择一个新的文件夹。")
                .arg(QDir::toNativeSeparators(target));
        }
    }
    if (!platform::moveIntoPlace(unpacked, target)) {  // the rename is made durable too
        return QStringLiteral("无法建立活动文件夹：%1").arg(QDir::toNativeSeparators(target));
    }
    return {};
}

}  // namespace

bool holdsEvent(const QString& folder) {
    const QDir dir(folder);
    return dir.exists(store::kDatabaseFileName) || dir.exists(store::kSettingsFileName);
}

PackageOutcome unpackEvent(const QString& packageFile, const QString& targetFolder, const UnpackOptions& options,
                           const PackageProgress& progress) {
    const QString target = QDir::cleanPath(QFileInfo(targetFolder).absoluteFilePath());
    if (QFileInfo(target).exists() && !QFileInfo(target).isDir()) {
        return failed(QStringLiteral("“%1”是一个文件，不是文件夹。").arg(QDir::toNativeSeparators(target)));
    }
    if (holdsEvent(target) && !options.replaceExisting) {
        return failed(QStringLiteral("“%1”里已经有一个活动，没有打开活动包。请选择一个新的文件夹。")
                          .arg(QDir::toNativeSeparators(target)));
    }
    int code = 0;
    ZipHandle archive(zip_open(QFile::encodeName(packageFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        return failed(QFileInfo(packageFile).isFile()
                          ? damaged(QStringLiteral("无法读取 zip 目录"))
                          : QStringLiteral("找不到活动包：%1").arg(QDir::toNativeSeparators(packageFile)));
    }
    QString problem;
    const std::optional<Manifest> manifest = readManifest(archive.get(), &problem);
    if (!manifest) {
        return failed(problem);
    }
    if (problem = checkMembers(archive.get(), *manifest, options); !problem.isEmpty()) {
        return failed(problem);
    }
    qint64 total = 0;
    for (const ManifestEntry& entry : manifest->files) {
        total += entry.size;
    }
    const QString parent = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(parent)) {
        return failed(QStringLiteral("无法建立文件夹：%1").arg(QDir::toNativeSeparators(parent)));
    }
    if (QStorageInfo(parent).bytesAvailable() < total) {
        return failed(QStringLiteral("磁盘空间不足：活动包需要 %1 MB。").arg((total >> 20) + 1));
    }
    QTemporaryDir unpacked(parent + QStringLiteral("/.lumora-unpack-XXXXXX"));
    if (!unpacked.isValid()) {
        return failed(QStringLiteral("无法在“%1”中写入，没有打开活动包。").arg(QDir::toNativeSeparators(parent)));
    }
    const QString folder = unpacked.path() + QLatin1Char('/');
    qint64 done = 0;
    const auto advance = [&](qint64 bytes) {
        done += bytes;
        return !progress || progress(done, std::max<qint64>(1, total));
    };
    for (const ManifestEntry& entry : manifest->files) {
        if (problem = extractMember(archive.get(), entry, folder, advance); !problem.isEmpty()) {
            return failed(problem);  // the temporary folder goes with everything in it
        }
    }
    linkProgramItems(folder, options.programFolder);
    if (!syncFolderContents(folder)) {
        return failed(platform::writeFailureText(folder, errno));
    }
    if (problem = moveIntoPlace(unpacked.path(), target, options.replaceExisting); !problem.isEmpty()) {
        return failed(problem);
    }
    unpacked.setAutoRemove(false);
    return PackageOutcome{true,
                          QStringLiteral("活动包已打开到：%1（%2 个文件）")
                              .arg(QDir::toNativeSeparators(target))
                              .arg(manifest->files.size()),
                          {}};
}

}  // namespace venue
