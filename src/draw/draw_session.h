#pragma once

#include "draw/draw_cycle.h"
#include "draw/photo_draw.h"
#include "draw/prize_levels.h"
#include "draw/roll_pacer.h"
#include "draw/text_draw.h"

namespace draw {

// Everything a draw is made of, wired together over one connection and one screen: the roll's pacer, the
// prize levels, the photo and the text draw, and the cycle that drives whichever the draw mode names.
struct DrawSession {
    DrawSession(store::Connection& connection, DrawScreen& screen, const store::ProgramValues& values)
        : levels(connection, values),
          photos(connection, screen, pacer),
          texts(connection, screen, values),
          cycle(connection, screen, pacer, photos, texts, levels, values) {}

    RollPacer pacer;
    PrizeLevels levels;
    PhotoDraw photos;
    TextDraw texts;
    DrawCycle cycle;
};

}  // namespace draw
