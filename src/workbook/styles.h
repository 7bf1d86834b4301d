#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <pugixml.hpp>
#include <vector>

namespace workbook {

// How a cell format looks on paper; what the sheet printer needs.
struct CellLook {
    QString fontFamily = QStringLiteral("宋体");
    double fontPoints = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    QColor fill;                                    // invalid: none
    bool border[4] = {false, false, false, false};  // left, right, top, bottom
    QColor borderColor = Qt::black;
    Qt::Alignment horizontal = Qt::AlignLeft;  // AlignAbsolute marks "general": numbers right, text left
    Qt::Alignment vertical = Qt::AlignBottom;
    bool wrap = false;
    bool general = true;
};

// The workbook's styles part: number formats, fonts, fills, borders and the cell formats (cellXfs).
class Styles {
public:
    void load(const QByteArray& bytes, const QString& partName);
    void createDefault();
    QByteArray serialize() const;
    bool modified() const { return modified_; }

    int formatCount() const { return static_cast<int>(xfs_.size()); }
    QString numberFormat(int xf) const;  // "General", "@", "0.00", …
    int withNumberFormat(int xf, const QString& code);
    // The same format in this workbook for a format of another one (copying sheets between workbooks).
    int importFormat(const Styles& other, int xf, QHash<int, int>& memo);
    int importDifferentialFormat(const Styles& other, int dxf, QHash<int, int>& memo);
    CellLook look(int xf) const;

private:
    void index();
    int importChild(pugi::xml_node list, const pugi::xml_node& item, QHash<QByteArray, int>& seen);
    int numFmtIdFor(const QString& code);

    pugi::xml_document doc_;
    std::vector<pugi::xml_node> xfs_;
    std::vector<pugi::xml_node> fonts_, fills_, borders_, dxfs_;
    QHash<int, QString> customFormats_;
    QHash<QString, int> withFormatMemo_;
    QHash<QByteArray, int> seenFonts_, seenFills_, seenBorders_, seenXfs_, seenDxfs_;
    bool indexedSeen_ = false;
    bool modified_ = false;
};

}  // namespace workbook
