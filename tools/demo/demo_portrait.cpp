/*
 * Paints a cartoon head-and-shoulders portrait from a seed and saves it as a grainy JPEG.
 * paintDemoPortrait paints in layers from back to front: backdrop, hair behind the head, neck and
 * clothes, ears and face, then hair in front. Each layer takes its colours and shapes from one
 * shared generator, so the same seed and sex give the same picture, and adding, removing or
 * reordering any draw changes every later choice for existing seeds. Face carries the head
 * geometry and colours that all painters read. writeDemoPortrait adds noise from a second
 * generator and encodes the pixels through libjpeg-turbo directly.
 */
#include "demo/demo_portrait.h"

#include "platform/seeded_random.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSysInfo>
#include <algorithm>
#include <array>
#include <cmath>

#include <turbojpeg.h>

namespace demo {

namespace {

using Dice = platform::SeededRandom;

// Horizontal centre of the canvas; features are placed symmetrically around it, mostly as kCx +
// side * offset with side -1 or 1.
constexpr double kCx = kDemoPortraitWidth / 2.0;

// Palettes read through pick; changing an entry or the number of entries changes which colour an
// existing seed gets.
const std::array<QColor, 6> kSkin{QColor(255, 224, 196), QColor(246, 208, 174), QColor(238, 196, 160),
                                  QColor(226, 178, 138), QColor(206, 156, 118), QColor(250, 216, 190)};
const std::array<QColor, 7> kHair{QColor(24, 20, 20),  QColor(40, 30, 26),    QColor(66, 44, 30),  QColor(98, 64, 40),
                                  QColor(120, 40, 40), QColor(150, 150, 150), QColor(176, 124, 70)};
const std::array<QColor, 10> kClothes{
    QColor(36, 52, 92),   QColor(180, 40, 50), QColor(240, 240, 236), QColor(60, 120, 90),   QColor(220, 150, 60),
    QColor(120, 80, 160), QColor(50, 50, 56),  QColor(90, 150, 210),  QColor(230, 120, 140), QColor(150, 110, 80)};
const std::array<QColor, 8> kBackdrop{QColor(196, 214, 236), QColor(236, 218, 196), QColor(204, 230, 214),
                                      QColor(232, 206, 220), QColor(214, 214, 222), QColor(246, 232, 190),
                                      QColor(190, 220, 230), QColor(226, 226, 210)};

// Head geometry and colours, fixed once per portrait; the head spans cy - ry to cy + ry vertically
// and kCx - rx to kCx + rx across.
struct Face {
    double cy;      // centre of the head
    double rx, ry;  // half width and half height
    QColor skin;
    QColor hair;
};

// Fills the whole canvas first, because a newly made QImage holds uninitialised pixels that every
// later layer would otherwise leave showing; the base colour is lightened at the top and darkened
// at the bottom.
void paintBackdrop(QPainter& p, Dice& d) {
    const QColor base = d.pick(kBackdrop);
    QLinearGradient g(0, 0, 0, kDemoPortraitHeight);
    g.setColorAt(0, base.lighter(112));
    g.setColorAt(1, base.darker(118));
    p.fillRect(QRectF(0, 0, kDemoPortraitWidth, kDemoPortraitHeight), g);
    // A studio light behind the head, and a few soft out-of-focus lights.
    QRadialGradient light(QPointF(kCx + d.range(-60, 60), 300), 420);
    light.setColorAt(0, QColor(255, 255, 255, 120));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, kDemoPortraitWidth, kDemoPortraitHeight), light);
    // Painters leave the pen at NoPen after each outlined stroke, so fills elsewhere get no
    // outline.
    p.setPen(Qt::NoPen);
    // Seven soft spots in the upper 520 px, each a radial fade from faint white to transparent.
    for (int i = 0; i < 7; ++i) {
        const QPointF c(d.range(0, kDemoPortraitWidth), d.range(0, 520));
        const double r = d.range(20, 70);
        QRadialGradient b(c, r);
        b.setColorAt(0, QColor(255, 255, 255, 50));
        b.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(b);
        p.drawEllipse(c, r, r);
    }
}

