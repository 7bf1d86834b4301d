/*
 * Builds the text-draw pool page. At the top is a generator row (a prefix and a number range),
 * then an import row (a text file, a file chooser, an import button and a roster button), then a
 * navigator and grid over a TableModel of the texts table. Each action handler first saves the
 * grid's pending row and stops if the model refuses it. It then changes the pool, either through
 * the pool functions or, for emptying, a savepoint plus a journal entry. Finally it reopens the
 * model so the grid shows what the database now holds. A store::DbError from that work is shown in
 * a plain error box.
 */
#include "options/text_page.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "options/db_grid.h"
#include "options/db_navigator.h"
#include "options/long_work.h"
#include "options/option_controls.h"
#include "options/roster_dialog.h"
#include "options/table_model.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "pool/text_pool.h"
#include "store/connection.h"
#include "store/db_error.h"
#include "store/desktop_folder.h"
#include "store/journal.h"
#include "store/query_runner.h"
#include "store/savepoint.h"
#include "store/statements.h"

namespace options {

using platform::Messages;

TextPage::TextPage(store::Connection& connection, QWidget* parent)
    : QWidget(parent), connection_(connection), emptyQuery_(&connection) {
    setObjectName(QStringLiteral("textPage"));
    // buildGenerator and buildImport reach this layout through layout(), so it must be installed
    // on the page before they run; their groups then sit above the navigator and the grid, in that
    // order.
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);
    buildGenerator();
    buildImport();

    textPoolModel_ = new TableModel(connection, store::statements::GridTable::Texts,
                                    {{QStringLiteral("wz"), QStringLiteral("抽奖文字"), 50}}, this);
    textPoolModel_->setObjectName(QStringLiteral("textPoolModel"));
    textPoolNavigator_ = new DbNavigator(this);
    textPoolNavigator_->setObjectName(QStringLiteral("textPoolNavigator"));
    textPoolNavigator_->setModel(textPoolModel_);
    textPoolGrid_ = new DbGrid(this);
    textPoolGrid_->setObjectName(QStringLiteral("textPoolGrid"));
    textPoolGrid_->setToolTip(QStringLiteral("提示：可以在这里直接录入修改抽奖文字。"));
    textPoolGrid_->setTableModel(textPoolModel_);
    page->addWidget(textPoolNavigator_);
    // Stretch 1 gives the grid all the spare height; the groups and the navigator keep their
    // natural size.
    page->addWidget(textPoolGrid_, 1);
}

void TextPage::buildGenerator() {
    auto* group = new QGroupBox(QStringLiteral("自动生成"), this);
    group->setObjectName(QStringLiteral("generateGroup"));
    auto* row = new QHBoxLayout(group);
    row->setSpacing(6);
    prefixEdit_ = lineEdit(group, QStringLiteral("prefixEdit"));
    // Whole numbers of up to 15 digits, so that phone numbers fit.
    auto* numbers = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[+-]?[0-9]{0,15}")), this);
    // One validator, parented to the page, serves both edits. It also accepts an empty field or a
    // lone sign, which toLongLong later turns into 0.
    firstNumberEdit_ = lineEdit(group, QStringLiteral("firstNumberEdit"));
    lastNumberEdit_ = lineEdit(group, QStringLiteral("lastNumberEdit"));
    for (QLineEdit* edit : {firstNumberEdit_, lastNumberEdit_}) {
        edit->setValidator(numbers);
        // Both fields start at "0", so generating without typing asks for a range of one number,
        // 0.
        edit->setText(QStringLiteral("0"));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setToolTip(QStringLiteral("号码带前导零（如 0001）时，生成的号码补零到相同位数：A0001…A0300"));
    }
    generateButton_ = pushButton(group, QStringLiteral("generateButton"), QStringLiteral("生成"));
    emptyTextPoolButton_ = pushButton(group, QStringLiteral("emptyTextPoolButton"), QStringLiteral("清空抽奖表"));
    row->addWidget(new QLabel(QStringLiteral("前缀"), group));
    row->addWidget(prefixEdit_, 2);
    row->addWidget(new QLabel(QStringLiteral("从"), group));
    row->addWidget(firstNumberEdit_, 2);
    row->addWidget(new QLabel(QStringLiteral("到"), group));
    row->addWidget(lastNumberEdit_, 2);
    row->addWidget(generateButton_);
    row->addWidget(emptyTextPoolButton_);
    layout()->addWidget(group);
    connect(generateButton_, &QPushButton::clicked, this, &TextPage::generateTexts);
    connect(emptyTextPoolButton_, &QPushButton::clicked, this, &TextPage::emptyTextPool);
}

