#pragma once

#include <QDialog>

#include "options/table_model.h"
#include "store/query.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;

namespace store {
class Connection;
}

namespace options {

class DbGrid;
class DbNavigator;

// What the two preset-winner editors share: the explanation, the entry with its prize level, "预设定" that
// adds a preset, "返回", and the grid of the presets entered so far. Presets are written at once.
class PresetEditor : public QDialog {
    Q_OBJECT

public:
    ~PresetEditor() override;

    // The prize levels offered, read from the level table.
    bool loadLevels();
    // "预设定": checks the entry and level, adds the preset unused and makes it the grid's current row. False
    // (with a message) when refused.
    bool addPreset();

    QComboBox* levelList() const { return levelList_; }
    TableModel* presetModel() const { return presetModel_; }
    DbGrid* presetGrid() const { return presetGrid_; }

    static QString caption();

protected:
    PresetEditor(store::Connection& connection, const QString& skinFile, store::statements::GridTable table,
                 QList<GridColumn> columns, QWidget* parent);

    // Builds the window around the entry rows the editor adds to entryForm().
    void build(const QString& explanation, const QSize& clientSize);
    QFormLayout* entryForm() const { return entryForm_; }

    // The entry as it is stored, and why it cannot be (empty when it can; a blank box never can).
    virtual QString entryValue() const = 0;
    virtual QString refusal(const QString& entry) const = 0;
    virtual QString duplicateMessage() const = 0;
    virtual store::Statement countPresets(const QString& entry, const QString& level) const = 0;
    virtual store::Statement insertPreset(const QString& entry, const QString& level) const = 0;
    virtual void focusEntry() = 0;

    void showEvent(QShowEvent* event) override;

private:
    void refuse(const QString& message);

    store::Connection& connection_;
    store::Query query_;
    QFormLayout* entryForm_;
    QComboBox* levelList_;
    QPushButton* addButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    TableModel* presetModel_;
    DbNavigator* presetNavigator_ = nullptr;
    DbGrid* presetGrid_ = nullptr;
};

}  // namespace options
