/*
 * Edits which pool members may win one prize level. The constructor builds a mode choice and two
 * columns. One column holds checkable departments from the store. The other holds people: a search
 * fills a found list, and its rows can be added to a chosen list. The stored rules are then
 * replayed into these lists and the mode is applied. rules() reads the controls back into a
 * LevelRules, and accept refuses the "only these" mode while nothing is chosen. Each database
 * error is shown, and the lists keep whatever was loaded before it.
 */
#include "options/level_rules_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "options/option_controls.h"
#include "options/radio_group.h"
#include "platform/messages.h"
#include "store/db_error.h"

namespace options {

namespace {

using platform::Messages;
using store::RuleKind;
using store::RuleMode;

// search asks for one row more than this, so it can tell that more matches exist.
constexpr int kMostFound = 200;

void tellDbError(const store::DbError& error) {
    Messages::showAll(error.notices());
    Messages::showSkinned(platform::MessageKind::Error, error.message());
}

QGroupBox* group(QWidget* parent, const QString& title) {
    auto* box = new QGroupBox(title, parent);
    // The box owns the layout, so callers reach it through layout().
    new QVBoxLayout(box);
    return box;
}

}  // namespace

LevelRulesDialog::LevelRulesDialog(store::Connection& connection, bool textMode, const QString& level,
                                   const store::LevelRules& rules, QWidget* parent)
    : QDialog(parent), connection_(connection), textMode_(textMode) {
    setObjectName(QStringLiteral("levelRulesDialog"));
    setWindowTitle(QStringLiteral("抽奖范围 - ") + level);
    resize(860, 560);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("选择哪些人可以中“%1”。抽奖时只从范围内的未中奖人员中抽取；"
                                            "预设的中奖人不受范围限制。")
                                 .arg(level),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    // The option index is cast straight to and from RuleMode in setMode and rules(), so these
    // three options must stay in that enum's order.
    modeChoice_ = new RadioGroup(
        QStringLiteral("抽奖范围"),
        {QStringLiteral("所有人"), QStringLiteral("以下人员不可中此奖"), QStringLiteral("仅以下人员可中此奖")}, 3,
        this);
    modeChoice_->setObjectName(QStringLiteral("ruleModeChoice"));
    layout->addWidget(modeChoice_);
    auto* body = new QWidget(this);
    layout->addWidget(body, 1);
    buildLists(body);

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    QPushButton* ok = pushButton(this, QStringLiteral("okButton"), QStringLiteral("确定"));
    QPushButton* cancel = pushButton(this, QStringLiteral("cancelButton"), QStringLiteral("取消"));
    for (QPushButton* button : {ok, cancel}) {
        button->setMinimumWidth(96);
        bar->addWidget(button);
    }
    layout->addLayout(bar);
    connect(ok, &QPushButton::clicked, this, &LevelRulesDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &LevelRulesDialog::reject);
    connect(modeChoice_, &RadioGroup::clicked, this, [this] { updateEnabled(); });

    // The rules as stored; a department or person no longer in the pool stays listed, marked, until removed.
    for (const store::RuleEntry& entry : rules.entries) {
        // A department is matched by name. One that is not in the list gets a checked row marked
        // as no longer present.
        if (entry.kind == RuleKind::Department) {
            setDepartmentChecked(entry.value, true);
            continue;
        }
        // If candidateOf throws, the candidate stays default-constructed and the stored entry is
        // still listed.
        store::RuleCandidate candidate;
        try {
            candidate = store::candidateOf(connection_, textMode_, entry);
        } catch (const store::DbError& error) {
            tellDbError(error);
        }
        addPerson(candidate, entry);
    }
    // Applied after the lists are filled, so updateEnabled can grey them when everyone may win.
    setMode(rules.mode);
}

void LevelRulesDialog::buildLists(QWidget* body) {
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    QGroupBox* departmentBox = group(body, QStringLiteral("部门"));
    departments_ = new QListWidget(departmentBox);
    departments_->setObjectName(QStringLiteral("ruleDepartments"));
    departmentBox->layout()->addWidget(departments_);
    try {
        for (const auto& [name, count] : store::departments(connection_, textMode_)) {
            auto* item = new QListWidgetItem(QStringLiteral("%1（%2 人）").arg(name).arg(count), departments_);
            // The label carries the head count, but UserRole keeps the bare name.
            // setDepartmentChecked matches on that name and rules() writes it back.
            item->setData(Qt::UserRole, name);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const store::DbError& error) {
        tellDbError(error);
    }
    // This also happens when the department query failed.
    if (departments_->count() == 0) {
        departments_->setToolTip(QStringLiteral("名单中还没有部门：用“导入名册…”导入带部门的名册后即可按部门选择。"));
    }
    columns->addWidget(departmentBox, 2);

    QGroupBox* peopleBox = group(body, QStringLiteral("人员"));
    auto* searchRow = new QHBoxLayout;
    searchEdit_ = lineEdit(peopleBox, QStringLiteral("ruleSearchEdit"));
    searchEdit_->setPlaceholderText(textMode_ ? QStringLiteral("输入名单文字或工号的一部分")
                                              : QStringLiteral("输入姓名或工号的一部分"));
    QPushButton* find = pushButton(peopleBox, QStringLiteral("ruleSearchButton"), QStringLiteral("查找"));
    searchRow->addWidget(searchEdit_, 1);
    searchRow->addWidget(find);
    // The cast holds because group() always gives the box a QVBoxLayout.
    static_cast<QVBoxLayout*>(peopleBox->layout())->addLayout(searchRow);
    found_ = new QListWidget(peopleBox);
    found_->setObjectName(QStringLiteral("ruleFoundList"));
    searchNote_ = new QLabel(peopleBox);
    QPushButton* add = pushButton(peopleBox, QStringLiteral("ruleAddButton"), QStringLiteral("添加到下面的名单"));
    people_ = new QListWidget(peopleBox);
    people_->setObjectName(QStringLiteral("rulePeopleList"));
    QPushButton* remove = pushButton(peopleBox, QStringLiteral("ruleRemoveButton"), QStringLiteral("移除"));
    for (QWidget* widget : std::initializer_list<QWidget*>{found_, searchNote_, add, people_, remove}) {
        peopleBox->layout()->addWidget(widget);
    }
    columns->addWidget(peopleBox, 3);

    connect(find, &QPushButton::clicked, this, [this] { search(searchEdit_->text()); });
    connect(searchEdit_, &QLineEdit::returnPressed, this, [this] { search(searchEdit_->text()); });
    // Both the button and a double-click add the current found row; addFound ignores -1 when
    // nothing is selected.
    connect(add, &QPushButton::clicked, this, [this] { addFound(found_->currentRow()); });
    connect(found_, &QListWidget::itemDoubleClicked, this, [this] { addFound(found_->currentRow()); });
    // Rows of people_ line up with chosenPeople_ by index, so the current row also picks the entry
    // to drop.
    connect(remove, &QPushButton::clicked, this, [this] { removePerson(people_->currentRow()); });
}

QString LevelRulesDialog::personText(const store::RuleCandidate& candidate, const store::RuleEntry& entry) {
    // An id of 0 means the entry matched no one in the pool. The text then falls back to the
    // stored value: an employee number, or otherwise a numbered entry.
    if (candidate.id == 0) {
        return entry.kind == RuleKind::Employee ? QStringLiteral("工号 %1（名单中已没有）").arg(entry.value)
                                                : QStringLiteral("第 %1 号（名单中已没有）").arg(entry.value);
    }
    // A blank name shows a placeholder. The employee number and department follow, each after an
    // ideographic space.
    QString text = candidate.name.trimmed().isEmpty() ? QStringLiteral("（无名）") : candidate.name;
    if (!candidate.employeeNo.isEmpty()) {
        text += QStringLiteral("　工号 ") + candidate.employeeNo;
    }
    if (!candidate.department.isEmpty()) {
        text += QStringLiteral("　") + candidate.department;
    }
    return text;
}

void LevelRulesDialog::addPerson(const store::RuleCandidate& candidate, const store::RuleEntry& entry) {
    // Skipping duplicates keeps chosenPeople_ and people_ the same length and in step by index.
    if (chosenPeople_.contains(entry)) {
        return;
    }
    chosenPeople_.append(entry);
    people_->addItem(personText(candidate, entry));
}

void LevelRulesDialog::setMode(RuleMode mode) {
    modeChoice_->setCurrentIndex(static_cast<int>(mode));
    updateEnabled();
}

void LevelRulesDialog::updateEnabled() {
    // Index 0 (everyone) and -1 (no choice) both disable the lists.
    const bool listed = modeChoice_->currentIndex() > 0;
    for (QWidget* widget : findChildren<QGroupBox*>()) {
        // The mode choice itself is left out so it stays usable.
        if (widget != modeChoice_) {
            widget->setEnabled(listed);
        }
    }
}

void LevelRulesDialog::search(const QString& words) {
    // Both lists are cleared first, so an empty or failed search leaves nothing stale to add.
    found_->clear();
    foundRows_.clear();
    if (words.trimmed().isEmpty()) {
        searchNote_->setText(QStringLiteral("请先输入要查找的文字。"));
        return;
    }
    try {
        foundRows_ = store::findCandidates(connection_, textMode_, words, kMostFound + 1);
    } catch (const store::DbError& error) {
        tellDbError(error);
        return;
    }
    // For example, 201 rows back means more is true: the last row is dropped, 200 are listed, and
    // the note asks for narrower words.
    const bool more = foundRows_.size() > kMostFound;
    if (more) {
        foundRows_.removeLast();
    }
    for (const store::RuleCandidate& candidate : std::as_const(foundRows_)) {
        found_->addItem(personText(candidate, candidate.entry()));
    }
    searchNote_->setText(foundRows_.isEmpty() ? QStringLiteral("没有找到。")
                         : more
                             ? QStringLiteral("只列出前 %1 人，请输入更多文字缩小范围。").arg(kMostFound)
                             : QStringLiteral("找到 %1 人：选中后点“添加到下面的名单”或双击。").arg(foundRows_.size()));
    found_->setCurrentRow(0);
}

bool LevelRulesDialog::addFound(int index) {
    // currentRow() is -1 when nothing is selected.
    if (index < 0 || index >= foundRows_.size()) {
        return false;
    }
    const store::RuleCandidate& candidate = foundRows_.at(index);
    addPerson(candidate, candidate.entry());
    return true;
}

void LevelRulesDialog::removePerson(int index) {
    // Removing from both lists keeps them aligned by index.
    if (index >= 0 && index < chosenPeople_.size()) {
        chosenPeople_.removeAt(index);
        delete people_->takeItem(index);
    }
}

void LevelRulesDialog::setDepartmentChecked(const QString& department, bool checked) {
    for (int row = 0; row < departments_->count(); ++row) {
        if (departments_->item(row)->data(Qt::UserRole).toString() == department) {
            departments_->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
            return;
        }
    }
    // Unchecking an absent department does nothing. Checking one adds a marked row, so a stored
    // rule survives a round trip through the dialog.
    if (checked) {
        auto* item = new QListWidgetItem(QStringLiteral("%1（名单中已没有）").arg(department), departments_);
        item->setData(Qt::UserRole, department);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

store::LevelRules LevelRulesDialog::rules() const {
    store::LevelRules rules;
    // max maps -1 (no option selected) to index 0.
    rules.mode = static_cast<RuleMode>(std::max(0, modeChoice_->currentIndex()));
    // In this mode the entries stay empty, even when the lists still hold checked departments or
    // people.
    if (rules.mode == RuleMode::Everyone) {
        return rules;
    }
    for (int row = 0; row < departments_->count(); ++row) {
        if (departments_->item(row)->checkState() == Qt::Checked) {
            // Departments come first, followed by people in the order they were added.
            rules.entries.append({RuleKind::Department, departments_->item(row)->data(Qt::UserRole).toString()});
        }
    }
    rules.entries.append(chosenPeople_);
    return rules;
}

void LevelRulesDialog::accept() {
    // An "only these people" rule with no entries would match no one, so the dialog stays open.
    // Rules of the excluding mode with no entries pass.
    if (rules().mode == RuleMode::Only && rules().entries.isEmpty()) {
        Messages::showSkinned(platform::MessageKind::Warning,
                              QStringLiteral("请至少选择一个部门或一个人，或者把抽奖范围改为“所有人”。"));
        return;
    }
    QDialog::accept();
}

}  // namespace options
