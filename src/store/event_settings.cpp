/*
 * Reads and writes prize.ini in the event folder and builds the keys, with their defaults, of the
 * three title blocks. A value is written either at once with write, or collected with stage and
 * written together by save; both tell the operator through the desk when the write fails and
 * return false then. number parses with wholeNumber, and requireNumber also tells the operator
 * when the text is no whole number.
 */
#include "store/event_settings.h"

#include <QDir>
#include <array>

#include "store/settings.h"
#include "store/whole_number.h"

namespace store {

namespace setting {

namespace {

// The four arrays share the title index 0 to 2; at() throws std::out_of_range for any other index.
constexpr std::array<const char*, 3> kTitleSections{"MainTitle", "ViceTitle1", "ViceTitle2"};
// The same three sections in the letter case the options screen writes them in.
constexpr std::array<const char*, 3> kOptionsTitleSections{"Maintitle", "Vicetitle1", "Vicetitle2"};
constexpr std::array<const char*, 3> kTitleTexts{"主标题", "副标题1", "副标题2"};
constexpr std::array<const char*, 3> kTitleFontSizes{"72", "20", "20"};

}  // namespace

SettingKey title(int index, TitleField field) {
    const char* section = kTitleSections.at(static_cast<std::size_t>(index));
    switch (field) {
        case TitleField::Content:
            return {section, "Content", kTitleTexts.at(static_cast<std::size_t>(index))};
        case TitleField::Visible:
            return {section, "Visible", "True"};
        case TitleField::FontName:
            return {section, "FontName", "宋体"};
        case TitleField::FontSize:
            return {section, "FontSize", kTitleFontSizes.at(static_cast<std::size_t>(index))};
        case TitleField::FontColor:
            return {section, "FontColor", "0"};
        case TitleField::X:
            return {section, "X", "0"};
        case TitleField::Y:
            return {section, "Y", "0"};
        case TitleField::PlacedOn:
            return {section, "PlacedOn", ""};
    }
    // Reached only for a value outside the enum; the key name is then empty.
    return {section, "", ""};
}

SettingKey titleAsWrittenByOptions(int index, TitleField field) {
    SettingKey key = title(index, field);
    key.section = kOptionsTitleSections.at(static_cast<std::size_t>(index));
    if (field == TitleField::Content) {
        // Only the content key is spelled differently there; the other fields keep their key names
        // and defaults.
        key.key = "content";
    }
    return key;
}

}  // namespace setting

// The path is formed whether or not the file exists; exists() answers that later.
EventSettings::EventSettings(const QString& appPath, platform::OperatorDesk& desk)
    : ini_(withTrailingSeparator(appPath) + kSettingsFileName), desk_(desk) {}

bool EventSettings::exists() const {
    return ini_.exists();
}

QString EventSettings::value(const SettingKey& key) const {
    return value(key, key.defaultText());
}

QString EventSettings::value(const SettingKey& key, const QString& defaultValue) const {
    return ini_.read(key.sectionName(), key.keyName(), defaultValue);
}

bool EventSettings::isOn(const SettingKey& key) const {
    // Only the exact text "0" counts as off: "True", "1", "False" and an empty value all read as
    // on.
    return value(key) != QStringLiteral("0");
}

std::optional<int> EventSettings::number(const SettingKey& key) const {
    return wholeNumber(value(key));
}

std::optional<int> EventSettings::requireNumber(const SettingKey& key) const {
    const QString text = value(key);
    const std::optional<int> result = wholeNumber(text);
    if (!result) {
        desk_.tell(platform::Notice::plain(notAWholeNumber(text)));
    }
    return result;
}

QString EventSettings::notAWholeNumber(const QString& text) {
    return QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value");
}

bool EventSettings::write(const SettingKey& key, const QString& value) const {
    return reportIfFailed(ini_.write(key.sectionName(), key.keyName(), value));
}

void EventSettings::stage(const SettingKey& key, const QString& value) {
    staged_.append({key.sectionName(), key.keyName(), value});
}

bool EventSettings::save() {
    // Nothing staged means nothing to write, and the file is not touched.
    if (staged_.isEmpty()) {
        return true;
    }
    // The staged values are dropped even when the write fails, so a later save does not try them
    // again.
    const bool written = reportIfFailed(ini_.write(staged_));
    staged_.clear();
    return written;
}

bool EventSettings::reportIfFailed(const platform::WriteOutcome& written) const {
    if (!written) {
        desk_.tell(platform::Notice::plain(QStringLiteral("无法写入设置文件：") +
                                           QDir::toNativeSeparators(ini_.path()) + QLatin1Char('\n') +
                                           written.reason));
    }
    return written.ok;
}

}  // namespace store
