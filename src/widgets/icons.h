#pragma once

#include <QIcon>
#include <functional>
#include <initializer_list>

class QPainter;

namespace widgets {

// The program's own icons, drawn rather than shipped as files.
QIcon programIcon();
QIcon optionsIcon();
QIcon winnersIcon();
QIcon helpIcon();
QIcon exitIcon();

// An icon drawn by code, so it needs no image file and is sharp at every size: draw paints in a square
// of designSize units, rendered at each of the pixel sizes.
QIcon drawnIcon(qreal designSize, const std::function<void(QPainter&)>& draw,
                std::initializer_list<int> sizes = {16, 24, 32, 48, 64});

// The familiar record navigator glyphs: arrows to move, plus and minus to add and delete, a check mark to
// save, a cross to cancel, a circular arrow to refresh.
enum class NavigatorGlyph { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
QIcon navigatorIcon(NavigatorGlyph glyph);

}  // namespace widgets
