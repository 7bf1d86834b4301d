#pragma once

#include <QList>
#include <QString>

#include "platform/safe_file.h"

namespace store {

// The settings file. Sections and keys match without regard to case; values are trimmed; a key that is
// present with an empty value is not absent. Each call opens, reads or writes, and closes the file, so
// nothing is cached between accesses.
//
// Reading accepts UTF-8 (with or without BOM), UTF-16 with BOM, and otherwise GB18030, the code page of
// files written on Chinese Windows; writing keeps the file's own encoding and line endings, rewrites an
// existing key in place, adds a new key at the end of its section and a new section at the end of the
// file, leaves every other line byte for byte, and replaces the file atomically.
struct IniEntry {
    QString section;
    QString key;
    QString value;
};

class IniFile {
public:
    explicit IniFile(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }
    bool exists() const;

    QString read(const QString& section, const QString& key, const QString& defaultValue) const;
    // Fails with the operator's reason and leaves the file as it was when it cannot be read or written
    // (a full disk never leaves it empty or short).
    platform::WriteOutcome write(const QString& section, const QString& key, const QString& value) const;
    // Writes all entries in one replacement of the file, in their order: all of them or none.
    platform::WriteOutcome write(const QList<IniEntry>& entries) const;

private:
    QString path_;
};

}  // namespace store
