/*
 * Keeps levels_ as an in-memory copy of the prize-level rows: open() reads them with their rules,
 * and showLevels() redraws every table row from that list. Each command writes its row change and
 * its journal entry through inSavepoint, then updates levels_ and redraws. If the database
 * refuses, reload() reads everything again instead. filling_ is set while cells are being filled,
 * so the table's own change signals are not taken as edits by the operator. Pool counts for the
 * current textMode_ feed the pool column and the red note. Commands that change rows first call
 * savePendingRow, so a name still being typed is stored before the list moves.
 */
#include "options/levels_page.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "options/level_rules_dialog.h"
#include "options/option_controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/safe_file.h"
#include "store/db_error.h"
#include "store/desktop_folder.h"
#include "store/journal.h"
#include "store/query.h"
#include "store/savepoint.h"
#include "store/statements.h"

namespace options {

namespace {

namespace st = store::statements;
using platform::Messages;

// The order matches the header labels set in the constructor, and the values are used directly as
// column indexes for setItem and setCellWidget.
enum Column { OrderColumn, NameColumn, QuotaColumn, PictureColumn, RulesColumn, PoolColumn };

// nameRefusal checks this against QString::size() on the untrimmed text, so it counts UTF-16
// units, including surrounding spaces.
constexpr int kMaxNameLength = 50;  // jxmc.name
// 64 MiB; copyPicture refuses a larger file before reading any of it.
constexpr qint64 kMaxPictureBytes = 64LL * 1024 * 1024;
// A subfolder of the event folder and also the first part of each stored picture path, as in
// "levels/<12 hex digits>.png".
const QString kPictureFolder = QStringLiteral("levels");

// The journal's before and after shape for a level; moveLevel and setRules add "rank" or "rules"
// to copies of it.
QJsonObject levelJson(const QString& name, qint64 amount) {
    return {{QStringLiteral("name"), name}, {QStringLiteral("amount"), amount}};
}

// Runs a change and its journal entry as one unit; a refusal of the database is shown in its words.
bool inSavepoint(store::Connection& connection, const std::function<void()>& change) {
    try {
        // commit() is only reached when change() returns without throwing. The lambdas also edit
        // levels_ inside, so after a failure levels_ may be half changed, and every caller then
        // calls reload().
        store::Savepoint savepoint(connection);
        change();
        savepoint.commit();
        return true;
    } catch (const store::DbError& error) {
        // The database's notices are shown first, then its main error message.
        Messages::showAll(error.notices());
        Messages::showSkinned(platform::MessageKind::Error, error.message());
        return false;
    }
}

// Used for statements that return no rows; a DbError is not caught here and reaches the
// surrounding inSavepoint or catch.
void run(store::Connection& connection, const store::Statement& statement) {
    store::Query query(&connection);
    query.setStatement(statement);
    query.exec();
}

}  // namespace

LevelsPage::LevelsPage(store::Connection& connection, const QString& appPath, QWidget* parent)
    : QWidget(parent), connection_(connection), appPath_(appPath) {
    setObjectName(QStringLiteral("levelsPage"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("奖项级别设置"), this);
    title->setObjectName(QStringLiteral("levelsTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    page->addWidget(title);
    auto* hint = new QLabel(QStringLiteral("排在第一位的是最高奖，抽奖时揭晓最隆重。双击名称可以改名；最多中奖人数为 0 "
                                           "表示不限。每项修改立即保存。"),
                            this);
    hint->setObjectName(QStringLiteral("levelsHint"));
    hint->setWordWrap(true);
    page->addWidget(hint);

    buildButtons(page);
    // Starts with no rows and one column per Column value; open() fills it.
    table_ = new QTableWidget(0, 6, this);
    table_->setObjectName(QStringLiteral("levelsTable"));
    table_->setHorizontalHeaderLabels({QStringLiteral("顺序"), QStringLiteral("奖项名称"),
                                       QStringLiteral("最多中奖人数"), QStringLiteral("奖项图片"),
                                       QStringLiteral("抽奖范围"), QStringLiteral("可抽人数")});
    table_->setToolTip(QStringLiteral(
        "在这里自定义奖项级别：第一项是最高奖。用上面的按钮添加、删除、上移、下移；双击名称修改，修改立即保存。"));
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing on a selected cell starts an editor only where the item is editable, which fillRow
    // allows for the name column alone.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->horizontalHeader()->setSectionResizeMode(OrderColumn, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(QuotaColumn, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(PictureColumn, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(RulesColumn, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(PoolColumn, QHeaderView::ResizeToContents);
    table_->setIconSize(QSize(40, 30));
    page->addWidget(table_, 1);
    shortage_ = new QLabel(this);
    shortage_->setObjectName(QStringLiteral("levelsShortage"));
    shortage_->setWordWrap(true);
    shortage_->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold;"));
    shortage_->hide();
    page->addWidget(shortage_);
    // fillRow's setItem calls also emit itemChanged; nameEdited ignores them while filling_ is
    // set.
    connect(table_, &QTableWidget::itemChanged, this, &LevelsPage::nameEdited);
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column == RulesColumn || column == PoolColumn) {
            editRules();
        }
    });
    connect(table_, &QTableWidget::currentCellChanged, this, &LevelsPage::updateButtons);
    // With no rows yet, every button except Add is disabled.
    updateButtons();
}

void LevelsPage::buildButtons(QLayout* page) {
    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    addButton_ = pushButton(this, QStringLiteral("addLevelButton"), QStringLiteral("添加奖项"));
    addButton_->setToolTip(QStringLiteral("在当前奖项的下面添加一个奖项"));
    deleteButton_ = pushButton(this, QStringLiteral("deleteLevelButton"), QStringLiteral("删除"));
    upButton_ = pushButton(this, QStringLiteral("moveLevelUpButton"), QStringLiteral("上移"));
    upButton_->setToolTip(QStringLiteral("向最高奖方向移动"));
    downButton_ = pushButton(this, QStringLiteral("moveLevelDownButton"), QStringLiteral("下移"));
    pictureButton_ = pushButton(this, QStringLiteral("levelPictureButton"), QStringLiteral("选择图片…"));
    pictureButton_->setToolTip(QStringLiteral("奖品图片显示在舞台的奖项栏中；图片会复制到活动文件夹。"));
    clearPictureButton_ = pushButton(this, QStringLiteral("clearLevelPictureButton"), QStringLiteral("清除图片"));
    rulesButton_ = pushButton(this, QStringLiteral("levelRulesButton"), QStringLiteral("抽奖范围…"));
    rulesButton_->setToolTip(QStringLiteral("设定哪些部门或人员可以（或不可以）中当前奖项"));
    for (QPushButton* button :
         {addButton_, deleteButton_, upButton_, downButton_, pictureButton_, clearPictureButton_, rulesButton_}) {
        bar->addWidget(button);
    }
    bar->addStretch(1);
    // The cast is valid because the constructor, the only caller, passes its QVBoxLayout.
    static_cast<QVBoxLayout*>(page)->addLayout(bar);
    connect(addButton_, &QPushButton::clicked, this, &LevelsPage::addLevel);
    connect(deleteButton_, &QPushButton::clicked, this, &LevelsPage::deleteLevel);
    // -1 moves towards row 0, the grand prize.
    connect(upButton_, &QPushButton::clicked, this, [this] { moveLevel(-1); });
    connect(downButton_, &QPushButton::clicked, this, [this] { moveLevel(1); });
    connect(pictureButton_, &QPushButton::clicked, this, &LevelsPage::choosePicture);
    connect(clearPictureButton_, &QPushButton::clicked, this, &LevelsPage::clearPicture);
    connect(rulesButton_, &QPushButton::clicked, this, &LevelsPage::editRules);
}

bool LevelsPage::open() {
    // The current row before the reread, so the same row can be selected again afterwards.
    const int keep = table_->currentRow();
    levels_.clear();
    try {
        store::Query query(&connection_);
        query.setStatement(st::prizeLevelRows());
        query.open();
        for (const QVariantList& row : query.rows()) {
            // The columns are row id, name, amount and picture, in that order; rules and pool
            // start empty and are filled below and in showLevels.
            levels_.append(
                {row.at(0).toLongLong(), row.at(1).toString(), row.at(2).toLongLong(), row.at(3).toString(), {}, {}});
        }
        for (Level& level : levels_) {
            // Rules are looked up by level name, one read per level.
            level.rules = store::readLevelRules(connection_, level.name);
        }
    } catch (const store::DbError& error) {
        Messages::showAll(error.notices());
        Messages::showSkinned(platform::MessageKind::Error, error.message());
        // The table is redrawn from levels_, so rows from before the failed read are no longer
        // shown.
        showLevels(-1);
        return false;
    }
    // On the first open currentRow() is -1, so row 0 is chosen; showLevels clamps a row that no
    // longer exists.
    showLevels(keep < 0 ? 0 : keep);
    return true;
}

void LevelsPage::showLevels(int current) {
    // Runs before the rows are filled, because fillRulesCells reads each level's pool.
    readPools();
    filling_ = true;
    table_->setRowCount(static_cast<int>(levels_.size()));
    for (int row = 0; row < levels_.size(); ++row) {
        fillRow(row);
    }
    filling_ = false;
    if (!levels_.isEmpty()) {
        // For example, after deleting the last of three rows, current 2 clamps to 1; a current of
        // -1 becomes 0.
        table_->setCurrentCell(std::clamp(current, 0, static_cast<int>(levels_.size()) - 1), NameColumn);
    }
    showShortage();
    updateButtons();
}

void LevelsPage::fillRow(int row) {
    const Level& level = levels_.at(row);
    // The display number starts at 1; row 0 also carries the grand-prize mark.
    auto* order = new QTableWidgetItem(row == 0 ? QStringLiteral("1 最高奖") : QString::number(row + 1));
    order->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    order->setTextAlignment(Qt::AlignCenter);
    if (row == 0) {
        QFont bold = order->font();
        bold.setBold(true);
        order->setFont(bold);
        order->setForeground(QColor(0xb0, 0x7d, 0x10));
        order->setToolTip(QStringLiteral("最高奖：最后揭晓，揭晓效果最隆重"));
    }
    table_->setItem(row, OrderColumn, order);
    auto* name = new QTableWidgetItem(level.name);
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    table_->setItem(row, NameColumn, name);

    // Each redraw makes a new spin box, and setCellWidget deletes the one it replaces.
    auto* quota = new QSpinBox(table_);
    quota->setObjectName(QStringLiteral("quotaSpin%1").arg(row));
    quota->setRange(0, 1000000);
    // The special text replaces the minimum value 0, which means there is no limit.
    quota->setSpecialValueText(QStringLiteral("不限"));
    quota->setKeyboardTracking(false);  // one write when the number is finished, not one per digit
    quota->setFrame(false);
    // The clamp only affects what is shown: a stored 2,000,000 is displayed as 1,000,000, and
    // nothing is written until the operator changes the value.
    quota->setValue(static_cast<int>(std::clamp<qint64>(level.amount, 0, 1000000)));
    // setValue above runs before this connect, so filling a row never writes. The captured row
    // stays correct because any change of order redraws every row.
    connect(quota, &QSpinBox::valueChanged, this, [this, row](int value) { setQuota(row, value); });
    table_->setCellWidget(row, QuotaColumn, quota);

    auto* picture =
        new QTableWidgetItem(level.picture.isEmpty() ? QStringLiteral("无") : QFileInfo(level.picture).fileName());
    picture->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (!level.picture.isEmpty()) {
        // The stored path is relative to appPath_, so it is resolved here.
        const QString full = QDir(appPath_).filePath(level.picture);
        picture->setToolTip(QDir::toNativeSeparators(full));
        QImageReader reader(full);
        // The thumbnail keeps its aspect ratio within 40×30; for example, a 400×200 image is read
        // at 40×20.
        reader.setScaledSize(reader.size().scaled(QSize(40, 30), Qt::KeepAspectRatio));
        const QImage thumb = reader.read();
        // A missing or unreadable file keeps its stored path and only gets a note after its name.
        if (thumb.isNull()) {
            picture->setText(picture->text() + QStringLiteral("（无法读取）"));
        } else {
            picture->setIcon(QIcon(QPixmap::fromImage(thumb)));
        }
    }
    table_->setItem(row, PictureColumn, picture);
    fillRulesCells(row);
}

void LevelsPage::updateButtons() {
    const int row = table_->currentRow();
    // currentRow() is -1 when nothing is selected, so `any` must be checked before any
    // levels_.at(row).
    const bool any = row >= 0 && row < levels_.size();
    deleteButton_->setEnabled(any);
    upButton_->setEnabled(any && row > 0);
    downButton_->setEnabled(any && row + 1 < levels_.size());
    pictureButton_->setEnabled(any);
    rulesButton_->setEnabled(any);
    clearPictureButton_->setEnabled(any && !levels_.at(row).picture.isEmpty());
}

QStringList LevelsPage::levelNames() const {
    QStringList names;
    for (const Level& level : levels_) {
        names.append(level.name);
    }
    return names;
}

int LevelsPage::currentLevel() const {
    return table_->currentRow();
}

void LevelsPage::setCurrentLevel(int row) {
    table_->setCurrentCell(row, NameColumn);
}

QString LevelsPage::nameRefusal(const QString& name, int row) const {
    // Only the emptiness check trims. The duplicate check compares exactly, so "一等奖 " and "一等奖"
    // count as different names.
    if (name.trimmed().isEmpty()) {
        return QStringLiteral("奖项名称不能为空。");
    }
    if (name.size() > kMaxNameLength) {
        return QStringLiteral("奖项名称最多 %1 个字。").arg(kMaxNameLength);
    }
    // row -1, for a new level, matches no index, so every existing name is checked.
    for (int other = 0; other < levels_.size(); ++other) {
        if (other != row && levels_.at(other).name == name) {
            return QStringLiteral("已有名为“%1”的奖项，请换一个名称。").arg(name);
        }
    }
    return {};
}

bool LevelsPage::writeRanks() {
    // The rank is the position in levels_, 0 for the grand prize. Every level is written again
    // after an insert, delete or move, so the ranks stay in sequence.
    for (int rank = 0; rank < levels_.size(); ++rank) {
        run(connection_, st::setLevelRank(levels_.at(rank).name, rank));
    }
    return true;
}

bool LevelsPage::addLevel() {
    if (!savePendingRow()) {
        return false;
    }
    QString name = QStringLiteral("新奖项");
    // Tries "新奖项", then "新奖项2", "新奖项3" and so on, until a name is free.
    for (int n = 2; !nameRefusal(name, -1).isEmpty(); ++n) {
        name = QStringLiteral("新奖项%1").arg(n);
    }
    // Inserts below the current row. With no current row, currentRow() is -1, so the new level
    // goes to the top.
    const int row = levels_.isEmpty() ? 0 : table_->currentRow() + 1;
    Level level{0, name, 0, {}, {}, {}};
    const bool added = inSavepoint(connection_, [&] {
        store::Query query(&connection_);
        query.setStatement(st::gridInsert(store::statements::GridTable::PrizeLevels,
                                          {QStringLiteral("name"), QStringLiteral("amount")}, {name, 0}));
        query.exec();
        // The new row id is needed by later updates and deletes of this level.
        level.rowId = query.lastInsertId();
        // levels_ is changed before writeRanks so that the ranks reflect the new order; if the
        // savepoint fails, reload() discards this change.
        levels_.insert(row, level);
        writeRanks();
        store::Journal(connection_).appendLevelChange(QStringLiteral("add"), {}, levelJson(name, 0));
    });
    if (!added) {
        return reload();
    }
    showLevels(row);
    // Opens the name editor at once, so the placeholder name can be typed over.
    table_->editItem(table_->item(row, NameColumn));
    return true;
}

bool LevelsPage::deleteLevel() {
    const int row = table_->currentRow();
    if (row < 0 || row >= levels_.size() || !savePendingRow()) {
        return false;
    }
    // A copy, because removeAt below drops the element while the journal still needs its name and
    // amount.
    const Level level = levels_.at(row);
    if (!Messages::askYesDefaultNo(platform::BoxStyle::Skinned,
                                   QStringLiteral("删除奖项“%1”吗？已抽出的中奖名单不受影响。").arg(level.name))) {
        return false;
    }
    const bool deleted = inSavepoint(connection_, [&] {
        run(connection_, st::gridDelete(store::statements::GridTable::PrizeLevels, level.rowId));
        levels_.removeAt(row);
        writeRanks();
        store::Journal(connection_)
            .appendLevelChange(QStringLiteral("delete"), levelJson(level.name, level.amount), {});
    });
    if (!deleted) {
        return reload();
    }
    // The row that was below moves up into the same index; showLevels clamps when the deleted row
    // was the last one.
    showLevels(row);
    return true;
}

bool LevelsPage::moveLevel(int step) {
    const int row = table_->currentRow();
    // For example, row 2 with step -1 gives to = 1; the journal records ranks 3 and 2, since ranks
    // there start at 1.
    const int to = row + step;
    if (row < 0 || to < 0 || to >= levels_.size() || !savePendingRow()) {
        return false;
    }
    const QString name = levels_.at(row).name;
    const bool moved = inSavepoint(connection_, [&] {
        levels_.move(row, to);
        writeRanks();
        // After the move the level sits at index `to`, so its amount is read from there.
        QJsonObject before = levelJson(name, levels_.at(to).amount);
        QJsonObject after = before;
        before.insert(QStringLiteral("rank"), row + 1);
        after.insert(QStringLiteral("rank"), to + 1);
        store::Journal(connection_).appendLevelChange(QStringLiteral("edit"), before, after);
    });
    if (!moved) {
        return reload();
    }
    showLevels(to);
    return true;
}

bool LevelsPage::renameLevel(int row, const QString& name) {
    if (row < 0 || row >= levels_.size()) {
        return false;
    }
    const Level level = levels_.at(row);
    // An unchanged name returns success with no write and no journal entry.
    if (name == level.name) {
        return true;
    }
    if (const QString refusal = nameRefusal(name, row); !refusal.isEmpty()) {
        // showName puts the old text back without passing through nameEdited again.
        showName(row);  // the old name again
        return refuse(refusal);
    }
    // The rank and picture follow the new name by the database's own trigger.
    const bool renamed = inSavepoint(connection_, [&] {
        run(connection_,
            st::gridUpdate(store::statements::GridTable::PrizeLevels, {QStringLiteral("name")}, {name}, level.rowId));
        store::Journal(connection_)
            .appendLevelChange(QStringLiteral("edit"), levelJson(level.name, level.amount),
                               levelJson(name, level.amount));
    });
    if (!renamed) {
        return reload();
    }
    // levels_ is updated only after the commit, so a failed rename leaves the old name in place
    // for reload().
    levels_[row].name = name;
    showName(row);
    // The rules went along by the database's trigger; the winners keep the old name, so the places left change.
    readPools();
    fillRulesCells(row);
    showShortage();
    return true;
}

bool LevelsPage::setQuota(int row, int amount) {
    // Returns true with no write while the table is being filled, or when the value equals the
    // stored amount.
    if (filling_ || row < 0 || row >= levels_.size() || levels_.at(row).amount == amount) {
        return true;
    }
    const Level level = levels_.at(row);
    const bool set = inSavepoint(connection_, [&] {
        run(connection_, st::gridUpdate(store::statements::GridTable::PrizeLevels, {QStringLiteral("amount")}, {amount},
                                        level.rowId));
        levels_[row].amount = amount;
        store::Journal(connection_)
            .appendLevelChange(QStringLiteral("edit"), levelJson(level.name, level.amount),
                               levelJson(level.name, amount));
    });
    if (!set) {
        return reload();
    }
    // The places left changed: so may the level's flag.
    readPools();
    // Only this row's text cells and the note are redrawn; the spin box being edited is not
    // replaced.
    fillRulesCells(row);
    showShortage();
    return true;
}

bool LevelsPage::choosePicture() {
    const int row = table_->currentRow();
    if (row < 0 || row >= levels_.size()) {
        return false;
    }
    const QString source =
        platform::FileDialogs::getOpenFileName(QStringLiteral("选择奖项图片"), store::desktopFolder(),
                                               QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp *.webp);;所有文件 (*)"));
    // An empty path means the file dialog was cancelled.
    if (source.isEmpty()) {
        return false;
    }
    const QString copied = copyPicture(source, levels_.at(row).name);
    // copyPicture has already shown its reason when it returns an empty path.
    if (copied.isEmpty()) {
        return false;
    }
    const QString name = levels_.at(row).name;
    // The picture is stored by level name, and no journal entry is written for it.
    if (!inSavepoint(connection_, [&] { run(connection_, st::setLevelPicture(name, copied)); })) {
        return reload();
    }
    levels_[row].picture = copied;
    showLevels(row);
    return true;
}

bool LevelsPage::clearPicture() {
    const int row = table_->currentRow();
    if (row < 0 || row >= levels_.size()) {
        return false;
    }
    const QString name = levels_.at(row).name;
    if (!inSavepoint(connection_, [&] { run(connection_, st::setLevelPicture(name, QString())); })) {
        return reload();
    }
    // The copy stays in the folder: another level or an earlier package may still name it.
    levels_[row].picture.clear();
    showLevels(row);
    return true;
}

// The picture goes into the event folder, so the event can move with it; named by its content, so choosing
// the same file twice makes one copy and two pictures of one name never overwrite each other.
QString LevelsPage::copyPicture(const QString& source, const QString& level) {
    QFile file(source);
    // QFile::size() works without opening the file, so an oversized file is refused before
    // anything is read.
    if (file.size() > kMaxPictureBytes) {
        refuse(QStringLiteral("图片文件太大（超过 64 MB）：") + QDir::toNativeSeparators(source));
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        refuse(QStringLiteral("无法读取图片文件：") + QDir::toNativeSeparators(source));
        return {};
    }
    // The whole file is held in memory; the size check above caps this at 64 MB.
    const QByteArray bytes = file.readAll();
    QImageReader check(source);
    // canRead() checks the file's format itself, so a file with an image suffix that is not an
    // image is refused here.
    if (!check.canRead()) {
        refuse(QStringLiteral("不是可用的图片文件：") + QDir::toNativeSeparators(source));
        return {};
    }
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(12));
    // The suffix is lowercased, so "a.PNG" and "b.png" with the same bytes share one copy.
    const QString suffix = QFileInfo(source).suffix().toLower();
    const QString relative = kPictureFolder + QLatin1Char('/') + digest + QLatin1Char('.') + suffix;
    const QString target = QDir(appPath_).filePath(relative);
    // A file that already has this name is reused and not written again.
    if (QFileInfo::exists(target)) {
        return relative;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir(appPath_).mkpath(kPictureFolder)) {
        refuse(QStringLiteral("无法在活动文件夹中建立 levels 文件夹。"));
        return {};
    }
    // A WriteOutcome tests false on failure, and its reason is added to the message.
    if (const platform::WriteOutcome written = platform::writeFileSafely(target, bytes); !written) {
        refuse(QStringLiteral("“%1”的图片没有保存：").arg(level) + written.reason);
        return {};
    }
    return relative;
}

