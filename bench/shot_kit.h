#pragma once

// What the screenshot programs share: each screen in a process of its own, set up as the program sets itself
// up, on a fresh demo event.

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_kit.h"
#include "demo/demo_event.h"
#include "platform/media_player.h"
#include "platform/messages.h"

namespace bench {

inline void waitMs(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// The interface font as the program sets it, boxes that answer themselves and a silent player; then a demo
// event in folder. False (said on stderr) when the event cannot be made.
inline bool prepareShots(const QString& folder, const char* program) {
    const QString family = QStringLiteral("Noto Sans CJK SC");
    if (QFontDatabase::hasFamily(family)) {
        QFont font = QApplication::font();
        font.setFamily(family);
        QApplication::setFont(font);
    }
    platform::Messages::setAutomatic(true);
    platform::setMediaPlayerFactory([] { return std::make_unique<SilentPlayer>(); });
    demo::DemoEventOptions options;
    options.assetFolder = QCoreApplication::applicationDirPath();
    const QString problem = demo::makeDemoEvent(folder, options);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", program, problem.toLocal8Bit().constData());
        return false;
    }
    return true;
}

// One screen in a fresh process on an offscreen screen of that size, with the program's font aliases;
// factor 0 leaves the scale to the program.
inline void spawnShotScreen(const std::string& program, const std::string& out, int width, int height, int factor) {
    const QString fonts = QStringLiteral("FONTCONFIG_FILE=") + QCoreApplication::applicationDirPath() +
                          QStringLiteral("/lumora-fonts.conf");
    const QString scale =
        factor > 0 ? QStringLiteral("QT_SCALE_FACTOR=%1").arg(factor) : QStringLiteral("QT_SCALE_FACTOR");
    const QString label =
        QStringLiteral("%1x%2%3").arg(width).arg(height).arg(factor > 0 ? QStringLiteral("-2x") : QString());
    runOnScreen(width, height, {scale.toStdString(), "QT_SCREEN_SCALE_FACTORS", fonts.toStdString()},
                {program, "--screen=" + label.toStdString(), out});
}

}  // namespace bench
