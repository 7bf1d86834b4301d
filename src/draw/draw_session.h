#pragma once

#include <QObject>

#include "draw/draw_cycle.h"
#include "draw/photo_draw.h"
#include "draw/prize_levels.h"
#include "draw/roll_pacer.h"
#include "draw/text_draw.h"

namespace draw {

// Everything a draw is made of, wired together over one connection and one screen: the roll's pacer, the
// prize levels, the photo and the text draw, and the cycle that drives whichever the draw mode names. Under a
// parent (the draw window) it is found as "drawSession", the pacer and the cycle inside it.
class DrawSession : public QObject {
    Q_OBJECT

public:
    DrawSession(store::Connection& connection, DrawScreen& screen, const store::ProgramValues& values,
                QObject* parent = nullptr)
        : QObject(parent),
          pacer(this),
          levels(connection, screen, values),
          photos(connection, screen, pacer),
          texts(connection, screen, values),
          cycle(connection, screen, pacer, photos, texts, levels, values, this) {
        setObjectName(QStringLiteral("drawSession"));
    }

    RollPacer pacer;
    PrizeLevels levels;
    PhotoDraw photos;
    TextDraw texts;
    DrawCycle cycle;
};

}  // namespace draw
