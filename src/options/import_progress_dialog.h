#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;

namespace options {

// How far a photo import got: files done of the total and the latest file, with a Cancel button. Shown
// window-modal without a loop of its own, so that the work goes on in the caller's event loop.
class ImportProgressDialog : public QDialog {
    Q_OBJECT

public:
    explicit ImportProgressDialog(QWidget* parent = nullptr);

    void setProgress(int done, int total, const QString& file);
    // What the count says, with %1 for the done and %2 for the total ("正在导入照片：%1 / %2").
    void setCountFormat(const QString& format) { countFormat_ = format; }
    // Cancel was pressed: the button stays disabled while the files in flight finish.
    bool wasCancelled() const { return cancelled_; }

Q_SIGNALS:
    void cancelRequested();

protected:
    void reject() override;  // Escape and the close button cancel too

private:
    QLabel* countLabel_;
    QLabel* fileLabel_;
    QProgressBar* bar_;
    QPushButton* cancelButton_;
    bool cancelled_ = false;
    QString countFormat_ = QStringLiteral("正在导入照片：%1 / %2");
};

// The box goes once its import has ended (hidden first: closing would ask it to cancel); the pointer is cleared.
void dismissProgress(ImportProgressDialog*& progress);
// An import's error.txt; a failure is shown. False when it could not be written.
bool writeImportLog(const QString& logFile, const QStringList& lines);

}  // namespace options
