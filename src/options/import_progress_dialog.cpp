/*
 * Builds and drives the progress box for a photo import, plus two helpers used around an import.
 * The constructor lays out a count label, a file label, a bar and a Cancel button, then calls
 * setProgress once so the box opens at zero of zero. The caller updates it through setProgress as
 * files finish. Cancel, Escape and the close button all reach reject, which marks the box
 * cancelled and emits cancelRequested instead of closing it. dismissProgress takes the box down
 * when the import ends, and writeImportLog writes the error log and reports a failure.
 */
#include "options/import_progress_dialog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "platform/messages.h"
#include "pool/photo_import.h"

namespace options {

ImportProgressDialog::ImportProgressDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("importProgressDialog"));
    setWindowTitle(QStringLiteral("正在导入照片"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::WindowModal);
    setStyleSheet(platform::skinStyleSheet());
    setMinimumWidth(420);

    auto* layout = new QVBoxLayout(this);
    countLabel_ = new QLabel(this);
    countLabel_->setObjectName(QStringLiteral("importCountLabel"));
    fileLabel_ = new QLabel(this);
    fileLabel_->setObjectName(QStringLiteral("importFileLabel"));
    fileLabel_->setTextFormat(Qt::PlainText);
    fileLabel_->setMinimumWidth(380);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("importProgressBar"));
    cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelImportButton"));
    cancelButton_->setAutoDefault(false);
    layout->addWidget(countLabel_);
    layout->addWidget(fileLabel_);
    layout->addWidget(bar_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);
    // Cancel goes through the overridden reject, so it only flags the import and leaves the box
    // open.
    connect(cancelButton_, &QPushButton::clicked, this, &ImportProgressDialog::reject);
    setProgress(0, 0, {});
}

void ImportProgressDialog::setProgress(int done, int total, const QString& file) {
    // A range of 0 to 0 would make QProgressBar show a busy indicator. The floor of 1 keeps an
    // ordinary bar, so setProgress(0, 0, {}) shows 0 of 1.
    bar_->setRange(0, std::max(total, 1));
    bar_->setValue(done);
    // Once the box is cancelled, each later update keeps the cancelling note, which would
    // otherwise be lost the next time the count is rewritten.
    countLabel_->setText(countFormat_.arg(QString::number(done), QString::number(total)) +
                         (cancelled_ ? QStringLiteral("（正在取消…）") : QString()));
    // Long names are shortened in the middle so that the dialog keeps its width.
    const QString name = QFileInfo(file).fileName();
    fileLabel_->setText(fileLabel_->fontMetrics().elidedText(name, Qt::ElideMiddle, fileLabel_->minimumWidth()));
}

void dismissProgress(ImportProgressDialog*& progress) {
    if (progress) {
        progress->hide();
        progress->deleteLater();
        // Because the caller's pointer is cleared, a second call does nothing.
        progress = nullptr;
    }
}

bool writeImportLog(const QString& logFile, const QStringList& lines) {
    QString error;
    if (pool::PhotoImport::writeErrorLog(logFile, lines, &error)) {
        return true;
    }
    platform::Messages::showSkinned(platform::MessageKind::Error,
                                    QStringLiteral("无法写入文件") + logFile + QStringLiteral("：") + error);
    return false;
}

void ImportProgressDialog::reject() {
    // After the first press, further presses change nothing and do not emit the signal again.
    if (cancelled_) {
        return;
    }
    cancelled_ = true;
    cancelButton_->setEnabled(false);
    countLabel_->setText(countLabel_->text() + QStringLiteral("（正在取消…）"));
    Q_EMIT cancelRequested();
}

}  // namespace options
