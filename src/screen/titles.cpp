/*
 * Shows the draw screen's three draggable titles and keeps them in step with the event settings.
 * Titles creates one TitleLabel per design and filters its mouse events, so a press, move and
 * release drag the label and save its place; each label also gets its own font, text and hide
 * menu. applySettings must run first with the screen size, because placing, font scaling, the fit
 * width and the saved "placed on" screen all use screen_. chosen_ keeps each font at design size;
 * the label shows it scaled by stageFont and, when too wide, shrunk further by
 * TitleLabel::fitWidth.
 */
#include "screen/titles.h"

#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "platform/dialogs.h"
#include "screen/stage_scale.h"
#include "store/event_settings.h"
#include "store/stored_colour.h"
#include "store/whole_number.h"

namespace screen {

namespace {

const QString kTrue = QStringLiteral("True");
using store::setting::TitleField;

store::SettingKey key(int index, TitleField field) {
    return store::setting::title(index, field);
}

// Per title: the object name, the part used in its menu action names, and the default text, pixel
// height and place on the design screen before any settings are applied.
struct TitleDesign {
    const char* name;
    const char* menuName;
    QString text;
    int pixelHeight;
    QPoint place;
};

const std::array<TitleDesign, Titles::kCount>& designs() {
    static const std::array<TitleDesign, Titles::kCount> list{{
        {"mainTitle", "MainTitle", QStringLiteral("迎新春联欢会抽奖仪式"), 96, QPoint(248, 40)},
        {"subTitle1", "SubTitle1", QStringLiteral("Corvane公司宣传部承办"), 27, QPoint(66, 271)},
        {"subTitle2", "SubTitle2", QStringLiteral("Corvane公司宣传部承办"), 27, QPoint(218, 343)},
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

void TitleLabel::fitWidth(int room) {
    // Reset first so that a text which fits again is painted by QLabel at its normal size.
    scale_ = 1.0;
    adjustSize();
    if (room > 0 && width() > room) {
        // For example, a 2400-pixel-wide text in a 1843-pixel room gives a scale of 0.768, and a
        // height of 100 becomes ceil(76.8) = 77.
        scale_ = static_cast<qreal>(room) / width();
        resize(room, static_cast<int>(std::ceil(height() * scale_)));
    }
    update();
}

void TitleLabel::paintEvent(QPaintEvent* event) {
    if (scale_ >= 1.0) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Painting in a coordinate system 1 / scale_ times larger lets the full-size text fill the
    // shrunk label without changing the font.
    painter.scale(scale_, scale_);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRectF(0, 0, width() / scale_, height() / scale_), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void TitleLabel::setTextColour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

QColor TitleLabel::textColour() const {
    return palette().color(QPalette::WindowText);
}

Titles::Titles(QWidget* screenArea, store::EventSettings& settings) : QObject(screenArea), settings_(settings) {
    for (int i = 0; i < kCount; ++i) {
        const TitleDesign& design = designs().at(i);
        auto* label = new TitleLabel(QString::fromLatin1(design.name), screenArea);
        QFont font(QStringLiteral("华文行楷"));
        font.setPixelSize(design.pixelHeight);
        // These pixel-size fonts stay in chosen_ until applySettings gives each one its saved
        // family and point size.
        chosen_.at(i) = font;
        label->setFont(font);
        label->setTextColour(QColor(255, 255, 0));
        label->setText(design.text);
        label->adjustSize();
        label->move(design.place);
        labels_.at(i) = label;
    }
    labels_[0]->raise();  // the main title stays in front where a sub-title is dragged over it

    for (int i = 0; i < kCount; ++i) {
        // Right clicks stay with the title (not the screen's menu), and its menu opens on release, after
        // the place is saved.
        labels_.at(i)->setContextMenuPolicy(Qt::PreventContextMenu);
        labels_.at(i)->installEventFilter(this);
        buildMenu(i);
    }
}

void Titles::buildMenu(int index) {
    const QString name = QString::fromLatin1(designs().at(index).menuName);
    auto* menu = new QMenu(labels_.at(index));
    menu->setObjectName(QString::fromLatin1(designs().at(index).name) + QStringLiteral("Menu"));
    // Each action calls the given member with this title's index, so all three menus share the
    // same three commands.
    const auto add = [this, menu, index](const QString& objectName, const QString& text, void (Titles::*command)(int)) {
        QAction* action = menu->addAction(text);
        action->setObjectName(objectName);
        connect(action, &QAction::triggered, this, [this, index, command] { (this->*command)(index); });
    };
    add(QStringLiteral("set") + name + QStringLiteral("FontAction"), QStringLiteral("设置字体"), &Titles::setTitleFont);
    add(QStringLiteral("edit") + name + QStringLiteral("Action"), QStringLiteral("修改内容"), &Titles::editTitle);
    add(QStringLiteral("hide") + name + QStringLiteral("Action"), QStringLiteral("不显示"), &Titles::hideTitle);
    menus_.at(index) = menu;
}

void Titles::applySettings(const QSize& screen) {
    screen_ = screen;
    for (int i = 0; i < kCount; ++i) {
        TitleLabel* label = labels_.at(i);
        // The size defined with the setting key is used when the stored FontSize is missing or
        // unreadable.
        const int defaultSize = key(i, TitleField::FontSize).defaultText().toInt();
        label->setText(settings_.value(key(i, TitleField::Content), label->text()));
        // Only the exact text "True" shows a title; any other stored text hides it.
        label->setVisible(settings_.value(key(i, TitleField::Visible)) == kTrue);
        QFont& font = chosen_.at(i);
        font.setFamily(settings_.value(key(i, TitleField::FontName)));
        // Sizes are for a 1080-pixel-high screen: a title taller than that is no title at all.
        font.setPointSize(std::clamp(settings_.number(key(i, TitleField::FontSize)).value_or(defaultSize), 1, 500));
        // An unreadable colour falls back to stored colour 0.
        label->setTextColour(store::colourFromStored(settings_.number(key(i, TitleField::FontColor)).value_or(0)));
        // The font is shown and fitted before placing, because the default centred place needs the
        // label's final width.
        showFont(i);
        placeTitle(i, screen);
    }
}

void Titles::showFont(int index) {
    labels_.at(index)->setFont(stageFont(chosen_.at(index), screen_));
    labels_.at(index)->adjustSize();
    fitToScreen(index);
}

void Titles::fitToScreen(int index) {
    // The room is 96% of the screen width, for example 1843 on a 1920-wide screen. Before any
    // applySettings, screen_ is an invalid size, the room comes to 0 and fitWidth shrinks nothing.
    labels_.at(index)->fitWidth(screen_.width() * 96 / 100);
}

void Titles::placeTitle(int index, const QSize& screen) {
    TitleLabel* label = labels_.at(index);
    std::optional<int> x = settings_.number(key(index, TitleField::X));
    std::optional<int> y = settings_.number(key(index, TitleField::Y));
    // A saved (0, 0) means never placed and is not moved; any other saved point is carried over
    // from the screen it was saved on.
    if (x && y && (*x != 0 || *y != 0)) {
        const QPoint moved =
            placeOnScreen(QPoint(*x, *y), screenFromText(settings_.value(key(index, TitleField::PlacedOn))), screen);
        x = moved.x();
        y = moved.y();
    }
    // A missing coordinate, or a y below the bottom of the screen, resets to (0, 0) and so takes
    // the default place.
    if (!x || !y || *y > screen.height()) {
        x = 0;
        y = 0;
    }
    // A title saved wholly off the screen (dragged away, or a smaller screen) could never be reached again to
    // move it back; it goes to its default place like one that was never placed.
    const bool reachable =
        QRect(QPoint(*x, *y), label->size().expandedTo(QSize(1, 1))).intersects(QRect(QPoint(0, 0), screen));
    if ((*x != 0 || *y != 0) && reachable) {
        label->move(*x, *y);
        return;
    }
    // Never placed: centred, the sub-titles in the lower part of the screen.
    const int left = static_cast<int>(std::floor(screen.width() / 2.0 - label->width() / 2.0));
    // The main title's top is its design y of 40, scaled: 40 on a 1080-high screen, 28 on a
    // 768-high one.
    int top = stagePixels(designs().at(0).place.y(), screen);
    if (index == 1) {
        top = static_cast<int>(std::floor(0.7 * screen.height()));
    } else if (index == 2) {
        top = static_cast<int>(std::floor(0.75 * screen.height()));
    }
    label->move(left, top);
}

void Titles::hideTitles() {
    for (TitleLabel* label : labels_) {
        // isVisibleTo(parent) looks only at the label's own hidden state, so titles already hidden
        // are left untouched.
        if (label->isVisibleTo(label->parentWidget())) {
            label->hide();
        }
    }
}

void Titles::restoreTitleVisibility() {
    for (int i = 0; i < kCount; ++i) {
        labels_.at(i)->setVisible(settings_.value(key(i, TitleField::Visible), QString()) == kTrue);
    }
}

void Titles::showTitle(int index) {
    labels_.at(index)->show();
    settings_.write(key(index, TitleField::Visible), kTrue);
}

void Titles::hideTitle(int index) {
    labels_.at(index)->hide();
    settings_.write(key(index, TitleField::Visible), QStringLiteral("False"));
}

void Titles::editTitle(int index) {
    static const std::array<std::pair<QString, QString>, kCount> boxes{{
        {QStringLiteral("主标题"), QStringLiteral("请录入主标题内容")},
        {QStringLiteral("副标题1"), QStringLiteral("请输入副标题1内容")},
        {QStringLiteral("副标题2"), QStringLiteral("请输入副标题2内容")},
    }};
    TitleLabel* label = labels_.at(index);
    // Whatever text the box returns is shown, refitted to the screen and saved.
    const QString text = platform::InputBox::getText(boxes.at(index).first, boxes.at(index).second, label->text());
    label->setText(text);
    label->adjustSize();
    fitToScreen(index);
    settings_.write(key(index, TitleField::Content), text);
}

namespace {

// The size in points, also for a font given in pixels (the design fonts are).
int pointSizeOf(const QFont& font, const QWidget* widget) {
    if (font.pointSize() > 0) {
        return font.pointSize();
    }
    // For example, 96 pixels at 96 logical dpi give 96 * 72 / 96 = 72 points.
    return std::max(1, static_cast<int>(std::lround(font.pixelSize() * 72.0 / widget->logicalDpiY())));
}

}  // namespace

void Titles::setTitleFont(int index) {
    TitleLabel* label = labels_.at(index);
    // The dialog offers the size as saved (for a 1920 x 1080 screen); the screen shows it scaled.
    QFont font = chosen_.at(index);
    // The dialog works in points, so a pixel-size design font is converted first using the label's
    // logical dpi.
    font.setPointSize(pointSizeOf(font, label));
    QColor colour = label->textColour();
    if (platform::FontDialogs::getFont(&font, &colour, QStringLiteral("字体"))) {
        chosen_.at(index) = font;
        label->setTextColour(colour);
        showFont(index);
    }
    // These lines sit outside the if, so the current font and colour are saved even when the
    // dialog is cancelled.
    settings_.stage(key(index, TitleField::FontName), chosen_.at(index).family());
    settings_.stage(key(index, TitleField::FontSize), QString::number(pointSizeOf(chosen_.at(index), label)));
    settings_.stage(key(index, TitleField::FontColor), QString::number(store::storedFromColour(label->textColour())));
    // The three staged values are written with one save.
    settings_.save();
}

void Titles::titlePressed(int, const QPoint& pos) {
    grabbed_ = pos;
}

void Titles::titleDragged(int index, const QPoint& pos, Qt::MouseButtons buttons) {
    if (!(buttons & Qt::LeftButton)) {
        return;
    }
    TitleLabel* label = labels_.at(index);
    // pos is in label coordinates. Moving by pos - grabbed_ keeps the grabbed point under the
    // pointer: grabbed at (10, 5) with the pointer now at (14, 8), the label moves by (4, 3).
    label->move(label->pos() + pos - grabbed_);
}

void Titles::titleReleased(int index, Qt::MouseButton button, const QPoint& globalPos) {
    const TitleLabel* label = labels_.at(index);
    settings_.stage(key(index, TitleField::X), QString::number(label->x()));
    settings_.stage(key(index, TitleField::Y), QString::number(label->y()));
    // Before applySettings, screen_ is invalid and no PlacedOn is stored, so later reads keep the
    // pixels as they are.
    if (screen_.isValid()) {
        settings_.stage(key(index, TitleField::PlacedOn), screenText(screen_));
    }
    settings_.save();
    if (button == Qt::RightButton) {
        // The menu pops up only after the place has been saved.
        menus_.at(index)->popup(globalPos);
    }
}

bool Titles::eventFilter(QObject* watched, QEvent* event) {
    // Only events sent to the title labels are handled here; everything else passes on to QObject.
    const auto found = std::find(labels_.begin(), labels_.end(), watched);
    if (found == labels_.end()) {
        return QObject::eventFilter(watched, event);
    }
    const int index = static_cast<int>(found - labels_.begin());
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        // A double click records the grab point like a press, so the drag and the saving release
        // that follow still work.
        case QEvent::MouseButtonDblClick:
            titlePressed(index, static_cast<QMouseEvent*>(event)->position().toPoint());
            // Returning true keeps QLabel from handling these mouse events itself.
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
