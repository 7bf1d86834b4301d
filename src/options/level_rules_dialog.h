#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "store/level_rules.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace store {
class Connection;
}

namespace options {

class RadioGroup;

// Who may win one level: everyone, everyone but the chosen departments and people, or only them. The
// departments are the ones the mode's candidates have; people are found by name, text or employee number.
// Nothing is stored here: the level editor stores rules() with its journal entry when the dialog is accepted.
class LevelRulesDialog : public QDialog {
    Q_OBJECT

public:
    LevelRulesDialog(store::Connection& connection, bool textMode, const QString& level, const store::LevelRules& rules,
                     QWidget* parent = nullptr);

    store::LevelRules rules() const;
    // The operator's steps, for the buttons and the tests.
    void setMode(store::RuleMode mode);
    void search(const QString& words);
    bool addFound(int index);  // the index-th search result joins the chosen people
    void removePerson(int index);
    void setDepartmentChecked(const QString& department, bool checked);
    void accept() override;  // refuses "only" with nobody chosen (nobody could win the level)

private:
    void buildLists(QWidget* body);
    void addPerson(const store::RuleCandidate& candidate, const store::RuleEntry& entry);
    void updateEnabled();
    static QString personText(const store::RuleCandidate& candidate, const store::RuleEntry& entry);

    store::Connection& connection_;
    bool textMode_;
    RadioGroup* modeChoice_ = nullptr;
    QListWidget* departments_ = nullptr;
    QLineEdit* searchEdit_ = nullptr;
    QListWidget* found_ = nullptr;
    QListWidget* people_ = nullptr;
    QLabel* searchNote_ = nullptr;
    QList<store::RuleCandidate> foundRows_;
    QList<store::RuleEntry> chosenPeople_;      // beside people_'s rows
    QList<store::RuleEntry> otherDepartments_;  // rules on departments no candidate has now: kept as they are
};

}  // namespace options
