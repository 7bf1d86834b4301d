/*
 * Joins the application folder and the settings file name directly.
 */
#include "store/program_values.h"

#include "store/settings.h"

namespace store {

QString ProgramValues::settingsPath() const {
    return appPath + kSettingsFileName;
}

}  // namespace store
