#pragma once

#include <QString>

namespace store {
class EventSettings;
}

namespace options {

// Whether the folder holds no event yet: neither a settings file nor a database.
bool isNewEventFolder(const QString& appPath);

// The name a new event's main title starts with: the folder's name, or "年会抽奖" for the launcher's
// folder "event" (or a folder without a name).
QString newEventName(const QString& appPath);

// Settings that make a new event look right at once: the modern stage, a festive background and sounds,
// the event's name as a gold main title, the sub-titles hidden until the operator writes them (no copied
// placeholder). Written in one go through settings; false (told through its desk) when it cannot be.
bool writeNewEventSettings(const QString& appPath, store::EventSettings& settings);

}  // namespace options
