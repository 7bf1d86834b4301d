#pragma once

#include <QString>

class QWidget;

namespace options {

// "导出活动包…": asks where to save <event>.lumora, packs the event with a progress box and says how it went.
void exportEventPackage(const QString& eventFolder, QWidget* parent);

// "打开活动包…": asks for the package (unless one is given) and the folder to put the new event in, asks
// before an existing event is replaced, unpacks with a progress box and says how it went. Returns the new
// event folder, or empty when nothing was opened.
QString openEventPackage(const QString& packageFile, QWidget* parent);

}  // namespace options
