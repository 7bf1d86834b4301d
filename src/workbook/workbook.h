#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "workbook/package.h"
#include "workbook/shared_strings.h"
#include "workbook/styles.h"

namespace workbook {

class Application;
class Worksheet;

// One open workbook: its package, the workbook part with sheets and defined names, styles, shared strings.
class Workbook {
public:
    Workbook(Application* app, QString path);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    static std::unique_ptr<Workbook> open(Application* app, const QString& path);
    static std::unique_ptr<Workbook> createBlank(Application* app, const QString& name);

    Application* application() const { return app_; }
    QString name() const;  // the file name, extension kept
    QString fullName() const { return path_; }

    int worksheetCount() const { return static_cast<int>(sheets_.size()); }
    Worksheet* sheet(int number) const;           // Sheets(n), 1-based; raises when absent
    Worksheet* sheet(const QString& name) const;  // Sheets("name"); raises when absent
    Worksheet* findSheet(const QString& name) const;
    int indexOf(const Worksheet* sheet) const;  // 1-based, 0 when not here

    void save();
    void saveAs(const QString& path);
    void close();  // without saving, as Excel with DisplayAlerts off
    bool saved() const { return saved_; }
    void setSaved(bool saved) { saved_ = saved; }
    void markChanged() { saved_ = false; }

    Worksheet* activeSheet() const { return active_; }
    void activateSheet(Worksheet* sheet);
    QList<Worksheet*> selectedSheets() const { return selected_; }
    void selectSheet(Worksheet* sheet);
    void deleteSheets(const QList<Worksheet*>& sheets);
    Worksheet* copySheet(Worksheet* source, Worksheet* after);
    void renameSheet(Worksheet* sheet, const QString& name);
    Worksheet* addSheet(const QString& name);

    Package& package() { return package_; }
    const Package& package() const { return package_; }
    Styles& styles() { return styles_; }
    const Styles& styles() const { return styles_; }
    SharedStrings& strings() { return strings_; }
    const SharedStrings& strings() const { return strings_; }

    // A media part for a picture file, shared by every picture of the same file.
    QString mediaPartFor(const QString& file, const QString& extension);
    // A sheet's rows or columns changed: defined names and the other sheets' formulas follow.
    void rowsInserted(Worksheet* sheet, int at, int count);
    void columnDeleted(Worksheet* sheet, int column);
    // The defined names that concern a sheet (print area, print titles): name → formula text.
    QList<QPair<QString, QString>> definedNames(const Worksheet* sheet) const;

private:
    int nextSheetId() const;  // one above the highest sheet id in use
    void load();
    void flush();
    void writeSheetList(pugi::xml_node root);
    void flushSheets(pugi::xml_node root);
    void requestFullCalculation(pugi::xml_node root);
    void dropCalcChain(QList<Relationship>& rels);
    QString copyName(const QString& sourceName) const;
    void importFormats(Worksheet* copy, const Workbook& from);
    void copyLocalNames(const Workbook& from, const Worksheet* source, int afterIndex, const QString& newName);
    void ensureStrings();
    QString relationshipPrefix();
    void forEachDefinedName(const std::function<void(pugi::xml_node)>& fn) const;

    Application* app_;
    QString path_;
    Package package_;
    QString workbookPart_;
    pugi::xml_document doc_;
    QString stylesPart_;
    Styles styles_;
    QString stringsPart_;
    SharedStrings strings_;
    struct SheetEntry {
        std::unique_ptr<Worksheet> sheet;
        int sheetId = 0;
        QString relId;
        QString state;
    };
    std::vector<SheetEntry> sheets_;
    Worksheet* active_ = nullptr;
    QList<Worksheet*> selected_;
    QHash<QString, QString> media_;
    bool saved_ = true;
};

}  // namespace workbook
