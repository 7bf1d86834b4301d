#include "screen/titles.h"

#include <QGraphicsDropShadowEffect>
#include <cmath>

#include "screen/colour_value.h"
#include "screen/whole_number.h"
#include "store/program_values.h"
#include "store/settings.h"

namespace screen {

namespace {

const QString kTrue = QStringLiteral("True");

struct TitleDesign {
    const char* name;
    const char* section;
    QString text;
    int pixelHeight;
    QPoint place;
};

const std::array<TitleDesign, Titles::kCount>& designs() {
    static const std::array<TitleDesign, Titles::kCount> list{{
        {"LabeMainlTitle", "MainTitle", QStringLiteral("迎新春联欢会抽奖仪式"), 96, QPoint(248, 40)},
        {"LabelViceTitle1", "ViceTitle1", QStringLiteral("Corvane公司宣传部承办"), 27, QPoint(66, 271)},
        {"LabelViceTitle2", "ViceTitle2", QStringLiteral("Corvane公司宣传部承办"), 27, QPoint(218, 343)},
    }};
    return list;
}

}  // namespace

TitleLabel::TitleLabel(const QString& name, QWidget* parent) : QLabel(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::SizeAllCursor);
    setToolTip(QStringLiteral("提示：按住鼠标左键可以拖动；点击鼠标右键可以弹出设置菜单。"));
    setWordWrap(false);
    // A soft shadow keeps the title readable on any background.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(2, 3);
    shadow->setColor(QColor(0, 0, 0, 150));
    setGraphicsEffect(shadow);
}

void TitleLabel::setTextColour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

QColor TitleLabel::textColour() const {
    return palette().color(QPalette::WindowText);
}

Titles::Titles(QWidget* screenArea, const store::ProgramValues& values) : QObject(screenArea), values_(values) {
    for (int i = 0; i < kCount; ++i) {
        const TitleDesign& design = designs().at(i);
        auto* label = new TitleLabel(QString::fromLatin1(design.name), screenArea);
        QFont font(QStringLiteral("华文行楷"));
        font.setPixelSize(design.pixelHeight);
        label->setFont(font);
        label->setTextColour(QColor(255, 255, 0));
        label->setText(design.text);
        label->adjustSize();
        label->move(design.place);
        labels_.at(i) = label;
    }
    LabeMainlTitle = labels_[0];
    LabelViceTitle1 = labels_[1];
    LabelViceTitle2 = labels_[2];
}

QString Titles::section(int index) {
    return QString::fromLatin1(designs().at(index).section);
}

int Titles::defaultFontSize(int index) {
    return index == 0 ? 72 : 20;
}

QString Titles::read(int index, const QString& key, const QString& defaultValue) const {
    return store::ReadSetting(values_.settingsPath(), section(index), key, defaultValue);
}

void Titles::write(int index, const QString& key, const QString& value) const {
    store::WriteSetting(values_.settingsPath(), section(index), key, value);
}

void Titles::applySettings(const QSize& screen) {
    for (int i = 0; i < kCount; ++i) {
        TitleLabel* label = labels_.at(i);
        const QString content = read(i, QStringLiteral("Content"), label->text());
        const bool visible = read(i, QStringLiteral("Visible"), kTrue) == kTrue;
        const QString fontName = read(i, QStringLiteral("FontName"), QStringLiteral("宋体"));
        const int fontSize = WholeNumber(read(i, QStringLiteral("FontSize"), QString::number(defaultFontSize(i))))
                                 .value_or(defaultFontSize(i));
        const int colour = WholeNumber(read(i, QStringLiteral("FontColor"), QStringLiteral("0"))).value_or(0);
        std::optional<int> x = WholeNumber(read(i, QStringLiteral("X"), QStringLiteral("0")));
        std::optional<int> y = WholeNumber(read(i, QStringLiteral("Y"), QStringLiteral("0")));
        if (!x || !y || *y > screen.height()) {
            x = 0;
            y = 0;
        }

        label->setText(content);
        label->setVisible(visible);
        QFont font = label->font();
        font.setFamily(fontName);
        font.setPointSize(std::max(1, fontSize));
        label->setFont(font);
        label->setTextColour(ColourFromValue(colour));
        label->adjustSize();

        if (*x != 0 || *y != 0) {
            label->move(*x, *y);
            continue;
        }
        // Never placed: centred, the sub-titles in the lower part of the screen.
        const int left = static_cast<int>(std::floor(screen.width() / 2.0 - label->width() / 2.0));
        int top = label->y();
        if (i == 1) {
            top = static_cast<int>(std::floor(0.7 * screen.height()));
        } else if (i == 2) {
            top = static_cast<int>(std::floor(0.75 * screen.height()));
        }
        label->move(left, top);
    }
}

void Titles::HideTitles() {
    for (TitleLabel* label : labels_) {
        if (label->isVisibleTo(label->parentWidget())) {
            label->hide();
        }
    }
}

void Titles::RestoreTitleVisibility() {
    for (int i = 0; i < kCount; ++i) {
        labels_.at(i)->setVisible(read(i, QStringLiteral("Visible"), QString()) == kTrue);
    }
}

void Titles::showTitle(int index) {
    labels_.at(index)->show();
    write(index, QStringLiteral("Visible"), kTrue);
}

}  // namespace screen
