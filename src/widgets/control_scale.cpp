#include "widgets/control_scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

namespace widgets {

namespace {
constexpr int kDesignHeight = 1080;
}

int controlScaleFor(const ScreenFacts& screen) {
    if (screen.devicePixelRatio > 1.0 || screen.size.height() <= 0) {
        return 1;
    }
    return std::max(1, screen.size.height() / kDesignHeight);
}

QByteArray screenScaleFactors(const QList<ScreenFacts>& screens) {
    QStringList factors;
    for (const ScreenFacts& screen : screens) {
        const int factor = controlScaleFor(screen);
        // Names with the list's own separators cannot be given; such a screen keeps the desktop's scale.
        if (factor > 1 && !screen.name.isEmpty() && !screen.name.contains(QLatin1Char(';')) &&
            !screen.name.contains(QLatin1Char('='))) {
            factors.append(screen.name + QLatin1Char('=') + QString::number(factor));
        }
    }
    return factors.join(QLatin1Char(';')).toUtf8();
}

bool scaleChosenByEnvironment() {
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_ENABLE_HIGHDPI_SCALING",
                             "QT_USE_PHYSICAL_DPI"}) {
        if (qEnvironmentVariableIsSet(name)) {
            return true;
        }
    }
    return false;
}

void scaleControlsForLargeScreens(int& argc, char** argv) {
    if (scaleChosenByEnvironment()) {
        return;
    }
    // The screens are only known to an application object; a short-lived one reads them, and the real one,
    // made after it, starts with the factors.
    QList<ScreenFacts> screens;
    {
        QGuiApplication probe(argc, argv);
        for (const QScreen* screen : QGuiApplication::screens()) {
            screens.append({screen->name(), screen->size(), screen->devicePixelRatio()});
        }
    }
    const QByteArray factors = screenScaleFactors(screens);
    if (!factors.isEmpty()) {
        qputenv("QT_SCREEN_SCALE_FACTORS", factors);
    }
}

}  // namespace widgets