bool LevelsPage::refuse(const QString& why) {
    // Returns false so that callers can write `return refuse(...)`.
    Messages::showSkinned(platform::MessageKind::Warning, why);
    return false;
}

// After a change the database refused, the list is read again, so the page never shows what is not stored.
bool LevelsPage::reload() {
    // Always returns false, so a command that needed a reload reports that it failed.
    open();
    return false;
}

void LevelsPage::nameEdited(QTableWidgetItem* item) {
    // Only edits in the name column count, and none made while filling_ is set.
    if (!filling_ && item->column() == NameColumn) {
        renameLevel(item->row(), item->text());
    }
}

// The item's text, set without coming back through nameEdited.
void LevelsPage::showName(int row) {
    // std::exchange saves the earlier value, so a call made during a fill leaves filling_ set
    // afterwards.
    const bool filling = std::exchange(filling_, true);
    table_->item(row, NameColumn)->setText(levels_.at(row).name);
    filling_ = filling;
}

bool LevelsPage::savePendingRow() {
    const int row = table_->currentRow();
    if (row < 0 || row >= levels_.size()) {
        return true;
    }
    // Moving the current cell ends an open editor and hands its text to the item, which renames the level.
    table_->setCurrentCell(row, OrderColumn);
    table_->setCurrentCell(row, NameColumn);
    // True when the item's text matches the name now held in levels_.
    return table_->item(row, NameColumn)->text() == levels_.at(row).name;
}

