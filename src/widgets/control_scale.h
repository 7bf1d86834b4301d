#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

namespace widgets {

// The operator's controls (the bar, dialogs, winners windows) follow the desktop's scale. A large screen
// the desktop leaves at 100 % (a 4K television) would show them at half their size from the hall's
// distance, so such a screen gets a whole factor of its own: as many times as its height holds 1080.
struct ScreenFacts {
    QString name;
    QSize size;  // in the desktop's logical pixels
    qreal devicePixelRatio = 1.0;
};

// The factor for one screen: 1 where the desktop already scales or the screen is not larger than 1080p.
int controlScaleFor(const ScreenFacts& screen);
// The value for QT_SCREEN_SCALE_FACTORS ("name=2;…") naming the screens that need a factor; empty when none.
QByteArray screenScaleFactors(const QList<ScreenFacts>& screens);
// True when the user or the desktop chose a scale through the toolkit's variables: theirs holds.
bool scaleChosenByEnvironment();

// Runs before the application object: looks at the screens once and sets QT_SCREEN_SCALE_FACTORS for those
// that need a factor, unless a scale was chosen already.
void scaleControlsForLargeScreens(int& argc, char** argv);

}  // namespace widgets
