#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include "draw/draw_screen.h"

class QWidget;

namespace screen {

// The layouts the settings can name ("StageLayout" 0, 1 and 2).
enum class StageKind { Classic, Modern, Hall };

// How grand a reveal is: the first level of the list is Grand.
enum class RevealGrade { Plain, Bright, Grand };

// One way of placing the photos on the stage: the classic tiles, the modern cards, … The stage holds one at a
// time; a new layout is one new class. Its widgets are children of the stage, in front of the background and
// behind the text lines and the titles, and are gone with it.
class StageLayout {
public:
    virtual ~StageLayout() = default;

    virtual StageKind kind() const = 0;
    // The layout's widgets, back to front, for the stage to put them behind the text lines.
    virtual QList<QWidget*> widgets() const = 0;

    // Places for count photos (1 to draw::kMostPhotos) on a screen of this size; stage is the stage's own
    // rectangle, which the screen overhangs while the bar shows.
    virtual void arrange(int count, const QSize& screen) = 0;
    virtual void fitStage(const QRect& stage) = 0;
    virtual int places() const = 0;

    // Place i (from 0) shows this photo of the person named; clearPlace leaves a place the set does not reach.
    virtual void showPhoto(int place, const QString& name, const QImage& photo) = 0;
    virtual void clearPlace(int place) = 0;
    // Where the face is in the photo shown next at place (fractions of the photo; empty: not known). A layout
    // that cuts photos to cards frames the face; the others show the whole photo.
    virtual void setFace(int, const QRectF&) {}
    // The candidate's department, shown under the name by the layouts with name plates; set before showPhoto.
    virtual void setDepartment(int, const QString&) {}
    virtual void clear() = 0;
    virtual QImage photo(int place) const = 0;
    // The size a photo takes in its place, and whether it fills the place (cropped) or keeps its proportions.
    virtual QSize photoSize(int place) const = 0;
    virtual bool photosFill() const = 0;
    virtual void setPhotosFill(bool fill) = 0;

    // Where the text lines and the congratulation over the photos go on a screen of this size.
    virtual QRect linesArea(const QSize& screen) const = 0;

    // A layout that reveals shows the draw's course itself: the level banner, and at the stop the winners lit
    // with the congratulation line. One that does not leaves the congratulation to the text lines.
    virtual bool reveals() const { return false; }
    virtual void setPhotoMode(bool) {}
    virtual void setBanner(const QString&) {}
    virtual QString banner() const { return {}; }
    // The prize's picture beside the banner; the grand prize (the first level) drawn.
    virtual void setBannerPicture(const QImage&) {}
    virtual void setGrand(bool) {}
    virtual void reveal(RevealGrade, const QString&) {}
    virtual void finishReveal() {}
    virtual void clearReveal() {}

    // A layout that shows the whole pool (the hall) is given it at every arm; then each set on screen, lit on it
    // (by id; a text draw's lines by their text, ids empty); at a recorded stop the lit ones leave it as the
    // winners of level.
    virtual bool showsPool() const { return false; }
    // faces: the face found in each photo at import, by id (the cards are cut around it).
    virtual void showPool(const draw::PoolView&, const QHash<qint64, QRectF>&) {}
    // Whether the rolling sets' photos are shown (the hall lights its cards instead: they need no decoding).
    virtual bool showsRollingPhotos() const { return true; }
    virtual void lightCandidates(const QList<qint64>&, const QStringList&) {}
    virtual void takeWinners(const QString&) {}
};

}  // namespace screen
