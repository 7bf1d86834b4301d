#include "reports/report_progress_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>

#include "platform/dialogs.h"

namespace reports {

namespace {

// Escape and the title bar's close button would hide the window while the export goes on.
class UnclosableProgressDialog : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;

    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

}  // namespace

ReportProgressDialog::ReportProgressDialog(QWidget* parent)
    : dialog_(new UnclosableProgressDialog(QString(), QString(), 0, 0, parent)) {
    dialog_->setObjectName(QStringLiteral("reportProgressDialog"));
    dialog_->setStyleSheet(platform::skinStyleSheet());
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The engine's last step lies past the maximum; the window must neither reset nor close by itself.
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMinimumWidth(360);
    // Shown by execute() only, never by the dialog's own timer: a run without rows shows nothing.
    dialog_->reset();
}

ReportProgressDialog::~ReportProgressDialog() {
    delete dialog_.data();
}

void ReportProgressDialog::setMinValue(int value) {
    dialog_->setMinimum(value);
}

void ReportProgressDialog::setMaxValue(int value) {
    dialog_->setMaximum(value);
}

void ReportProgressDialog::setCaption(const QString& caption) {
    dialog_->setWindowTitle(caption);
    dialog_->setLabelText(caption);
}

void ReportProgressDialog::execute() {
    value_ = dialog_->minimum();
    dialog_->setValue(value_);
    dialog_->show();
    repaint();
}

void ReportProgressDialog::setValue(int value) {
    value_ = value;
    if (!dialog_->isVisible()) {
        return;
    }
    dialog_->setValue(std::clamp(value, dialog_->minimum(), dialog_->maximum()));
    // The export holds the event loop; let the window paint now and then, without taking input.
    if (sincePaint_.elapsed() >= 50) {
        repaint();
    }
}

void ReportProgressDialog::repaint() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sincePaint_.start();
}

workbook::ReportProgressFactory ReportProgressDialog::factory(QWidget* parent) {
    QPointer<QWidget> owner(parent);
    return [owner]() -> std::unique_ptr<workbook::ReportProgress> {
        return std::make_unique<ReportProgressDialog>(owner.data());
    };
}

}  // namespace reports
