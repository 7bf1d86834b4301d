#pragma once

#include <QElapsedTimer>
#include <QPointer>

#include "workbook/report_progress.h"

class QProgressDialog;
class QWidget;

namespace reports {

// The export's progress window ("Excel报表生成进度"), skinned like the other dialogs. The engine advances it
// one step per winner and ends one step past its maximum; it cannot be cancelled, since the engine cannot
// stop halfway without leaving a broken file, so closing it is refused.
class ReportProgressDialog : public workbook::ReportProgress {
public:
    explicit ReportProgressDialog(QWidget* parent);
    ~ReportProgressDialog() override;
    ReportProgressDialog(const ReportProgressDialog&) = delete;
    ReportProgressDialog& operator=(const ReportProgressDialog&) = delete;

    void setMinValue(int value) override;
    void setMaxValue(int value) override;
    void setCaption(const QString& caption) override;
    void execute() override;
    int value() const override { return value_; }
    void setValue(int value) override;

    QProgressDialog* dialog() const { return dialog_; }

    // A factory for the engine: each fill gets a window of its own over `parent`.
    static workbook::ReportProgressFactory factory(QWidget* parent);

private:
    void repaint();

    QPointer<QProgressDialog> dialog_;
    QElapsedTimer sincePaint_;
    int value_ = 0;
};

}  // namespace reports
