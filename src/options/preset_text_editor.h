#pragma once

#include "options/preset_editor.h"

class QLineEdit;

namespace options {

// The text draw's preset winners (table zb1): a text and the level it is to win.
class PresetTextEditor : public PresetEditor {
    Q_OBJECT

public:
    PresetTextEditor(store::Connection& connection, const QString& skinFile, QWidget* parent = nullptr);

    QLineEdit* textEdit() const { return textEdit_; }

protected:
    QString entryValue() const override;
    QString refusal(const QString& entry) const override;
    QString duplicateMessage() const override;
    store::Statement countPresets(const QString& entry, const QString& level) const override;
    store::Statement insertPreset(const QString& entry, const QString& level) const override;
    void focusEntry() override;

private:
    QLineEdit* textEdit_;
};

}  // namespace options
