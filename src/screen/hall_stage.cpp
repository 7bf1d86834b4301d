#include "screen/hall_stage.h"

#include "screen/stage_scale.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "imaging/face_crop.h"
#include "screen/card_layout.h"

namespace screen {

namespace {

constexpr qreal kEye = 3.5;                   // the viewer's distance from the sphere's centre, in radii
constexpr qreal kRestPitch = 0.32;            // armed, the sphere leans its top towards the audience and the banner
constexpr qreal kTurnMs = 1200;               // arming turns it this long, then it rests: nothing moves while idle
constexpr qreal kSpinSpeed = 2 * M_PI / 2.6;  // a turn in 2.6 s while rolling
constexpr qreal kSpinUpMs = 450;
constexpr qreal kLitGrow = 1.5;
constexpr int kFaceBudgetMs = 6;
constexpr int kFrameShareMs = 12;  // a set shown this recently has painted the frame  // thumbnails taken into the
                                   // atlas per tick, so a frame is never late
const QColor kGold(255, 210, 90);
const QColor kCream(255, 248, 225);

qreal easeOut(qreal x) {
    const qreal c = std::clamp<qreal>(x, 0, 1);
    return 1 - (1 - c) * (1 - c) * (1 - c);
}

// Copies a cell of an opaque band into the frame's buffer, clipped to it: rows of pixels, no blending.
void blit(QImage& target, int x, int y, const QImage& band, const QRect& cell) {
    const int left = std::max(0, -x);
    const int top = std::max(0, -y);
    const int right = std::min(cell.width(), target.width() - x);
    const int bottom = std::min(cell.height(), target.height() - y);
    if (left >= right || top >= bottom) {
        return;
    }
    const size_t bytes = static_cast<size_t>(right - left) * 4;
    for (int row = top; row < bottom; ++row) {
        const auto* from = reinterpret_cast<const quint32*>(band.constScanLine(cell.top() + row)) + cell.left() + left;
        auto* to = reinterpret_cast<quint32*>(target.scanLine(y + row)) + x + left;
        std::memcpy(to, from, bytes);
    }
}

}  // namespace

HallStage::HallStage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("hallStage"));
    setAttribute(Qt::WA_TransparentForMouseEvents);  // the screen's menu lies behind
    setAttribute(Qt::WA_NoSystemBackground);
    frameTimer_.setObjectName(QStringLiteral("hallFrameTimer"));
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &HallStage::tick);
    collectTimer_.setInterval(40);
    connect(&collectTimer_, &QTimer::timeout, this, &HallStage::collectThumbnails);
}

HallStage::~HallStage() = default;

void HallStage::setPhotoMode(bool photos) {
    if (photos_ != photos) {
        photos_ = photos;
        setPool({});  // the other draw's pool comes with its next arm
    }
}

void HallStage::setPool(const draw::PoolView& pool, const QHash<qint64, QRectF>& faces) {
    ids_ = pool.ids;
    names_ = pool.names;
    files_ = pool.files;
    faces_.clear();
    if (!faces.isEmpty()) {
        faces_.reserve(ids_.size());
        for (qint64 id : std::as_const(ids_)) {
            faces_.append(faces.value(id));
        }
    }
    lit_.clear();
    spinning_ = false;
    layOutCards();
    if (photos_ && !files_.isEmpty()) {
        if (!thumbnails_) {
            thumbnails_ = std::make_unique<draw::CardThumbnails>();
        }
        pendingFaces_.clear();
        thumbnails_->request(files_, faces_);
        collectTimer_.start();
    } else if (thumbnails_) {
        thumbnails_->request({});
        collectTimer_.stop();
    }
    // Arming turns the sphere a quarter and leans it towards the banner, then it rests.
    turnFrom_ = yaw_;
    turnTo_ = yaw_ + M_PI / 2;
    pitchFrom_ = pitch_;
    turning_ = !ids_.isEmpty();
    turnClock_.start();
    startFrames();
    update();
}

