#pragma once

#include <QString>

namespace store {

// The folder the file dialogs start in: the user's desktop, or "" when there is none.
QString desktopFolder();

}  // namespace store
