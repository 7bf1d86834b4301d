#include "screen/titles.h"

#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QMenu>
#include <QMouseEvent>
#include <cmath>

#include "platform/dialogs.h"
#include "widgets/colour_value.h"
#include "store/whole_number.h"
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
    LabeMainlTitle->raise();  // the main title stays in front where a sub-title is dragged over it
    LabelViceTitle1 = labels_[1];
    LabelViceTitle2 = labels_[2];

    for (int i = 0; i < kCount; ++i) {
        // Right clicks stay with the title (not the screen's menu), and its menu opens on release, after
        // the place is saved.
        labels_.at(i)->setContextMenuPolicy(Qt::PreventContextMenu);
        labels_.at(i)->installEventFilter(this);
        buildMenu(i);
    }
    const auto action = [this](int index, int item) { return menus_.at(index)->actions().at(item); };
    ActionSetMainTitleFont = action(0, 0);
    ActionSetViceTitle1Font = action(1, 0);
    ActionSetViceTitle2Font = action(2, 0);
    ActionEditMainTitle = action(0, 1);
    ActionEditViceTitle1 = action(1, 1);
    ActionEditViceTitle2 = action(2, 1);
    ActionHideMainTitle = action(0, 2);
    ActionHideViceTitle1 = action(1, 2);
    ActionHideViceTitle2 = action(2, 2);
}

void Titles::buildMenu(int index) {
    const QString name = section(index);
    auto* menu = new QMenu(labels_.at(index));
    menu->setObjectName(QStringLiteral("PopupMenu") + name);
    const auto add = [this, menu, index](const QString& objectName, const QString& text, void (Titles::*command)(int)) {
        QAction* action = menu->addAction(text);
        action->setObjectName(objectName);
        connect(action, &QAction::triggered, this, [this, index, command] { (this->*command)(index); });
    };
    add(QStringLiteral("ActionSet") + name + QStringLiteral("Font"), QStringLiteral("设置字体"), &Titles::setTitleFont);
    add(QStringLiteral("ActionEdit") + name, QStringLiteral("修改内容"), &Titles::editTitle);
    add(QStringLiteral("ActionHide") + name, QStringLiteral("不显示"), &Titles::hideTitle);
    menus_.at(index) = menu;
}

QString Titles::section(int index) {
    return QString::fromLatin1(designs().at(index).section);
}

int Titles::defaultFontSize(int index) {
    return index == 0 ? 72 : 20;
}

QString Titles::read(int index, const QString& key, const QString& defaultValue) const {
    return store::readSetting(values_.settingsPath(), section(index), key, defaultValue);
}

void Titles::write(int index, const QString& key, const QString& value) const {
    store::writeSetting(values_.settingsPath(), section(index), key, value);
}

