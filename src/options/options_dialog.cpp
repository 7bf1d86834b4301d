#include "options/options_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>

#include "store/catalogs.h"
#include "options/db_grid.h"
#include "options/db_navigator.h"
#include "options/radio_group.h"
#include "options/table_model.h"
#include "options/text_pool.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "widgets/colour_value.h"
#include "widgets/icons.h"
#include "screen/draw_window.h"
#include "widgets/skins.h"
#include "widgets/sound.h"
#include "store/whole_number.h"
#include "store/event_database.h"
#include "store/db_error.h"
#include "store/desktop_folder.h"
#include "store/program_values.h"
#include "store/query_runner.h"
#include "store/settings.h"
#include "store/statements.h"

namespace options {

namespace {

namespace st = store::statements;
using platform::Messages;

const QString kPrize = QStringLiteral("prize");
const QString kTitleHint =
    QStringLiteral("提示：在抽奖主窗口按住鼠标左键拖动可以调整位置；点鼠标右键可以弹出字体等设置菜单；");
const QString kCongratulationHint = QStringLiteral("只有当显示一张照片时有效");

void conversionError(const QString& text) {
    Messages::showPlain(QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value"));
}

QString trueFalse(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString oneZero(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QStringList entryTexts(const QList<CatalogEntry>& catalog) {
    QStringList texts;
    for (const CatalogEntry& entry : catalog) {
        texts.append(entry.text);
    }
    return texts;
}

// The small buttons beside a path box. A skin's generous button padding would hide their text.
QPushButton* smallButton(QWidget* parent, const QString& name, const QString& hint) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    button->setFixedSize(30, 24);
    button->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; min-height: 0px; }"));
    return button;
}

QPushButton* dotsButton(QWidget* parent, const QString& name, const QString& hint) {
    QPushButton* button = smallButton(parent, name, hint);
    button->setText(QStringLiteral("..."));
    return button;
}

QPushButton* playButton(QWidget* parent, const QString& name) {
    QPushButton* button = smallButton(parent, name, QStringLiteral("播放声音"));
    constexpr int size = 12;
    button->setIcon(widgets::drawnIcon(size,
                                      [](QPainter& painter) {
                                          QPainterPath triangle;
                                          triangle.moveTo(3, 1.5);
                                          triangle.lineTo(10.5, 6);
                                          triangle.lineTo(3, 10.5);
                                          triangle.closeSubpath();
                                          painter.fillPath(triangle, QColor(0x1f, 0x8f, 0x3a));
                                      },
                                      {12, 24, 48}));
    button->setIconSize(QSize(size, size));
    return button;
}

QLineEdit* lineEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, const QString& hint = {}) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setToolTip(hint);
    return box;
}

QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);  // Enter in a box must not close the dialog
    return button;
}

// A path box with its "..." button (and a play button for sounds), as one row.
QWidget* pathRow(QWidget* parent, const QString& label, QLineEdit* edit, QPushButton* dots,
                 QPushButton* play = nullptr) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(label, row));
    layout->addWidget(edit, 1);
    layout->addWidget(dots);
    if (play) {
        layout->addWidget(play);
    }
    return row;
}

}  // namespace

