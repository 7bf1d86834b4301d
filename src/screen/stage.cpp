#include "screen/stage.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

#include "imaging/face_crop.h"
#include "platform/messages.h"
#include "screen/big_label.h"
#include "screen/classic_layout.h"
#include "screen/hall_layout.h"
#include "screen/modern_layout.h"
#include "screen/placeholder_portrait.h"
#include "screen/roll_error_strip.h"
#include "screen/stage_picture.h"
#include "screen/stage_privacy.h"
#include "screen/stage_scale.h"

namespace screen {

namespace {

const QChar kCr(13);  // the big label's line separator

std::unique_ptr<StageLayout> makeLayout(StageKind kind, QWidget* stage, StagePicture* background) {
    switch (kind) {
        case StageKind::Modern:
            return std::make_unique<ModernLayout>(stage);
        case StageKind::Hall:
            return std::make_unique<HallLayout>(stage);
        case StageKind::Classic:
            break;
    }
    return std::make_unique<ClassicLayout>(stage, background);
}

}  // namespace

Stage::Stage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("stage"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { Q_EMIT menuRequested(mapToGlobal(pos)); });
    background_ = new StagePicture(QStringLiteral("background"), StagePicture::Fit::Cover, this);
    lines_ = new BigLabel(this);
    QFont big(QStringLiteral("宋体"));
    big.setBold(true);
    lines_->setFont(big);
    useLayout(StageKind::Classic);
}

Stage::~Stage() = default;

QSize Stage::screenSize() const {
    const QScreen* s = screen();
    if (!s) {
        s = QGuiApplication::primaryScreen();
    }
    return s ? s->geometry().size() : QSize(1024, 768);
}

qreal Stage::refreshRate() const {
    const QScreen* s = screen();
    return s ? s->refreshRate() : 60;
}

void Stage::useLayout(StageKind kind) {
    if (layout_ && layout_->kind() == kind) {
        return;
    }
    layout_.reset();
    layout_ = makeLayout(kind, this, background_);
    for (QWidget* part : layout_->widgets()) {
        part->stackUnder(lines_);
    }
    layout_->setPhotosFill(photosFill_);
    layout_->setPhotoMode(mode_ == store::DrawMode::Photos);
    lines_->setColumns(textOnStage() ? 2 : 1);
    layout_->fitStage(rect());
    layout_->arrange(count_, screenSize());
    background_->setFloorShade(false);  // the banner went with the old layout
    refresh();
}

void Stage::arrange(int count) {
    count_ = count;
    const QSize screen = screenSize();
    background_->setGeometry(0, 0, screen.width(), screen.height());
    layout_->arrange(count, screen);
    refresh();
}

void Stage::setPhotosFill(bool fill) {
    photosFill_ = fill;
    layout_->setPhotosFill(fill);
    refresh();
}

void Stage::setDrawMode(store::DrawMode mode) {
    mode_ = mode;
    layout_->setPhotoMode(mode == store::DrawMode::Photos);
    lines_->setColumns(textOnStage() ? 2 : 1);
}

bool Stage::textOnStage() const {
    return mode_ == store::DrawMode::Texts && layout_->reveals();
}

void Stage::placeLines() {
    // The text draw's lines keep to the band the backgrounds leave free; the congratulation over the photos
    // has the layout's area.
    const QSize screen = screenSize();
    QRect area = layout_->linesArea(screen);
    if (mode_ == store::DrawMode::Texts && !layout_->reveals()) {
        area = area.intersected(textBand(screen));
    }
    lines_->setGeometry(area);
}

void Stage::showBackground(const QString& configured, const QString& fallback) {
    // A bad picture never changes how the draw works: it is reported and the rest of the settings still apply.
    const QString picture = QFileInfo(configured).isFile() ? configured : fallback;
    QImageReader reader(picture);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        // Name the file the operator chose, not only the fallback that failed in its place.
        const bool chosenMissing =
            picture != configured && !configured.isEmpty() && configured != QLatin1String("None");
        const QString missing = chosenMissing ? QStringLiteral("找不到设置的背景图片：") + configured +
                                                    QStringLiteral("\r\n默认背景也无法显示：")
                                              : QString();
        platform::Messages::showPlain(missing + picture + QStringLiteral("\r\n") + reader.errorString());
    } else {
        background_->setPicture(image);
    }
    refresh();
}

