#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "platform/messages.h"
#include "store/ini_file.h"

namespace store {

// One value of prize.ini: where it lives and what its readers take when it is absent.
struct SettingKey {
    const char* section;
    const char* key;
    const char* defaultValue;

    QString sectionName() const { return QString::fromLatin1(section); }
    QString keyName() const { return QString::fromLatin1(key); }
    QString defaultText() const { return QString::fromUtf8(defaultValue); }
};

// Every key of prize.ini with its default. Sections and keys match without regard to case; where the
// options dialog writes a key in a spelling of its own ("Maintitle", "content", "Mode"), that spelling is
// kept so the files it makes stay as they were.
namespace setting {
inline constexpr SettingKey background{"prize", "background", "None"};
inline constexpr SettingKey rollSound{"prize", "BackGroundSound1", "None"};
inline constexpr SettingKey resultSound{"prize", "BackGroundSound2", "None"};
inline constexpr SettingKey backgroundIndex{"prize", "bg", "None"};
inline constexpr SettingKey rollSoundIndex{"prize", "bgs1", "None"};
inline constexpr SettingKey resultSoundIndex{"prize", "bgs2", "None"};
inline constexpr SettingKey fontColor{"prize", "FontColor", "0"};
inline constexpr SettingKey fontName{"prize", "FontName", "Arial"};
inline constexpr SettingKey fontSize{"prize", "FontSize", "60"};
inline constexpr SettingKey skin{"prize", "Skin", "None"};
inline constexpr SettingKey drawMode{"prize", "mode", "None"};
inline constexpr SettingKey drawModeAsWritten{"prize", "Mode", "None"};
inline constexpr SettingKey photoFullScreen{"prize", "PhotoFullScreen", "0"};
inline constexpr SettingKey showWinner{"prize", "ShowWinner", "1"};
inline constexpr SettingKey showWinnerName{"prize", "ShowWinnerName", "1"};
inline constexpr SettingKey showWinnerClass{"prize", "ShowWinnerClass", "1"};
inline constexpr SettingKey photoNumber{"prize", "PhotoNumber", "1"};
inline constexpr SettingKey photoPath{"prize", "PhotoPath", "None"};
inline constexpr SettingKey congratulationOpening{"prize", "CongratulationPre", "恭喜"};
inline constexpr SettingKey congratulationMiddle{"prize", "CongratulationMiddle", "获得"};
// 0 the classic stage, 1 the modern one (balanced cards, banner, effects at the stop).
inline constexpr SettingKey stageLayout{"prize", "StageLayout", "0"};
// 1: names and digit runs shown masked on the stage ("张*三"); lists, prints and exports keep them whole.
inline constexpr SettingKey stagePrivacy{"prize", "StagePrivacy", "0"};
// The name of the display full screen goes to; empty means the one the window is on.
inline constexpr SettingKey fullScreenDisplay{"prize", "FullScreenDisplay", ""};
inline constexpr SettingKey databasePassword{"Database", "Password", "bluefinharbork"};

// The three titles: 0 the main title, 1 and 2 the sub-titles. "X" and "Y" stay pixels of the screen the title
// was placed on, so older versions read them as before; "PlacedOn" names that screen ("1920x1080"), so a
// title keeps its spot on a screen of another size.
enum class TitleField { Content, Visible, FontName, FontSize, FontColor, X, Y, PlacedOn };
SettingKey title(int index, TitleField field);
// The spelling the options dialog writes the titles' text and visibility in.
SettingKey titleAsWrittenByOptions(int index, TitleField field);
}  // namespace setting

// The event's settings file, prize.ini in the event folder. Reading goes to the file each time, so what
// another window wrote is seen at once. Writes either go at once (write) or are gathered and written in one
// replacement of the file (stage, then save). A write that fails, and a number that is none, are told to
// the operator through the desk it is handed.
class EventSettings {
public:
    EventSettings(const QString& appPath, platform::OperatorDesk& desk);

    const QString& path() const { return ini_.path(); }
    bool exists() const;

    QString value(const SettingKey& key) const;
    QString value(const SettingKey& key, const QString& defaultValue) const;
    // "0" is off, anything else on.
    bool isOn(const SettingKey& key) const;
    // The value as a whole number; no value when it is none (nothing is reported).
    std::optional<int> number(const SettingKey& key) const;
    // The value as a whole number; when it is none, "'<value>' is not a valid integer value" is shown.
    std::optional<int> requireNumber(const SettingKey& key) const;

    bool write(const SettingKey& key, const QString& value) const;
    void stage(const SettingKey& key, const QString& value);
    // Writes every staged value at once; false (reported, the file unchanged) when it cannot be written.
    bool save();
    bool hasStaged() const { return !staged_.isEmpty(); }

    // The message shown for a value that is no whole number.
    static QString notAWholeNumber(const QString& text);

private:
    bool reportIfFailed(const platform::WriteOutcome& written) const;

    IniFile ini_;
    platform::OperatorDesk& desk_;
    QList<IniEntry> staged_;
};

}  // namespace store
