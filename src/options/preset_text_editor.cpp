/*
 * Supplies the text draw's preset-winner editor. It hands the shared PresetEditor the PresetTexts
 * grid with its wz and prize columns and adds one line edit for the text. Its overrides answer the
 * base class with that text, the blank check, the duplicate message, and the count and insert
 * statements for the same table.
 */
#include "options/preset_text_editor.h"

#include <QFormLayout>
#include <QLineEdit>

#include "options/db_grid.h"
#include "options/option_controls.h"
#include "store/statements.h"

namespace options {

namespace st = store::statements;

PresetTextEditor::PresetTextEditor(store::Connection& connection, const QString& skinFile, QWidget* parent)
    : PresetEditor(connection, skinFile, st::GridTable::PresetTexts,
                   {{QStringLiteral("wz"), QStringLiteral("中奖文字"), 66},
                    {QStringLiteral("prize"), QStringLiteral("中奖等级"), 50}},
                   parent) {
    setObjectName(QStringLiteral("presetTextEditor"));
    textEdit_ = lineEdit(this, QStringLiteral("presetTextEdit"));
    entryForm()->addRow(QStringLiteral("预设定中奖文字"), textEdit_);
    build(
        QStringLiteral(
            "说明：在这里可以预先设定中奖人员，需要特别注意的是：为了保证您指定的人员不在其它奖级获奖，请不要将您指定的"
            "文字放到正常抽奖人员名单中。否则，您指定人员还是会参与任何奖级的随机抽奖，一旦中奖，您的指定也就无效了。"
            "因为本系统每人只能中奖一次。"),
        QSize(688, 588));
    presetGrid()->setToolTip(QStringLiteral("提示：点击减号可以删除"));
}

// The text goes in as typed: the draw compares it with the pool's entries exactly.
QString PresetTextEditor::entryValue() const {
    return textEdit_->text();
}

QString PresetTextEditor::refusal(const QString& entry) const {
    // An empty result accepts the entry. Only text that is blank after trimming is refused, while
    // the stored value keeps its spaces as typed.
    return entry.trimmed().isEmpty() ? QStringLiteral("请输入预设定中奖文字！") : QString();
}

QString PresetTextEditor::duplicateMessage() const {
    return QStringLiteral("这段文字已经预设定为该奖项等级！");
}

store::Statement PresetTextEditor::countPresets(const QString& entry, const QString& level) const {
    // Counts the rows already holding this text at this level, against which duplicateMessage is
    // the answer.
    return st::countPresetTexts(entry, level);
}

store::Statement PresetTextEditor::insertPreset(const QString& entry, const QString& level) const {
    // A new row stores the text and its level, with done set to 0.
    return st::gridInsert(st::GridTable::PresetTexts,
                          {QStringLiteral("wz"), QStringLiteral("prize"), QStringLiteral("done")}, {entry, level, 0});
}

void PresetTextEditor::focusEntry() {
    textEdit_->setFocus();
}

}  // namespace options