void HallStage::layOutCards() {
    const int n = static_cast<int>(ids_.size());
    wall_ = HallWall::prefersWall(n, size());
    if (wall_) {
        wallGrid_ = wallGrid();
    }
    points_.resize(n);
    gone_.fill(false, n);
    goneCount_ = 0;
    byId_.clear();
    byName_.clear();
    // A Fibonacci sphere: every card has about the same room, with no seams or poles.
    const qreal golden = M_PI * (3 - std::sqrt(5.0));
    for (int i = 0; i < n; ++i) {
        const qreal y = n == 1 ? 0 : 1 - 2 * (i + 0.5) / n;
        const qreal r = std::sqrt(std::max<qreal>(0, 1 - y * y));
        const qreal angle = golden * i;
        points_[i] = QVector3D(static_cast<float>(std::cos(angle) * r), static_cast<float>(y),
                               static_cast<float>(std::sin(angle) * r));
        byId_.insert(ids_.at(i), i);
        byName_.insert(names_.at(i), i);
    }
    const qreal ratio = devicePixelRatioF();
    atlas_.build(names_, (QSizeF(cardSize()) * ratio).toSize(), photos_);
    atlasFor_ = size();
    bufferStale_ = true;
}

QRect HallStage::rowArea() const {
    const QRect safe = stageBands(size()).safe;
    const int h = std::max(40, static_cast<int>(height() * 0.19));
    const int clear = height() / 22;  // above the banner's dark floor and its fade
    return {safe.left(), safe.bottom() - clear - h + 1, safe.width(), h};
}

QRect HallStage::sphereArea() const {
    QRect safe = stageBands(size()).safe;
    // The wall keeps the row's band free from the start: its cards are made once at one size, and a wall squeezed
    // when the row appears would lose its top and bottom cards.
    if (wall_ || (!row_.isEmpty() && !revealing_)) {
        safe.setBottom(rowArea().top() - height() / 90);
    }
    return safe;
}

qreal HallStage::radius() const {
    // The projected sphere reaches about 0.75 of its radius at this eye distance.
    const QRect area = sphereArea();
    return std::max(10.0, (std::min(area.width(), area.height()) / 2.0) / 0.75 * 0.95);
}

HallWall HallStage::wallGrid() const {
    // Photo cards: the face (3:4) over a plate of about a third of the width; name cards are wide and low.
    const qreal ratio = photos_ ? 4.0 / 3 + 0.34 : 0.4;
    return HallWall::fit(static_cast<int>(ids_.size()), QRectF(sphereArea()), ratio, height() * 0.3);
}

QSize HallStage::cardSize() const {
    if (wall_) {
        return wallGrid_.card.toSize().expandedTo(QSize(4, 4));
    }
    const int n = std::max<int>(1, static_cast<int>(ids_.size()));
    const qreal spacing = radius() * std::sqrt(4 * M_PI / n) * (kEye - 1) / kEye;
    if (photos_) {
        const qreal w = std::clamp<qreal>(spacing * 0.6, 4, height() * 0.11);
        return QSizeF(w, w * 4 / 3 + std::max<qreal>(3, w * 0.34)).toSize();
    }
    const qreal w = std::clamp<qreal>(spacing * 1.35, 12, width() * 0.16);
    return QSizeF(w, w * 0.4).toSize();
}

HallStage::View HallStage::view() const {
    View shown;
    shown.centre = QRectF(sphereArea()).center();
    shown.radius = radius();
    shown.cosYaw = std::cos(yaw_);
    shown.sinYaw = std::sin(yaw_);
    shown.cosPitch = std::cos(pitch_);
    shown.sinPitch = std::sin(pitch_);
    if (wall_) {
        shown.wall = true;
        shown.grid = wallGrid_;  // its cards as the atlas has them, centred where the wall stands now
        shown.grid.area = QRectF(sphereArea());
        shown.offset = yaw_ * shown.grid.cell.width() * 2;  // a turn of the sphere runs the wall twelve cards on
    }
    return shown;
}

