#pragma once

#include <QList>
#include <QString>
#include <vector>

#include "workbook/cell_ref.h"
#include "workbook/drawing.h"
#include "workbook/worksheet.h"

namespace workbook {

class Workbook;

// What Copy put on the application's own clipboard: a snapshot of the cells, merges and pictures of a range.
// The desktop's clipboard is never touched.
struct ClipboardContent {
    const Workbook* source = nullptr;
    Area area;
    struct CellCopy {
        int rowOffset = 0;
        int columnOffset = 0;
        Cell cell;
        QString text;  // the shared string's text, for pasting into another workbook
    };
    std::vector<CellCopy> cells;
    std::vector<Area> merges;  // relative to the area's top-left, 0-based
    QList<AnchorCopy> anchors;
};

}  // namespace workbook
