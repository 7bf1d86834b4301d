#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector3D>
#include <QWidget>
#include <functional>
#include <memory>

#include "draw/card_thumbnails.h"
#include "draw/draw_screen.h"
#include "screen/hall_atlas.h"
#include "screen/hall_wall.h"

namespace screen {

// The hall's sphere, behind the modern stage's cards: every candidate still in the draw as a small card on a
// turning sphere (photo cards with the name under the face, or name cards in text mode) — or on a wall, for a
// small pool or a very wide screen (HallWall::prefersWall), which runs sideways where the sphere turns. Arming turns it
// and lets it rest; rolling spins it and lights the cards of the set on screen; at the stop the lit cards leave it and
// fly to the places the winners are shown in. Between rounds a row of the level's winners stays under it.
class HallStage : public QWidget {
    Q_OBJECT

public:
    // A card that left the sphere: who it was and where it stood on the screen when it left.
    struct Leaving {
        qint64 id = 0;
        QString name;
        QImage card;  // its picture on the sphere
        QRectF from;
    };

    explicit HallStage(QWidget* parent);
    ~HallStage() override;

    void setPhotoMode(bool photos);
    // Everyone still in the draw, as the sphere's cards (photo cards cut around their faces, by id); the
    // sphere turns and comes to rest.
    void setPool(const draw::PoolView& pool, const QHash<qint64, QRectF>& faces = {});
    // The set on screen, lit on the sphere: by id, or (text mode, no ids) by its lines. The first set of a
    // roll sets the sphere spinning.
    void light(const QList<qint64>& ids, const QStringList& names);
    // The lit cards leave the sphere as winners of level, in the set's order; the sphere stops.
    QList<Leaving> takeLit(const QString& level);
    // Nothing lit, nothing spinning (a new draw, or a stop that was not recorded).
    void rest();
    // Flies the leaving cards to the targets (the winners' places), showing photos[i] where there is one;
    // landed runs once they are there, or at once through finishFlight.
    void fly(const QList<Leaving>& leaving, const QList<QRectF>& targets, const QList<QImage>& photos,
             std::function<void()> landed);
    void finishFlight();
    bool flying() const { return static_cast<bool>(landed_); }
    // Behind the winners the sphere darkens; the row of winners shows between rounds only.
    void setRevealing(bool revealing);

    int cardsOnSphere() const;
    bool onSphere(qint64 id) const;
    QList<qint64> litIds() const;
    bool spinning() const { return spinning_; }
    bool wall() const { return wall_; }
    // Where a card on the sphere (or the wall) stands on the screen now.
    QRectF cardRect(int card) const;
    int cardCount() const { return static_cast<int>(ids_.size()); }
    // Whether card faces are still being made or read.
    bool loadingFaces() const { return collectTimer_.isActive(); }
    QStringList rowNames() const;
    // Where the sphere stands (it leaves the row's band free when there is a row).
    QRect sphereArea() const;

    static constexpr int kFlightMs = 700;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct RowEntry {
        QString name;
        QImage face;
    };
    struct Projected {
        QPointF at;  // logical pixels
        qreal z = 0;
        qreal scale = 1;
    };
    // The sphere's turn and place on the screen, worked out once a frame.
    struct View {
        QPointF centre;
        qreal radius = 1;
        qreal cosYaw = 1;
        qreal sinYaw = 0;
        qreal cosPitch = 1;
        qreal sinPitch = 0;
        bool wall = false;
        HallWall grid;
        qreal offset = 0;  // how far the wall has run
    };

    void layOutCards();
    QSize cardSize() const;
    qreal radius() const;
    View view() const;
    Projected project(int card, const View& view) const;
    HallWall wallGrid() const;
    qreal litGrow(qreal scale) const;
    bool advance();
    void tick();
    void startFrames();
    void collectThumbnails();
    int findCard(qint64 id, const QString& name, const QList<int>& taken) const;
    void renderSphere();
    void paintLit(QPainter& painter) const;
    void paintFlights(QPainter& painter) const;
    void paintRow(QPainter& painter) const;
    QRect rowArea() const;
    QRect sphereBounds() const;

    bool photos_ = true;
    bool wall_ = false;
    HallWall wallGrid_;  // as the atlas was built for
    QList<qint64> ids_;
    QStringList names_;
    QStringList files_;
    QList<QRectF> faces_;
    QList<QVector3D> points_;
    QList<bool> gone_;
    int goneCount_ = 0;
    QHash<qint64, int> byId_;
    QMultiHash<QString, int> byName_;
    QList<int> lit_;
    HallAtlas atlas_;
    QSize atlasFor_;  // the stage size the atlas was built for
    std::unique_ptr<draw::CardThumbnails> thumbnails_;
    QList<std::pair<int, QImage>> pendingFaces_;
    QTimer collectTimer_;

    qreal yaw_ = 0;
    qreal pitch_ = 0;
    qreal turnFrom_ = 0;
    qreal turnTo_ = 0;
    qreal pitchFrom_ = 0;
    bool turning_ = false;
    bool spinning_ = false;
    qreal spinSpeed_ = 0;  // radians a second
    bool revealing_ = false;
    QElapsedTimer turnClock_;
    QElapsedTimer frameClock_;
    QElapsedTimer sinceSet_;
    QTimer frameTimer_;

    QList<Leaving> flights_;
    QList<QRectF> targets_;
    QList<QImage> flightPhotos_;
    QElapsedTimer flightClock_;
    std::function<void()> landed_;

    QString rowLevel_;
    QList<RowEntry> row_;

    QImage buffer_;  // the sphere's cards as last rendered
    QRect bufferRect_;
    bool bufferStale_ = true;
};

}  // namespace screen
