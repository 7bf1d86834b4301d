#pragma once

// What the roll benchmarks share: a silent sound player, portrait-like photos, percentiles, peak memory, a
// child process on an offscreen screen of a given size, and the parts of a window found by their names.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/media_player.h"

extern "C" char** environ;

namespace bench {

// A player that never plays: the benchmark measures pictures, not sound.
class SilentPlayer : public platform::MediaPlayer {
public:
    void open(const QString& file) override { file_ = file; }
    QString fileName() const override { return file_; }
    void setLooping(bool) override {}
    void play() override {}
    void stop() override {}
    bool isPlaying() const override { return false; }

private:
    QString file_;
};

// A part of a window the benchmark drives or watches (the draw window's "drawSession", "stage", "tile1" …),
// found by its object name as the tests find it. A benchmark cannot run without it.
template <typename T>
T& part(const QObject& root, const QString& name) {
    T* found = root.findChild<T*>(name);
    if (!found) {
        std::fprintf(stderr, "no part named %s\n", name.toUtf8().constData());
        std::abort();
    }
    return *found;
}

// A portrait-like picture: gradient backdrop, shoulders, face, hair, and sensor-like grain, which gives
// JPEG files of the size real imported photos have.
inline QImage portrait(QRandomGenerator& random) {
    QImage image(640, 853, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int hue = static_cast<int>(random.bounded(360));
    QLinearGradient backdrop(0, 0, 0, 853);
    backdrop.setColorAt(0, QColor::fromHsv(hue, 60, 235));
    backdrop.setColorAt(1, QColor::fromHsv((hue + 30) % 360, 90, 150));
    p.fillRect(image.rect(), backdrop);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv(static_cast<int>(random.bounded(360)), 150, 90 + static_cast<int>(random.bounded(80))));
    p.drawEllipse(QRectF(60, 560, 520, 600));
    const QColor skin =
        QColor::fromHsv(20 + static_cast<int>(random.bounded(15)), 70 + static_cast<int>(random.bounded(60)),
                        190 + static_cast<int>(random.bounded(50)));
    p.setBrush(skin.darker(110));
    p.drawRect(QRectF(270, 430, 100, 160));
    QRadialGradient face(QPointF(300, 300), 190);
    face.setColorAt(0, skin.lighter(112));
    face.setColorAt(1, skin.darker(118));
    p.setBrush(face);
    p.drawEllipse(QRectF(185, 170, 270, 330));
    p.setBrush(QColor::fromHsv(25, 120, 30 + static_cast<int>(random.bounded(40))));
    p.drawChord(QRectF(170, 140, 300, 250), 0, 180 * 16);
    p.setBrush(QColor(40, 30, 30));
    p.drawEllipse(QRectF(255, 320, 26, 14));
    p.drawEllipse(QRectF(360, 320, 26, 14));
    p.end();
    const int grain = 4 + static_cast<int>(random.bounded(4));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = static_cast<int>(random.bounded(2 * grain + 1)) - grain;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return image;
}

inline double percentile(QList<double> values, double p) {
    if (values.isEmpty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<qsizetype>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values.at(std::clamp<qsizetype>(index, 0, values.size() - 1));
}

// Resident memory: the peak since the last reset, in MB.
inline void resetPeakMemory() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) {
        refs.write("5");
    }
}

inline double peakMemoryMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

// The processor time this process has used, every thread counted, in seconds: over a wall-clock span it gives
// the "% of a core" a user running slides beside the draw would feel.
inline double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs this program again with the arguments on an offscreen screen of width x height, with the environment
// settings: "NAME=value" sets a variable, "NAME" alone removes it. Screen size and scale factors are read when
// an application starts, so every screen needs a process of its own. Returns when the child has ended.
inline void runOnScreen(int width, int height, const std::vector<std::string>& settings,
                        std::vector<std::string> arguments) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QStringLiteral(R"({"screens":[{"name":"bench","x":0,"y":0,"width":%1,"height":%2,)"
                                  R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                       .arg(width)
                       .arg(height)
                       .toUtf8());
        file.close();
    }
    std::vector<std::string> added = settings;
    added.push_back("QT_QPA_PLATFORM=offscreen:configfile=" + config.toStdString());
    const auto replaced = [&added](const std::string& entry) {
        return std::any_of(added.begin(), added.end(), [&entry](const std::string& setting) {
            return entry.rfind(setting.substr(0, setting.find('=')) + '=', 0) == 0;
        });
    };
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        if (!replaced(*e)) {
            environment.emplace_back(*e);
        }
    }
    std::copy_if(added.begin(), added.end(), std::back_inserter(environment),
                 [](const std::string& setting) { return setting.find('=') != std::string::npos; });
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
    }
}

}  // namespace bench
