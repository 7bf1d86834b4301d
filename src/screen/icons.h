#pragma once

#include <QIcon>

namespace screen {

// The program's own icons, drawn rather than shipped as files.
QIcon ProgramIcon();
QIcon OptionsIcon();
QIcon WinnersIcon();
QIcon HelpIcon();
QIcon ExitIcon();

}  // namespace screen
