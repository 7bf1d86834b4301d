/*
 * Adapts ModernStage to the StageLayout interface: it creates and owns the stage as a child of the
 * given widget and forwards most calls to it. Faces and departments set per place are kept here
 * and handed over with the photo in showPhoto, so they must be set before that place's photo is
 * shown.
 */
#include "screen/modern_layout.h"

#include "screen/modern_stage.h"

namespace screen {

ModernLayout::ModernLayout(QWidget* stage) : stage_(new ModernStage(stage)) {
    // Covers the whole parent at first; fitStage moves it later.
    stage_->setGeometry(stage->rect());
    stage_->show();
}

ModernLayout::~ModernLayout() {
    delete stage_;
}

QList<QWidget*> ModernLayout::widgets() const {
    return {stage_};
}

// The screen size is unused; the stage clamps the count to 1 to draw::kMostPhotos.
void ModernLayout::arrange(int count, const QSize&) {
    stage_->setCardCount(count);
}

void ModernLayout::fitStage(const QRect& stage) {
    stage_->setGeometry(stage);
}

int ModernLayout::places() const {
    return stage_->cardCount();
}

void ModernLayout::setFace(int place, const QRectF& face) {
    if (place >= 0 && place < draw::kMostPhotos) {
        faces_.at(place) = face;
    }
}

void ModernLayout::setDepartment(int place, const QString& department) {
    if (place >= 0 && place < draw::kMostPhotos) {
        departments_.at(place) = department;
    }
}

void ModernLayout::showPhoto(int place, const QString& name, const QImage& photo) {
    const bool known = place >= 0 && place < draw::kMostPhotos;
    // A place outside the arrays gets no face and no department, and the stage then drops it.
    stage_->setCard(place, name, photo, known ? faces_.at(place) : QRectF(),
                    known ? departments_.at(place) : QString());
}

void ModernLayout::clear() {
    stage_->clearCards();
}

QImage ModernLayout::photo(int place) const {
    return stage_->cardPhoto(place);
}

// Every place shares one box size.
QSize ModernLayout::photoSize(int) const {
    return stage_->photoBoxSize();
}

QRect ModernLayout::linesArea(const QSize&) const {
    return stage_->safeArea();
}

void ModernLayout::setPhotoMode(bool photos) {
    stage_->setPhotoMode(photos);
}

void ModernLayout::setBanner(const QString& text) {
    stage_->setBanner(text);
}

QString ModernLayout::banner() const {
    return stage_->banner();
}

void ModernLayout::setBannerPicture(const QImage& picture) {
    stage_->setBannerPicture(picture);
}

void ModernLayout::setGrand(bool grand) {
    stage_->setGrand(grand);
}

void ModernLayout::reveal(RevealGrade grade, const QString& line) {
    stage_->reveal(grade, line);
}

void ModernLayout::finishReveal() {
    stage_->finishReveal();
}

void ModernLayout::clearReveal() {
    stage_->clearReveal();
}

}  // namespace screen
