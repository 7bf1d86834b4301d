#pragma once

#include <QDialog>
#include <functional>

#include "store/query.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace store {
class EventDatabase;
struct ProgramValues;
}  // namespace store

namespace options {

class DbGrid;
class DbNavigator;
class RadioGroup;
class TableModel;

// The options dialog: the settings of an event (taking effect only through OK) and, on its data pages, the
// text pool and the prize levels (changed in the database at once).
class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    OptionsDialog(store::ProgramValues& values, store::EventDatabase& dataModule, QWidget* parent = nullptr);
    ~OptionsDialog() override;

    // Creates the dialog and shows it modally. When the settings file could not be read (a catalog index or
    // the font size is not a whole number) the error has been shown and the dialog never opens: Rejected.
    static int run(store::ProgramValues& values, store::EventDatabase& dataModule, QWidget* parent = nullptr);

    // False when creation stopped at an unreadable setting; exec() then returns Rejected without showing.
    bool created() const { return created_; }
    int exec() override;

    // Settings. Each returns false when an unreadable number ended it (reported already).
    bool loadOptions(const QString& fileName);
    bool loadTextFont(const QString& fileName);
    void saveOptions();

    // Handlers, named after their controls.
    void bsSkinXFormButton1Click() { saveOptions(); }
    void bsSkinXFormButton2Click();
    void bsSkinRadioGroup3Click();
    void bsSkinRadioGroup5Click();
    void bsSkinSpeedButton1Click();  // custom picture
    void bsSkinSpeedButton2Click();  // custom roll sound
    void bsSkinSpeedButton4Click();  // custom result sound
    void bsSkinSpeedButton5Click();  // photo folder
    void bsSkinSpeedButtonPlay1Click();
    void bsSkinSpeedButtonPlay2Click();
    void bsSkinButton6Click();  // font
    void validatePhotoFolder();
    void bsSkinTabSheet3Show();
    void bsSkinTabSheet3Hide();
    void bsSkinButton2Click();       // generate
    void bsSkinButton4Click();       // empty the text pool
    void bsSkinSpeedButton3Click();  // choose the import file
    void bsSkinButton3Click();       // import

    // The dialog's own values.
    QString appPath;
    QString fontName;
    int fontSize = 60;
    int fontColor = 0;

    // Controls, by their designer names.
    QTabWidget* bsSkinPageControl1;
    QWidget* bsSkinTabSheet1;  // 一般选项
    QWidget* bsSkinTabSheet2;  // 照片抽奖选项
    QWidget* bsSkinTabSheet3;  // 文字抽奖选项
    QWidget* bsSkinTabSheet4;  // 抽奖文字字体设置
    QWidget* bsSkinTabSheet5;  // 奖项级别设置

    RadioGroup* bsSkinRadioGroup1;  // draw mode
    RadioGroup* bsSkinRadioGroup2;  // skin
    QCheckBox* bsSkinCheckRadioBox1;
    QCheckBox* bsSkinCheckRadioBox2;
    QCheckBox* bsSkinCheckRadioBox3;
    QLineEdit* bsSkinEdit1;         // main title
    QLineEdit* bsSkinEdit2;         // sub-title 1
    QLineEdit* bsSkinEdit3;         // sub-title 2
    RadioGroup* bsSkinRadioGroup4;  // background
    QLineEdit* bsSkinEditPicture;
    QPushButton* bsSkinSpeedButton1;
    RadioGroup* bsSkinRadioGroup3;  // roll sound
    QLineEdit* bsSkinEditSound1;
    QPushButton* bsSkinSpeedButton2;
    QPushButton* bsSkinSpeedButtonPlay1;
    RadioGroup* bsSkinRadioGroup5;  // result sound
    QLineEdit* bsSkinEditSound2;
    QPushButton* bsSkinSpeedButton4;
    QPushButton* bsSkinSpeedButtonPlay2;

    QLineEdit* bsSkinEditPhotoPath;
    QPushButton* bsSkinSpeedButton5;
    QCheckBox* bsSkinCheckRadioBoxAutoCompress;
    QCheckBox* bsSkinCheckRadioBoxFullScreen;
    QSpinBox* bsSkinSpinEditPhotoNumber;
    QCheckBox* bsSkinCheckRadioBoxShowWinner;
    QLineEdit* bsSkinEditPre;
    QCheckBox* bsSkinCheckRadioBoxShowName;
    QLineEdit* bsSkinEditMiddle;
    QCheckBox* bsSkinCheckRadioBoxShowClass;
    QWidget* PhotoListPanel;  // the lower half of the photo page, for the photo list

    QLineEdit* bsSkinEditQz;
    QLineEdit* bsSkinNumericEdit1;
    QLineEdit* bsSkinNumericEdit2;
    QPushButton* bsSkinButton2;
    QPushButton* bsSkinButton4;
    QLineEdit* bsSkinEditMd;
    QPushButton* bsSkinSpeedButton3;
    QPushButton* bsSkinButton3;
    DbNavigator* bsSkinDBNavigator1;
    DbGrid* bsSkinDBGrid1;
    TableModel* ADOTableWz;

    QLabel* bsSkinStdLabelFont;  // the sample text
    QPushButton* bsSkinButton6;

    DbNavigator* bsSkinDBNavigator2;
    DbGrid* bsSkinDBGrid2;
    TableModel* ADOTable1;  // prize levels

    QPushButton* bsSkinXFormButton1;
    QPushButton* bsSkinXFormButton2;

    store::Query ADOQuery1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void buildGeneralPage();
    void buildPhotoPage();
    void buildTextPage();
    void buildFontPage();
    void buildLevelsPage();
    void pageChanged(int index);
    void showSampleFont();
    void previewSound(const QString& file);
    void applyPhotoFullScreen(bool fullScreen);
    QString iniPath() const;
    // Runs long work under the hourglass with a progress box that appears when it takes a while.
    void withProgress(const QString& label,
                      const std::function<void(const std::function<void(qint64, qint64)>&)>& work);

    store::ProgramValues& values_;
    store::EventDatabase& data_;
    bool created_ = false;
    int shownPage_ = 0;
    bool restoringPage_ = false;
};

}  // namespace options
