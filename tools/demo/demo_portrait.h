#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

namespace demo {

// Friendly illustrated portraits for demo events and benchmarks: 640 × 853 like an imported photo, each
// seed giving another face, hair style, clothing and backdrop. Painting one takes a few milliseconds.
inline constexpr int kDemoPortraitWidth = 640;
inline constexpr int kDemoPortraitHeight = 853;

QImage paintDemoPortrait(std::uint64_t seed, bool feminine);

// Writes the portrait as a JPEG with a photo's grain, so that files weigh what camera photos reduced for the
// draw do (60 to 120 KB). False when the file cannot be written.
bool writeDemoPortrait(const QString& path, std::uint64_t seed, bool feminine);

}  // namespace demo
