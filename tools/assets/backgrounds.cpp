/*
 * Maps a catalog index to the function that paints that design. designs() is a function-local
 * static built on first use, and both the count and the painter read it. The fallback picture is
 * painted directly and is not in the list.
 */
#include "assets/backgrounds.h"

#include <functional>

#include "assets/background_designs.h"

namespace assets {

namespace {

using namespace backgrounds;

// In catalog order.
const QList<std::function<QImage()>>& designs() {
    static const QList<std::function<QImage()>> list{
        springFestival,
        respectfulNewYear,
        sheepYearPaperCut,
        sheepYearMeadow,
        brand,
        thanksgiving,
        dinner,
        planet,
        abstractWaves,
        golden,
        fortune,
        red,
        splendid,
        blue,
        green,
        deep,
        modern,
        nature,
        wedding,
        prosperity,
        happyHoliday,
        happyNewYear,
    };
    return list;
}

}  // namespace

int backgroundDesignCount() {
    return static_cast<int>(designs().size());
}

QImage paintBackground(int catalogIndex) {
    // catalogIndex must be between 0 and backgroundDesignCount() - 1.
    return designs().at(catalogIndex)();
}

QImage paintDefaultBackground() {
    return backgrounds::defaultDesign();
}

}  // namespace assets