// A jacket over a shirt, maybe a tie.
void paintJacket(QPainter& p, Dice& d, bool feminine, const QColor& cloth, double top, const QPainterPath& body) {
    // Paints the shirt V from the collar line down 190 px first, then the tie, then the lapel
    // panels, so the jacket covers the shirt's sides.
    const QColor shirt = d.chance(0.7) ? QColor(248, 248, 246) : QColor(200, 222, 244);
    QPainterPath v;
    v.moveTo(kCx - 58, top);
    v.lineTo(kCx + 58, top);
    v.lineTo(kCx, top + 190);
    v.closeSubpath();
    p.setBrush(shirt);
    p.drawPath(v);
    // The chance draw here is only taken for masculine portraits, because && stops early for
    // feminine ones, so the number of draws per portrait depends on the sex.
    if (!feminine && d.chance(0.7)) {
        const QColor tie = d.chance(0.5) ? QColor(170, 30, 40) : QColor(40, 70, 140);
        QPainterPath t;
        t.moveTo(kCx - 12, top + 22);
        t.lineTo(kCx + 12, top + 22);
        t.lineTo(kCx + 18, top + 150);
        t.lineTo(kCx, top + 175);
        t.lineTo(kCx - 18, top + 150);
        t.closeSubpath();
        p.setBrush(tie);
        p.drawPath(t);
        // The knot, drawn over the top of the blade with the same brush.
        p.drawRect(QRectF(kCx - 14, top + 6, 28, 20));
    }
    const QColor jacket = d.chance(0.5) ? QColor(40, 44, 58) : cloth.darker(140);
    // Each panel runs from the shoulder to below the bottom edge and 330 px out; intersecting it
    // with body clips it to the torso outline, so it never spills onto the backdrop.
    for (int side : {-1, 1}) {
        QPainterPath lapel;
        lapel.moveTo(kCx + side * 58, top - 4);
        lapel.lineTo(kCx + side * 4, top + 200);
        lapel.lineTo(kCx + side * 20, kDemoPortraitHeight + 2);
        lapel.lineTo(kCx + side * 330, kDemoPortraitHeight + 2);
        lapel.lineTo(kCx + side * 330, top + 60);
        lapel.closeSubpath();
        p.setBrush(jacket);
        p.drawPath(lapel.intersected(body));
    }
    // Shirt collar points.
    p.setBrush(shirt.darker(104));
    // Drawn last so the points lie over the jacket's edge at the neck.
    for (int side : {-1, 1}) {
        QPainterPath c;
        c.moveTo(kCx + side * 6, top + 8);
        c.lineTo(kCx + side * 60, top - 8);
        c.lineTo(kCx + side * 40, top + 46);
        c.closeSubpath();
        p.drawPath(c);
    }
}

