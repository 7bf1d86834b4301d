/*
 * Checks, in order, that the event folder exists, that it accepts a new file, and that db.mdb and
 * prize.ini, where present, open for reading and writing. The first check that fails becomes a
 * message for the operator with the path in native separators and, for write problems, the shared
 * advice appended; an empty string means every check passed.
 */
#include "store/event_folder_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace store {

namespace {

const QString kWhatToDo =
    QStringLiteral("请把活动文件夹复制到可以写入的位置（例如本机硬盘），或者修改它的权限，然后重新启动本程序。");

// Asks the file system itself: permission bits do not tell about read-only mounts, and root passes them.
bool folderTakesNewFiles(const QString& folder) {
    // QTemporaryFile replaces the XXXXXX with a unique suffix and removes the file when probe is
    // destroyed, so the check leaves nothing in the folder.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".lumora-write-test-XXXXXX")));
    return probe.open();
}

bool fileTakesWrites(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite);  // opens without changing a byte
}

}  // namespace

QString eventFolderProblem(const QString& appPath) {
    const QFileInfo folder(appPath);
    if (!folder.isDir()) {
        return QStringLiteral("找不到活动文件夹“%1”。请检查文件夹是否存在，然后重新启动本程序。")
            .arg(QDir::toNativeSeparators(appPath));
    }
    if (!folderTakesNewFiles(appPath)) {
        return QStringLiteral("活动文件夹“%1”是只读的，本程序无法在其中保存中奖结果和设置。")
                   .arg(QDir::toNativeSeparators(appPath)) +
               kWhatToDo;
    }
    const QString database = QDir(appPath).filePath(QStringLiteral("db.mdb"));
    // A database or settings file that does not exist yet is no problem: only existing files are
    // tested, and the folder check above already showed that new files can be created.
    if (QFileInfo::exists(database) && !fileTakesWrites(database)) {
        return QStringLiteral("数据库文件“%1”是只读的，中奖结果无法保存。").arg(QDir::toNativeSeparators(database)) +
               kWhatToDo;
    }
    const QString settings = QDir(appPath).filePath(QStringLiteral("prize.ini"));
    if (QFileInfo::exists(settings) && !fileTakesWrites(settings)) {
        return QStringLiteral("设置文件“%1”是只读的，设置无法保存。").arg(QDir::toNativeSeparators(settings)) +
               kWhatToDo;
    }
    return {};
}

}  // namespace store