HallStage::Projected HallStage::project(int card, const View& view) const {
    if (view.wall) {
        return {view.grid.centre(card, static_cast<int>(ids_.size()), view.offset), 1, 1};
    }
    const QVector3D& p = points_.at(card);
    const qreal x1 = view.cosYaw * p.x() + view.sinYaw * p.z();
    const qreal z1 = -view.sinYaw * p.x() + view.cosYaw * p.z();
    const qreal y2 = view.cosPitch * p.y() - view.sinPitch * z1;
    const qreal z2 = view.sinPitch * p.y() + view.cosPitch * z1;
    const qreal scale = (kEye - 1) / (kEye - z2);
    return {view.centre + QPointF(x1 * view.radius * scale, y2 * view.radius * scale), z2, scale};
}

QRectF HallStage::cardRect(int card) const {
    const Projected p = project(card, view());
    const QSizeF size = QSizeF(cardSize()) * p.scale;
    return {p.at - QPointF(size.width() / 2, size.height() / 2), size};
}

qreal HallStage::litGrow(qreal scale) const {
    // On the wall the lit cards stand out less far: its cards are large and close together.
    return wall_ ? 1.15 : kLitGrow / std::max<qreal>(0.8, scale);
}

QRect HallStage::sphereBounds() const {
    if (wall_) {
        const QSize card = cardSize();
        const int margin = static_cast<int>(std::max(card.width(), card.height()) * 0.2) + 4;
        return sphereArea().adjusted(-margin, -margin, margin, margin).intersected(rect());
    }
    const QPointF centre = QRectF(sphereArea()).center();
    const QSize card = cardSize();
    const qreal reach = radius() * 0.76 + std::max(card.width(), card.height()) * kLitGrow;
    return QRectF(centre - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)).toAlignedRect().intersected(rect());
}

int HallStage::findCard(qint64 id, const QString& name, const QList<int>& taken) const {
    if (id != 0 || name.isEmpty()) {
        const int at = byId_.value(id, -1);
        return at >= 0 && !gone_.at(at) ? at : -1;
    }
    for (auto it = byName_.constFind(name); it != byName_.constEnd() && it.key() == name; ++it) {
        if (!gone_.at(*it) && !taken.contains(*it)) {
            return *it;
        }
    }
    return -1;
}

void HallStage::light(const QList<qint64>& ids, const QStringList& names) {
    QList<int> lit;
    const qsizetype count = ids.isEmpty() ? names.size() : ids.size();
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 id = ids.isEmpty() ? 0 : ids.at(i);
        const QString name = i < names.size() ? names.at(i) : QString();
        int at = findCard(id, name, lit);
        if (at < 0 && !ids_.isEmpty()) {
            // Someone the capped sphere does not show: they take a card of their own, so the audience sees
            // every candidate on screen lit, never somebody else.
            at = static_cast<int>((id != 0 ? id : qHash(name)) % ids_.size());
            for (int k = 0; k < ids_.size() && (gone_.at(at) || lit.contains(at)); ++k) {
                at = (at + 1) % static_cast<int>(ids_.size());
            }
            if (gone_.at(at) || lit.contains(at)) {
                continue;
            }
            byId_.remove(ids_.at(at));
            byName_.remove(names_.at(at), at);
            ids_[at] = id;
            names_[at] = name;
            byId_.insert(id, at);
            byName_.insert(name, at);
            atlas_.setName(at, name);
        }
        if (at >= 0) {
            lit.append(at);
        }
    }
    lit_ = lit;
    if (!lit_.isEmpty() && !spinning_) {
        spinning_ = true;
        turning_ = false;
        spinSpeed_ = 0;
        startFrames();
    }
    advance();
    sinceSet_.start();
    update(sphereBounds());
}

QList<HallStage::Leaving> HallStage::takeLit(const QString& level) {
    QList<Leaving> leaving;
    for (int at : std::as_const(lit_)) {
        leaving.append({ids_.at(at), names_.at(at), atlas_.card(at), cardRect(at)});
        gone_[at] = true;
        ++goneCount_;
    }
    if (level != rowLevel_) {
        rowLevel_ = level;
        row_.clear();
    }
    for (const Leaving& card : std::as_const(leaving)) {
        row_.append({card.name, {}});
    }
    lit_.clear();
    spinning_ = false;
    bufferStale_ = true;
    update();
    return leaving;
}

