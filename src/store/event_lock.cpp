/*
 * Wraps a QLockFile named .lumora.lock inside the event folder. The constructor fixes its path and
 * turns off staleness by age, tryLock makes a single attempt, and after a failed attempt
 * holderText turns the process, host and application recorded in the lock file into a message for
 * the operator. heldBy builds a temporary EventLock to ask the same question without keeping the
 * lock.
 */
#include "store/event_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace store {

namespace {

QString lockPathIn(const QString& eventFolder) {
    return QDir(eventFolder).filePath(QStringLiteral(".lumora.lock"));
}

}  // namespace

EventLock::EventLock(const QString& eventFolder) : path_(lockPathIn(eventFolder)), file_(path_) {
    // A lock is stale only when its program is gone, never by age: an event may stay open all night.
    file_.setStaleLockTime(0);
}

EventLock::~EventLock() = default;  // QLockFile removes its file

bool EventLock::tryLock() {
    // A timeout of 0 makes one attempt and returns at once instead of waiting for the holder to
    // let go.
    return file_.tryLock(0);
}

QString EventLock::holderText() const {
    const QString folder = QDir::toNativeSeparators(QFileInfo(path_).absolutePath());
    // A permission error means no lock file could be created, so there is no holder to describe.
    if (file_.error() == QLockFile::PermissionError) {
        return QStringLiteral("无法在活动文件夹“%1”中建立锁定文件，不能确认没有别的抽奖程序正在使用它。").arg(folder);
    }
    qint64 pid = 0;
    QString host;
    QString application;
    // When the lock file cannot be read, for example because it vanished after the failed attempt,
    // the message names only the folder.
    if (!file_.getLockInfo(&pid, &host, &application)) {
        return QStringLiteral("活动文件夹“%1”正在被另一个抽奖程序使用。").arg(folder);
    }
    // The lock file's modification time stands in for when the holder took the folder.
    const QDateTime since = QFileInfo(path_).lastModified();
    // An empty host counts as this machine; only for another computer does the message give the
    // lock file's path for deleting by hand.
    const bool here = host.isEmpty() || host == QSysInfo::machineHostName();
    QString text = QStringLiteral("活动文件夹“%1”正在被另一个抽奖程序使用：%2上的进程 %3（%4），从 %5 开始。")
                       .arg(folder, here ? QStringLiteral("本机") : QStringLiteral("计算机“%1”").arg(host),
                            QString::number(pid), application.isEmpty() ? QStringLiteral("未知程序") : application,
                            since.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    text +=
        here ? QStringLiteral("\n\n请先关闭那个程序，或者切换到它的窗口继续抽奖。")
             : QStringLiteral("\n\n请先关闭那台计算机上的抽奖程序。如果确定它已经不在运行，删除锁定文件“%1”后再启动。")
                   .arg(QDir::toNativeSeparators(path_));
    return text;
}

std::optional<QString> EventLock::heldBy(const QString& eventFolder) {
    EventLock probe(eventFolder);
    if (probe.tryLock()) {
        return std::nullopt;  // released again when the probe goes
    }
    return probe.holderText();
}

}  // namespace store
