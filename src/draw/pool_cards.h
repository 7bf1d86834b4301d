#pragma once

#include "draw/draw_screen.h"
#include "draw/photo_cache.h"
#include "store/connection.h"

namespace draw {

// The hall shows at most this many cards: beyond it a card is a speck and the frame budget goes to nothing.
inline constexpr int kMostPoolCards = 12000;

// The candidates still in the draw as the hall shows them (the lines of texts as the text draw shows them),
// capped at kMostPoolCards. Throws store::DbError.
PoolView readPoolCards(store::Connection& connection, bool texts);
// Hands the pool to a screen that shows it. A failed read leaves the hall empty; the draw's own steps report
// the database's errors where the operator sees them.
void showPoolOn(DrawScreen& screen, store::Connection& connection, bool texts);
// Starts making the roll copies of the pool's photos for a screen that shows the rolling photos. A failed read
// makes none: the roll then decodes the photos themselves.
void makeRollCopies(const DrawScreen& screen, store::Connection& connection, PhotoCache& cache);

}  // namespace draw
