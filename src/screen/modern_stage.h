#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>

#include "draw/draw_request.h"
#include "screen/stage_layout.h"

namespace screen {

struct CardRect;

// The modern stage, in front of the background and behind the big text label and the titles: balanced
// photo cards with the names under them, the level banner in the bottom band, and at the stop the reveal —
// gold frames and lit names, the congratulation line in the top band, and for the higher levels a zoom, a
// glow, light rays and a burst of confetti. Nothing it draws ever covers a face: effects go behind the cards.
class ModernStage : public QWidget {
    Q_OBJECT

public:
    explicit ModernStage(QWidget* parent);

    // Photo mode shows the cards; text mode leaves the middle to the big label.
    void setPhotoMode(bool photos);
    void setCardCount(int count);
    int cardCount() const { return count_; }
    // The grand prize's single card is larger than any other.
    void setGrand(bool grand);
    bool grand() const { return grand_; }
    // The photo is cut to the card around the face (in fractions of the photo; empty: the upper centre); a
    // department (empty: none) goes under the name, in the plate.
    void setCard(int index, const QString& name, const QImage& photo, const QRectF& face = {},
                 const QString& department = {});
    void clearCards();
    QString cardName(int index) const { return cards_.at(index).name; }
    QString cardDepartment(int index) const { return cards_.at(index).department; }
    // The card's photo as shown: cut to 3:4 and made for the card's device pixels.
    const QImage& cardPhoto(int index) const { return cards_.at(index).photo; }
    // The box photos are decoded to fit: as tall as a card and wide enough for a landscape photo, so that the
    // card's cut is taken at full sharpness whatever the photo's shape.
    QSize photoBoxSize() const;
    QList<CardRect> cardRects() const;
    // The band between the titles and the banner, for the text lines.
    QRect safeArea() const;

    // The banner's text; empty hides it.
    void setBanner(const QString& text);
    const QString& banner() const { return banner_; }
    // The prize's picture beside the banner's text; a null image shows none.
    void setBannerPicture(const QImage& picture);
    const QImage& bannerPicture() const { return bannerPicture_; }

    // The reveal at the stop; line is the congratulation (empty: none). Runs at the display's frame rate and
    // ends by itself; the winners stay lit until clear().
    void reveal(RevealGrade grade, const QString& line);
    bool revealing() const { return frameTimer_.isActive(); }
    bool revealed() const { return revealed_; }
    const QString& congratulationLine() const { return line_; }
    // Ends the effects at once, keeping the winners lit.
    void finishReveal();
    // Back to rolling looks (a new draw was armed).
    void clearReveal();

    static constexpr int kRevealMs = 3200;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Card {
        QString name;
        QImage photo;
        QString department;
    };
    struct Particle {
        QPointF position;
        QPointF velocity;
        QColor colour;
        qreal spin = 0;
        qreal size = 4;
    };

    void frame();
    qreal elapsedMs() const;
    QRectF cardBounds() const;
    void paintRays(QPainter& painter, qreal t) const;
    void paintParticles(QPainter& painter, qreal t) const;
    QRectF shownBox(const CardRect& rect, qreal t) const;
    void paintGlow(QPainter& painter, const QRectF& framed, qreal t) const;
    void paintCard(QPainter& painter, int index, const CardRect& rect, qreal t) const;
    void paintName(QPainter& painter, const Card& card, const QRect& plate, bool lit) const;
    void paintNameText(QPainter& painter, const QString& name, const QRect& area, int pixels, bool lit) const;
    void paintFloor(QPainter& painter) const;
    void paintBanner(QPainter& painter) const;
    void paintLine(QPainter& painter, qreal t) const;
    void burst();

    std::array<Card, draw::kMostPhotos> cards_;
    int count_ = 1;
    bool grand_ = false;
    bool photoMode_ = true;
    QString banner_;
    QImage bannerPicture_;
    QString line_;
    bool revealed_ = false;
    RevealGrade grade_ = RevealGrade::Plain;
    QElapsedTimer clock_;
    qint64 frozenAt_ = -1;  // the reveal's time once its effects have ended
    QTimer frameTimer_;
    QList<Particle> particles_;
};

}  // namespace screen
