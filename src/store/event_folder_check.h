#pragma once

#include <QString>

namespace store {

// What keeps the event folder from being used, in words for the operator: a missing folder, or a folder,
// database or settings file that cannot be written (a read-only medium, a folder copied from a CD, missing
// permissions). Empty when all is well. Checked at start-up, so the operator learns it before the first
// draw rather than from the database engine's English text at the first stop.
QString eventFolderProblem(const QString& appPath);

}  // namespace store