void LevelsPage::setTextMode(bool textMode) {
    // Redraws only when the mode really changes, because the pool counts depend on it.
    if (textMode_ != textMode) {
        textMode_ = textMode;
        showLevels(table_->currentRow());
    }
}

void LevelsPage::readPools() {
    QList<store::LevelPool> pools;
    try {
        // The counts are taken for the current draw mode and matched to levels by name below.
        pools = store::levelPools(connection_, textMode_);
    } catch (const store::DbError&) {
        // With no pools, every level gets none and shows "无法统计".
        pools.clear();  // the cells say the figure is missing; the editor itself goes on
    }
    for (Level& level : levels_) {
        // A level that has no pool with its name is left with no count.
        level.pool.reset();
        for (const store::LevelPool& pool : std::as_const(pools)) {
            if (pool.level == level.name) {
                level.pool = pool;
                break;
            }
        }
    }
}

void LevelsPage::fillRulesCells(int row) {
    const Level& level = levels_.at(row);
    QStringList all;
    // summary() returns the short cell text and fills `all` with the full list for the tooltip; an
    // empty list means the level has no rules.
    auto* rules = new QTableWidgetItem(level.rules.summary(&all));
    rules->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    rules->setToolTip(all.isEmpty() ? QStringLiteral("所有未中奖的人都可以中这个奖。双击修改。")
                                    : all.join(QLatin1Char('\n')) + QStringLiteral("\n双击修改。"));
    table_->setItem(row, RulesColumn, rules);

    auto* pool = new QTableWidgetItem;
    pool->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    pool->setTextAlignment(Qt::AlignCenter);
    if (!level.pool) {
        pool->setText(QStringLiteral("无法统计"));
    } else if (level.pool->cannotFill()) {
        pool->setText(QStringLiteral("%1（不够 %2）").arg(level.pool->eligible).arg(level.pool->placesLeft()));
        pool->setForeground(QColor(0xc6, 0x28, 0x28));
        pool->setBackground(QColor(0xff, 0xeb, 0xee));
        pool->setToolTip(QStringLiteral("可抽 %1 人，少于剩余名额 %2 人：请放宽抽奖范围、添加候选人或减少名额。")
                             .arg(level.pool->eligible)
                             .arg(level.pool->placesLeft()));
    } else {
        pool->setText(QString::number(level.pool->eligible));
        pool->setToolTip(QStringLiteral("抽奖范围内还没有中奖的人数"));
    }
    table_->setItem(row, PoolColumn, pool);
}

