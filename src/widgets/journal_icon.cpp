#include "widgets/journal_icon.h"

#include <QPainter>

#include "widgets/icons.h"

namespace widgets {

QIcon journalIcon() {
    return drawnIcon(32, [](QPainter& p) {
        // The cream of the other bar icons, with the winners list's red lines.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 236, 200));
        p.drawRoundedRect(QRectF(6, 3, 20, 26), 2.5, 2.5);
        p.setBrush(QColor(150, 20, 25));
        for (int row = 0; row < 3; ++row) {
            p.drawRoundedRect(QRectF(10, 7.5 + row * 4.6, 12, 2.2), 1, 1);
        }
        QPen link(QColor(214, 160, 30), 2.4);
        p.setPen(link);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(9, 20.5, 8, 5.5));
        p.drawEllipse(QRectF(15, 20.5, 8, 5.5));
    });
}

}  // namespace widgets