void TextPage::buildImport() {
    auto* group = new QGroupBox(QStringLiteral("从文体文件导入(要求导入文本文件中每抽奖号或姓名一行)"), this);
    group->setObjectName(QStringLiteral("importGroup"));
    auto* row = new QHBoxLayout(group);
    row->setSpacing(6);
    textFileEdit_ = lineEdit(group, QStringLiteral("textFileEdit"));
    chooseTextFileButton_ =
        dotsButton(group, QStringLiteral("chooseTextFileButton"), QStringLiteral("选择要导入的文本文件"));
    importButton_ = pushButton(group, QStringLiteral("importButton"), QStringLiteral("导入"));
    row->addWidget(new QLabel(QStringLiteral("文本文件所在位置"), group));
    row->addWidget(textFileEdit_, 1);
    row->addWidget(chooseTextFileButton_);
    row->addWidget(importButton_);
    rosterButton_ = pushButton(group, QStringLiteral("rosterButton"), QStringLiteral("导入名册…"));
    rosterButton_->setToolTip(QStringLiteral("从 Excel 或 CSV 名册导入人员（含工号、部门）"));
    row->addWidget(rosterButton_);
    layout()->addWidget(group);
    connect(rosterButton_, &QPushButton::clicked, this, &TextPage::importRoster);
    connect(chooseTextFileButton_, &QPushButton::clicked, this, &TextPage::chooseTextFile);
    connect(importButton_, &QPushButton::clicked, this, &TextPage::importTextFile);
}

// Saves the pending row first, then shows the roster dialog with open(); the dialog deletes itself
// when closed, and its imported signal reopens the model so the new people appear in the grid.
void TextPage::importRoster() {
    if (!textPoolModel_->savePendingChange()) {
        return;
    }
    // The event folder is the database file's directory with a trailing slash: a database at
    // /data/event/pool.db gives "/data/event/".
    const QString eventFolder = QFileInfo(connection_.databasePath()).absolutePath() + QLatin1Char('/');
    auto* dialog = new RosterDialog(connection_, eventFolder, true, {}, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &RosterDialog::imported, textPoolModel_, &TableModel::reopen);
    dialog->open();
}

void TextPage::openPool() {
    if (!textPoolModel_->isOpen()) {
        textPoolModel_->open();
    }
}

void TextPage::closePool() {
    if (textPoolModel_->isOpen()) {
        textPoolModel_->close();
    }
}

// commitEditor pushes a cell that is still open for editing into the model first; without it, the
// text in the editor would not be part of the change that gets saved.
bool TextPage::savePendingRow() {
    textPoolGrid_->commitEditor();
    return textPoolModel_->savePendingChange();
}

void TextPage::showError(const QString& message) {
    Messages::show(platform::BoxStyle::Plain, platform::MessageKind::Error, message);
}

void TextPage::generateTexts() {
    const QString prefix = prefixEdit_->text();
    // toLongLong drops leading zeros, so "0001" becomes 1; the typed width survives only through
    // typedDigits, which reads the raw texts.
    const qint64 first = firstNumberEdit_->text().toLongLong();
    const qint64 last = lastNumberEdit_->text().toLongLong();
    const int digits = pool::typedDigits(firstNumberEdit_->text(), lastNumberEdit_->text());
    // The span is checked before the pending row is saved, so a refused range leaves the grid and
    // the database untouched.
    if (pool::generateSpanTooLarge(first, last)) {
        Messages::showSkinned(platform::MessageKind::Warning,
                              QStringLiteral("起止号间的跨度太大，将耗费太多时间，请减小每次生成的跨度！"));
        return;
    }
    if (!textPoolModel_->savePendingChange()) {
        return;
    }
    try {
        // The lambda captures by reference and runs under runLongWork with its progress reporter;
        // a DbError coming out of it is shown, and the method returns without reopening the model.
        runLongWork(this, QStringLiteral("正在生成抽奖文字…"), [&](const ProgressFunction& report) {
            pool::generateTexts(connection_, prefix, first, last, digits, report);
        });
    } catch (const store::DbError& error) {
        showError(error.message());
        return;
    }
    textPoolModel_->reopen();
    Messages::showSkinned(platform::MessageKind::Information, QStringLiteral("完毕!"));
}

