#pragma once

#include <QString>

namespace venue {

struct SoundProbe {
    bool ok = false;
    QString reason;  // why it cannot be played, for the operator
};

// Decodes the first part of a sound file with the system's decoder: a file the player would refuse, or
// that holds no sound, is found before the evening. Needs a running application; waits at most a few seconds.
SoundProbe probeSound(const QString& file);

}  // namespace venue
