#pragma once

#include <QImage>

// The background designs by family; backgrounds.cpp lists them in catalog order.
namespace assets::backgrounds {

// chinese_backgrounds.cpp
QImage springFestival();
QImage respectfulNewYear();
QImage sheepYearPaperCut();
QImage fortune();
QImage red();
QImage prosperity();
QImage happyNewYear();
// The fallback picture bg.jpg.
QImage defaultDesign();

// nature_backgrounds.cpp
QImage sheepYearMeadow();
QImage thanksgiving();
QImage green();
QImage nature();

// party_backgrounds.cpp
QImage dinner();
QImage golden();
QImage splendid();
QImage wedding();
QImage happyHoliday();

// abstract_backgrounds.cpp
QImage brand();
QImage planet();
QImage abstractWaves();
QImage blue();
QImage deep();
QImage modern();

}  // namespace assets::backgrounds