void HallStage::rest() {
    lit_.clear();
    spinning_ = false;
    bufferStale_ = true;
    update(sphereBounds());
}

void HallStage::fly(const QList<Leaving>& leaving, const QList<QRectF>& targets, const QList<QImage>& photos,
                    std::function<void()> landed) {
    flights_ = leaving;
    targets_ = targets;
    flightPhotos_ = photos;
    // The row keeps the winners' faces from their photos (their cards on the sphere when there is none).
    for (qsizetype i = 0; i < leaving.size(); ++i) {
        const qsizetype entry = row_.size() - leaving.size() + i;
        if (entry >= 0) {
            const QImage& photo = i < photos.size() ? photos.at(i) : QImage();
            row_[entry].face = photo.isNull() ? leaving.at(i).card
                                              : photo.scaledToHeight(rowArea().height(), Qt::SmoothTransformation);
        }
    }
    landed_ = std::move(landed);
    flightClock_.start();
    startFrames();
    update();
}

void HallStage::finishFlight() {
    flights_.clear();
    update();
    if (landed_) {
        std::exchange(landed_, nullptr)();
    }
}

void HallStage::setRevealing(bool revealing) {
    if (revealing_ != revealing) {
        revealing_ = revealing;
        bufferStale_ = true;
        update();
    }
}

int HallStage::cardsOnSphere() const {
    return static_cast<int>(ids_.size()) - goneCount_;
}

bool HallStage::onSphere(qint64 id) const {
    const int at = byId_.value(id, -1);
    return at >= 0 && !gone_.at(at);
}

QList<qint64> HallStage::litIds() const {
    QList<qint64> ids;
    for (int at : lit_) {
        ids.append(ids_.at(at));
    }
    return ids;
}

QStringList HallStage::rowNames() const {
    QStringList names;
    for (const RowEntry& entry : row_) {
        names.append(entry.name);
    }
    return names;
}

void HallStage::startFrames() {
    if (!frameTimer_.isActive()) {
        const qreal rate = screen() ? std::clamp<qreal>(screen()->refreshRate(), 24, 144) : 60;
        frameTimer_.start(static_cast<int>(1000 / rate));
        frameClock_.start();
    }
}

bool HallStage::advance() {
    const qreal dt = std::min<qreal>(0.1, frameClock_.restart() / 1000.0);
    bool moving = false;
    if (turning_) {
        const qreal t = easeOut(turnClock_.elapsed() / kTurnMs);
        yaw_ = turnFrom_ + (turnTo_ - turnFrom_) * t;
        pitch_ = pitchFrom_ + (kRestPitch - pitchFrom_) * t;
        turning_ = turnClock_.elapsed() < kTurnMs;
        moving = true;
    }
    if (spinning_) {
        spinSpeed_ = std::min(kSpinSpeed, spinSpeed_ + kSpinSpeed * dt * 1000 / kSpinUpMs);
        // The sphere's turn is kept within a round; the wall runs on, or it would jump back at each round.
        yaw_ = wall_ ? yaw_ + spinSpeed_ * dt : std::fmod(yaw_ + spinSpeed_ * dt, 2 * M_PI);
        moving = true;
    }
    bufferStale_ = bufferStale_ || moving;
    return moving;
}

void HallStage::tick() {
    const bool moving = advance();
    // While rolling, each set the draw hands over repaints the sphere in the display's frame; this clock only
    // fills in when no set came, so a frame is never painted twice.
    const bool setJustShown = spinning_ && sinceSet_.isValid() && sinceSet_.elapsed() < kFrameShareMs;
    if (moving && !setJustShown) {
        update(sphereBounds());
    }
    if (landed_) {
        if (flightClock_.elapsed() >= kFlightMs) {
            finishFlight();
        } else {
            update();
        }
    }
    if (!moving && !landed_) {
        frameTimer_.stop();
    }
}

