#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "pool/roster_table.h"
#include "pool/text_pool.h"

namespace workbook {
class Application;
class Workbook;
}  // namespace workbook

namespace options {

// A roster file as the import dialog reads it: an .xlsx workbook through the workbook engine (any of its
// sheets; a formula's cached value, never a new calculation) or delimited text (.csv, .txt). A file that is
// neither is refused with words for the operator.
class RosterSource {
public:
    RosterSource();
    ~RosterSource();
    RosterSource(const RosterSource&) = delete;
    RosterSource& operator=(const RosterSource&) = delete;

    // False with error() set when the file cannot be read as a roster.
    bool open(const QString& path, const pool::ProgressFunction& progress = {});
    const QString& error() const { return error_; }
    const QString& path() const { return path_; }
    bool isWorkbook() const { return book_ != nullptr; }
    // The workbook's sheet names; empty for a text file.
    QStringList sheetNames() const;
    // The table of a sheet (0-based; ignored for a text file), with merged cells filled in. An empty table
    // with error() set when the sheet has no data.
    pool::RosterTable table(int sheet = 0);
    // How a text file was read: its encoding and separator, for the dialog; empty for a workbook.
    const QString& readAs() const { return readAs_; }

private:
    QString path_;
    QString error_;
    QString readAs_;
    std::unique_ptr<workbook::Application> app_;
    std::unique_ptr<workbook::Workbook> book_;
    pool::RosterTable text_;
};

}  // namespace options