QString LevelsPage::shortageText() const {
    QStringList lines;
    for (const Level& level : levels_) {
        // Levels that could not be counted are left out of the note.
        if (level.pool && level.pool->cannotFill()) {
            lines.append(QStringLiteral("“%1”可抽 %2 人，少于剩余名额 %3 人。")
                             .arg(level.name)
                             .arg(level.pool->eligible)
                             .arg(level.pool->placesLeft()));
        }
    }
    if (lines.isEmpty()) {
        return {};
    }
    return lines.join(QLatin1Char('\n')) +
           QStringLiteral("\n请放宽这些奖项的抽奖范围（双击“抽奖范围”），添加候选人，或减少它们的最多中奖人数。");
}

void LevelsPage::showShortage() {
    const QString text = shortageText();
    shortage_->setText(text);
    shortage_->setVisible(!text.isEmpty());
}

bool LevelsPage::editRules() {
    const int row = table_->currentRow();
    if (row < 0 || row >= levels_.size() || !savePendingRow()) {
        return false;
    }
    // The dialog gets the level's current rules. It writes nothing itself, so setRules stores the
    // result only when the dialog is accepted.
    LevelRulesDialog dialog(connection_, textMode_, levels_.at(row).name, levels_.at(row).rules, this);
    // `&&` short-circuits, so a cancelled dialog returns false without a write.
    return dialog.exec() == QDialog::Accepted && setRules(row, dialog.rules());
}

bool LevelsPage::setRules(int row, const store::LevelRules& rules) {
    if (row < 0 || row >= levels_.size()) {
        return false;
    }
    const Level level = levels_.at(row);
    // Equal rules return success with no write and no journal entry.
    if (level.rules == rules) {
        return true;
    }
    const bool set = inSavepoint(connection_, [&] {
        // Rules are stored under the level name, and the journal records both the old and the new
        // rules.
        store::writeLevelRules(connection_, level.name, rules);
        QJsonObject before = levelJson(level.name, level.amount);
        QJsonObject after = before;
        before.insert(QStringLiteral("rules"), level.rules.json());
        after.insert(QStringLiteral("rules"), rules.json());
        store::Journal(connection_).appendLevelChange(QStringLiteral("edit"), before, after);
    });
    if (!set) {
        return reload();
    }
    levels_[row].rules = rules;
    // The whole table is redrawn, which also rereads the pools that the new rules change.
    showLevels(row);
    return true;
}

}  // namespace options
