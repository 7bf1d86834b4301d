#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "store/level_rules.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace store {
class Connection;
}

namespace options {

// The page "奖项级别设置": the prize levels in prize order, the first being the grand prize (drawn with the
// grandest reveal). Every change (add below, delete, move, rename, quota, picture) is written to the database
// at once with its journal entry, so nothing waits for OK and nothing is lost on a refresh. Names may be
// neither empty nor taken twice; the refusal is shown and the old name stays. Each level shows who may win it
// and how many unwon candidates that leaves; a level that leaves fewer than its places left is flagged in red.
class LevelsPage : public QWidget {
    Q_OBJECT

public:
    LevelsPage(store::Connection& connection, const QString& appPath, QWidget* parent = nullptr);

    bool open();  // a database error is shown and the list stays empty
    // Ends a name still being typed; false (shown) when it was refused.
    bool savePendingRow();

    // The editor's commands, on the current level.
    bool addLevel();  // a new level below the current one, its name open for typing
    bool deleteLevel();
    bool moveLevel(int step);  // -1 up (towards the grand prize), +1 down
    bool renameLevel(int row, const QString& name);
    bool setQuota(int row, int amount);
    bool choosePicture();  // copied into the event folder's "levels" folder
    bool clearPicture();
    bool editRules();  // the current level's rules in their dialog
    bool setRules(int row, const store::LevelRules& rules);
    // The pool sizes are those of the draw mode chosen on the general page.
    void setTextMode(bool textMode);

    QStringList levelNames() const;
    int currentLevel() const;
    void setCurrentLevel(int row);
    QTableWidget* levelsTable() const { return table_; }
    // The red note under the table; empty when every level can be filled.
    QString shortageText() const;

    // The refusal of a name for the level in row (-1 a new one); empty when the name may be used.
    QString nameRefusal(const QString& name, int row) const;

private:
    struct Level {
        qint64 rowId = 0;
        QString name;
        qint64 amount = 0;
        QString picture;  // relative to the event folder; empty for none
        store::LevelRules rules;
        std::optional<store::LevelPool> pool;  // none when it could not be counted
    };

    void buildButtons(QLayout* page);
    void showLevels(int current);
    void fillRow(int row);
    void fillRulesCells(int row);
    void readPools();
    void showShortage();
    void nameEdited(QTableWidgetItem* item);
    void showName(int row);
    void updateButtons();
    bool writeRanks();
    QString copyPicture(const QString& source, const QString& level);
    bool refuse(const QString& why);
    bool reload();

    store::Connection& connection_;
    QString appPath_;
    QList<Level> levels_;
    QTableWidget* table_;
    QPushButton* addButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* upButton_ = nullptr;
    QPushButton* downButton_ = nullptr;
    QPushButton* pictureButton_ = nullptr;
    QPushButton* clearPictureButton_ = nullptr;
    QPushButton* rulesButton_ = nullptr;
    QLabel* shortage_ = nullptr;
    bool textMode_ = false;
    bool filling_ = false;
};

}  // namespace options
