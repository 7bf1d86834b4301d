/*
 * Applies a skin to a widget: a skin.ini with an optional palette section and an optional style
 * sheet file. skinFilePath turns a skin index into the ini's path. loadSkin copies each valid
 * palette colour onto the widget's palette, then reads the style sheet through readSkinStyleSheet.
 * It gives that sheet both to the widget and to platform::setSkinStyleSheet, so skinned message
 * boxes use the same sheet.
 */
#include "widgets/skins.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QRegularExpression>
#include <QWidget>
#include <array>
#include <utility>

#include "platform/dialogs.h"
#include "store/ini_file.h"

namespace widgets {

QString skinFolderName(int index) {
    switch (index) {
        case 1:
            return QStringLiteral("Autumn");
        case 2:
            return QStringLiteral("Clouds");
        default:
            return QStringLiteral("Orange");
    }
}

// appPath is joined as it is, so it must end with a separator: "/app/" with index 1 gives
// "/app/skins/Autumn/skin.ini".
QString skinFilePath(const QString& appPath, int index) {
    return appPath + QStringLiteral("skins/") + skinFolderName(index) + QStringLiteral("/skin.ini");
}

QString readSkinStyleSheet(const QString& skinFile) {
    const QFileInfo info(skinFile);
    if (!info.isFile()) {
        return {};
    }
    // The sheet's file name is resolved against the ini's own folder, not the working folder.
    const QString sheetName =
        store::IniFile(skinFile).read(QStringLiteral("Skin"), QStringLiteral("StyleSheet"), QString());
    if (sheetName.isEmpty()) {
        return {};
    }
    const QDir folder = info.absoluteDir();
    QFile file(folder.absoluteFilePath(sheetName));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QString sheet = QString::fromUtf8(file.readAll());
    // Qt resolves relative url() paths against the working folder; make them the skin folder's.
    static const QRegularExpression url(QStringLiteral("url\\(\\s*[\"']?([^\"')]+)[\"']?\\s*\\)"));
    QString resolved;
    qsizetype last = 0;
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString target = match.captured(1).trimmed();
        resolved += sheet.mid(last, match.capturedStart() - last);
        // Resource paths starting with ':' and absolute paths keep their original text. For
        // example, url(img/bg.png) in a skin at /app/skins/Clouds becomes
        // url("/app/skins/Clouds/img/bg.png").
        if (QDir::isRelativePath(target) && !target.startsWith(QLatin1Char(':'))) {
            resolved += QStringLiteral("url(\"") + folder.absoluteFilePath(target) + QStringLiteral("\")");
        } else {
            resolved += match.captured(0);
        }
        last = match.capturedEnd();
    }
    // The text after the last match is appended, so a sheet with no url() passes through whole.
    resolved += sheet.mid(last);
    return resolved;
}

bool loadSkin(const QString& skinFile, QWidget* widget) {
    if (skinFile.isEmpty() || !QFileInfo(skinFile).isFile()) {
        return false;
    }
    const store::IniFile ini(skinFile);
    static const std::array<std::pair<const char*, QPalette::ColorRole>, 14> roles{{
        {"Window", QPalette::Window},
        {"WindowText", QPalette::WindowText},
        {"Base", QPalette::Base},
        {"AlternateBase", QPalette::AlternateBase},
        {"Text", QPalette::Text},
        {"Button", QPalette::Button},
        {"ButtonText", QPalette::ButtonText},
        {"Highlight", QPalette::Highlight},
        {"HighlightedText", QPalette::HighlightedText},
        {"ToolTipBase", QPalette::ToolTipBase},
        {"ToolTipText", QPalette::ToolTipText},
        {"BrightText", QPalette::BrightText},
        {"Link", QPalette::Link},
        {"PlaceholderText", QPalette::PlaceholderText},
    }};
    // The widget's current palette is the starting point, so any role the ini leaves out, or gives
    // an invalid colour, keeps its value.
    QPalette palette = widget->palette();
    for (const auto& [key, role] : roles) {
        const QString value = ini.read(QStringLiteral("Palette"), QString::fromLatin1(key), QString());
        const QColor colour = QColor::fromString(value);
        if (!value.isEmpty() && colour.isValid()) {
            palette.setColor(role, colour);
        }
    }
    widget->setPalette(palette);
    const QString sheet = readSkinStyleSheet(skinFile);
    // The sheet is empty when the skin names none or the file cannot be read, and setting it then
    // clears any earlier skin's style sheet.
    widget->setStyleSheet(sheet);
    platform::setSkinStyleSheet(sheet);
    return true;
}

}  // namespace widgets
