/*
 * Builds a translucent panel with a heading, a hidden pointer line and three numbered step rows,
 * each holding a number, text, status label and button. refresh reads the candidate count for the
 * current draw mode and the prize-level count from the store. setCounts stores both counts,
 * rewrites the rows through showState and hides the panel once both are positive. pointAtNextStep
 * writes the first unmet step into the pointer and places the panel again on the last stage given
 * to place. place rescales every font, margin and spacing to the stage height before sizing the
 * panel, and paintEvent draws the rounded plate behind the children.
 */
#include "screen/first_run_guide.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <algorithm>

#include "store/db_error.h"
#include "store/query.h"
#include "store/statements.h"

namespace screen {

namespace {

namespace st = store::statements;

const QColor kGold(0xf5, 0xc8, 0x4c);
const QColor kWarmWhite(0xff, 0xf3, 0xdc);
const QColor kDone(0x9b, 0xe0, 0x8c);

// Runs a single-value query and reads its first column. An empty result or any DbError gives 0, so
// a store that cannot be read looks empty to the guide.
int countOf(store::Connection& connection, const store::Statement& statement) {
    try {
        store::Query query(&connection);
        query.setStatement(statement);
        query.open();
        return query.eof() ? 0 : query.asInt(0);
    } catch (const store::DbError&) {
        return 0;
    }
}

// Counts the rows the prize-level statement returns rather than reading a count column; a DbError
// gives 0.
int levelCount(store::Connection& connection) {
    try {
        store::Query query(&connection);
        query.setStatement(st::prizeLevels());
        query.open();
        return query.recordCount();
    } catch (const store::DbError&) {
        return 0;
    }
}

}  // namespace

FirstRunGuide::FirstRunGuide(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("firstRunGuide"));
    // paintEvent draws its own rounded plate, and the translucent background keeps the corners
    // outside that plate see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* grid = new QGridLayout(this);
    heading_ = new QLabel(QStringLiteral("三步准备好抽奖"), this);
    heading_->setObjectName(QStringLiteral("guideHeading"));
    grid->addWidget(heading_, 0, 0, 1, 4);
    // Step 1's text and button label depend on the draw mode, so they start empty and showState
    // fills them.
    buildStep(0, QString(), QString());
    buildStep(1, QStringLiteral("设置奖项：第一项是最高奖"), QStringLiteral("设置奖项"));
    buildStep(2, QStringLiteral("全屏抽奖：回车准备，空格开始 / 停止，Esc 退出全屏"), QStringLiteral("进入全屏"));
    pointer_ = new QLabel(this);
    pointer_->setObjectName(QStringLiteral("guidePointer"));
    pointer_->setWordWrap(true);
    pointer_->hide();
    // Row 4 lies below the three step rows 1–3; column 1, the step text, takes all spare width.
    grid->addWidget(pointer_, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    // Each button only forwards its click as a signal. The widget that owns the guide opens the
    // matching screen.
    connect(steps_[0].button, &QPushButton::clicked, this, &FirstRunGuide::peopleRequested);
    connect(steps_[1].button, &QPushButton::clicked, this, &FirstRunGuide::levelsRequested);
    connect(steps_[2].button, &QPushButton::clicked, this, &FirstRunGuide::fullScreenRequested);
    // Scale 1 styles the children before the first call to place.
    applyScale(1.0);
    showState();
}

void FirstRunGuide::buildStep(int index, const QString& text, const QString& button) {
    // buildStep relies on the constructor having already installed a QGridLayout on this widget.
    auto* grid = static_cast<QGridLayout*>(layout());
    Step& step = steps_.at(static_cast<std::size_t>(index));
    step.number = new QLabel(QString::number(index + 1), this);
    step.number->setAlignment(Qt::AlignCenter);
    step.text = new QLabel(text, this);
    step.state = new QLabel(this);
    step.button = new QPushButton(button, this);
    step.button->setObjectName(QStringLiteral("guideStep%1Button").arg(index + 1));
    step.button->setCursor(Qt::PointingHandCursor);
    step.button->setFocusPolicy(Qt::NoFocus);  // Enter and Space stay with the draw
    // Step index i goes in grid row i + 1 because row 0 holds the heading.
    grid->addWidget(step.number, index + 1, 0);
    grid->addWidget(step.text, index + 1, 1);
    grid->addWidget(step.state, index + 1, 2);
    grid->addWidget(step.button, index + 1, 3);
}

void FirstRunGuide::refresh(store::Connection& connection, bool textMode) {
    const int people = countOf(connection, textMode ? st::countTextPool() : st::countPhotoPool());
    setCounts(people, levelCount(connection), textMode);
}

void FirstRunGuide::setCounts(int people, int levels, bool textMode) {
    people_ = people;
    levels_ = levels;
    textMode_ = textMode;
    pointer_->hide();
    showState();
    // Visibility follows ready(). With 12 people and 0 levels the guide stays shown; once both
    // counts are positive it hides. Any earlier pointer text is hidden first.
    setVisible(!ready());
}

void FirstRunGuide::showState() {
    steps_[0].text->setText(textMode_ ? QStringLiteral("导入人员名单：每行一个号码或姓名")
                                      : QStringLiteral("导入人员照片：每人一张，文件名是姓名"));
    steps_[0].button->setText(textMode_ ? QStringLiteral("导入名单") : QStringLiteral("导入照片"));
    steps_[0].state->setText(people_ > 0 ? QStringLiteral("✓ 已有 %1 人").arg(people_) : QStringLiteral("尚未导入"));
    steps_[1].state->setText(levels_ > 0 ? QStringLiteral("✓ 已设 %1 个奖项").arg(levels_)
                                         : QStringLiteral("尚未设置"));
    // Only the first two steps have a done state. The full-screen step has no count, so its status
    // label stays empty.
    for (int i = 0; i < 2; ++i) {
        const bool done = i == 0 ? people_ > 0 : levels_ > 0;
        steps_.at(static_cast<std::size_t>(i))
            .state->setStyleSheet(QStringLiteral("color:%1;").arg((done ? kDone : kWarmWhite).name()));
    }
}

QString FirstRunGuide::nextStepText() const {
    // People are checked before levels, so with neither set the text points at step 1. An empty
    // result means the event is ready.
    if (people_ == 0) {
        return textMode_ ? QStringLiteral("还没有参加抽奖的人员：请先做第 1 步，点“导入名单”。")
                         : QStringLiteral("还没有参加抽奖的照片：请先做第 1 步，点“导入照片”。");
    }
    if (levels_ == 0) {
        return QStringLiteral("还没有奖项：请先做第 2 步，点“设置奖项”。");
    }
    return {};
}

void FirstRunGuide::pointAtNextStep() {
    const QString text = nextStepText();
    pointer_->setText(text);
    // When the event is ready the text is empty and the pointer line is hidden, but the panel is
    // still shown and raised.
    pointer_->setVisible(!text.isEmpty());
    show();
    raise();
    place(stage_);  // one more line: the plate grows
}

void FirstRunGuide::applyScale(qreal scale) {
    // px scales a base size and floors it at 1. At scale 0.55, 24 becomes 13 and 40 becomes 22.
    const auto px = [scale](int pixels) { return std::max(1, static_cast<int>(pixels * scale)); };
    // The placeholders are %1 text colour, %2 body size, %3 gold, %4 heading size, %5 button
    // radius, and %6 and %7 button padding.
    setStyleSheet(QStringLiteral("QLabel{color:%1;font-size:%2px;}"
                                 "QLabel#guideHeading{color:%3;font-size:%4px;font-weight:bold;}"
                                 "QLabel#guidePointer{color:%3;font-size:%2px;font-weight:bold;}"
                                 "QPushButton{color:#3a1c00;background:%3;border:none;border-radius:%5px;"
                                 "padding:%6px %7px;font-size:%2px;font-weight:bold;}"
                                 "QPushButton:hover{background:#ffe08a;}")
                      .arg(kWarmWhite.name())
                      .arg(px(24))
                      .arg(kGold.name())
                      .arg(px(34))
                      .arg(px(8))
                      .arg(px(8))
                      .arg(px(18)));
    for (Step& step : steps_) {
        // The badge radius is half its side (20 of 40), so the number sits in a circle.
        step.number->setFixedSize(px(40), px(40));
        step.number->setStyleSheet(QStringLiteral("color:#3a1c00;background:%1;border-radius:%2px;font-size:%3px;"
                                                  "font-weight:bold;")
                                       .arg(kGold.name())
                                       .arg(px(20))
                                       .arg(px(22)));
    }
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->setContentsMargins(px(40), px(28), px(40), px(28));
    grid->setHorizontalSpacing(px(20));
    grid->setVerticalSpacing(px(16));
}

void FirstRunGuide::place(const QRect& stage) {
    stage_ = stage;
    // Scale is the stage height over 1080. A 720-pixel stage gives 0.667 and 2160 gives 2.0;
    // anything under about 594 is held at 0.55.
    const qreal scale = std::clamp(stage.height() / 1080.0, 0.55, 2.0);
    applyScale(scale);
    // The hint is read after applyScale so that it reflects the new fonts.
    const QSize hint = sizeHint();
    // Width is the larger of the hint and 900 scaled pixels, capped at the stage width less 40. On
    // a 1280-wide stage at scale 0.667 that is at least 600 and at most 1240.
    const int width = std::min(stage.width() - 40, std::max(hint.width(), static_cast<int>(900 * scale)));
    // activate makes the layout recompute with the new fonts before heights are asked of it.
    layout()->activate();
    // Height is asked for the chosen width, so a wrapped pointer line counts, and it is capped at
    // the stage height less 40.
    const int height =
        std::min(stage.height() - 40, std::max(layout()->totalHeightForWidth(width), layout()->sizeHint().height()));
    // A little below the centre: the titles keep the upper part of the stage.
    const QPoint centre = stage.center() + QPoint(0, stage.height() / 10);
    // Shifting by a tenth of the stage height puts the panel 72 pixels below centre on a 720-pixel
    // stage.
    setGeometry(QRect(centre.x() - width / 2, centre.y() - height / 2, width, height));
}

void FirstRunGuide::paintEvent(QPaintEvent* /*event*/) {
    // A dark plate with a thin gold rim: readable over any festive background.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1.5-pixel inset keeps the 2-pixel rim stroke inside the widget rectangle.
    const QRectF plate = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // The corner radius is 6% of the plate's shorter side.
    const qreal radius = std::min(plate.height(), plate.width()) * 0.06;
    QPainterPath path;
    path.addRoundedRect(plate, radius, radius);
    painter.fillPath(path, QColor(18, 8, 10, 215));
    painter.setPen(QPen(QColor(kGold.red(), kGold.green(), kGold.blue(), 170), 2.0));
    painter.drawPath(path);
}

}  // namespace screen
