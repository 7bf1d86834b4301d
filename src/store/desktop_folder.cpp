#include "store/desktop_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace store {

QString desktopFolder() {
    // Kept in its real letter case: paths here are case-sensitive, and an upper-cased one would not exist.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || !QDir(desktop).exists()) {
        return {};
    }
    return desktop;
}

}  // namespace store
