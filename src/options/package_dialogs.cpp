/*
 * Drives exporting and opening event packages: file and folder dialogs, a window-modal progress
 * box whose cancel button stops the work, and a final message built from the outcome. Both paths
 * hand the work to venue::packEvent or venue::unpackEvent together with the progress box's
 * callback. Opening also picks a folder for the new event and asks before replacing a folder that
 * already holds one.
 */
#include "options/package_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

#include "platform/dialogs.h"
#include "platform/messages.h"
#include "store/desktop_folder.h"
#include "venue/event_package.h"

namespace options {

namespace {

const QString kPackageFilter = QStringLiteral("Lumora活动包 (*.lumora)");
// Progress is shown on a 0–1000 scale, so the box moves in steps of one thousandth of the work.
constexpr int kSteps = 1000;

// A progress box whose cancel button stops the work.
class PackageProgressBox {
public:
    PackageProgressBox(const QString& label, QWidget* parent) : box_(label, QStringLiteral("取消"), 0, kSteps, parent) {
        box_.setObjectName(QStringLiteral("packageProgress"));
        box_.setWindowTitle(QStringLiteral("活动包"));
        box_.setWindowModality(Qt::WindowModal);
        // The box appears only if the work lasts more than 300 ms. Because it does not auto-close
        // at the maximum, it stays until the PackageProgressBox is destroyed.
        box_.setMinimumDuration(300);
        box_.setAutoClose(false);
        box_.setValue(0);
    }

    venue::PackageProgress callback() {
        // The lambda captures this, so it can be used only while the box lives; both callers keep
        // the box alive for the whole pack or unpack call.
        return [this](qint64 done, qint64 total) {
            // The multiplication happens first, in 64 bits: done 250 of total 1000 gives
            // 250000/1000 = 250. A total of 0 shows the box full. Returning false once cancel has
            // been pressed tells the work to stop.
            box_.setValue(static_cast<int>(total > 0 ? done * kSteps / total : kSteps));
            return !box_.wasCanceled();
        };
    }

private:
    QProgressDialog box_;
};

void tell(const venue::PackageOutcome& outcome) {
    // The notes follow the message, each after a blank line; the box is information on success and
    // a warning otherwise.
    QString text = outcome.message;
    for (const QString& note : outcome.notes) {
        text += QStringLiteral("\n\n") + note;
    }
    platform::Messages::show(platform::BoxStyle::Plain,
                             outcome.ok ? platform::MessageKind::Information : platform::MessageKind::Warning, text);
}

// The new event's folder: the package's name inside the chosen folder, never a folder holding other files.
QString newEventFolder(const QString& parent, const QString& packageFile) {
    // completeBaseName drops only the last suffix, so "a.b.lumora" gives "a.b".
    const QString base = QDir(parent).filePath(QFileInfo(packageFile).completeBaseName());
    QString candidate = base;
    // The loop keeps a name that does not exist, holds an event, or is an empty folder; otherwise
    // it tries base-2, base-3 and so on. Example: "Party" full of other files leads to "Party-2".
    for (int n = 2; QFileInfo::exists(candidate) && !venue::holdsEvent(candidate) &&
                    !QDir(candidate).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
         ++n) {
        candidate = base + QStringLiteral("-%1").arg(n);
    }
    return candidate;
}

}  // namespace

void exportEventPackage(const QString& eventFolder, QWidget* parent) {
    const QString name = QDir(eventFolder).dirName();
    const QString file = platform::FileDialogs::getSaveFileName(
        QStringLiteral("导出活动包"), QDir(store::desktopFolder()).filePath(name + QStringLiteral(".lumora")),
        kPackageFilter);
    if (file.isEmpty()) {
        return;
    }
    // The suffix is matched case-insensitively, so a name already ending in ".LUMORA" is kept as
    // it is.
    const QString target =
        file.endsWith(QStringLiteral(".lumora"), Qt::CaseInsensitive) ? file : file + QStringLiteral(".lumora");
    PackageProgressBox progress(QStringLiteral("正在导出活动包……"), parent);
    tell(venue::packEvent(eventFolder, target, progress.callback()));
}

QString openEventPackage(const QString& packageFile, QWidget* parent) {
    // With no package given, the user picks one; cancelling either dialog returns empty.
    const QString file = packageFile.isEmpty()
                             ? platform::FileDialogs::getOpenFileName(QStringLiteral("打开活动包"),
                                                                      store::desktopFolder(), kPackageFilter)
                             : packageFile;
    if (file.isEmpty()) {
        return {};
    }
    const QString parentFolder =
        platform::FileDialogs::getExistingDirectory(QStringLiteral("选择新活动存放的文件夹"), store::desktopFolder());
    if (parentFolder.isEmpty()) {
        return {};
    }
    venue::UnpackOptions options;
    options.programFolder = QCoreApplication::applicationDirPath();
    const QString target = newEventFolder(parentFolder, file);
    // newEventFolder may return a folder that already holds an event, so replacing it is confirmed
    // first, with No as the default answer.
    if (venue::holdsEvent(target)) {
        if (!platform::Messages::askYesDefaultNo(
                platform::BoxStyle::Plain,
                QStringLiteral("“%1”里已经有一个活动。要用活动包替换它吗？\n原来的活动不会删除，会改名保留在旁边。")
                    .arg(QDir::toNativeSeparators(target)))) {
            return {};
        }
        options.replaceExisting = true;
    }
    PackageProgressBox progress(QStringLiteral("正在打开活动包……"), parent);
    const venue::PackageOutcome outcome = venue::unpackEvent(file, target, options, progress.callback());
    tell(outcome);
    // Only a successful unpack returns the folder; a failure or a cancel has already been reported
    // by tell.
    return outcome.ok ? target : QString();
}

}  // namespace options
