#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "workbook/range.h"

namespace workbook {

class Application;
class Workbook;
class Worksheet;
struct ClipboardContent;

// Workbooks: the open workbooks, addressed by number or file name.
class Workbooks {
public:
    explicit Workbooks(Application* app) : app_(app) {}
    Workbook* open(const QString& path);        // Workbooks.Open
    Workbook* add();                            // a new workbook with one empty sheet
    Workbook* item(const QString& name) const;  // Workbooks("name.xlsx"); raises when not open
    Workbook* item(int number) const;
    int count() const { return static_cast<int>(books_.size()); }
    void close();  // Workbooks.Close: every workbook, without saving
    void closeOne(Workbook* book);
    bool contains(const Workbook* book) const;

private:
    Application* app_;
    std::vector<std::unique_ptr<Workbook>> books_;
    int blankNumber_ = 0;
};

// ActiveWindow: the window of the active workbook.
class Window {
public:
    explicit Window(Application* app) : app_(app) {}
    QList<Worksheet*> selectedSheets() const;
    void deleteSelectedSheets();  // ActiveWindow.SelectedSheets.Delete

private:
    Application* app_;
};

// The engine's stand-in for Excel.Application: same objects, same calls, in process and without widgets.
class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Workbooks& workbooks() { return workbooks_; }
    Workbook* activeWorkbook() const { return activeWorkbook_; }
    Worksheet* activeSheet() const;
    Window& activeWindow() { return window_; }
    Range selection() const;

    bool displayAlerts() const { return displayAlerts_; }
    void setDisplayAlerts(bool on) { displayAlerts_ = on; }
    bool visible() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }
    QString caption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }
    double version() const { return 16.0; }  // behaves as Excel 2016 and later
    void quit();                             // closes every workbook without saving

    // The application's own clipboard.
    void setClipboard(std::unique_ptr<ClipboardContent> content);
    const ClipboardContent* clipboard() const { return clipboard_.get(); }

    // Where PrintOut goes: empty (the default) is the system's default printer; a path ending in ".pdf"
    // prints into that file (tests, and machines without a printer).
    void setPrintOutputFile(const QString& path) { printOutputFile_ = path; }
    QString printOutputFile() const { return printOutputFile_; }

    // Kept current by the workbooks.
    void setActiveWorkbook(Workbook* book) { activeWorkbook_ = book; }

private:
    Workbooks workbooks_{this};
    Window window_{this};
    Workbook* activeWorkbook_ = nullptr;
    std::unique_ptr<ClipboardContent> clipboard_;
    bool displayAlerts_ = true;
    bool visible_ = false;
    QString caption_ = QStringLiteral("Microsoft Excel");
    QString printOutputFile_;
};

}  // namespace workbook
