#pragma once

// What the worksheet's files share about its model: rows, cells and merges are kept sorted, and these order
// them for the binary searches; and the limits the file format sets.

#include "workbook/worksheet.h"

namespace workbook {

inline constexpr auto rowLess = [](const Row& row, int number) { return row.number < number; };
inline constexpr auto cellLess = [](const Cell& cell, int column) { return cell.column < column; };
inline constexpr auto mergeBottomLess = [](const Area& a, int row) { return a.bottom < row; };

inline constexpr int kMaxRowBreaks = 1024;  // manual row breaks a sheet holds
inline constexpr double kEmuPerPoint = 12700.0;

}  // namespace workbook
