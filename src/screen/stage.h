#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <utility>

#include "draw/photo_set.h"
#include "screen/stage_layout.h"
#include "store/draw_mode.h"

namespace screen {

class BigLabel;
class RollErrorStrip;
class StagePicture;

// What the audience sees above the bar: the background over the whole screen, one stage layout (the classic
// tiles or the modern cards) with the photos of the set on screen, the big text label with the text draw's lines
// and the classic congratulation, and the strip that tells why a roll stopped changing. The titles stand on it
// too (Titles, made with the stage as their area). It shows what it is handed; the draw decides.
class Stage : public QWidget {
    Q_OBJECT

public:
    explicit Stage(QWidget* parent);
    ~Stage() override;

    // The screen the stage stands on: its size lays out the background, the photos and the titles.
    QSize screenSize() const;
    qreal refreshRate() const;

    // Another layout; the one it replaces goes with its photos, banner and reveal. The same kind keeps all.
    void useLayout(StageKind kind);
    StageLayout& layout() const { return *layout_; }
    // The text lines and the classic congratulation.
    BigLabel& lines() const { return *lines_; }

    // The stage's own rectangle in the window (the screen less the bar, when it shows).
    void fit(const QRect& geometry);
    // The background over the screen and places for count photos; then every part repaints.
    void arrange(int count);
    // Photos fill their places (cropped) or keep their proportions, in every layout made from now on.
    void setPhotosFill(bool fill);
    // The draw shown: photos in the layout, or the text draw's lines in the middle.
    void setDrawMode(store::DrawMode mode);
    // The lines keep to the layout's area; the text draw's also to the band the backgrounds leave free.
    void placeLines();
    // The configured picture, or the fallback when it is not a file; one that cannot be read is reported and
    // the stage keeps the picture it had.
    void showBackground(const QString& configured, const QString& fallback);
    // The layout's banner; while it is up the background's floor is darkened under it.
    void setBanner(const QString& text);
    // The roll repaints only the places that change, and a tile paints its own part of the background; so any
    // change of the background, the layout or the size repaints every part of the stage.
    void refresh();

    // What photos are decoded for: the size of a place in device pixels, whether they fill it, how many places.
    QSize photoTarget() const;
    bool photosFill() const;
    int places() const;

    // Where the face is in each photo of the pool (by the photo's id), for a layout that cuts photos to cards.
    void setFaces(QHash<qint64, QRectF> faces);
    // A whole set, entry i in place i; a null image shows as a plate with the name.
    void showPhotoSet(const draw::PhotoSet& set, const QList<QImage>& images);
    void clearPhotos();
    void showLines(const QStringList& lines);
    // Point sizes count on the 1920 x 1080 design screen and are shown in proportion to this one.
    void setLineStyle(const QString& family, int pointSize, const QColor& colour);
    void centreLines();
    void showRollError(const QString& text);
    void clearRollError();

    // The whole pool, for a layout that shows it (the hall), and the lit candidates leaving it at a recorded
    // stop as the level's winners.
    bool showsPool() const { return layout_->showsPool(); }
    void showPool(const draw::PoolView& pool);
    void takeWinners(const QString& level);
    // Names and digit runs masked on the stage only ("张*三"); the draw, lists, prints and exports keep them.
    void setPrivacy(bool on);
    QString shownText(const QString& text) const;
    QStringList shownTexts(const QStringList& texts) const;

Q_SIGNALS:
    // A right click on the stage, for the screen's menu.
    void menuRequested(const QPoint& globalPos);

private:
    // The text draw's lines on a stage that reveals: two columns, a steady plate, a size for the back of the hall.
    bool textOnStage() const;

    StagePicture* background_ = nullptr;
    BigLabel* lines_ = nullptr;
    std::unique_ptr<StageLayout> layout_;
    QHash<qint64, QRectF> faces_;
    RollErrorStrip* rollErrorStrip_ = nullptr;  // made at the first roll error
    int count_ = 1;
    bool photosFill_ = false;
    bool privacy_ = false;
    store::DrawMode mode_ = store::DrawMode::Photos;
};

}  // namespace screen