// Shoulders sit 70 px below the chin: cy 380 and ry 180 put them at 630. The outline ends 2 px
// below the bottom edge, so no backdrop line shows under it.
void paintBody(QPainter& p, Dice& d, const Face& f, bool feminine) {
    const QColor cloth = d.pick(kClothes);
    const double shoulderY = f.cy + f.ry + 70;
    QPainterPath body;
    body.moveTo(20, kDemoPortraitHeight + 2);
    body.cubicTo(30, shoulderY + 80, 120, shoulderY, kCx - 90, shoulderY - 10);
    body.lineTo(kCx + 90, shoulderY - 10);
    body.cubicTo(kDemoPortraitWidth - 120, shoulderY, kDemoPortraitWidth - 30, shoulderY + 80, kDemoPortraitWidth - 20,
                 kDemoPortraitHeight + 2);
    body.closeSubpath();

    // Neck first, so the collar covers its foot.
    QLinearGradient neck(kCx - 50, 0, kCx + 50, 0);
    neck.setColorAt(0, f.skin.darker(118));
    neck.setColorAt(0.5, f.skin.darker(104));
    neck.setColorAt(1, f.skin.darker(118));
    p.setBrush(neck);
    // The neck starts 60 px above the chin, inside the head area; the face painted later covers
    // its top.
    p.drawRoundedRect(QRectF(kCx - 52, f.cy + f.ry - 60, 104, 150), 30, 30);

    QLinearGradient shade(0, shoulderY - 20, 0, kDemoPortraitHeight);
    shade.setColorAt(0, cloth.lighter(112));
    shade.setColorAt(1, cloth.darker(125));
    p.setBrush(shade);
    p.drawPath(body);

    // Style 4, the stand-up collar in the final branch, is only reachable for feminine portraits,
    // since bounded(4) is used for masculine ones.
    const int style = d.bounded(feminine ? 5 : 4);
    // Necklines start 12 px above the shoulder line so they overlap the body's top edge.
    const double top = shoulderY - 12;
    if (style == 0) {
        // Round neckline.
        p.setBrush(f.skin.darker(110));
        // Qt angles count sixteenths of a degree; a start of 180° and a span of 180° give the
        // lower half of the ellipse, a neckline opening downward.
        p.drawChord(QRectF(kCx - 62, top - 40, 124, 90), 180 * 16, 180 * 16);
        p.setPen(QPen(cloth.darker(130), 6));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(kCx - 62, top - 40, 124, 90), 180 * 16, 180 * 16);
        p.setPen(Qt::NoPen);
    } else if (style == 1) {
        paintJacket(p, d, feminine, cloth, top, body);
    } else if (style == 2) {
        // Sweater with a shirt collar.
        p.setBrush(f.skin.darker(110));
        p.drawChord(QRectF(kCx - 56, top - 36, 112, 80), 180 * 16, 180 * 16);
        p.setBrush(QColor(248, 248, 244));
        for (int side : {-1, 1}) {
            QPainterPath c;
            c.moveTo(kCx, top + 34);
            c.lineTo(kCx + side * 66, top - 10);
            c.lineTo(kCx + side * 62, top + 38);
            c.closeSubpath();
            p.drawPath(c);
        }
        p.setPen(QPen(cloth.darker(125), 3));
        // Six ribs 90 px apart, from x 80 to 530, along the bottom 40 px as a knitted hem.
        for (int i = 0; i < 6; ++i) {
            p.drawLine(QPointF(80 + i * 90, kDemoPortraitHeight - 40), QPointF(80 + i * 90, kDemoPortraitHeight));
        }
        p.setPen(Qt::NoPen);
    } else if (style == 3) {
        // Hoodie: the hood lies around the neck.
        p.setBrush(cloth.darker(115));
        // The hood is wider than the neckline so it shows on both sides of the skin chord drawn
        // next.
        p.drawEllipse(QRectF(kCx - 150, top - 50, 300, 120));
        p.setBrush(f.skin.darker(112));
        p.drawChord(QRectF(kCx - 54, top - 44, 108, 70), 180 * 16, 180 * 16);
        p.setPen(QPen(QColor(245, 245, 245), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(kCx - 30, top + 40), QPointF(kCx - 34, top + 140));
        p.drawLine(QPointF(kCx + 30, top + 40), QPointF(kCx + 34, top + 140));
        p.setPen(Qt::NoPen);
    } else {
        // A stand-up collar with a gold edge.
        p.setBrush(cloth.darker(110));
        p.drawRoundedRect(QRectF(kCx - 62, top - 44, 124, 56), 18, 18);
        p.setPen(QPen(QColor(220, 180, 80), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(kCx - 62, top - 44, 124, 56), 18, 18);
        p.drawLine(QPointF(kCx, top + 12), QPointF(kCx + 40, top + 120));
        p.setPen(Qt::NoPen);
    }
}

// Four cubic segments clockwise from the crown: the sides pull in to 0.82 rx at 0.55 ry below the
// centre, then close at the chin. Skin and stubble both use it, so they follow the same outline.
QPainterPath headShape(const Face& f) {
    // Egg-shaped: round forehead, narrower chin.
    QPainterPath head;
    const double top = f.cy - f.ry;
    const double bottom = f.cy + f.ry;
    head.moveTo(kCx, top);
    head.cubicTo(kCx + f.rx * 1.1, top, kCx + f.rx, f.cy + f.ry * 0.2, kCx + f.rx * 0.82, f.cy + f.ry * 0.55);
    head.cubicTo(kCx + f.rx * 0.6, bottom - 10, kCx + f.rx * 0.3, bottom, kCx, bottom);
    head.cubicTo(kCx - f.rx * 0.3, bottom, kCx - f.rx * 0.6, bottom - 10, kCx - f.rx * 0.82, f.cy + f.ry * 0.55);
    head.cubicTo(kCx - f.rx, f.cy + f.ry * 0.2, kCx - f.rx * 1.1, top, kCx, top);
    return head;
}

// Only styles 4 to 7 have hair behind the head; it takes no generator, so it adds no draws, and
// the body and face are painted over it afterwards.
void paintHairBack(QPainter& p, const Face& f, int style) {
    QLinearGradient g(0, f.cy - f.ry, 0, f.cy + f.ry + 200);
    g.setColorAt(0, f.hair.lighter(130));
    g.setColorAt(1, f.hair);
    p.setBrush(g);
    if (style == 4) {  // long hair over the shoulders
        QPainterPath back;
        // Starts 20 px above the crown and is 230 px taller than the head, so it ends 210 px below
        // the chin.
        back.addRoundedRect(QRectF(kCx - f.rx - 40, f.cy - f.ry - 20, 2 * f.rx + 80, 2 * f.ry + 230), 140, 120);
        p.drawPath(back);
    } else if (style == 5) {  // bob to the jaw
        p.drawRoundedRect(QRectF(kCx - f.rx - 26, f.cy - f.ry - 24, 2 * f.rx + 52, 2 * f.ry + 10), 120, 120);
    } else if (style == 6) {  // ponytail behind
        p.drawEllipse(QRectF(kCx + f.rx - 20, f.cy - 40, 80, 220));
    } else if (style == 7) {  // bun on top
        p.drawEllipse(QPointF(kCx, f.cy - f.ry - 30), 58, 52);
    }
}

// Fills the hair in front with a gradient lightening toward the crown; curls take their own path
// and return early, before the fringe and the shine.
void paintHairFront(QPainter& p, Dice& d, const Face& f, int style) {
    QLinearGradient g(0, f.cy - f.ry - 30, 0, f.cy);
    g.setColorAt(0, f.hair.lighter(140));
    g.setColorAt(1, f.hair);
    p.setBrush(g);
    const double top = f.cy - f.ry;
    QPainterPath cap;
    if (style == 3) {
        // Curls: a crown of round locks.
        for (int i = 0; i <= 12; ++i) {
            // i from 0 to 12 sweeps a from π to 2π, where sin is negative, so the locks ride on
            // the top half; i = 6 gives a = 1.5π, a lock straight above the head.
            const double a = M_PI * (1.0 + i / 12.0);
            const QPointF c(kCx + (f.rx + 6) * std::cos(a), f.cy - 30 + (f.ry + 6) * std::sin(a));
            cap.addEllipse(c, 36, 36);
        }
        cap.addEllipse(QPointF(kCx, top + 40), f.rx * 0.8, 60);
        // Winding fill keeps overlapping locks solid; under the default odd-even rule their
        // overlaps would come out as holes. simplified() then merges them into one outline.
        cap.setFillRule(Qt::WindingFill);
        p.drawPath(cap.simplified());
        return;
    }
    // Only side-swept hair draws here, so the draw count depends on style; the sweep moves the
    // fringe's lowest point to the right.
    const double sweep = style == 1 ? d.range(20, 50) : 0;
    // How far the fringe reaches below the crown: 40 for crew cut, 95 for styles 4 and up, 80
    // otherwise.
    const double depth = style == 2 ? 40 : (style >= 4 ? 95 : 80);
    // Down to the temples on both sides, so no gap opens between hair and head.
    cap.moveTo(kCx - f.rx - 6, f.cy + 10);
    cap.cubicTo(kCx - f.rx - 24, top - 95, kCx + f.rx + 24, top - 95, kCx + f.rx + 6, f.cy + 10);
    cap.lineTo(kCx + f.rx - 14, f.cy + 10);
    // Fringe: the lower edge of the hair across the forehead.
    cap.cubicTo(kCx + f.rx - 14, top + depth - 10, kCx + 40 + sweep, top + depth + 10, kCx + sweep * 0.5,
                top + depth - 10);
    cap.cubicTo(kCx - 40, top + depth - 30, kCx - f.rx + 14, top + depth, kCx - f.rx + 14, f.cy + 10);
    cap.closeSubpath();
    p.drawPath(cap);
    // Long hair's locks reach 200 px below the head centre, a bob's 120.
    if (style == 4 || style == 5) {
        // Side locks framing the face.
        for (int side : {-1, 1}) {
            QPainterPath lock;
            lock.moveTo(kCx + side * (f.rx + 12), f.cy - 40);
            lock.cubicTo(kCx + side * (f.rx + 20), f.cy + 60, kCx + side * (f.rx - 10), f.cy + 140,
                         kCx + side * (f.rx - 30), f.cy + (style == 4 ? 200 : 120));
            lock.lineTo(kCx + side * (f.rx - 20), f.cy - 20);
            lock.closeSubpath();
            p.drawPath(lock);
        }
    }
    // A shine on the hair.
    p.setPen(QPen(QColor(255, 255, 255, 50), 10, Qt::SolidLine, Qt::RoundCap));
    // A span of 80° from 40° puts the shine across the top of the crown.
    p.drawArc(QRectF(kCx - f.rx * 0.7, top - 10, f.rx * 1.2, 80), 40 * 16, 80 * 16);
    p.setPen(Qt::NoPen);
}

// Where the eyes sit, which the nose, mouth and glasses follow.
struct EyeLine {
    // Vertical centre of both eyes.
    double y;
    // Distance from the centre line to each eye's centre.
    double gap;
};

// Ears are drawn before the skin so the head covers their inner halves; earrings take two draws,
// and only for feminine portraits.
void paintEarsAndSkin(QPainter& p, Dice& d, const Face& f, bool feminine) {
    // Ears.
    p.setBrush(f.skin.darker(108));
    p.drawEllipse(QPointF(kCx - f.rx + 4, f.cy + 10), 22, 38);
    p.drawEllipse(QPointF(kCx + f.rx - 4, f.cy + 10), 22, 38);
    if (feminine && d.chance(0.5)) {
        p.setBrush(d.chance(0.5) ? QColor(230, 190, 80) : QColor(240, 240, 250));
        p.drawEllipse(QPointF(kCx - f.rx + 2, f.cy + 50), 7, 7);
        p.drawEllipse(QPointF(kCx + f.rx - 2, f.cy + 50), 7, 7);
    }
    // The light falls from the upper left, so that side of the face is lighter.
    QRadialGradient skin(QPointF(kCx - f.rx * 0.3, f.cy - f.ry * 0.3), f.ry * 1.6);
    skin.setColorAt(0, f.skin.lighter(108));
    skin.setColorAt(0.7, f.skin);
    skin.setColorAt(1, f.skin.darker(115));
    p.setBrush(skin);
    p.drawPath(headShape(f));
}

void paintBrowsAndEyes(QPainter& p, Dice& d, const Face& f, bool feminine, const EyeLine& eyes) {
    const double eyeY = eyes.y;
    const double eyeGap = eyes.gap;
    // Light hair, such as the grey with value 150, gives darkened brows so they stay visible;
    // darker hair is used as it is.
    const QColor brow = f.hair.value() > 120 ? f.hair.darker(160) : f.hair;
    // Brows.
    const double browTilt = d.range(-6, 4);
    p.setPen(QPen(brow, feminine ? 6 : 9, Qt::SolidLine, Qt::RoundCap));
    for (int side : {-1, 1}) {
        QPainterPath b;
        b.moveTo(kCx + side * (eyeGap - 28), eyeY - 34 + browTilt);
        b.quadTo(kCx + side * eyeGap, eyeY - 46, kCx + side * (eyeGap + 30), eyeY - 36);
        p.drawPath(b);
    }
    p.setPen(Qt::NoPen);
    // Eyes: open and sparkling, or smiling arcs.
    const bool smiling = d.chance(0.2);
    for (int side : {-1, 1}) {
        const QPointF c(kCx + side * eyeGap, eyeY);
        if (smiling) {
            p.setPen(QPen(QColor(50, 36, 30), 5, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(c.x() - 18, c.y() - 10, 36, 24), 20 * 16, 140 * 16);
            p.setPen(Qt::NoPen);
            continue;
        }
        p.setBrush(QColor(252, 252, 250));
        p.drawEllipse(c, 19, 12);
        p.setBrush(QColor(70, 44, 30));
        // The iris sits 1 px toward the nose on each side, for a slightly inward gaze.
        p.drawEllipse(c + QPointF(side * -1, 1), 11, 11);
        p.setBrush(QColor(20, 14, 12));
        p.drawEllipse(c + QPointF(side * -1, 1), 5.5, 5.5);
        p.setBrush(Qt::white);
        // The highlight has the same offset on both eyes, as from a single light.
        p.drawEllipse(c + QPointF(3, -3), 3.2, 3.2);
        p.setPen(QPen(QColor(50, 36, 30), feminine ? 4 : 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(c.x() - 21, c.y() - 13, 42, 26), 15 * 16, 150 * 16);
        p.setPen(Qt::NoPen);
    }
}

// Returns where the mouth is, for the stubble.
double paintNoseAndMouth(QPainter& p, Dice& d, const Face& f, bool feminine, const EyeLine& eyes) {
    const double eyeY = eyes.y;
    const double eyeGap = eyes.gap;
    // Nose.
    p.setPen(QPen(f.skin.darker(135), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath nose;
    nose.moveTo(kCx - 4, eyeY + 22);
    nose.quadTo(kCx - 14, eyeY + 58, kCx + 2, eyeY + 62);
    p.drawPath(nose);
    p.setPen(Qt::NoPen);
    // Cheeks.
    p.setBrush(QColor(240, 120, 120, feminine ? 60 : 30));
    p.drawEllipse(QPointF(kCx - eyeGap - 12, eyeY + 62), 30, 18);
    p.drawEllipse(QPointF(kCx + eyeGap + 12, eyeY + 62), 30, 18);
    // Mouth: a smile, sometimes showing teeth.
    const double mouthY = eyeY + d.range(98, 110);
    const double w = d.range(30, 44);
    // Open smile: a deep lower curve (w × 1.1) back along a shallow upper one; teeth fill a 10 px
    // band clipped to it, and restore drops the clip for the drawing that follows.
    if (d.chance(0.5)) {
        QPainterPath smile;
        smile.moveTo(kCx - w, mouthY);
        smile.quadTo(kCx, mouthY + w * 1.1, kCx + w, mouthY);
        smile.quadTo(kCx, mouthY + 8, kCx - w, mouthY);
        p.setBrush(QColor(150, 50, 56));
        p.drawPath(smile);
        p.save();
        p.setClipPath(smile);
        p.setBrush(QColor(252, 252, 248));
        p.drawRect(QRectF(kCx - w, mouthY, 2 * w, 10));
        p.restore();
    } else {
        p.setPen(QPen(feminine ? QColor(200, 80, 90) : QColor(150, 70, 60), 6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath smile;
        smile.moveTo(kCx - w, mouthY);
        smile.quadTo(kCx, mouthY + w * 0.8, kCx + w, mouthY);
        p.drawPath(smile);
        p.setPen(Qt::NoPen);
    }
    return mouthY;
}

// Each lens is 68 × 54 px centred on an eye; the bridge joins the inner edges and the temples run
// to the head's sides.
void paintGlassesAndStubble(QPainter& p, Dice& d, const Face& f, bool feminine, const EyeLine& eyes, double mouthY) {
    const double eyeY = eyes.y;
    const double eyeGap = eyes.gap;
    // Glasses for some.
    if (d.chance(0.3)) {
        const std::array<QColor, 3> frames{QColor(30, 30, 34), QColor(190, 150, 70), QColor(110, 60, 30)};
        p.setPen(QPen(d.pick(frames), 5));
        p.setBrush(QColor(255, 255, 255, 30));
        const bool round = d.chance(0.5);
        for (int side : {-1, 1}) {
            const QRectF lens(kCx + side * eyeGap - 34, eyeY - 28, 68, 54);
            if (round) {
                p.drawEllipse(lens);
            } else {
                p.drawRoundedRect(lens, 12, 12);
            }
        }
        p.drawLine(QPointF(kCx - eyeGap + 34, eyeY - 6), QPointF(kCx + eyeGap - 34, eyeY - 6));
        p.drawLine(QPointF(kCx - eyeGap - 34, eyeY - 8), QPointF(kCx - f.rx + 6, eyeY - 14));
        p.drawLine(QPointF(kCx + eyeGap + 34, eyeY - 8), QPointF(kCx + f.rx - 6, eyeY - 14));
        p.setPen(Qt::NoPen);
    }
    // Stubble is drawn only for masculine portraits, and only for them is this chance drawn.
    if (!feminine && d.chance(0.12)) {
        // Stubble along the jaw.
        QPainterPath jaw = headShape(f);
        QPainterPath lower;
        // From 24 px above the mouth downward; intersected with the head outline it shades the
        // lower face only.
        lower.addRect(QRectF(0, mouthY - 24, kDemoPortraitWidth, 400));
        p.setBrush(QColor(60, 50, 50, 45));
        p.drawPath(jaw.intersected(lower));
    }
}

// The eye line is drawn after the ear and earring draws, so its values depend on them.
void paintFace(QPainter& p, Dice& d, const Face& f, bool feminine) {
    paintEarsAndSkin(p, d, f, feminine);
    EyeLine eyes;
    eyes.y = f.cy + d.range(0, 14);
    eyes.gap = d.range(46, 58);
    paintBrowsAndEyes(p, d, f, feminine, eyes);
    const double mouthY = paintNoseAndMouth(p, d, f, feminine, eyes);
    paintGlassesAndStubble(p, d, f, feminine, eyes, mouthY);
}

// A photo's grain: luminance noise that also gives the JPEG a camera photo's weight. The noise comes from a
// table read at a random offset per row, and the sums from a clamping table: a tenth of the cost of drawing
// a number per pixel.
void addGrain(QImage& image, std::uint64_t seed, int amplitude) {
    // A 65,536-entry table of offsets centred on zero, built once from a fixed seed and shared by
    // every portrait.
    static const auto noise = [] {
        std::array<qint8, 1 << 16> table{};
        Dice d{0x5EED};
        for (qint8& n : table) {
            n = static_cast<qint8>(d.bounded(2 * 16 + 1) - 16);
        }
        return table;
    }();
    // Entry i holds i - 32 clamped to 0..255, so the loop below adds 32 to keep indexes
    // non-negative.
    static const auto clampTable = [] {
        std::array<uchar, 256 + 64> table{};
        for (int i = 0; i < static_cast<int>(table.size()); ++i) {
            table[static_cast<size_t>(i)] = static_cast<uchar>(std::clamp(i - 32, 0, 255));
        }
        return table;
    }();
    // The grain gets a generator of its own, derived from the portrait's seed, and takes no draws
    // from the one that painted the picture.
    Dice d{seed ^ 0xA5A5A5A5ULL};
    const int scale = std::clamp(amplitude, 0, 16);
    for (int y = 0; y < image.height(); ++y) {
        uchar* px = image.scanLine(y);
        // Each row starts at a random point in the table, so rows do not repeat one pattern;
        // masking keeps the index inside 65,536 entries.
        size_t at = static_cast<size_t>(d.next() & 0xFFFF);
        for (int x = 0; x < image.width(); ++x, px += 4) {
            // Pixel 250, table value 12 at scale 6: 12 × 6 / 16 = 4, n = 36, index 286, result
            // 254. Pixel 2 with -16 gives index 28, result 0.
            const int n = noise[at] * scale / 16 + 32;
            at = (at + 1) & 0xFFFF;
            px[0] = clampTable[static_cast<size_t>(px[0] + n)];
            px[1] = clampTable[static_cast<size_t>(px[1] + n)];
            // The same offset on all three colour bytes changes brightness only; the fourth byte
            // is left alone.
            px[2] = clampTable[static_cast<size_t>(px[2] + n)];
        }
    }
}

}  // namespace

QImage paintDemoPortrait(std::uint64_t seed, bool feminine) {
    // RGB32, four bytes per pixel, is the layout that the grain loop and the encoder's pixel
    // format rely on.
    QImage image(kDemoPortraitWidth, kDemoPortraitHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    Dice d{seed};
    Face f;
    f.cy = d.range(375, 400);
    f.rx = d.range(138, 156);
    f.ry = d.range(170, 186);
    f.skin = d.pick(kSkin);
    f.hair = d.pick(kHair);
    // Replaced after the draw, so masculine hair never gets that red shade and the draw count
    // stays the same.
    if (!feminine && f.hair == QColor(120, 40, 40)) {
        f.hair = QColor(30, 24, 22);
    }
    // Hair styles: 0 short, 1 side-swept, 2 crew cut, 3 curly, 4 long, 5 bob, 6 ponytail, 7 bun.
    const int style = feminine ? 3 + d.bounded(5) : d.bounded(4);
    paintBackdrop(p, d);
    paintHairBack(p, f, style);
    paintBody(p, d, f, feminine);
    paintFace(p, d, f, feminine);
    paintHairFront(p, d, f, style);
    // Ends the painter so all painting has reached the image before it is returned.
    p.end();
    return image;
}

bool writeDemoPortrait(const QString& path, std::uint64_t seed, bool feminine) {
    QImage image = paintDemoPortrait(seed, feminine);
    addGrain(image, seed, 6);
    // libjpeg-turbo's own interface: a third faster than going through the image plugin. RGB32 keeps its
    // bytes in the machine's order.
    const TJPF kPixelFormat = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRX : TJPF_XRGB;
    tjhandle encoder = tjInitCompress();
    if (!encoder) {
        return false;
    }
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // The row pitch comes from bytesPerLine; 4:2:0 subsampling at quality 88; a zero result means
    // success, with jpeg and size set by the library.
    const bool encoded = tjCompress2(encoder, image.constBits(), image.width(), static_cast<int>(image.bytesPerLine()),
                                     image.height(), kPixelFormat, &jpeg, &size, TJSAMP_420, 88, 0) == 0;
    bool written = false;
    if (encoded) {
        // A plain write: a demo photo lost in a crash is simply made again, so no sync per file.
        QFile file(path);
        // A short write counts as a failure, just as a failed open does.
        written = file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char*>(jpeg),
                                                                static_cast<qint64>(size)) == static_cast<qint64>(size);
    }
    // The buffer and the encoder are released on every path once the encoder exists.
    tjFree(jpeg);
    tjDestroy(encoder);
    return written;
}

}  // namespace demo