void Stage::setBanner(const QString& text) {
    layout_->setBanner(text);
    // While the banner is up the stage's floor is darkened under it, the backgrounds' lettering with it.
    background_->setFloorShade(!text.isEmpty());
}

void Stage::refresh() {
    update();
    for (QWidget* part : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        part->update();
    }
}

void Stage::fit(const QRect& geometry) {
    setGeometry(geometry);
    layout_->fitStage(rect());
}

QSize Stage::photoTarget() const {
    // Photos are decoded at the device pixels they take, so a 4K or HiDPI screen shows them sharp.
    return (QSizeF(layout_->photoSize(0)) * devicePixelRatioF()).toSize().expandedTo({1, 1});
}

bool Stage::photosFill() const {
    return layout_->photosFill();
}

int Stage::places() const {
    return layout_->places();
}

void Stage::setFaces(QHash<qint64, QRectF> faces) {
    // Faces an older version found were not yet held to the present rule: a collar taken for a face stays
    // out, and that card shows its photo's upper centre.
    faces.removeIf([](const QHash<qint64, QRectF>::iterator it) { return !imaging::isPortraitFace(it.value()); });
    faces_ = std::move(faces);
}

void Stage::showPhotoSet(const draw::PhotoSet& set, const QList<QImage>& images) {
    // Every place changes with its name. A photo that is missing, damaged or no picture rolls as a plate with
    // the name: the person keeps their chance and the audience sees who it is, never the one before.
    StageLayout& layout = *layout_;
    layout.lightCandidates(set.ids, shownTexts(set.names));
    if (images.isEmpty()) {
        return;  // a rolling set on a layout that only lights it
    }
    for (int i = 0; i < draw::kMostPhotos; ++i) {
        if (i >= set.size()) {
            layout.clearPlace(i);
            continue;
        }
        const QString name = shownText(set.names.at(i));
        const QImage& image = images.at(i);
        layout.setFace(i, faces_.value(set.ids.at(i)));
        layout.setDepartment(i, set.departments.value(i));
        layout.showPhoto(i, name, image.isNull() ? placeholderPortrait(name, layout.photoSize(i)) : image);
    }
}

void Stage::clearPhotos() {
    layout_->clear();
}

void Stage::showLines(const QStringList& lines) {
    const QStringList shown = shownTexts(lines);
    lines_->setRawText(shown.join(kCr));
    layout_->lightCandidates({}, shown);
}

void Stage::showPool(const draw::PoolView& pool) {
    draw::PoolView shown = pool;
    shown.names = shownTexts(pool.names);
    layout_->showPool(shown, faces_);
}

void Stage::takeWinners(const QString& level) {
    layout_->takeWinners(level);
}

void Stage::setPrivacy(bool on) {
    privacy_ = on;
}

QString Stage::shownText(const QString& text) const {
    return privacy_ ? maskedForStage(text) : text;
}

QStringList Stage::shownTexts(const QStringList& texts) const {
    return privacy_ ? maskedForStage(texts) : texts;
}

void Stage::setLineStyle(const QString& family, int pointSize, const QColor& colour) {
    QFont font = lines_->font();
    font.setFamily(family);
    font.setPointSizeF(std::max(1, pointSize) * stageScale(screenSize()));
    if (textOnStage()) {
        // On the revealing stages the lines stand on their own plate in one or two columns and read from the
        // back of the hall: never under 5 % of the screen's height.
        const qreal least = screenSize().height() * 0.052 * 72.0 / std::max(1, lines_->logicalDpiY());
        font.setPointSizeF(std::max(font.pointSizeF(), least));
    }
    lines_->setFont(font);
    lines_->setTextColour(colour);
}

void Stage::centreLines() {
    lines_->setVerticalAlignment(Qt::AlignVCenter);
    lines_->setBacking(textOnStage());
}

void Stage::showRollError(const QString& text) {
    if (!rollErrorStrip_) {
        rollErrorStrip_ = new RollErrorStrip(this);
    }
    rollErrorStrip_->showError(text);
}

void Stage::clearRollError() {
    if (rollErrorStrip_) {
        rollErrorStrip_->clearError();
    }
}

}  // namespace screen
