#pragma once

#include <QImage>

namespace assets {

// The festive pictures of the background catalog, one design per entry, in catalog order, each
// 1920 × 1080 with the middle kept calm for photos and titles.
int backgroundDesignCount();
QImage paintBackground(int catalogIndex);

// The fallback picture "bg.jpg".
QImage paintDefaultBackground();

}  // namespace assets
