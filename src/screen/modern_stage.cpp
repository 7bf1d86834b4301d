#include "screen/modern_stage.h"

#include "screen/stage_scale.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QScreen>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "imaging/face_crop.h"
#include "screen/card_layout.h"

namespace screen {

namespace {

const QColor kCream(255, 248, 225);
const QColor kGold(244, 196, 72);
const QColor kBrightGold(255, 218, 96);
const QColor kPlateTop(112, 12, 20, 232);
const QColor kPlateBottom(58, 2, 8, 232);
const QColor kPlateBorder(232, 185, 80);
constexpr qreal kZoomMs = 300;
constexpr qreal kParticleLifeMs = 2800;
constexpr int kParticles = 260;

qreal easeOut(qreal x) {
    const qreal c = std::clamp<qreal>(x, 0, 1);
    return 1 - (1 - c) * (1 - c) * (1 - c);
}

constexpr qreal kCardRadius = 6;
constexpr qreal kCachedGlyphPixels = 64;  // the raster engine's glyph cache takes smaller text only

// The largest font up to pixelSize at which text fits width.
QFont fittingFont(const QString& text, int pixelSize, qreal width) {
    QFont font = boldStageFont(pixelSize);
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural > width && natural > 0) {
        font.setPixelSize(std::max(8, static_cast<int>(pixelSize * width / natural)));
    }
    return font;
}

// A festive plate: deep red, a thin gold edge, soft corners.
void paintPlate(QPainter& painter, const QRectF& rect, bool lit) {
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, lit ? QColor(150, 28, 20, 240) : kPlateTop);
    fill.setColorAt(1, kPlateBottom);
    painter.setBrush(fill);
    painter.setPen(QPen(lit ? kBrightGold : kPlateBorder, lit ? 3 : 2));
    const qreal radius = rect.height() / 4;
    painter.drawRoundedRect(rect, radius, radius);
}

// A card's shadow below and right of its frame, drawn once per size: Qt blends a translucent fill span by
// span, which cost the roll more than the photos did. Only the part the frame leaves visible is dark.
struct ShadowKey {
    QSizeF framed;
    qreal frame;
    qreal ratio;
    bool operator==(const ShadowKey&) const = default;
    friend size_t qHash(const ShadowKey& key, size_t seed = 0) {
        return qHashMulti(seed, key.framed.width(), key.framed.height(), key.frame, key.ratio);
    }
};