QString TextPage::emptyTextPoolQuestion() {
    return QStringLiteral("清空抽奖表将删除全部抽奖文字和中奖记录，且无法恢复，继续吗？");
}

void TextPage::emptyTextPool() {
    // Every entry and every winner goes, and nothing brings them back: ask first.
    if (!Messages::askYesDefaultNo(platform::BoxStyle::Skinned, emptyTextPoolQuestion())) {
        return;
    }
    // emptied becomes true only after the commit, so the success box is skipped when the delete
    // fails or throws; the delete's notices are shown either way.
    bool emptied = false;
    try {
        // Emptied and journaled together, or neither.
        store::Savepoint savepoint(connection_);
        const store::SqlResult deleted = store::execSql(store::statements::deleteAllTexts(), emptyQuery_);
        Messages::showAll(deleted.notices());
        if (deleted) {
            // rowsAffected is read from emptyQuery_, which execSql has just run, so the journal
            // gets the number of entries deleted, with 0 as the other count.
            store::Journal(connection_).appendTextPoolChange(QStringLiteral("empty"), emptyQuery_.rowsAffected(), 0);
            savepoint.commit();
            emptied = true;
        }
    } catch (const store::DbError& error) {
        showError(error.message());
    }
    // Reached on every path past the question, the error path included, so the grid is reloaded
    // even when emptying failed.
    textPoolModel_->reopen();
    if (emptied) {
        Messages::showSkinned(platform::MessageKind::Information, QStringLiteral("清空完毕!"));
    }
}

// Starts in the desktop folder with a .txt filter. An empty result, as from a cancel, leaves the
// edit unchanged; a chosen path is shown with the platform's separators.
void TextPage::chooseTextFile() {
    const QString file = platform::FileDialogs::getOpenFileName(QStringLiteral("选择名单文件"), store::desktopFolder(),
                                                                QStringLiteral("文本文件 (*.txt)"));
    if (!file.isEmpty()) {
        textFileEdit_->setText(QDir::toNativeSeparators(file));
    }
}

void TextPage::importTextFile() {
    const QString path = textFileEdit_->text();
    // An empty path, or one that is not a regular file, stops here, before the pending row is
    // saved.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        Messages::showSkinned(platform::MessageKind::Warning, QStringLiteral("文件不存在!"));
        return;
    }
    if (!textPoolModel_->savePendingChange()) {
        return;
    }
    // Default-constructed here and filled by the lambda through its reference capture, so it is
    // read only after runLongWork returns.
    pool::ImportResult result;
    try {
        runLongWork(this, QStringLiteral("正在导入文本文件…"),
                    [&](const ProgressFunction& report) { result = pool::importTextFile(connection_, path, report); });
    } catch (const store::DbError& error) {
        showError(error.message());
        return;
    }
    // The reload comes before readError is looked at, so the grid lists whatever the inserter
    // wrote even when reading stopped part way.
    textPoolModel_->reopen();
    if (!result.readError.isEmpty()) {
        // The entries read before the failure stay.
        showError(result.readError);
        return;
    }
    // What was left out is said with the count and the first lines, so that the operator can mend the file.
    const bool allTaken = result.skippedCount == 0 && result.refused == 0;
    // Any skipped or refused entry turns the summary into a warning: skippedCount 0 and refused 2
    // give a Warning box, while both 0 give Information.
    Messages::showSkinned(allTaken ? platform::MessageKind::Information : platform::MessageKind::Warning,
                          pool::importSummary(result));
}

}  // namespace options