OptionsDialog::OptionsDialog(store::ProgramValues& values, store::EventDatabase& dataModule, QWidget* parent)
    : QDialog(parent), ADOQuery1(&dataModule.connection), values_(values), data_(dataModule) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("选项(提示：您的选择只有点\u201C确定\u201D按钮才会生效！)"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(708, 582);

    fontName = values_.fontName;
    fontSize = values_.fontSize;
    fontColor = values_.fontColor;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    bsSkinPageControl1 = new QTabWidget(this);
    bsSkinPageControl1->setObjectName(QStringLiteral("bsSkinPageControl1"));
    layout->addWidget(bsSkinPageControl1, 1);
    buildGeneralPage();
    buildPhotoPage();
    buildTextPage();
    buildFontPage();
    buildLevelsPage();
    connect(bsSkinPageControl1, &QTabWidget::currentChanged, this, &OptionsDialog::pageChanged);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("bsSkinPanel1"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addStretch(1);
    bsSkinXFormButton1 = pushButton(bar, QStringLiteral("bsSkinXFormButton1"), QStringLiteral("确定&S"));
    bsSkinXFormButton1->setToolTip(QStringLiteral("点此按钮，您所做的设置将生效。"));
    bsSkinXFormButton1->setMinimumWidth(96);
    bsSkinXFormButton2 = pushButton(bar, QStringLiteral("bsSkinXFormButton2"), QStringLiteral("取消&C"));
    bsSkinXFormButton2->setToolTip(QStringLiteral("没有点应用直接退出，您所做的设置将不生效。"));
    bsSkinXFormButton2->setMinimumWidth(96);
    barLayout->addWidget(bsSkinXFormButton1);
    barLayout->addWidget(bsSkinXFormButton2);
    layout->addWidget(bar);
    connect(bsSkinXFormButton1, &QPushButton::clicked, this, &OptionsDialog::bsSkinXFormButton1Click);
    connect(bsSkinXFormButton2, &QPushButton::clicked, this, &OptionsDialog::bsSkinXFormButton2Click);

    FormCreate();
}

OptionsDialog::~OptionsDialog() = default;

int OptionsDialog::run(store::ProgramValues& values, store::EventDatabase& dataModule, QWidget* parent) {
    OptionsDialog dialog(values, dataModule, parent);
    return dialog.exec();
}

int OptionsDialog::exec() {
    if (!created_) {
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

QString OptionsDialog::iniPath() const {
    return appPath + store::kSettingsFileName;
}

void OptionsDialog::buildGeneralPage() {
    bsSkinTabSheet1 = new QWidget(bsSkinPageControl1);
    bsSkinTabSheet1->setObjectName(QStringLiteral("bsSkinTabSheet1"));
    auto* page = new QVBoxLayout(bsSkinTabSheet1);
    page->setContentsMargins(6, 6, 6, 6);
    page->setSpacing(4);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    bsSkinRadioGroup1 = new RadioGroup(QStringLiteral("抽奖模式"), {QStringLiteral("照片"), QStringLiteral("文字")}, 2,
                                       bsSkinTabSheet1);
    bsSkinRadioGroup1->setObjectName(QStringLiteral("bsSkinRadioGroup1"));
    bsSkinRadioGroup2 = new RadioGroup(
        QStringLiteral("界面显示风格"),
        {QStringLiteral("桔色霓裳"), QStringLiteral("秋日私语"), QStringLiteral("蓝天白云")}, 3, bsSkinTabSheet1);
    bsSkinRadioGroup2->setObjectName(QStringLiteral("bsSkinRadioGroup2"));
    top->addWidget(bsSkinRadioGroup1, 2);
    top->addWidget(bsSkinRadioGroup2, 3);
    page->addLayout(top);

    // The three titles of the draw screen, each shown or not and with its text, on one line.
    auto* titles = new QHBoxLayout;
    titles->setContentsMargins(4, 2, 4, 2);
    titles->setSpacing(4);
    const QString checkNames[] = {QStringLiteral("bsSkinCheckRadioBox1"), QStringLiteral("bsSkinCheckRadioBox2"),
                                  QStringLiteral("bsSkinCheckRadioBox3")};
    const QString captions[] = {QStringLiteral("主标题"), QStringLiteral("副标题1"), QStringLiteral("副标题2")};
    QCheckBox** checks[] = {&bsSkinCheckRadioBox1, &bsSkinCheckRadioBox2, &bsSkinCheckRadioBox3};
    QLineEdit** edits[] = {&bsSkinEdit1, &bsSkinEdit2, &bsSkinEdit3};
    for (int i = 0; i < 3; ++i) {
        *checks[i] = checkBox(bsSkinTabSheet1, checkNames[i], captions[i]);
        *edits[i] = lineEdit(bsSkinTabSheet1, QStringLiteral("bsSkinEdit%1").arg(i + 1));
        (*edits[i])->setToolTip(kTitleHint);
        if (i > 0) {
            titles->addSpacing(8);
        }
        titles->addWidget(*checks[i]);
        titles->addWidget(*edits[i], 1);
    }
    page->addLayout(titles);

    bsSkinRadioGroup4 =
        new RadioGroup(QStringLiteral("抽奖背景图片"), entryTexts(backgroundCatalog()), 6, bsSkinTabSheet1);
    bsSkinRadioGroup4->setObjectName(QStringLiteral("bsSkinRadioGroup4"));
    bsSkinEditPicture = lineEdit(bsSkinRadioGroup4, QStringLiteral("bsSkinEditPicture"));
    bsSkinSpeedButton1 =
        dotsButton(bsSkinRadioGroup4, QStringLiteral("bsSkinSpeedButton1"), QStringLiteral("选择背景图"));
    bsSkinRadioGroup4->addFooter(
        pathRow(bsSkinRadioGroup4, QStringLiteral("自定义背景图片"), bsSkinEditPicture, bsSkinSpeedButton1));
    page->addWidget(bsSkinRadioGroup4);

    bsSkinRadioGroup3 =
        new RadioGroup(QStringLiteral("抽奖过程中背景音"), entryTexts(rollSoundCatalog()), 6, bsSkinTabSheet1);
    bsSkinRadioGroup3->setObjectName(QStringLiteral("bsSkinRadioGroup3"));
    bsSkinEditSound1 = lineEdit(bsSkinRadioGroup3, QStringLiteral("bsSkinEditSound1"));
    bsSkinSpeedButton2 = dotsButton(bsSkinRadioGroup3, QStringLiteral("bsSkinSpeedButton2"), QString());
    bsSkinSpeedButtonPlay1 = playButton(bsSkinRadioGroup3, QStringLiteral("bsSkinSpeedButtonPlay1"));
    bsSkinRadioGroup3->addFooter(pathRow(bsSkinRadioGroup3, QStringLiteral("自定义背景音"), bsSkinEditSound1,
                                         bsSkinSpeedButton2, bsSkinSpeedButtonPlay1));
    page->addWidget(bsSkinRadioGroup3);

    bsSkinRadioGroup5 =
        new RadioGroup(QStringLiteral("抽奖结果出现时背景音"), entryTexts(resultSoundCatalog()), 7, bsSkinTabSheet1);
    bsSkinRadioGroup5->setObjectName(QStringLiteral("bsSkinRadioGroup5"));
    bsSkinEditSound2 = lineEdit(bsSkinRadioGroup5, QStringLiteral("bsSkinEditSound2"));
    bsSkinSpeedButton4 = dotsButton(bsSkinRadioGroup5, QStringLiteral("bsSkinSpeedButton4"), QString());
    bsSkinSpeedButtonPlay2 = playButton(bsSkinRadioGroup5, QStringLiteral("bsSkinSpeedButtonPlay2"));
    bsSkinRadioGroup5->addFooter(pathRow(bsSkinRadioGroup5, QStringLiteral("自定义背景音"), bsSkinEditSound2,
                                         bsSkinSpeedButton4, bsSkinSpeedButtonPlay2));
    page->addWidget(bsSkinRadioGroup5);
    page->addStretch(1);

    // Design values: every choice on its first entry.
    bsSkinRadioGroup1->setItemIndex(0);
    bsSkinRadioGroup2->setItemIndex(0);
    bsSkinRadioGroup3->setItemIndex(0);
    bsSkinRadioGroup4->setItemIndex(0);
    bsSkinRadioGroup5->setItemIndex(0);

    connect(bsSkinRadioGroup3, &RadioGroup::clicked, this, &OptionsDialog::bsSkinRadioGroup3Click);
    connect(bsSkinRadioGroup5, &RadioGroup::clicked, this, &OptionsDialog::bsSkinRadioGroup5Click);
    connect(bsSkinSpeedButton1, &QPushButton::clicked, this, &OptionsDialog::bsSkinSpeedButton1Click);
    connect(bsSkinSpeedButton2, &QPushButton::clicked, this, &OptionsDialog::bsSkinSpeedButton2Click);
    connect(bsSkinSpeedButton4, &QPushButton::clicked, this, &OptionsDialog::bsSkinSpeedButton4Click);
    connect(bsSkinSpeedButtonPlay1, &QPushButton::clicked, this, &OptionsDialog::bsSkinSpeedButtonPlay1Click);
    connect(bsSkinSpeedButtonPlay2, &QPushButton::clicked, this, &OptionsDialog::bsSkinSpeedButtonPlay2Click);

    bsSkinPageControl1->addTab(bsSkinTabSheet1, QStringLiteral("一般选项"));
}

void OptionsDialog::buildPhotoPage() {
    bsSkinTabSheet2 = new QWidget(bsSkinPageControl1);
    bsSkinTabSheet2->setObjectName(QStringLiteral("bsSkinTabSheet2"));
    auto* page = new QVBoxLayout(bsSkinTabSheet2);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);

    bsSkinEditPhotoPath = lineEdit(bsSkinTabSheet2, QStringLiteral("bsSkinEditPhotoPath"));
    bsSkinEditPhotoPath->setToolTip(QStringLiteral("点导入按钮可以将此文件夹中的jpg格式照片导入到本软件中用于抽奖。"));
    bsSkinSpeedButton5 =
        dotsButton(bsSkinTabSheet2, QStringLiteral("bsSkinSpeedButton5"), QStringLiteral("选择照片文件夹位置"));
    page->addWidget(pathRow(bsSkinTabSheet2, QStringLiteral("照片文件夹"), bsSkinEditPhotoPath, bsSkinSpeedButton5));

    bsSkinCheckRadioBoxAutoCompress = checkBox(
        bsSkinTabSheet2, QStringLiteral("bsSkinCheckRadioBoxAutoCompress"), QStringLiteral("导入时自动压缩图片"),
        QStringLiteral("如果不选择此项，则要自行压缩照片，否则照片滚动速度可能会很慢。"));
    bsSkinCheckRadioBoxAutoCompress->setChecked(true);
    page->addWidget(bsSkinCheckRadioBoxAutoCompress);

    bsSkinCheckRadioBoxFullScreen =
        checkBox(bsSkinTabSheet2, QStringLiteral("bsSkinCheckRadioBoxFullScreen"),
                 QStringLiteral("全屏显示抽奖照片(注意:选择此项将全屏显示抽奖照片,但此时照片可能会变形。)"));
    page->addWidget(bsSkinCheckRadioBoxFullScreen);

    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("同时显示照片数"), bsSkinTabSheet2));
    bsSkinSpinEditPhotoNumber = new QSpinBox(bsSkinTabSheet2);
    bsSkinSpinEditPhotoNumber->setObjectName(QStringLiteral("bsSkinSpinEditPhotoNumber"));
    bsSkinSpinEditPhotoNumber->setRange(1, 6);
    bsSkinSpinEditPhotoNumber->setMinimumWidth(64);
    countRow->addWidget(bsSkinSpinEditPhotoNumber);
    countRow->addStretch(1);
    page->addLayout(countRow);

    // The congratulation reads as a sentence: [words] [opening] [+name+] [middle] [+level].
    auto* sentence = new QHBoxLayout;
    sentence->setSpacing(4);
    bsSkinCheckRadioBoxShowWinner = checkBox(bsSkinTabSheet2, QStringLiteral("bsSkinCheckRadioBoxShowWinner"),
                                             QStringLiteral("中奖时显示祝贺词:"), kCongratulationHint);
    bsSkinEditPre = lineEdit(bsSkinTabSheet2, QStringLiteral("bsSkinEditPre"));
    bsSkinCheckRadioBoxShowName = checkBox(bsSkinTabSheet2, QStringLiteral("bsSkinCheckRadioBoxShowName"),
                                           QStringLiteral("+中奖人姓名+"), kCongratulationHint);
    bsSkinEditMiddle = lineEdit(bsSkinTabSheet2, QStringLiteral("bsSkinEditMiddle"));
    bsSkinCheckRadioBoxShowClass = checkBox(bsSkinTabSheet2, QStringLiteral("bsSkinCheckRadioBoxShowClass"),
                                            QStringLiteral("+奖级"), kCongratulationHint);
    for (QLineEdit* edit : {bsSkinEditPre, bsSkinEditMiddle}) {
        edit->setMaximumWidth(110);
    }
    sentence->addWidget(bsSkinCheckRadioBoxShowWinner);
    sentence->addWidget(bsSkinEditPre);
    sentence->addWidget(bsSkinCheckRadioBoxShowName);
    sentence->addWidget(bsSkinEditMiddle);
    sentence->addWidget(bsSkinCheckRadioBoxShowClass);
    sentence->addStretch(1);
    page->addLayout(sentence);

    PhotoListPanel = new QWidget(bsSkinTabSheet2);
    PhotoListPanel->setObjectName(QStringLiteral("PhotoListPanel"));
    auto* panelLayout = new QVBoxLayout(PhotoListPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    page->addWidget(PhotoListPanel, 1);

    connect(bsSkinSpeedButton5, &QPushButton::clicked, this, &OptionsDialog::bsSkinSpeedButton5Click);
    bsSkinPageControl1->addTab(bsSkinTabSheet2, QStringLiteral("照片抽奖选项"));
}

void OptionsDialog::buildTextPage() {
    bsSkinTabSheet3 = new QWidget(bsSkinPageControl1);
    bsSkinTabSheet3->setObjectName(QStringLiteral("bsSkinTabSheet3"));
    auto* page = new QVBoxLayout(bsSkinTabSheet3);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);

    auto* generate = new QGroupBox(QStringLiteral("自动生成"), bsSkinTabSheet3);
    generate->setObjectName(QStringLiteral("bsSkinGroupBox1"));
    auto* generateRow = new QHBoxLayout(generate);
    generateRow->setSpacing(6);
    bsSkinEditQz = lineEdit(generate, QStringLiteral("bsSkinEditQz"));
    // Whole numbers of up to 15 digits, so that phone numbers fit.
    auto* numbers = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[+-]?[0-9]{0,15}")), this);
    bsSkinNumericEdit1 = lineEdit(generate, QStringLiteral("bsSkinNumericEdit1"));
    bsSkinNumericEdit2 = lineEdit(generate, QStringLiteral("bsSkinNumericEdit2"));
    for (QLineEdit* edit : {bsSkinNumericEdit1, bsSkinNumericEdit2}) {
        edit->setValidator(numbers);
        edit->setText(QStringLiteral("0"));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    bsSkinButton2 = pushButton(generate, QStringLiteral("bsSkinButton2"), QStringLiteral("生成"));
    bsSkinButton4 = pushButton(generate, QStringLiteral("bsSkinButton4"), QStringLiteral("清空抽奖表"));
    generateRow->addWidget(new QLabel(QStringLiteral("前缀"), generate));
    generateRow->addWidget(bsSkinEditQz, 2);
    generateRow->addWidget(new QLabel(QStringLiteral("从"), generate));
    generateRow->addWidget(bsSkinNumericEdit1, 2);
    generateRow->addWidget(new QLabel(QStringLiteral("到"), generate));
    generateRow->addWidget(bsSkinNumericEdit2, 2);
    generateRow->addWidget(bsSkinButton2);
    generateRow->addWidget(bsSkinButton4);
    page->addWidget(generate);

    auto* import =
        new QGroupBox(QStringLiteral("从文体文件导入(要求导入文本文件中每抽奖号或姓名一行)"), bsSkinTabSheet3);
    import->setObjectName(QStringLiteral("bsSkinGroupBox2"));
    auto* importRow = new QHBoxLayout(import);
    importRow->setSpacing(6);
    bsSkinEditMd = lineEdit(import, QStringLiteral("bsSkinEditMd"));
    bsSkinSpeedButton3 =
        dotsButton(import, QStringLiteral("bsSkinSpeedButton3"), QStringLiteral("选择要导入的文本文件"));
    bsSkinButton3 = pushButton(import, QStringLiteral("bsSkinButton3"), QStringLiteral("导入"));
    importRow->addWidget(new QLabel(QStringLiteral("文本文件所在位置"), import));
    importRow->addWidget(bsSkinEditMd, 1);
    importRow->addWidget(bsSkinSpeedButton3);
    importRow->addWidget(bsSkinButton3);
    page->addWidget(import);

    ADOTableWz = new TableModel(data_.connection, st::GridTable::Texts,
                                {{QStringLiteral("wz"), QStringLiteral("抽奖文字"), 50}}, this);
    ADOTableWz->setObjectName(QStringLiteral("ADOTableWz"));
    bsSkinDBNavigator1 = new DbNavigator(bsSkinTabSheet3);
    bsSkinDBNavigator1->setObjectName(QStringLiteral("bsSkinDBNavigator1"));
    bsSkinDBNavigator1->setModel(ADOTableWz);
    bsSkinDBGrid1 = new DbGrid(bsSkinTabSheet3);
    bsSkinDBGrid1->setObjectName(QStringLiteral("bsSkinDBGrid1"));
    bsSkinDBGrid1->setToolTip(QStringLiteral("提示：可以在这里直接录入修改抽奖文字。"));
    bsSkinDBGrid1->setTableModel(ADOTableWz);
    page->addWidget(bsSkinDBNavigator1);
    page->addWidget(bsSkinDBGrid1, 1);

    connect(bsSkinButton2, &QPushButton::clicked, this, &OptionsDialog::bsSkinButton2Click);
    connect(bsSkinButton4, &QPushButton::clicked, this, &OptionsDialog::bsSkinButton4Click);
    connect(bsSkinSpeedButton3, &QPushButton::clicked, this, &OptionsDialog::bsSkinSpeedButton3Click);
    connect(bsSkinButton3, &QPushButton::clicked, this, &OptionsDialog::bsSkinButton3Click);
    bsSkinPageControl1->addTab(bsSkinTabSheet3, QStringLiteral("文字抽奖选项"));
}

void OptionsDialog::buildFontPage() {
    bsSkinTabSheet4 = new QWidget(bsSkinPageControl1);
    bsSkinTabSheet4->setObjectName(QStringLiteral("bsSkinTabSheet4"));
    auto* page = new QVBoxLayout(bsSkinTabSheet4);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);
    bsSkinStdLabelFont = new QLabel(QStringLiteral("抽奖文字"), bsSkinTabSheet4);
    bsSkinStdLabelFont->setObjectName(QStringLiteral("bsSkinStdLabelFont"));
    bsSkinStdLabelFont->setAlignment(Qt::AlignCenter);
    bsSkinStdLabelFont->setWordWrap(true);
    bsSkinStdLabelFont->setFrameShape(QFrame::StyledPanel);
    bsSkinStdLabelFont->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    page->addWidget(bsSkinStdLabelFont, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    bsSkinButton6 = pushButton(bsSkinTabSheet4, QStringLiteral("bsSkinButton6"), QStringLiteral("选择字体"));
    bsSkinButton6->setMinimumWidth(96);
    row->addWidget(bsSkinButton6);
    page->addLayout(row);
    connect(bsSkinButton6, &QPushButton::clicked, this, &OptionsDialog::bsSkinButton6Click);
    bsSkinPageControl1->addTab(bsSkinTabSheet4, QStringLiteral("抽奖文字字体设置"));
}

void OptionsDialog::buildLevelsPage() {
    bsSkinTabSheet5 = new QWidget(bsSkinPageControl1);
    bsSkinTabSheet5->setObjectName(QStringLiteral("bsSkinTabSheet5"));
    auto* page = new QVBoxLayout(bsSkinTabSheet5);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("奖项级别设置"), bsSkinTabSheet5);
    title->setObjectName(QStringLiteral("bsSkinStdLabelLevels"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    page->addWidget(title);

    ADOTable1 = new TableModel(
        data_.connection, st::GridTable::PrizeLevels,
        {{QStringLiteral("name"), QStringLiteral("名称"), 65},
         {QStringLiteral("amount"), QStringLiteral("最大抽奖数量(如果为0表示不限制)"), 41, GridColumn::Kind::Integer}},
        this);
    ADOTable1->setObjectName(QStringLiteral("ADOTable1"));
    bsSkinDBNavigator2 = new DbNavigator(bsSkinTabSheet5);
    bsSkinDBNavigator2->setObjectName(QStringLiteral("bsSkinDBNavigator2"));
    bsSkinDBNavigator2->setModel(ADOTable1);
    bsSkinDBGrid2 = new DbGrid(bsSkinTabSheet5);
    bsSkinDBGrid2->setObjectName(QStringLiteral("bsSkinDBGrid2"));
    bsSkinDBGrid2->setToolTip(QStringLiteral(
        "在这里自定义奖项级别,可以用上面的工具栏操作，加号表示增加,减号表示删除,对号表示保存，叉号表示取消修改。"));
    bsSkinDBGrid2->setTableModel(ADOTable1);
    page->addWidget(bsSkinDBNavigator2);
    page->addWidget(bsSkinDBGrid2, 1);
    bsSkinPageControl1->addTab(bsSkinTabSheet5, QStringLiteral("奖项级别设置"));
}

void OptionsDialog::FormCreate() {
    appPath = values_.appPath;
    if (!widgets::loadSkin(values_.skinFile, this)) {
        setStyleSheet(platform::skinStyleSheet());
    }
    if (!loadOptions(store::kSettingsFileName)) {
        return;
    }
    ADOTable1->open();
    if (!loadTextFont(store::kSettingsFileName)) {
        return;
    }
    showSampleFont();
    bsSkinPageControl1->setCurrentIndex(0);
    created_ = true;
}

bool OptionsDialog::loadOptions(const QString& fileName) {
    const QString ini = appPath + fileName;
    if (!QFileInfo::exists(ini)) {
        return true;
    }
    auto read = [&ini](const QString& section, const char* key, const QString& defaultValue) {
        return store::readSetting(ini, section, QString::fromLatin1(key), defaultValue);
    };
    const QString none = QStringLiteral("None");

    bsSkinEdit1->setText(read(QStringLiteral("MainTitle"), "Content", QStringLiteral("主标题")));
    bsSkinEdit2->setText(read(QStringLiteral("ViceTitle1"), "Content", QStringLiteral("副标题1")));
    bsSkinEdit3->setText(read(QStringLiteral("ViceTitle2"), "Content", QStringLiteral("副标题2")));

    // Here a title without a "Visible" key counts as hidden.
    const QString hidden = QStringLiteral("False");
    bsSkinCheckRadioBox1->setChecked(read(QStringLiteral("MainTitle"), "Visible", hidden) == QStringLiteral("True"));
    bsSkinCheckRadioBox2->setChecked(read(QStringLiteral("ViceTitle1"), "Visible", hidden) == QStringLiteral("True"));
    bsSkinCheckRadioBox3->setChecked(read(QStringLiteral("ViceTitle2"), "Visible", hidden) == QStringLiteral("True"));

    bsSkinEditPhotoPath->setText(read(kPrize, "PhotoPath", none));

    // The three catalog choices have no fallback: a value that is no whole number ends the reading.
    const QString bgs1 = read(kPrize, "bgs1", none);
    const QString bgs2 = read(kPrize, "bgs2", none);
    const QString bg = read(kPrize, "bg", none);
    const std::pair<const QString*, RadioGroup*> choices[] = {
        {&bgs1, bsSkinRadioGroup3}, {&bgs2, bsSkinRadioGroup5}, {&bg, bsSkinRadioGroup4}};
    for (const auto& [text, group] : choices) {
        const std::optional<int> index = store::wholeNumber(*text);
        if (!index) {
            conversionError(*text);
            return false;
        }
        group->setItemIndex(*index);
    }

    // Only the exact index of the custom entry fills its path box.
    if (bg == QStringLiteral("22")) {
        bsSkinEditPicture->setText(read(kPrize, "background", none));
    }
    if (bgs2 == QStringLiteral("23")) {
        bsSkinEditSound2->setText(read(kPrize, "BackGroundSound2", none));
    }
    if (bgs1 == QStringLiteral("11")) {
        bsSkinEditSound1->setText(read(kPrize, "BackGroundSound1", none));
    }

    bsSkinRadioGroup2->setItemIndex(store::wholeNumber(read(kPrize, "Skin", none)).value_or(0));
    bsSkinRadioGroup1->setItemIndex(store::wholeNumber(read(kPrize, "mode", none)).value_or(0));

    bsSkinCheckRadioBoxFullScreen->setChecked(read(kPrize, "PhotoFullScreen", QStringLiteral("0")) !=
                                              QStringLiteral("0"));
    bsSkinCheckRadioBoxShowWinner->setChecked(read(kPrize, "ShowWinner", QStringLiteral("1")) != QStringLiteral("0"));
    bsSkinCheckRadioBoxShowName->setChecked(read(kPrize, "ShowWinnerName", QStringLiteral("1")) != QStringLiteral("0"));
    bsSkinCheckRadioBoxShowClass->setChecked(read(kPrize, "ShowWinnerClass", QStringLiteral("1")) !=
                                             QStringLiteral("0"));

    bsSkinEditPre->setText(read(kPrize, "CongratulationPre", QStringLiteral("恭喜")));
    bsSkinEditMiddle->setText(read(kPrize, "CongratulationMiddle", QStringLiteral("获得")));

    bsSkinSpinEditPhotoNumber->setValue(
        store::wholeNumber(read(kPrize, "PhotoNumber", QStringLiteral("1"))).value_or(1));
    return true;
}

bool OptionsDialog::loadTextFont(const QString& fileName) {
    const QString ini = appPath + fileName;
    if (!QFileInfo::exists(ini)) {
        return true;
    }
    if (const std::optional<int> colour =
            store::wholeNumber(store::readSetting(ini, kPrize, QStringLiteral("FontColor"), QStringLiteral("0")))) {
        fontColor = *colour;
    }
    fontName = store::readSetting(ini, kPrize, QStringLiteral("FontName"), QStringLiteral("Arial"));
    const QString size = store::readSetting(ini, kPrize, QStringLiteral("FontSize"), QStringLiteral("60"));
    const std::optional<int> points = store::wholeNumber(size);
    if (!points) {
        conversionError(size);
        return false;
    }
    fontSize = *points;
    return true;
}

void OptionsDialog::showSampleFont() {
    QFont font(fontName);
    font.setPointSize(std::max(1, fontSize));
    bsSkinStdLabelFont->setFont(font);
    QPalette palette = bsSkinStdLabelFont->palette();
    palette.setColor(QPalette::WindowText, widgets::colourFromValue(fontColor));
    bsSkinStdLabelFont->setPalette(palette);
    // A skin's style sheet would override the palette; the sample must show the chosen colour.
    bsSkinStdLabelFont->setStyleSheet(
        QStringLiteral("QLabel#bsSkinStdLabelFont { color: %1; }").arg(widgets::colourFromValue(fontColor).name()));
}

void OptionsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void OptionsDialog::FormShow() {
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    // Filling the choices may have started a preview.
    widgets::Sound::of(this).stopSound();
}

void OptionsDialog::saveOptions() {
    const QString roll = rollSoundFile(appPath, bsSkinRadioGroup3->itemIndex(), bsSkinEditSound1->text());
    const QString result = resultSoundFile(appPath, bsSkinRadioGroup5->itemIndex(), bsSkinEditSound2->text());
    const QString background = backgroundFile(appPath, bsSkinRadioGroup4->itemIndex(), bsSkinEditPicture->text());

    const QString ini = iniPath();
    auto write = [&ini](const QString& section, const char* key, const QString& value) {
        store::writeSetting(ini, section, QString::fromLatin1(key), value);
    };
    const QString number = QStringLiteral("%1");
    write(QStringLiteral("Maintitle"), "content", bsSkinEdit1->text());
    write(QStringLiteral("Vicetitle1"), "content", bsSkinEdit2->text());
    write(QStringLiteral("Vicetitle2"), "content", bsSkinEdit3->text());
    write(QStringLiteral("Maintitle"), "Visible", trueFalse(bsSkinCheckRadioBox1->isChecked()));
    write(QStringLiteral("Vicetitle1"), "Visible", trueFalse(bsSkinCheckRadioBox2->isChecked()));
    write(QStringLiteral("Vicetitle2"), "Visible", trueFalse(bsSkinCheckRadioBox3->isChecked()));

    write(kPrize, "background", background);
    write(kPrize, "PhotoPath", bsSkinEditPhotoPath->text());
    write(kPrize, "Skin", number.arg(bsSkinRadioGroup2->itemIndex()));
    write(kPrize, "Mode", number.arg(bsSkinRadioGroup1->itemIndex()));
    write(kPrize, "BackGroundSound1", roll);
    write(kPrize, "BackGroundSound2", result);
    write(kPrize, "bgs1", number.arg(bsSkinRadioGroup3->itemIndex()));
    write(kPrize, "bgs2", number.arg(bsSkinRadioGroup5->itemIndex()));
    write(kPrize, "bg", number.arg(bsSkinRadioGroup4->itemIndex()));

    write(kPrize, "FontColor", number.arg(fontColor));
    write(kPrize, "FontSize", number.arg(fontSize));
    write(kPrize, "FontName", fontName);

    const bool fullScreen = bsSkinCheckRadioBoxFullScreen->isChecked();
    write(kPrize, "PhotoFullScreen", oneZero(fullScreen));
    applyPhotoFullScreen(fullScreen);

    values_.showWinner = bsSkinCheckRadioBoxShowWinner->isChecked();
    values_.showWinnerName = bsSkinCheckRadioBoxShowName->isChecked();
    values_.showWinnerClass = bsSkinCheckRadioBoxShowClass->isChecked();
    write(kPrize, "ShowWinner", oneZero(values_.showWinner));
    write(kPrize, "ShowWinnerName", oneZero(values_.showWinnerName));
    write(kPrize, "ShowWinnerClass", oneZero(values_.showWinnerClass));

    write(kPrize, "CongratulationPre", bsSkinEditPre->text());
    write(kPrize, "CongratulationMiddle", bsSkinEditMiddle->text());

    values_.photoNumber = bsSkinSpinEditPhotoNumber->value();
    write(kPrize, "PhotoNumber", number.arg(values_.photoNumber));

    // A row still being typed in either grid is saved; one the database refuses keeps the dialog open.
    bsSkinDBGrid2->commitEditor();
    bsSkinDBGrid1->commitEditor();
    if (!ADOTable1->checkBrowseMode() || !ADOTableWz->checkBrowseMode()) {
        return;
    }

    values_.skinFile = widgets::skinFilePath(appPath, bsSkinRadioGroup2->itemIndex());
    widgets::loadSkin(values_.skinFile, this);
    accept();
}

void OptionsDialog::bsSkinXFormButton2Click() {
    reject();
}

void OptionsDialog::previewSound(const QString& file) {
    // Through the main window's player; a file that is missing plays nothing.
    widgets::Sound::of(this).previewSound(file);
}

void OptionsDialog::applyPhotoFullScreen(bool fullScreen) {
    if (auto* main = qobject_cast<screen::DrawWindow*>(parentWidget())) {
        main->PhotoFullScreen = fullScreen;
        if (fullScreen) {
            main->setTilesFilled(true);
        } else {
            main->NosetTilesFilled(true);
        }
    }
}

void OptionsDialog::bsSkinRadioGroup3Click() {
    previewSound(rollSoundFile(appPath, bsSkinRadioGroup3->itemIndex(), bsSkinEditSound1->text()));
}

void OptionsDialog::bsSkinRadioGroup5Click() {
    previewSound(resultSoundFile(appPath, bsSkinRadioGroup5->itemIndex(), bsSkinEditSound2->text()));
}

void OptionsDialog::bsSkinSpeedButtonPlay1Click() {
    previewSound(bsSkinEditSound1->text());
}

void OptionsDialog::bsSkinSpeedButtonPlay2Click() {
    previewSound(bsSkinEditSound2->text());
}

void OptionsDialog::bsSkinSpeedButton1Click() {
    const QString file = platform::FileDialogs::getOpenFileName(
        QStringLiteral("Open picture"), store::desktopFolder(),
        QStringLiteral("All (*.jpg *.jpeg *.png *.bmp *.emf *.wmf);;JPG (*.jpg *.jpeg);;PNG (*.png);;"
                       "Bitmaps (*.bmp);;Enhanced Metafiles (*.emf);;Metafiles (*.wmf)"));
    if (!file.isEmpty()) {
        bsSkinEditPicture->setText(QDir::toNativeSeparators(file));
    }
}

void OptionsDialog::bsSkinSpeedButton2Click() {
    const QString file = platform::FileDialogs::getOpenFileName(QStringLiteral("Open file"), store::desktopFolder(),
                                                                QStringLiteral("All files (*)"));
    if (!file.isEmpty()) {
        bsSkinEditSound1->setText(QDir::toNativeSeparators(file));
    }
}

void OptionsDialog::bsSkinSpeedButton4Click() {
    const QString file = platform::FileDialogs::getOpenFileName(QStringLiteral("Open file"), store::desktopFolder(),
                                                                QStringLiteral("All files (*)"));
    if (!file.isEmpty()) {
        bsSkinEditSound2->setText(QDir::toNativeSeparators(file));
    }
}

void OptionsDialog::bsSkinSpeedButton5Click() {
    const QString folder =
        platform::FileDialogs::getExistingDirectory(QStringLiteral("Select folder"), store::desktopFolder());
    if (!folder.isEmpty()) {
        bsSkinEditPhotoPath->setText(QDir::toNativeSeparators(folder));
    }
    validatePhotoFolder();
}

void OptionsDialog::validatePhotoFolder() {
    const QString text = bsSkinEditPhotoPath->text();
    // A text starting with "." names a folder beside the program: ".\photos" or "./photos".
    QString folder = text.startsWith(QLatin1Char('.')) ? appPath + text.mid(2) : text;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        Messages::showSkinned(platform::MessageKind::Warning, QStringLiteral("文件夹不存在!"));
        bsSkinEditPhotoPath->setFocus();
    }
}

void OptionsDialog::bsSkinButton6Click() {
    QFont font = bsSkinStdLabelFont->font();
    QColor colour = widgets::colourFromValue(fontColor);
    if (!platform::FontDialogs::getFont(&font, &colour, QStringLiteral("Font"))) {
        return;
    }
    fontName = font.family();
    fontSize = font.pointSize() > 0 ? font.pointSize() : fontSize;
    fontColor = widgets::valueFromColour(colour);
    showSampleFont();
}

void OptionsDialog::pageChanged(int index) {
    if (restoringPage_) {
        return;
    }
    const int previous = shownPage_;
    if (previous == bsSkinPageControl1->indexOf(bsSkinTabSheet3) && index != previous) {
        // Leaving the text page saves what is typed in its grid; a row the database refuses keeps the page.
        bsSkinDBGrid1->commitEditor();
        if (!ADOTableWz->checkBrowseMode()) {
            restoringPage_ = true;
            bsSkinPageControl1->setCurrentIndex(previous);
            restoringPage_ = false;
            return;
        }
        bsSkinTabSheet3Hide();
    }
    shownPage_ = index;
    if (index == bsSkinPageControl1->indexOf(bsSkinTabSheet3)) {
        bsSkinTabSheet3Show();
    }
}

void OptionsDialog::bsSkinTabSheet3Show() {
    if (!ADOTableWz->isOpen()) {
        ADOTableWz->open();
    }
}

void OptionsDialog::bsSkinTabSheet3Hide() {
    if (ADOTableWz->isOpen()) {
        ADOTableWz->close();
    }
}

void OptionsDialog::withProgress(const QString& label,
                          const std::function<void(const std::function<void(qint64, qint64)>&)>& work) {
    platform::BusyCursor busy;
    QProgressDialog progress(label, QString(), 0, 1000, this);
    progress.setObjectName(QStringLiteral("ProgressDialog"));
    progress.setWindowTitle(QStringLiteral("请稍候"));
    progress.setStyleSheet(platform::skinStyleSheet());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    work([&progress](qint64 done, qint64 total) {
        if (total > 0) {
            progress.setValue(static_cast<int>(done * 1000 / total));
        }
    });
    progress.close();
}

void OptionsDialog::bsSkinButton2Click() {
    const QString prefix = bsSkinEditQz->text();
    const qint64 first = bsSkinNumericEdit1->text().toLongLong();
    const qint64 last = bsSkinNumericEdit2->text().toLongLong();
    if (generateSpanTooLarge(first, last)) {
        Messages::showSkinned(platform::MessageKind::Warning,
                              QStringLiteral("起止号间的跨度太大，将耗费太多时间，请减小每次生成的跨度！"));
        return;
    }
    if (!ADOTableWz->checkBrowseMode()) {
        return;
    }
    try {
        withProgress(QStringLiteral("正在生成抽奖文字…"),
                     [&](const auto& report) { generateTexts(data_.connection, prefix, first, last, report); });
    } catch (const store::DbError& error) {
        Messages::show(platform::BoxStyle::Plain, platform::MessageKind::Error, error.message());
        return;
    }
    ADOTableWz->reopen();
    Messages::showSkinned(platform::MessageKind::Information, QStringLiteral("完毕!"));
}

void OptionsDialog::bsSkinButton4Click() {
    const QString result = store::execSql(st::deleteAllTexts(), ADOQuery1);
    ADOTableWz->reopen();
    if (result == store::kSuccess) {
        Messages::showSkinned(platform::MessageKind::Information, QStringLiteral("清空完毕!"));
    }
}

void OptionsDialog::bsSkinSpeedButton3Click() {
    const QString file = platform::FileDialogs::getOpenFileName(QStringLiteral("Open file"), store::desktopFolder(),
                                                                QStringLiteral("All files (*.txt)"));
    if (!file.isEmpty()) {
        bsSkinEditMd->setText(QDir::toNativeSeparators(file));
    }
}

void OptionsDialog::bsSkinButton3Click() {
    const QString path = bsSkinEditMd->text();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        Messages::showSkinned(platform::MessageKind::Warning, QStringLiteral("文件不存在!"));
        return;
    }
    if (!ADOTableWz->checkBrowseMode()) {
        return;
    }
    ImportResult result;
    try {
        withProgress(QStringLiteral("正在导入文本文件…"),
                     [&](const auto& report) { result = importTextFile(data_.connection, path, report); });
    } catch (const store::DbError& error) {
        Messages::show(platform::BoxStyle::Plain, platform::MessageKind::Error, error.message());
        return;
    }
    ADOTableWz->reopen();
    if (!result.readError.isEmpty()) {
        // The entries read before the failure stay.
        Messages::show(platform::BoxStyle::Plain, platform::MessageKind::Error, result.readError);
        return;
    }
    Messages::showSkinned(platform::MessageKind::Information, QStringLiteral("导入完毕!"));
}

}  // namespace options
