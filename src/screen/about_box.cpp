/*
 * Builds the About box, a fixed-size dialog that shows the program's icon, name, four-part
 * version, maker and a short usage note, with OK accepting it. The skin is applied last, once
 * every child exists with its object name.
 */
#include "screen/about_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "store/program_values.h"
#include "widgets/icons.h"
#include "widgets/skins.h"

namespace screen {

QString versionText() {
    // The build's version, always as four numbers (major, minor, release, build).
    QStringList parts = QStringLiteral(LUMORA_VERSION).split(QLatin1Char('.'), Qt::SkipEmptyParts);
    while (parts.size() < 4) {
        parts.append(QStringLiteral("0"));
    }
    return parts.mid(0, 4).join(QLatin1Char('.'));
}

AboutBox::AboutBox(const store::ProgramValues& values, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("关于"));
    // Only a title and a close button appear, and the fixed-size hint keeps the frame from
    // offering a resize.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The dialog is not deleted on close, so the caller decides its lifetime, for instance by
    // keeping it on the stack.
    setAttribute(Qt::WA_DeleteOnClose, false);

    iconLabel_ = new QLabel(this);
    iconLabel_->setObjectName(QStringLiteral("programIcon"));
    iconLabel_->setPixmap(widgets::programIcon().pixmap(64, 64));
    productLabel_ = new QLabel(QStringLiteral("Lumora照片抽奖软件"), this);
    productLabel_->setObjectName(QStringLiteral("productName"));
    QFont nameFont = productLabel_->font();
    // The product name is four points larger than the inherited font, and bold.
    nameFont.setPointSize(nameFont.pointSize() + 4);
    nameFont.setBold(true);
    productLabel_->setFont(nameFont);
    versionLabel_ = new QLabel(QStringLiteral("版本 ") + versionText(), this);
    versionLabel_->setObjectName(QStringLiteral("Version"));
    copyrightLabel_ = new QLabel(QStringLiteral("Corvane"), this);
    copyrightLabel_->setObjectName(QStringLiteral("copyright"));
    commentsBox_ = new QPlainTextEdit(this);
    commentsBox_->setObjectName(QStringLiteral("comments"));
    commentsBox_->setReadOnly(true);
    commentsBox_->setPlainText(
        QStringLiteral("Lumora 是为公司年会、联欢会和晚宴准备的抽奖软件：照片或文字抽奖，预设中奖者，"
                       "奖项名额，中奖名单的打印和导出。\n全屏模式下按回车键准备下一轮，按空格键开始和停止抽奖，"
                       "按 Esc 键退出全屏。"));
    commentsBox_->setFixedHeight(72);
    okButton_ = new QPushButton(QStringLiteral("确定"), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setHorizontalSpacing(16);
    // The icon spans rows 0 to 2 of the first column, beside the stacked name, version and maker;
    // the note and the button span both columns below.
    layout->addWidget(iconLabel_, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(productLabel_, 0, 1);
    layout->addWidget(versionLabel_, 1, 1);
    layout->addWidget(copyrightLabel_, 2, 1);
    layout->addWidget(commentsBox_, 3, 0, 1, 2);
    layout->addWidget(okButton_, 4, 0, 1, 2, Qt::AlignHCenter);
    setFixedSize(380, 260);

    widgets::loadSkin(values.skinFile, this);
}

}  // namespace screen