const QImage& cardShadow(const QSizeF& framed, qreal frame, qreal ratio) {
    static QHash<ShadowKey, QImage> shadows;
    const ShadowKey key{framed, frame, ratio};
    auto found = shadows.find(key);
    if (found != shadows.end()) {
        return *found;
    }
    if (shadows.size() > 32) {
        shadows.clear();  // a new layout or screen: the old sizes will not come back
    }
    const QSizeF logical = framed + QSizeF(frame, frame * 1.5);
    QImage image((logical * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRoundedRect(QRectF(QPointF(frame, frame * 1.5), framed), kCardRadius, kCardRadius);
    ring.addRoundedRect(QRectF(QPointF(0, 0), framed), kCardRadius, kCardRadius);
    painter.fillPath(ring, QColor(0, 0, 0, 90));
    painter.end();
    return *shadows.insert(key, image);
}

void paintShadowedText(QPainter& painter, const QRectF& rect, const QString& text, const QColor& colour, qreal glow) {
    if (glow > 0) {
        // A warm halo: the text drawn a few times around itself, faint.
        painter.setPen(QColor(255, 190, 60, static_cast<int>(70 * glow)));
        for (const QPointF& d : {QPointF(-2, 0), QPointF(2, 0), QPointF(0, -2), QPointF(0, 2)}) {
            painter.drawText(rect.translated(d * 1.5), Qt::AlignCenter, text);
        }
    }
    painter.setPen(QColor(0, 0, 0, 170));
    painter.drawText(rect.translated(2, 2), Qt::AlignCenter, text);
    painter.setPen(colour);
    painter.drawText(rect, Qt::AlignCenter, text);
}

// Light around a frame that fades smoothly outwards: gradients along the sides and round the corners, not
// stepped rings (which band on a large screen). The falloff is steeper near the frame, as light is.
void paintSoftGlow(QPainter& painter, const QRect& r, int reach, const QColor& colour) {
    const auto stops = [&colour](QGradient& gradient) {
        QColor mid = colour;
        mid.setAlphaF(colour.alphaF() * 0.4);
        QColor clear = colour;
        clear.setAlpha(0);
        gradient.setColorAt(0, colour);
        gradient.setColorAt(0.35, mid);
        gradient.setColorAt(1, clear);
    };
    const auto side = [&](const QRect& strip, const QPointF& from, const QPointF& to) {
        QLinearGradient gradient(from, to);
        stops(gradient);
        painter.fillRect(strip, gradient);
    };
    const auto corner = [&](const QRect& square, const QPointF& centre) {
        QRadialGradient gradient(centre, reach);
        stops(gradient);
        painter.fillRect(square, gradient);
    };
    // Whole pixels without antialiasing, so the strips and corners meet without a seam.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int left = r.left();
    const int top = r.top();
    const int right = r.left() + r.width();
    const int bottom = r.top() + r.height();
    side(QRect(left, top - reach, r.width(), reach), QPointF(0, top), QPointF(0, top - reach));
    side(QRect(left, bottom, r.width(), reach), QPointF(0, bottom), QPointF(0, bottom + reach));
    side(QRect(left - reach, top, reach, r.height()), QPointF(left, 0), QPointF(left - reach, 0));
    side(QRect(right, top, reach, r.height()), QPointF(right, 0), QPointF(right + reach, 0));
    corner(QRect(left - reach, top - reach, reach, reach), QPointF(left, top));
    corner(QRect(right, top - reach, reach, reach), QPointF(right, top));
    corner(QRect(left - reach, bottom, reach, reach), QPointF(left, bottom));
    corner(QRect(right, bottom, reach, reach), QPointF(right, bottom));
    painter.restore();
}

}  // namespace

ModernStage::ModernStage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("modernStage"));
    setAttribute(Qt::WA_TransparentForMouseEvents);  // the screen's menu lies behind
    setAttribute(Qt::WA_NoSystemBackground);
    frameTimer_.setObjectName(QStringLiteral("revealFrameTimer"));
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &ModernStage::frame);
}

void ModernStage::setPhotoMode(bool photos) {
    if (photoMode_ != photos) {
        photoMode_ = photos;
        update();
    }
}

void ModernStage::setCardCount(int count) {
    const int n = std::clamp(count, 1, draw::kMostPhotos);
    if (count_ != n) {
        count_ = n;
        update();
    }
}

void ModernStage::setGrand(bool grand) {
    if (grand_ != grand) {
        grand_ = grand;
        update();
    }
}

QList<CardRect> ModernStage::cardRects() const {
    return balancedCards(count_, size(), grand_);
}

QSize ModernStage::photoBoxSize() const {
    const int height = cardRects().first().photo.height();
    return {height * 16 / 9, height};
}

QRect ModernStage::safeArea() const {
    return stageBands(size()).safe;
}

void ModernStage::setCard(int index, const QString& name, const QImage& photo, const QRectF& face,
                          const QString& department) {
    if (index < 0 || index >= draw::kMostPhotos) {
        return;
    }
    const QList<CardRect> rects = cardRects();
    const QSize card = rects.at(std::min<int>(index, static_cast<int>(rects.size()) - 1)).photo.size();
    // Cut once here, not at every paint: a roll step then costs a copy of the part shown.
    cards_.at(index) = {name, imaging::cardImage(photo, face, (QSizeF(card) * devicePixelRatioF()).toSize()),
                        department};
    if (index < rects.size()) {
        // Only this card's place changes: the roll repaints six holes, never the whole screen.
        const int margin = std::max(12, height() / 40);
        update(rects.at(index).whole().adjusted(-margin, -margin, margin, margin));
    }
}

