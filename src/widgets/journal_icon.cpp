#include "widgets/journal_icon.h"

#include <QPainter>

#include "widgets/icons.h"

namespace widgets {

QIcon journalIcon() {
    return drawnIcon(32, [](QPainter& p) {
        const QColor ink(40, 40, 40);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(6, 3, 20, 26), 2.5, 2.5);
        p.setBrush(QColor(245, 240, 225));
        for (int row = 0; row < 3; ++row) {
            p.drawRoundedRect(QRectF(10, 7.5 + row * 4.6, 12, 2.2), 1, 1);
        }
        QPen link(QColor(200, 150, 20), 2.4);
        p.setPen(link);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(9, 20.5, 8, 5.5));
        p.drawEllipse(QRectF(15, 20.5, 8, 5.5));
    });
}

}  // namespace widgets