void Titles::applySettings(const QSize& screen) {
    for (int i = 0; i < kCount; ++i) {
        TitleLabel* label = labels_.at(i);
        const QString content = read(i, QStringLiteral("Content"), label->text());
        const bool visible = read(i, QStringLiteral("Visible"), kTrue) == kTrue;
        const QString fontName = read(i, QStringLiteral("FontName"), QStringLiteral("宋体"));
        const int fontSize = wholeNumber(read(i, QStringLiteral("FontSize"), QString::number(defaultFontSize(i))))
                                 .value_or(defaultFontSize(i));
        const int colour = wholeNumber(read(i, QStringLiteral("FontColor"), QStringLiteral("0"))).value_or(0);
        std::optional<int> x = wholeNumber(read(i, QStringLiteral("X"), QStringLiteral("0")));
        std::optional<int> y = wholeNumber(read(i, QStringLiteral("Y"), QStringLiteral("0")));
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
        label->setTextColour(colourFromValue(colour));
        label->adjustSize();

        // A title saved wholly off the screen (dragged away, or a smaller screen) could never be reached
        // again to move it back; it goes to its default place like one that was never placed.
        const bool reachable =
            QRect(QPoint(*x, *y), label->size().expandedTo(QSize(1, 1))).intersects(QRect(QPoint(0, 0), screen));
        if ((*x != 0 || *y != 0) && reachable) {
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

void Titles::hideTitles() {
    for (TitleLabel* label : labels_) {
        if (label->isVisibleTo(label->parentWidget())) {
            label->hide();
        }
    }
}

void Titles::restoreTitleVisibility() {
    for (int i = 0; i < kCount; ++i) {
        labels_.at(i)->setVisible(read(i, QStringLiteral("Visible"), QString()) == kTrue);
    }
}

void Titles::showTitle(int index) {
    labels_.at(index)->show();
    write(index, QStringLiteral("Visible"), kTrue);
}

void Titles::hideTitle(int index) {
    labels_.at(index)->hide();
    write(index, QStringLiteral("Visible"), QStringLiteral("False"));
}

void Titles::editTitle(int index) {
    static const std::array<std::pair<QString, QString>, kCount> boxes{{
        {QStringLiteral("主标题"), QStringLiteral("请录入主标题内容")},
        {QStringLiteral("副标题1"), QStringLiteral("请输入副标题1内容")},
        {QStringLiteral("副标题2"), QStringLiteral("请输入副标题2内容")},
    }};
    TitleLabel* label = labels_.at(index);
    const QString text = platform::InputBox::getText(boxes.at(index).first, boxes.at(index).second, label->text());
    label->setText(text);
    label->adjustSize();
    write(index, QStringLiteral("Content"), text);
}

namespace {

// The size in points, also for a font given in pixels (the design fonts are).
int pointSizeOf(const QFont& font, const QWidget* widget) {
    if (font.pointSize() > 0) {
        return font.pointSize();
    }
    return std::max(1, static_cast<int>(std::lround(font.pixelSize() * 72.0 / widget->logicalDpiY())));
}

}  // namespace

void Titles::setTitleFont(int index) {
    TitleLabel* label = labels_.at(index);
    QFont font = label->font();
    font.setPointSize(pointSizeOf(font, label));
    QColor colour = label->textColour();
    if (platform::FontDialogs::getFont(&font, &colour, QStringLiteral("Font"))) {
        label->setFont(font);
        label->setTextColour(colour);
        label->adjustSize();
    }
    write(index, QStringLiteral("FontName"), label->font().family());
    write(index, QStringLiteral("FontSize"), QString::number(pointSizeOf(label->font(), label)));
    write(index, QStringLiteral("FontColor"), QString::number(valueFromColour(label->textColour())));
}

void Titles::titlePressed(int, const QPoint& pos) {
    xpos = pos.x();
    ypos = pos.y();
}

void Titles::titleDragged(int index, const QPoint& pos, Qt::MouseButtons buttons) {
    if (!(buttons & Qt::LeftButton)) {
        return;
    }
    TitleLabel* label = labels_.at(index);
    label->move(label->x() + pos.x() - xpos, label->y() + pos.y() - ypos);
}

void Titles::titleReleased(int index, Qt::MouseButton button, const QPoint& globalPos) {
    const TitleLabel* label = labels_.at(index);
    write(index, QStringLiteral("X"), QString::number(label->x()));
    write(index, QStringLiteral("Y"), QString::number(label->y()));
    if (button == Qt::RightButton) {
        menus_.at(index)->popup(globalPos);
    }
}

bool Titles::eventFilter(QObject* watched, QEvent* event) {
    const auto found = std::find(labels_.begin(), labels_.end(), watched);
    if (found == labels_.end()) {
        return QObject::eventFilter(watched, event);
    }
    const int index = static_cast<int>(found - labels_.begin());
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            titlePressed(index, static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            titleDragged(index, mouse->position().toPoint(), mouse->buttons());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            titleReleased(index, mouse->button(), mouse->globalPosition().toPoint());
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace screen