void HallStage::collectThumbnails() {
    if (!thumbnails_) {
        collectTimer_.stop();
        return;
    }
    pendingFaces_.append(thumbnails_->takeReady());
    QElapsedTimer budget;
    budget.start();
    qsizetype used = 0;
    while (used < pendingFaces_.size() && budget.elapsed() < kFaceBudgetMs) {
        const auto& [card, face] = pendingFaces_.at(used++);
        atlas_.setFace(card, face);
    }
    pendingFaces_.remove(0, used);
    if (used > 0) {
        bufferStale_ = true;
        update(sphereBounds());
    }
    if (!thumbnails_->busy() && pendingFaces_.isEmpty()) {
        collectTimer_.stop();
    }
}

void HallStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!ids_.isEmpty() && atlasFor_ != size()) {
        // A new screen size: the same cards, sized for it, their faces again from the stored thumbnails.
        const QList<bool> gone = gone_;
        const int goneCount = goneCount_;
        layOutCards();
        gone_ = gone;
        goneCount_ = goneCount;
        if (thumbnails_ && photos_) {
            thumbnails_->request(files_, faces_);
            collectTimer_.start();
        }
    }
    bufferStale_ = true;
}

void HallStage::renderSphere() {
    // The cards are copied into one buffer, deepest band first, and the buffer is drawn once: thousands of
    // small copies cost less than a hundred painter calls.
    const qreal ratio = devicePixelRatioF();
    bufferRect_ = sphereBounds();
    const QSize pixels = (QSizeF(bufferRect_.size()) * ratio).toSize();
    if (buffer_.size() != pixels) {
        buffer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    buffer_.setDevicePixelRatio(1);
    buffer_.fill(Qt::transparent);
    std::array<QList<int>, HallAtlas::kBands> bands;
    const int n = static_cast<int>(points_.size());
    for (auto& band : bands) {
        band.reserve(n / 2 / HallAtlas::kBands + 16);
    }
    std::vector<Projected> projected(static_cast<size_t>(n));
    const View sphere = view();
    for (int i = 0; i < n; ++i) {
        if (gone_.at(i)) {
            continue;
        }
        projected[static_cast<size_t>(i)] = project(i, sphere);
        const qreal z = projected[static_cast<size_t>(i)].z;
        if (z > 0.02) {  // the far side is hidden behind the near one
            bands.at(static_cast<size_t>(HallAtlas::bandAt(z))).append(i);
        }
    }
    const QPointF origin = QPointF(bufferRect_.topLeft()) * ratio;
    for (int b = 0; b < HallAtlas::kBands; ++b) {
        const QImage& band = atlas_.band(b);
        const QSize cell = atlas_.cellSize(b);
        for (int i : bands.at(static_cast<size_t>(b))) {
            const QPointF at = projected[static_cast<size_t>(i)].at * ratio - origin;
            blit(buffer_, static_cast<int>(at.x()) - cell.width() / 2, static_cast<int>(at.y()) - cell.height() / 2,
                 band, atlas_.cell(b, i));
        }
    }
    buffer_.setDevicePixelRatio(ratio);
    bufferStale_ = false;
}

void HallStage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    if (!atlas_.isEmpty() && cardsOnSphere() > 0) {
        if (atlasFor_ != size()) {
            return;  // the resize lays the cards out again before the next frame
        }
        if (bufferStale_ || bufferRect_ != sphereBounds()) {
            renderSphere();
        }
        if (revealing_ || (!photos_ && !lit_.isEmpty())) {
            // Behind the winners (and behind the text lines) the sphere steps back.
            painter.setOpacity(0.3);
        }
        painter.drawImage(bufferRect_.topLeft(), buffer_);
        painter.setOpacity(1);
        if (photos_) {
            paintLit(painter);
        }
    }
    paintFlights(painter);
    if (!revealing_) {
        paintRow(painter);
    }
}

