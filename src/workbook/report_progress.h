#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace workbook {

// The report engine's progress dialog ("Excel报表生成进度"). The engine creates one per fill, sets its range
// and caption, shows it (execute) only when the query has rows, and advances it by setting value() + 1.
// The window lives in reports/; tests use a recorder.
class ReportProgress {
public:
    virtual ~ReportProgress() = default;
    virtual void setMinValue(int value) = 0;
    virtual void setMaxValue(int value) = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual void execute() = 0;
    virtual int value() const = 0;
    virtual void setValue(int value) = 0;
};

using ReportProgressFactory = std::function<std::unique_ptr<ReportProgress>()>;

}  // namespace workbook
