#pragma once

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "options/options_dialog.h"
#include "options/radio_group.h"
#include "store/settings.h"
#include "support/fake_media_player.h"
#include "support/temp_event.h"
#include "widgets/sound.h"

// The options dialog on an event folder of its own, with helpers to find its controls and read what it wrote.
namespace testing {

inline std::unique_ptr<platform::MediaPlayer> fakePlayer(FakeMediaPlayer** made) {
    auto player = std::make_unique<FakeMediaPlayer>();
    *made = player.get();
    return player;
}

// An event folder with the sound player the dialog previews through, whose fake can be looked into.
struct DialogEvent : TempEvent {
    FakeMediaPlayer* player = nullptr;
    widgets::Sound sound{fakePlayer(&player), nullptr};

    std::unique_ptr<options::OptionsDialog> dialog() {
        return std::make_unique<options::OptionsDialog>(values, data, settings, sound);
    }
};

// A control of the dialog by its object name; a missing one ends the test run at once.
template <typename T>
T* child(const QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        qFatal("no control named %s", name);
    }
    return found;
}

inline QLineEdit* edit(const QObject* parent, const char* name) {
    return child<QLineEdit>(parent, name);
}

inline QCheckBox* check(const QObject* parent, const char* name) {
    return child<QCheckBox>(parent, name);
}

inline QPushButton* button(const QObject* parent, const char* name) {
    return child<QPushButton>(parent, name);
}

inline options::RadioGroup* choice(const QObject* parent, const char* name) {
    return child<options::RadioGroup>(parent, name);
}

inline QStringList opened(const FakeMediaPlayer* player) {
    QStringList files;
    for (const QString& line : player->log) {
        if (line.startsWith(QStringLiteral("open "))) {
            files.append(line.mid(5));
        }
    }
    return files;
}

inline void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write the fixture");
    }
    file.write("RIFF");
}

// A delivered settings file: the three catalog choices must be present.
inline const QByteArray kDelivered = "[prize]\nbg=0\nbgs1=0\nbgs2=0\n";

inline QString read(TempEvent& event, const char* section, const char* key) {
    return store::readSetting(event.iniPath(), QString::fromLatin1(section), QString::fromLatin1(key),
                              QStringLiteral("<absent>"));
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace testing
