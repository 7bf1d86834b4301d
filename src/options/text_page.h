#pragma once

#include <QWidget>

#include "store/query.h"

class QLineEdit;
class QPushButton;

namespace store {
class Connection;
}

namespace options {

class DbGrid;
class DbNavigator;
class TableModel;

// The page "文字抽奖选项": the text draw's pool, generated as a numbered range, imported from a text file or
// typed in the grid, and emptied. Every change goes to the database at once.
class TextPage : public QWidget {
    Q_OBJECT

public:
    explicit TextPage(store::Connection& connection, QWidget* parent = nullptr);

    // The pool is open for the grid only while the page is shown.
    void openPool();
    void closePool();
    // Saves a row still being typed; false (shown) when the database refuses it, which keeps it pending.
    bool savePendingRow();

    TableModel* textPoolModel() const { return textPoolModel_; }
    DbGrid* textPoolGrid() const { return textPoolGrid_; }

    // Handlers.
    void generateTexts();
    void emptyTextPool();
    static QString emptyTextPoolQuestion();
    void chooseTextFile();
    void importTextFile();
    // 导入名册…: people from a roster, each a line made of the columns the operator chooses.
    void importRoster();

private:
    void buildGenerator();
    void buildImport();
    void showError(const QString& message);

    store::Connection& connection_;
    store::Query emptyQuery_;
    QLineEdit* prefixEdit_ = nullptr;
    QLineEdit* firstNumberEdit_ = nullptr;
    QLineEdit* lastNumberEdit_ = nullptr;
    QPushButton* generateButton_ = nullptr;
    QPushButton* emptyTextPoolButton_ = nullptr;
    QLineEdit* textFileEdit_ = nullptr;
    QPushButton* chooseTextFileButton_ = nullptr;
    QPushButton* importButton_ = nullptr;
    QPushButton* rosterButton_ = nullptr;
    TableModel* textPoolModel_;
    DbNavigator* textPoolNavigator_;
    DbGrid* textPoolGrid_;
};

}  // namespace options