void ModernStage::clearCards() {
    for (Card& card : cards_) {
        card = {};
    }
    update();
}

void ModernStage::setBanner(const QString& text) {
    if (banner_ != text) {
        const bool floorChanges = banner_.isEmpty() != text.isEmpty();
        banner_ = text;
        if (floorChanges) {
            update();  // the floor's band comes or goes with it
        } else {
            update(stageBands(size()).bottom);
        }
    }
}

void ModernStage::setBannerPicture(const QImage& picture) {
    bannerPicture_ = picture;
    update(stageBands(size()).bottom);
}

void ModernStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

qreal ModernStage::elapsedMs() const {
    if (!revealed_) {
        return 0;
    }
    return frozenAt_ >= 0 ? static_cast<qreal>(frozenAt_) : static_cast<qreal>(clock_.elapsed());
}

void ModernStage::reveal(RevealGrade grade, const QString& line) {
    grade_ = grade;
    line_ = line;
    revealed_ = true;
    frozenAt_ = -1;
    clock_.start();
    if (grade_ == RevealGrade::Grand) {
        burst();
    } else {
        particles_.clear();
    }
    // At the display's own pace, so the effects move as smoothly as the screen can show them.
    const qreal rate = screen() ? screen()->refreshRate() : 60.0;
    frameTimer_.start(std::max(8, static_cast<int>(1000.0 / std::clamp<qreal>(rate, 24, 144))));
    update();
}

void ModernStage::finishReveal() {
    if (!revealed_ || frozenAt_ >= 0) {
        return;
    }
    frameTimer_.stop();
    frozenAt_ = kRevealMs;
    update();
}

void ModernStage::clearReveal() {
    frameTimer_.stop();
    revealed_ = false;
    frozenAt_ = -1;
    line_.clear();
    particles_.clear();
    update();
}

void ModernStage::frame() {
    if (clock_.elapsed() >= kRevealMs) {
        finishReveal();
        return;
    }
    update();
}

QRectF ModernStage::cardBounds() const {
    if (!photoMode_) {
        const QRect safe = safeArea();
        return QRectF(safe).adjusted(safe.width() * 0.2, safe.height() * 0.2, -safe.width() * 0.2,
                                     -safe.height() * 0.2);
    }
    QRectF bounds;
    for (const CardRect& card : cardRects()) {
        bounds |= QRectF(card.photo);
    }
    return bounds;
}

void ModernStage::burst() {
    // Confetti from behind the cards, thrown outwards and falling back; computed once so every frame (and
    // every screenshot) shows the same burst at the same moment.
    particles_.clear();
    QRandomGenerator random(20270128);
    const QRectF bounds = cardBounds();
    const qreal scale = height() / 1080.0;
    static const QColor colours[] = {kBrightGold, kGold, QColor(255, 250, 235), QColor(230, 40, 50),
                                     QColor(255, 140, 60)};
    for (int i = 0; i < kParticles; ++i) {
        Particle p;
        p.position =
            QPointF(bounds.left() + random.bounded(bounds.width()), bounds.top() + random.bounded(bounds.height()));
        const qreal angle = qDegreesToRadians(random.bounded(360.0));
        const qreal speed = (260 + random.bounded(560.0)) * scale;
        p.velocity = QPointF(std::cos(angle) * speed * 1.3, std::sin(angle) * speed - 380 * scale);
        p.colour = colours[random.bounded(static_cast<int>(std::size(colours)))];
        p.spin = random.bounded(720.0) - 360.0;
        p.size = (10 + random.bounded(14.0)) * scale;
        particles_.append(p);
    }
}