void HallStage::paintLit(QPainter& painter) const {
    // The set on screen stands out of the sphere, larger and framed in gold, wherever it is on it.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const View sphere = view();
    for (int at : lit_) {
        const QRectF base = cardRect(at);
        const qreal grow = litGrow(project(at, sphere).scale);
        const QSizeF size = base.size() * grow;
        const QRectF shown(base.center() - QPointF(size.width() / 2, size.height() / 2), size);
        const qreal frame = std::max<qreal>(2, size.width() / 14);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 200, 70, 90));
        painter.drawRoundedRect(shown.adjusted(-2 * frame, -2 * frame, 2 * frame, 2 * frame), 2 * frame, 2 * frame);
        painter.setBrush(kGold);
        painter.drawRect(shown.adjusted(-frame, -frame, frame, frame));
        painter.drawImage(shown, atlas_.band(HallAtlas::kBands - 1), atlas_.cell(HallAtlas::kBands - 1, at));
    }
    painter.restore();
}

void HallStage::paintFlights(QPainter& painter) const {
    if (flights_.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal t = easeOut(flightClock_.elapsed() / static_cast<qreal>(kFlightMs));
    for (qsizetype i = 0; i < flights_.size() && i < targets_.size(); ++i) {
        const QRectF& from = flights_.at(i).from;
        const QRectF& to = targets_.at(i);
        const QRectF now(from.topLeft() + (to.topLeft() - from.topLeft()) * t,
                         from.size() + (to.size() - from.size()) * t);
        const QImage& photo = i < flightPhotos_.size() ? flightPhotos_.at(i) : QImage();
        const QImage& picture = photo.isNull() ? flights_.at(i).card : photo;
        const QSizeF fitted = QSizeF(picture.size()).scaled(now.size(), Qt::KeepAspectRatio);
        const QRectF shown(now.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        const qreal frame = std::max<qreal>(2, shown.width() / 40);
        painter.fillRect(shown.adjusted(-frame, -frame, frame, frame), kCream);
        painter.drawImage(shown, picture);
    }
    painter.restore();
}

void HallStage::paintRow(QPainter& painter) const {
    if (row_.isEmpty()) {
        return;
    }
    // The level's winners so far, small, under the sphere: the newest on the right; the oldest give way.
    const QRect area = rowArea();
    // The names as tall as any name on the stage: 5 % of the height, read from the back of the hall.
    const int nameHeight = std::max(10, static_cast<int>(std::ceil(height() * 0.05 * 5 / 4)));
    const int faceHeight = area.height() - nameHeight - 4;
    const int faceWidth = photos_ ? faceHeight * 3 / 4 : 0;
    const QFont font = boldStageFont(nameHeight * 4 / 5);
    const QFontMetricsF metrics(font);
    qreal nameWidth = 0;
    for (const RowEntry& entry : row_) {
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(entry.name));
    }
    const int cell = static_cast<int>(std::max<qreal>(faceWidth, nameWidth)) + area.height() / 5;
    const int fits = std::max(1, area.width() / cell);
    const qsizetype first = std::max<qsizetype>(0, row_.size() - fits);
    const int shown = static_cast<int>(row_.size() - first);
    int left = area.center().x() - shown * cell / 2;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    for (qsizetype i = first; i < row_.size(); ++i, left += cell) {
        const RowEntry& entry = row_.at(i);
        const QRect plate(left + 2, area.bottom() - nameHeight, cell - 4, nameHeight);
        if (photos_) {
            const QRect face(left + (cell - faceWidth) / 2, area.top(), faceWidth, faceHeight);
            painter.fillRect(face.adjusted(-2, -2, 2, 2), kGold);
            if (!entry.face.isNull()) {
                painter.drawImage(QRectF(face), entry.face, imaging::cardCrop(entry.face.size(), {}, 3.0 / 4.0));
            }
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(70, 6, 12, 220));
        painter.drawRoundedRect(plate, nameHeight / 4.0, nameHeight / 4.0);
        painter.setPen(QColor(255, 226, 140));
        painter.drawText(plate, Qt::AlignCenter, entry.name);
    }
    painter.restore();
}

}  // namespace screen
