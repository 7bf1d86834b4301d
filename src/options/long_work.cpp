/*
 * Runs the caller's work on the calling thread, with a busy cursor and a modal progress box; the
 * work's done/total callback is mapped onto the box's 0 to 1000 scale, and the box is closed when
 * the work returns.
 */
#include "options/long_work.h"

#include <QProgressDialog>

#include "platform/dialogs.h"

namespace options {

void runLongWork(QWidget* parent, const QString& label, const std::function<void(const ProgressFunction&)>& work) {
    platform::BusyCursor busy;
    // A null cancel text gives the box no cancel button, so the work cannot be cancelled from it.
    QProgressDialog progress(label, QString(), 0, 1000, parent);
    progress.setObjectName(QStringLiteral("progressDialog"));
    progress.setWindowTitle(QStringLiteral("请稍候"));
    progress.setStyleSheet(platform::skinStyleSheet());
    progress.setWindowModality(Qt::WindowModal);
    // The box appears only when the work is expected to take longer than 400 ms.
    progress.setMinimumDuration(400);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    work([&progress](qint64 done, qint64 total) {
        if (total > 0) {
            // For example, 3 of 8 done gives 375; a total of 0 or less leaves the bar as it is.
            progress.setValue(static_cast<int>(done * 1000 / total));
        }
    });
    progress.close();
}

}  // namespace options
