#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "workbook/cell_ref.h"
#include "workbook/drawing.h"

class QPrinter;

namespace workbook {

class Workbook;
class Range;
struct ClipboardContent;

struct Cell {
    enum class Kind : quint8 { Blank, Number, SharedString, InlineString, FormulaString, Boolean, Error };
    int column = 0;
    int style = 0;
    Kind kind = Kind::Blank;
    int sst = -1;
    QString value;     // number, text, "0"/"1", or the error text
    QString formula;   // without "="; empty when none
    QString arrayRef;  // set for array formulas
    QByteArray extra;  // attributes we do not interpret, written back as they were
};

struct Row {
    int number = 0;
    double height = -1;  // points; negative: the sheet's default
    bool customHeight = false;
    QList<QPair<QByteArray, QByteArray>> attributes;  // others: s, customFormat, hidden, outlineLevel, …
    std::vector<Cell> cells;                          // ordered by column
};

// Options of Protect, named as the engine passes them.
struct ProtectOptions {
    bool drawingObjects = true;
    bool contents = true;
    bool scenarios = true;
    bool allowInsertingColumns = false;
    bool allowInsertingRows = false;
    bool allowInsertingHyperlinks = false;
    bool allowDeletingColumns = false;
    bool allowDeletingRows = false;
    bool allowSorting = false;
    bool allowFiltering = false;
    bool allowUsingPivotTables = false;
    int spinCount = 100000;
};

// One worksheet: the cells, rows, merges and breaks as a model; everything else the part carries stays in
// its XML and is written back untouched. Row and column edits move every reference on the sheet.
class Worksheet {
public:
    // More cells than any report needs; a sheet beyond it is refused before it is parsed.
    static constexpr qsizetype kMaxCells = 1000000;

    Worksheet(Workbook* book, QString part, QString name);
    ~Worksheet();
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    void load();
    void flush();  // writes the model back into the package

    Workbook* workbook() const { return book_; }
    const QString& part() const { return part_; }
    QString name() const { return name_; }
    void setName(const QString& name);  // Name := …; moves the sheet's name in defined names and formulas
    void setNameSilently(const QString& name) { name_ = name; }

    // Object-model calls.
    Range cells(int row, int column);
    Range range(const Range& first, const Range& last);
    Range range(const QString& address);
    Range usedRange();
    void insertRows(int at, int count = 1);         // Rows(at).Insert
    void deleteColumns(int column, int count = 1);  // Columns(column).Delete
    // Shapes.AddPicture(path, link, save, left, top, width, height), positions in points.
    bool addPicture(const QString& file, bool linkToFile, bool saveWithDocument, double left, double top, double width,
                    double height);
    void paste();  // Paste at the selection
    void protect(const QString& password, const ProtectOptions& options = {});
    bool isProtected() const;
    void printOut();
    void printOut(QPrinter& printer);
    void copyAfter(Worksheet* after);  // Copy After:=
    void select();
    void activate();
    void saveAs(const QString& path);  // the whole workbook, as Excel's Worksheet.SaveAs

    // The model, for Range and the engine.
    const Cell* findCell(int row, int column) const;
    Cell& cellAt(int row, int column);
    void removeCell(int row, int column);
    const Row* findRow(int row) const;
    Row& rowAt(int row);
    const std::vector<Row>& rows() const { return rows_; }

    QVariant value(int row, int column) const;
    bool readText(int row, int column, QString* text) const;  // false for error values, as Excel's conversion
    void setValue(int row, int column, const QVariant& value);
    QString numberFormat(int row, int column) const;
    void setNumberFormat(const Area& area, const QString& code);

    double rowHeight(int row) const;
    void setRowHeight(int row, double points);
    double columnWidth(int column) const;  // in characters, as Excel's ColumnWidth
    void setColumnWidth(int column, double characters);
    double columnWidthPoints(int column) const;
    double left(int column) const;                    // points from the sheet's left edge
    double top(int row) const;                        // points from the sheet's top edge
    double sumHeights(int fromRow, int toRow) const;  // of rows fromRow .. toRow - 1, in points

    Area mergeArea(int row, int column) const;
    void merge(const Area& area);
    const std::vector<Area>& merges() const { return merges_; }
    void setPageBreak(int row, bool on);  // a manual break above `row`
    const std::vector<int>& pageBreaks() const { return breaks_; }
    Area usedArea() const;

    std::unique_ptr<ClipboardContent> copyArea(const Area& area) const;
    void pasteContent(const ClipboardContent& content, int row, int column);
    const Area& selection() const { return selection_; }
    void setSelection(const Area& area) { selection_ = area; }

    Drawing* drawing() const { return drawing_.get(); }
    pugi::xml_node root() const { return doc_.document_element(); }

private:
    void loadSheetData(pugi::xml_node sheetData);
    void loadMerges();
    void loadBreaks();
    void expandSharedFormulas();
    QByteArray sheetDataXml() const;
    void indexFormula(int row, int column, const QString& formula);
    void rebuildFormulaIndex();
    void shiftXmlRanges(int at, int count);
    void deleteColumnInXml(int column);
    Drawing& ensureDrawing();
    Marker markerAt(double x, double y, bool preferNext) const;
    void invalidateGeometry(int fromRow) const;

    Workbook* book_;
    QString part_;
    QString name_;
    pugi::xml_document doc_;
    QByteArray prefix_;
    std::vector<Row> rows_;
    std::vector<Area> merges_;  // ordered by bottom row
    std::vector<int> breaks_;   // rows with a break above them, ascending
    struct FormulaEntry {
        int key;  // the larger of the cell's row and the last row its formula references here
        int row;
        int column;
    };
    std::vector<FormulaEntry> formulas_;  // ordered by key
    std::unique_ptr<Drawing> drawing_;
    Area selection_{1, 1, 1, 1};
    double defaultRowHeight_ = 15;
    double defaultColumnPoints_ = 48;
    mutable int geometryRow_ = 1;  // top(geometryRow_) == geometryTop_ while valid
    mutable double geometryTop_ = 0;
};

QString cellAddress(int row, int column);

}  // namespace workbook
