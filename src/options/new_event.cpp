/*
 * Decides whether a folder holds no event yet, picks a default event name from the folder's name,
 * and stages and saves the first settings of a new event in one save.
 */
#include "options/new_event.h"

#include <QDir>
#include <QFileInfo>

#include "store/catalogs.h"
#include "store/event_settings.h"
#include "store/settings.h"
#include "store/stored_colour.h"

namespace options {

namespace {
namespace setting = store::setting;
using setting::TitleField;
}  // namespace

bool isNewEventFolder(const QString& appPath) {
    const QDir folder(appPath);
    // The folder counts as new only when neither the settings file nor the database is present in
    // it.
    return !folder.exists(store::kSettingsFileName) && !folder.exists(store::kDatabaseFileName);
}

QString newEventName(const QString& appPath) {
    const QString name = QDir(appPath).dirName();
    // For example, a folder named "公司年会" keeps that name, while "event", "Event" or an empty name
    // gets "年会抽奖".
    if (name.isEmpty() || name.compare(QStringLiteral("event"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("年会抽奖");
    }
    return name;
}

bool writeNewEventSettings(const QString& appPath, store::EventSettings& settings) {
    // Each index entry is paired with the file for that same index, 0. Only title 0 is shown, in
    // gold, and its text is the event name.
    const std::pair<store::SettingKey, QString> values[] = {
        {setting::drawModeAsWritten, QStringLiteral("0")},
        {setting::skin, QStringLiteral("0")},
        {setting::backgroundIndex, QStringLiteral("0")},
        {setting::background, store::backgroundFile(appPath, 0, {})},
        {setting::rollSoundIndex, QStringLiteral("0")},
        {setting::rollSound, store::rollSoundFile(appPath, 0, {})},
        {setting::resultSoundIndex, QStringLiteral("0")},
        {setting::resultSound, store::resultSoundFile(appPath, 0, {})},
        {setting::photoNumber, QStringLiteral("1")},
        {setting::photoPath, QString()},  // an empty folder box, not the word "None"
        {setting::stageLayout, QStringLiteral("1")},
        {setting::title(0, TitleField::Content), newEventName(appPath)},
        {setting::title(0, TitleField::Visible), QStringLiteral("True")},
        {setting::title(0, TitleField::FontColor), QString::number(store::storedFromColour(QColor(255, 215, 0)))},
        {setting::title(1, TitleField::Visible), QStringLiteral("False")},
        {setting::title(2, TitleField::Visible), QStringLiteral("False")},
    };
    for (const auto& [key, value] : values) {
        settings.stage(key, value);
    }
    // Staging writes nothing by itself; save() writes all the values and its result is returned.
    return settings.save();
}

}  // namespace options
