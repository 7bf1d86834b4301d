/*
 * QuietScreen lets the real draw code run without a window. It stands in for draw::DrawScreen and
 * keeps, in public fields, the names of the last photo set, the last shown lines, every notice
 * text, the status text and the roll error, so a benchmark can read them afterwards. emptyStage
 * clears the names and lines. Style, sound, title, editing and repaint calls are accepted and
 * ignored.
 */
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>

#include "draw/draw_screen.h"

namespace bench {

// A screen for driving the real draw code without a window: it keeps what the draw shows and shows nothing.
class QuietScreen : public draw::DrawScreen {
public:
    void showPhotoSet(const draw::PhotoSet& set, const QList<QImage>&) override { names = set.names; }
    void showLines(const QStringList& shownLines, const QStringList&) override { lines = shownLines; }
    void setLineStyle(const QString&, int, const QColor&) override {}
    void centreLines() override {}
    void emptyStage() override {
        names.clear();
        lines.clear();
    }
    void hideTitles() override {}
    void restoreTitleVisibility() override {}
    void startSound(const QString&, bool) override {}
    void stopSound() override {}
    // The finished callback runs at once, inside this call, so a draw waiting for the
    // congratulation goes on without any delay.
    void showCongratulation(const QStringList&, const QString&, std::function<void()> finished) override { finished(); }
    void endCongratulation() override {}
    void tell(const platform::Notice& notice) override { told.append(notice.text); }
    void setStatus(const QString& text) override { status = text; }
    void showRollError(const QString& text) override { rollError = text; }
    void clearRollError() override { rollError.clear(); }
    void setCountEditable(bool) override {}
    void setLevelEditable(bool) override {}
    void repaintNow() override {}

    QStringList names;
    QStringList lines;
    QStringList told;
    QString status;
    QString rollError;
};

}  // namespace bench
