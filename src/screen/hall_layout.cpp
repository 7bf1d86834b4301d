#include "screen/hall_layout.h"

#include "imaging/face_crop.h"
#include "screen/card_layout.h"
#include "screen/modern_layout.h"
#include "screen/modern_stage.h"

namespace screen {

HallLayout::HallLayout(QWidget* stage) : hall_(new HallStage(stage)) {
    hall_->setGeometry(stage->rect());
    hall_->show();
    front_ = std::make_unique<ModernLayout>(stage);  // made after the sphere: in front of it
}

HallLayout::~HallLayout() {
    front_.reset();
    delete hall_;
}

ModernStage& HallLayout::front() const {
    return *qobject_cast<ModernStage*>(front_->widgets().constFirst());
}

QList<QWidget*> HallLayout::widgets() const {
    return QList<QWidget*>{hall_} + front_->widgets();
}

void HallLayout::arrange(int count, const QSize& screen) {
    front_->arrange(count, screen);
}

void HallLayout::fitStage(const QRect& stage) {
    hall_->setGeometry(stage);
    front_->fitStage(stage);
}

int HallLayout::places() const {
    return front_->places();
}

// The roll's photos wait here for the stop; on screen the set is lit on the sphere.
void HallLayout::showPhoto(int place, const QString& name, const QImage& photo) {
    if (place >= 0 && place < draw::kMostPhotos) {
        places_.at(place).name = name;
        places_.at(place).photo = photo;
    }
}

void HallLayout::setFace(int place, const QRectF& face) {
    if (place >= 0 && place < draw::kMostPhotos) {
        places_.at(place).face = face;
    }
}

void HallLayout::setDepartment(int place, const QString& department) {
    if (place >= 0 && place < draw::kMostPhotos) {
        places_.at(place).department = department;
    }
}

void HallLayout::clearPlace(int place) {
    if (place >= 0 && place < draw::kMostPhotos) {
        places_.at(place) = {};
    }
}

void HallLayout::clear() {
    places_.fill({});
    leaving_.clear();
    hall_->finishFlight();
    hall_->rest();
    front_->clear();
}

QImage HallLayout::photo(int place) const {
    return place >= 0 && place < draw::kMostPhotos ? places_.at(place).photo : QImage();
}

QSize HallLayout::photoSize(int place) const {
    return front_->photoSize(place);
}

QRect HallLayout::linesArea(const QSize& screen) const {
    return front_->linesArea(screen);
}

void HallLayout::setPhotoMode(bool photos) {
    photoMode_ = photos;
    hall_->setPhotoMode(photos);
    // The modern stage shows cards only once the winners have landed: until then its floor band stays low,
    // under the banner, and leaves the sphere and the row of winners clear.
    front_->setPhotoMode(false);
}

void HallLayout::setBanner(const QString& text) {
    front_->setBanner(text);
}

QString HallLayout::banner() const {
    return front_->banner();
}

void HallLayout::setBannerPicture(const QImage& picture) {
    front_->setBannerPicture(picture);
}

void HallLayout::setGrand(bool grand) {
    front_->setGrand(grand);
}

void HallLayout::showPool(const draw::PoolView& pool, const QHash<qint64, QRectF>& faces) {
    hall_->setPool(pool, faces);
}

void HallLayout::lightCandidates(const QList<qint64>& ids, const QStringList& names) {
    hall_->light(ids, names);
}

void HallLayout::takeWinners(const QString& level) {
    leaving_ = hall_->takeLit(level);
}

void HallLayout::reveal(RevealGrade grade, const QString& line) {
    hall_->setRevealing(true);
    if (!photoMode_ || leaving_.isEmpty()) {
        front_->reveal(grade, line);  // the text draw's winners are its lit lines
        return;
    }
    // The winners fly from the sphere to their places; there the modern stage shows and reveals them.
    QList<QRectF> targets;
    QList<QImage> photos;
    const QList<CardRect> rects = front().cardRects();
    for (qsizetype i = 0; i < leaving_.size() && i < rects.size(); ++i) {
        targets.append(QRectF(rects.at(i).photo));
        // The flying card is already the card it lands as: cut around the face.
        const Place& place = places_.at(static_cast<size_t>(i));
        photos.append(imaging::cardImage(place.photo, place.face, rects.at(i).photo.size()));
    }
    hall_->fly(leaving_, targets, photos, [this, grade, line] {
        front_->setPhotoMode(true);
        for (int i = 0; i < draw::kMostPhotos; ++i) {
            if (!places_.at(i).name.isEmpty()) {
                front_->setFace(i, places_.at(i).face);
                front_->setDepartment(i, places_.at(i).department);
                front_->showPhoto(i, places_.at(i).name, places_.at(i).photo);
            }
        }
        front_->reveal(grade, line);
    });
    leaving_.clear();
}

void HallLayout::finishReveal() {
    hall_->finishFlight();
    front_->finishReveal();
}

void HallLayout::clearReveal() {
    hall_->finishFlight();
    front_->clearReveal();
    front_->setPhotoMode(false);
    hall_->setRevealing(false);
}

}  // namespace screen
