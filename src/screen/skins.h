#pragma once

#include <QString>

class QWidget;

namespace screen {

// The skin folder of an index: 0 "Orange", 1 "Autumn", 2 "Clouds"; any other index is "Orange".
QString SkinFolderName(int index);
// <appPath>skins/<folder>/skin.ini
QString SkinFilePath(const QString& appPath, int index);

// A skin is "skin.ini" in its own folder:
//   [Skin]     StyleSheet=skin.qss      (a Qt style sheet beside it; url() paths are relative to the folder)
//   [Palette]  Window=#rrggbb, WindowText=, Base=, AlternateBase=, Text=, Button=, ButtonText=,
//              Highlight=, HighlightedText=, ToolTipBase=, ToolTipText=, BrightText=, Link=,
//              PlaceholderText=   (any of them)
// The style sheet loaded into each widget; skinned message boxes follow it too. A missing file changes
// nothing and gives false.
bool LoadSkin(const QString& skinFile, QWidget* widget);
// The style sheet of a skin file, with its url() paths made absolute; empty when there is none.
QString SkinStyleSheet(const QString& skinFile);

}  // namespace screen
