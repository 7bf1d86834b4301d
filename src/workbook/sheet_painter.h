#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "workbook/cell_ref.h"

class QPainter;

namespace workbook {

class Worksheet;
struct PagePlan;
struct PageSetup;
struct PlannedPage;

// Paints the pages of a plan as Excel prints them: fills and text, then borders, pictures, and the header and
// footer in the margins. The painter is already open on the device.
class SheetPainter {
public:
    // `dotsPerPoint`: the device's resolution over 72.
    SheetPainter(const Worksheet& sheet, const PagePlan& plan, const PageSetup& setup, QPainter& painter,
                 double dotsPerPoint);

    void paintPage(int index);

private:
    // The rows printed on a page, title rows first, with their tops in points before scaling.
    struct PlacedRows {
        QList<QPair<int, double>> rows;
        QHash<int, double> top;
    };
    PlacedRows placeRows(const PlannedPage& page) const;
    QPointF toDevice(double x, double y) const;
    double columnX(int column) const;  // from the first printed column

    void paintCells(const PlannedPage& page, const PlacedRows& placed);
    void paintCell(const Area& merge, const QRectF& rect);
    void paintBorders(const PlacedRows& placed);
    void paintPictures(const PlacedRows& placed);
    void paintHeaderFooter(int index);
    const QImage& image(const QString& mediaPart);

    const Worksheet& sheet_;
    const PagePlan& plan_;
    const PageSetup& setup_;
    QPainter& painter_;
    double k_;
    QHash<QString, QImage> images_;  // each picture decoded once per print
};

}  // namespace workbook