void ModernStage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRegion(event->region());
    const qreal t = elapsedMs();
    paintFloor(painter);
    if (revealed_ && grade_ == RevealGrade::Grand) {
        paintRays(painter, t);
        paintParticles(painter, t);
    }
    if (photoMode_) {
        // Every glow first, then the cards and their plates: no light ever lies over a plate or a face.
        const QList<CardRect> rects = cardRects();
        QList<int> dirty;
        for (int i = 0; i < rects.size(); ++i) {
            if (event->region().intersects(rects.at(i).whole().adjusted(-60, -60, 60, 60))) {
                dirty.append(i);
            }
        }
        for (int i : dirty) {
            if (!cards_.at(i).photo.isNull()) {
                paintGlow(painter, shownBox(rects.at(i), t), t);
            }
        }
        for (int i : dirty) {
            paintCard(painter, i, rects.at(i), t);
        }
    }
    paintLine(painter, t);
    paintBanner(painter);
}

void ModernStage::paintRays(QPainter& painter, qreal t) const {
    if (t >= kRevealMs) {
        return;
    }
    // Light rays turning slowly behind the winners, fading in and out over the reveal.
    const QPointF centre = cardBounds().center();
    const qreal reach = std::hypot(width(), height());
    const qreal fade = std::min<qreal>(1, t / 400) * std::min<qreal>(1, (kRevealMs - t) / 900);
    painter.save();
    painter.translate(centre);
    painter.rotate(t * 0.012);
    QRadialGradient light(QPointF(0, 0), reach / 2);
    light.setColorAt(0, QColor(255, 228, 150, static_cast<int>(190 * fade)));
    light.setColorAt(1, QColor(255, 200, 80, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    constexpr int kRays = 14;
    for (int i = 0; i < kRays; ++i) {
        QPainterPath ray;
        ray.moveTo(0, 0);
        ray.arcTo(QRectF(-reach, -reach, 2 * reach, 2 * reach), i * 360.0 / kRays, 360.0 / kRays / 2.6);
        ray.closeSubpath();
        painter.drawPath(ray);
    }
    painter.restore();
}

void ModernStage::paintParticles(QPainter& painter, qreal t) const {
    if (t >= kParticleLifeMs) {
        return;
    }
    const qreal s = t / 1000.0;
    const qreal gravity = 520 * height() / 1080.0;
    const qreal alpha = std::min<qreal>(1, (kParticleLifeMs - t) / (kParticleLifeMs * 0.4));
    painter.setPen(Qt::NoPen);
    for (const Particle& p : particles_) {
        const QPointF at = p.position + p.velocity * s + QPointF(0, 0.5 * gravity * s * s);
        if (!rect().contains(at.toPoint())) {
            continue;
        }
        QColor colour = p.colour;
        colour.setAlphaF(alpha * colour.alphaF());
        painter.save();
        painter.translate(at);
        painter.rotate(p.spin * s);
        painter.setBrush(colour);
        painter.drawRect(QRectF(-p.size / 2, -p.size / 4, p.size, p.size / 2));
        painter.restore();
    }
}

// The photo's box at this moment of the reveal: the winners grow from their bottom edge, away from their plates.
QRectF ModernStage::shownBox(const CardRect& rect, qreal t) const {
    if (!revealed_ || grade_ == RevealGrade::Plain) {
        return rect.photo;
    }
    return zoomedFrame(rect.photo, 0, 1 + (kRevealZoom - 1) * easeOut(t / kZoomMs));
}

void ModernStage::paintGlow(QPainter& painter, const QRectF& box, qreal t) const {
    if (!revealed_ || grade_ == RevealGrade::Plain) {
        return;
    }
    // It breathes during the celebration and then stays, calm, on the winners' cards.
    const qreal pulse = t >= kRevealMs ? 0.8 : 0.8 + 0.2 * std::sin(t / 160.0);
    const int frame = cardFrame(size());
    const int reach = grade_ == RevealGrade::Grand ? frame * 7 : frame * 5;
    const QRect framed = box.adjusted(-frame, -frame, frame, frame).toRect();
    paintSoftGlow(painter, framed, reach, QColor(255, 204, 80, static_cast<int>(200 * pulse)));
}

void ModernStage::paintCard(QPainter& painter, int index, const CardRect& rect, qreal t) const {
    const Card& card = cards_.at(index);
    if (card.photo.isNull()) {
        return;  // before the roll the titles have the screen: no empty frames over them
    }
    const int frame = cardFrame(size());
    const QRectF shown = shownBox(rect, t);
    const QRectF framed = shown.adjusted(-frame, -frame, frame, frame);
    const bool lit = revealed_;
    if (!lit || grade_ == RevealGrade::Plain) {
        const QImage& shadow = cardShadow(framed.size(), frame, painter.device()->devicePixelRatioF());
        // Only its strips right and below (the rest of the image is clear), on whole device pixels and without
        // antialiasing, which would make Qt sample every pixel: ten times the cost.
        const qreal ratio = shadow.devicePixelRatio();
        const QPoint origin = (framed.topLeft() * ratio).toPoint();
        const int corner = static_cast<int>(std::ceil((kCardRadius + frame) * ratio));
        const QRect right(shadow.width() - corner, 0, corner, shadow.height());
        const QRect below(0, shadow.height() - corner, shadow.width() - corner, corner);
        painter.save();
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, false);
        for (const QRect& part : {right, below}) {
            painter.drawImage(QRectF(QPointF(origin + part.topLeft()) / ratio, QSizeF(part.size()) / ratio), shadow,
                              part);
        }
        painter.restore();
    }
    // The frame as a ring around the photo, which covers the rest.
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRoundedRect(framed, kCardRadius, kCardRadius);
    ring.addRect(shown);
    painter.setPen(Qt::NoPen);
    painter.setBrush(lit ? kGold : kCream);
    painter.drawPath(ring);
    const qreal ratio = painter.device()->devicePixelRatioF();
    if ((shown.size() * ratio).toSize() == card.photo.size() && painter.transform().type() <= QTransform::TxTranslate) {
        // Pixel for pixel, as the card was cut for the device.
        painter.save();
        painter.scale(1 / ratio, 1 / ratio);
        painter.drawImage((shown.topLeft() * ratio).toPoint(), card.photo);
        painter.restore();
    } else {
        painter.drawImage(shown, card.photo);
    }
    paintName(painter, card, rect.name, lit);
}

void ModernStage::paintName(QPainter& painter, const Card& card, const QRect& plate, bool lit) const {
    if (card.name.isEmpty()) {
        return;
    }
    paintPlate(painter, plate, lit);
    if (card.department.isEmpty()) {
        paintNameText(painter, card.name, plate, namePixelSize(size()), lit);
        return;
    }
    // The name keeps the 5 % the back of the hall needs; the department reads smaller under it.
    const PlateLines lines = plateLines(plate, size());
    const int least = static_cast<int>(std::ceil(height() * 0.05));
    paintNameText(painter, card.name, lines.name, std::min(namePixelSize(size()), std::max(least, lines.name.height())),
                  lit);
    painter.setFont(fittingFont(card.department, departmentPixelSize(size()), plate.width() - plate.height() * 0.6));
    paintShadowedText(painter, lines.department, card.department, lit ? kBrightGold : QColor(255, 226, 170), 0.0);
}

void ModernStage::paintNameText(QPainter& painter, const QString& name, const QRect& area, int pixels, bool lit) const {
    const QFont font = fittingFont(name, pixels, area.width() - area.height() * 0.6);
    const qreal devicePixels = font.pixelSize() * painter.device()->devicePixelRatioF();
    if (lit || devicePixels < kCachedGlyphPixels) {
        painter.setFont(font);
        paintShadowedText(painter, area, name, lit ? kBrightGold : QColor(255, 250, 240), lit ? 1.0 : 0.0);
        return;
    }
    // Qt caches glyphs below 64 pixels only and rasterises larger text from outlines at every paint, which six
    // rolling names on a 4K screen cannot afford at 60 frames a second. A rolling name is seen for a frame:
    // it is drawn at the largest cached size and enlarged; the names the roll stops at are drawn in full.
    const qreal shrink = (kCachedGlyphPixels - 1) / font.pixelSize();
    QImage text((QSizeF(area.size()) * shrink).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    text.fill(Qt::transparent);
    QPainter small(&text);
    small.setRenderHint(QPainter::Antialiasing);
    small.scale(shrink, shrink);
    small.setFont(font);
    paintShadowedText(small, QRectF(QPointF(0, 0), QSizeF(area.size())), name, QColor(255, 250, 240), 0.0);
    small.end();
    painter.drawImage(QRectF(area), text);
}

// While a level is drawn the floor under the name plates and the banner is a calm dark band, so the
// background's lettering never shows between them.
void ModernStage::paintFloor(QPainter& painter) const {
    if (banner_.isEmpty()) {
        return;
    }
    int from = stageBands(size()).bottom.top();
    if (photoMode_) {
        const QList<CardRect> rects = cardRects();
        from = rects.last().name.top() - rects.last().name.height() / 2;
    }
    const int fade = std::max(8, height() / 25);
    QLinearGradient shade(QPointF(0, from - fade), QPointF(0, from));
    shade.setColorAt(0, QColor(24, 0, 2, 0));
    shade.setColorAt(1, QColor(24, 0, 2, 215));
    painter.fillRect(QRect(0, from - fade, width(), height() - from + fade), shade);
}

void ModernStage::paintBanner(QPainter& painter) const {
    if (banner_.isEmpty()) {
        return;
    }
    const QRect band = stageBands(size()).bottom;
    const int pixels = bannerPixelSize(size());
    // The prize's picture stands at the plate's left, as tall as the band allows, in its own proportions.
    QSizeF picture;
    if (!bannerPicture_.isNull()) {
        const qreal tall = band.height() * 0.78;
        picture = QSizeF(bannerPicture_.size()).scaled(QSizeF(tall * 1.6, tall), Qt::KeepAspectRatio);
    }
    const qreal pictureRoom = picture.isEmpty() ? 0 : picture.width() + pixels * 0.6;
    const QFont font = fittingFont(banner_, pixels, width() * 0.86 - pictureRoom);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(banner_);
    const qreal plateHeight =
        std::max(QFontMetricsF(font).height() * 1.35, picture.isEmpty() ? 0.0 : picture.height() + band.height() * 0.1);
    const qreal plateWidth = textWidth + 2 * pixels + pictureRoom;
    const QRectF plate(width() / 2.0 - plateWidth / 2, band.center().y() - plateHeight / 2, plateWidth, plateHeight);
    paintPlate(painter, plate, false);
    if (!picture.isEmpty()) {
        const QRectF shown(QPointF(plate.left() + pixels * 0.7, plate.center().y() - picture.height() / 2), picture);
        painter.setPen(QPen(kPlateBorder, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawImage(shown, bannerPicture_);
        painter.drawRoundedRect(shown, 3, 3);
    }
    painter.setFont(font);
    paintShadowedText(painter, plate.adjusted(pictureRoom, 0, 0, 0), banner_, QColor(255, 226, 140), 0);
}

void ModernStage::paintLine(QPainter& painter, qreal t) const {
    if (!revealed_ || line_.isEmpty()) {
        return;
    }
    // The grand reveal keeps a moment of stillness before the words come.
    const qreal delay = grade_ == RevealGrade::Grand ? 800 : grade_ == RevealGrade::Bright ? 250 : 0;
    if (t < delay) {
        return;
    }
    const qreal in = std::min<qreal>(1, (t - delay) / 250);
    const QRect band = stageBands(size()).top;
    const int pixels = std::max(14, static_cast<int>(height() * 0.062));
    const QFont font = fittingFont(line_, pixels, width() * 0.88);
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(line_);
    const qreal plateHeight = QFontMetricsF(font).height() * 1.3;
    const QRectF plate(width() / 2.0 - textWidth / 2 - pixels * 0.8, band.center().y() - plateHeight / 2,
                       textWidth + 1.6 * pixels, plateHeight);
    painter.save();
    painter.setOpacity(in);
    paintPlate(painter, plate, true);
    painter.setFont(font);
    paintShadowedText(painter, plate, line_, kBrightGold, grade_ == RevealGrade::Plain ? 0.4 : 1.0);
    painter.restore();
}

}  // namespace screen
