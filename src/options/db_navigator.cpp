#include "options/db_navigator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <numbers>

#include "options/table_model.h"

namespace options {

namespace {

struct ButtonInfo {
    DbNavigator::Button button;
    const char* name;
    const char* hint;
};

constexpr ButtonInfo kButtons[] = {
    {DbNavigator::First, "nbFirst", "第一条记录"}, {DbNavigator::Prior, "nbPrior", "上一条记录"},
    {DbNavigator::Next, "nbNext", "下一条记录"},   {DbNavigator::Last, "nbLast", "最后一条记录"},
    {DbNavigator::Insert, "nbInsert", "插入记录"}, {DbNavigator::Delete, "nbDelete", "删除记录"},
    {DbNavigator::Edit, "nbEdit", "编辑记录"},     {DbNavigator::Post, "nbPost", "保存修改"},
    {DbNavigator::Cancel, "nbCancel", "取消修改"}, {DbNavigator::Refresh, "nbRefresh", "刷新数据"},
};

constexpr int kIconSize = 16;

// The familiar glyphs: arrows to move, plus and minus to add and delete, a check mark to save, a cross to
// cancel. Drawn here so that they are sharp at any scale and need no image files.
QIcon glyph(DbNavigator::Button button) {
    constexpr qreal scale = 4;
    QPixmap pixmap(kIconSize * scale, kIconSize * scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    const QColor dark(0x30, 0x3a, 0x4a);
    const QColor green(0x1f, 0x8f, 0x3a);
    const QColor red(0xc6, 0x28, 0x28);
    const QColor blue(0x1e, 0x63, 0xb5);
    auto triangle = [&](qreal x, bool left, const QColor& color) {
        QPainterPath path;
        if (left) {
            path.moveTo(x + 5, 3);
            path.lineTo(x, 8);
            path.lineTo(x + 5, 13);
        } else {
            path.moveTo(x, 3);
            path.lineTo(x + 5, 8);
            path.lineTo(x, 13);
        }
        path.closeSubpath();
        p.fillPath(path, color);
    };
    auto stroke = [&](const QColor& color, qreal width) {
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    };
    switch (button) {
        case DbNavigator::First:
            p.fillRect(QRectF(3.5, 3, 1.8, 10), dark);
            triangle(6.5, true, dark);
            break;
        case DbNavigator::Prior:
            triangle(5.5, true, dark);
            break;
        case DbNavigator::Next:
            triangle(5.5, false, dark);
            break;
        case DbNavigator::Last:
            triangle(4, false, dark);
            p.fillRect(QRectF(10.7, 3, 1.8, 10), dark);
            break;
        case DbNavigator::Insert:
            stroke(green, 2.4);
            p.drawLine(QPointF(8, 3), QPointF(8, 13));
            p.drawLine(QPointF(3, 8), QPointF(13, 8));
            break;
        case DbNavigator::Delete:
            stroke(red, 2.4);
            p.drawLine(QPointF(3, 8), QPointF(13, 8));
            break;
        case DbNavigator::Edit: {
            QPainterPath path;
            path.moveTo(3, 11.5);
            path.lineTo(8, 4.5);
            path.lineTo(13, 11.5);
            path.closeSubpath();
            p.fillPath(path, blue);
            break;
        }
        case DbNavigator::Post: {
            stroke(green, 2.4);
            QPainterPath path;
            path.moveTo(3, 8.5);
            path.lineTo(6.5, 12);
            path.lineTo(13, 4);
            p.drawPath(path);
            break;
        }
        case DbNavigator::Cancel:
            stroke(red, 2.2);
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        case DbNavigator::Refresh: {
            stroke(blue, 1.8);
            const QRectF circle(3, 3, 10, 10);
            p.drawArc(circle, 60 * 16, 280 * 16);
            QPainterPath head;
            const qreal a = 60 * std::numbers::pi / 180;
            const QPointF tip(8 + 5 * std::cos(a), 8 - 5 * std::sin(a));
            head.moveTo(tip + QPointF(-3.2, -1.2));
            head.lineTo(tip + QPointF(0.6, 0.4));
            head.lineTo(tip + QPointF(-1.6, 3.2));
            head.closeSubpath();
            p.setPen(Qt::NoPen);
            p.fillPath(head, blue);
            break;
        }
    }
    p.end();
    pixmap.setDevicePixelRatio(scale);
    return QIcon(pixmap);
}

}  // namespace

DbNavigator::DbNavigator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (const ButtonInfo& info : kButtons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(info.name));
        button->setToolTip(QString::fromUtf8(info.hint));
        button->setIcon(glyph(info.button));
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setFixedSize(30, 24);
        button->setFocusPolicy(Qt::NoFocus);
        const Button which = info.button;
        connect(button, &QToolButton::clicked, this, [this, which] { clicked(which); });
        layout->addWidget(button);
        buttons_.append(button);
    }
    layout->addStretch(1);
    updateButtons();
}

QToolButton* DbNavigator::button(Button which) const {
    for (int i = 0; i < buttons_.size(); ++i) {
        if (kButtons[i].button == which) {
            return buttons_.at(i);
        }
    }
    return nullptr;
}

void DbNavigator::setVisibleButtons(Buttons visible) {
    for (int i = 0; i < buttons_.size(); ++i) {
        buttons_.at(i)->setVisible(visible.testFlag(kButtons[i].button));
    }
}

void DbNavigator::setModel(TableModel* model) {
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    if (model_) {
        connect(model_, &TableModel::stateChanged, this, &DbNavigator::updateButtons);
        connect(model_, &TableModel::currentRowChanged, this, &DbNavigator::updateButtons);
        connect(model_, &QAbstractItemModel::modelReset, this, &DbNavigator::updateButtons);
        connect(model_, &QAbstractItemModel::rowsInserted, this, &DbNavigator::updateButtons);
        connect(model_, &QAbstractItemModel::rowsRemoved, this, &DbNavigator::updateButtons);
        connect(model_, &QAbstractItemModel::dataChanged, this, &DbNavigator::updateButtons);
    }
    updateButtons();
}

void DbNavigator::clicked(Button which) {
    if (!model_) {
        return;
    }
    switch (which) {
        case First:
            model_->first();
            break;
        case Prior:
            model_->prior();
            break;
        case Next:
            model_->next();
            break;
        case Last:
            model_->last();
            break;
        case Insert:
            model_->insert();
            break;
        case Delete:
            model_->deleteCurrent(true);
            break;
        case Edit:
            model_->edit();
            break;
        case Post:
            model_->post();
            break;
        case Cancel:
            model_->cancel();
            break;
        case Refresh:
            model_->refresh();
            break;
    }
    updateButtons();
}

void DbNavigator::updateButtons() {
    const bool active = model_ && model_->isOpen();
    const int row = active ? model_->currentRow() : -1;
    const int count = active ? model_->recordCount() : 0;
    const bool editing = active && model_->isEditing();
    auto set = [this](Button which, bool enabled) { button(which)->setEnabled(enabled); };
    set(First, active && row > 0);
    set(Prior, active && row > 0);
    set(Next, active && row >= 0 && row < count - 1);
    set(Last, active && row >= 0 && row < count - 1);
    set(Insert, active);
    set(Delete, active && count > 0);
    set(Edit, active && !editing);
    set(Post, editing);
    set(Cancel, editing);
    set(Refresh, active);
}

}  // namespace options
