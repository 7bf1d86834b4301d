/*
 * Keeps the in-process application model: Workbooks owns every open workbook and keeps the
 * Application's active-workbook pointer current as books are opened, added and closed. Window and
 * Application read that pointer to reach the active workbook, its sheet and its selection. Lookups
 * that find nothing throw Error, except activeSheet and selectedSheets, which return null or an
 * empty list.
 */
#include "workbook/application.h"

#include <QFileInfo>

#include "workbook/clipboard.h"
#include "workbook/error.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"

namespace workbook {

Workbook* Workbooks::open(const QString& path) {
    const QString fileName = QFileInfo(path).fileName();
    // Names match case-insensitively, and a matching name must also be the same file; another file
    // with that name throws instead of opening.
    for (const auto& b : books_) {
        if (b->name().compare(fileName, Qt::CaseInsensitive) == 0) {
            if (QFileInfo(b->fullName()) == QFileInfo(path)) {
                app_->setActiveWorkbook(b.get());
                return b.get();  // already open: Excel activates it
            }
            throw Error(QStringLiteral("不能同时打开两个名为 %1 的工作簿").arg(fileName));
        }
    }
    books_.push_back(Workbook::open(app_, path));
    app_->setActiveWorkbook(books_.back().get());
    return books_.back().get();
}

Workbook* Workbooks::add() {
    // blankNumber_ only grows, so after Book1 and Book2 are closed the next blank book is still
    // Book3.
    books_.push_back(Workbook::createBlank(app_, QStringLiteral("Book%1").arg(++blankNumber_)));
    app_->setActiveWorkbook(books_.back().get());
    return books_.back().get();
}

Workbook* Workbooks::item(const QString& name) const {
    for (const auto& b : books_) {
        if (b->name().compare(name, Qt::CaseInsensitive) == 0) {
            return b.get();
        }
    }
    throw Error(QStringLiteral("工作簿 %1 没有打开").arg(name));
}

Workbook* Workbooks::item(int number) const {
    if (number < 1 || number > count()) {
        throw Error(QStringLiteral("没有第 %1 个打开的工作簿").arg(number));
    }
    // number is 1-based, in the order books were opened or added; closing one shifts later numbers
    // down.
    return books_[static_cast<size_t>(number - 1)].get();
}

bool Workbooks::contains(const Workbook* book) const {
    for (const auto& b : books_) {
        if (b.get() == book) {
            return true;
        }
    }
    return false;
}

void Workbooks::closeOne(Workbook* book) {
    for (auto it = books_.begin(); it != books_.end(); ++it) {
        if (it->get() == book) {
            // The book is moved out so it stays alive until the active pointer has moved off it; a
            // pointer not in the list is ignored.
            std::unique_ptr<Workbook> closing = std::move(*it);
            books_.erase(it);
            if (app_->activeWorkbook() == book) {
                // Closing the active book activates the most recently added remaining one, or none
                // when the list is empty.
                app_->setActiveWorkbook(books_.empty() ? nullptr : books_.back().get());
            }
            return;
        }
    }
}

void Workbooks::close() {
    books_.clear();
    app_->setActiveWorkbook(nullptr);
}

QList<Worksheet*> Window::selectedSheets() const {
    Workbook* book = app_->activeWorkbook();
    return book ? book->selectedSheets() : QList<Worksheet*>();
}

void Window::deleteSelectedSheets() {
    Workbook* book = app_->activeWorkbook();
    if (!book) {
        throw Error(QStringLiteral("没有活动的工作簿"));
    }
    book->deleteSheets(book->selectedSheets());
}

Application::Application() = default;

Application::~Application() {
    quit();
}

Worksheet* Application::activeSheet() const {
    return activeWorkbook_ ? activeWorkbook_->activeSheet() : nullptr;
}

Range Application::selection() const {
    Worksheet* sheet = activeSheet();
    if (!sheet) {
        throw Error(QStringLiteral("没有活动的工作表"));
    }
    return Range(sheet, sheet->selection());
}

void Application::quit() {
    // The clipboard content, which can point at its source workbook, is dropped before the
    // workbooks are destroyed.
    clipboard_.reset();
    workbooks_.close();
}

void Application::setClipboard(std::unique_ptr<ClipboardContent> content) {
    clipboard_ = std::move(content);
}

}  // namespace workbook
