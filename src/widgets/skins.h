#pragma once

#include <QString>

class QWidget;

namespace widgets {

// The skin folder of an index: 0 "Orange", 1 "Autumn", 2 "Clouds"; any other index is "Orange".
QString skinFolderName(int index);
// <appPath>skins/<folder>/skin.ini
QString skinFilePath(const QString& appPath, int index);

// A skin is "skin.ini" in its own folder:
//   [Skin]     StyleSheet=skin.qss      (a Qt style sheet beside it; url() paths are relative to the folder)
//   [Palette]  Window=#rrggbb, WindowText=, Base=, AlternateBase=, Text=, Button=, ButtonText=,
//              Highlight=, HighlightedText=, ToolTipBase=, ToolTipText=, BrightText=, Link=,
//              PlaceholderText=   (any of them)
// The style sheet loaded into each widget; skinned message boxes follow it too. A missing file changes
// nothing and gives false.
bool loadSkin(const QString& skinFile, QWidget* widget);
// The style sheet of a skin file, with its url() paths made absolute; empty when there is none.
QString readSkinStyleSheet(const QString& skinFile);

}  // namespace widgets
