#pragma once

#include "options/preset_editor.h"

class QLineEdit;

namespace options {

// The photo draw's preset winners (table zb): a photo file and the level it is to win.
class PresetPhotoEditor : public PresetEditor {
    Q_OBJECT

public:
    PresetPhotoEditor(store::Connection& connection, const QString& skinFile, QWidget* parent = nullptr);

    QLineEdit* photoFileEdit() const { return photoFileEdit_; }

    // Handlers.
    void choosePhotoFile();

protected:
    QString entryValue() const override;
    QString refusal(const QString& entry) const override;
    QString duplicateMessage() const override;
    store::Statement countPresets(const QString& entry, const QString& level) const override;
    store::Statement insertPreset(const QString& entry, const QString& level) const override;
    void focusEntry() override;

private:
    QLineEdit* photoFileEdit_;
    QString eventFolder_;  // presets inside it are stored relative to it, as the photo rows are
};

}  // namespace options
