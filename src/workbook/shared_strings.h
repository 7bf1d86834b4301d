#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <pugixml.hpp>
#include <vector>

namespace workbook {

// The workbook's shared string table. Existing items keep their rich-text XML; new texts are appended.
class SharedStrings {
public:
    // More than any report or roster needs (100 000 people with their numbers, names and phones are some
    // 400 000 texts); a table beyond it is refused before it is parsed.
    static constexpr qsizetype kMaxItems = 1000000;

    void load(const QByteArray& bytes, const QString& partName);
    void clear();
    int size() const { return static_cast<int>(texts_.size()); }
    QString text(int index) const;
    int add(const QString& text);
    bool modified() const { return modified_; }
    QByteArray serialize() const;

private:
    pugi::xml_document doc_;
    std::vector<QString> texts_;
    QHash<QString, int> plainIndex_;
    bool modified_ = false;
};

// Texts in cells may hold characters XML 1.0 cannot carry; OOXML writes them as _xHHHH_.
QByteArray escapeCellText(const QString& text);
QString unescapeCellText(const QString& text);

}  // namespace workbook
