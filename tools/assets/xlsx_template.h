#pragma once

#include <QString>

namespace assets {

// Writes md.xlsx, the photo winners' export template: a title, a header row and a detail band with the
// fields class, name and the picture of filename, laid out for A4 with five winners per page.
bool writeExportTemplate(const QString& path, QString* error);

}  // namespace assets
