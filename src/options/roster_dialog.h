#pragma once

#include <QDialog>
#include <memory>

#include "options/roster_source.h"
#include "pool/roster_people.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace platform {
class BusyCursor;
}
namespace pool {
class RosterImport;
}
namespace store {
class Connection;
}

namespace options {

class ImportProgressDialog;

// 导入名册: a roster (.xlsx or .csv) into the photo or text pool. The operator picks the file and the sheet,
// sees the first rows with a choice above each column of what it is (guessed from the header words), in text
// mode which columns make the line, in photo mode the folder of the photos; then imports with progress and
// 取消. imported() follows every import that changed the pool.
class RosterDialog : public QDialog {
    Q_OBJECT

public:
    // Rows shown under the choices.
    static constexpr int kPreviewRows = 50;

    RosterDialog(store::Connection& connection, const QString& appPath, bool textMode, const QString& photoFolder = {},
                 QWidget* parent = nullptr);
    ~RosterDialog() override;

    // Reads the file and shows it; false (the operator told why) when it cannot be a roster.
    bool loadFile(const QString& path);
    // The mapping as the choices stand, and the people it gives.
    pool::RosterMapping mapping() const;
    pool::RosterPeople people() const;
    // Starts the import; false when the choices do not allow one (the operator is told why).
    bool startImport();
    bool isImporting() const;

Q_SIGNALS:
    void imported();

protected:
    void reject() override;  // not while importing: 取消 in the progress box stops it first

private:
    void buildFileRows();
    void buildButtons();
    void chooseFile();
    void choosePhotoFolder();
    void sheetChosen();
    void showTable();
    void fillPreview();
    void scheduleCheck();
    void check();
    void importProgressed(int done, int total, const QString& stage);
    void importFinished(bool cancelled);

    store::Connection& connection_;
    QString appPath_;
    bool textMode_;
    RosterSource source_;
    pool::RosterTable table_;
    QLineEdit* fileEdit_ = nullptr;
    QComboBox* sheetCombo_ = nullptr;
    QSpinBox* headerSpin_ = nullptr;
    QLabel* readAsLabel_ = nullptr;
    QTableWidget* preview_ = nullptr;
    QLineEdit* photoFolderEdit_ = nullptr;
    QLabel* lineLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QPushButton* importButton_ = nullptr;
    QTimer* checkTimer_ = nullptr;
    pool::RosterImport* import_ = nullptr;
    ImportProgressDialog* progress_ = nullptr;
    std::unique_ptr<platform::BusyCursor> busy_;
};

}  // namespace options
