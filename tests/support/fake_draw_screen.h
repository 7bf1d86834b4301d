#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include "draw/draw_screen.h"

namespace testing {

// A draw screen that only remembers what the draw did to it.
class FakeDrawScreen : public draw::DrawScreen {
public:
    struct Font {
        QString family;
        int pointSize = 0;
        int colour = 0;
        bool operator==(const Font&) const = default;
    };
    struct Tile {
        int tile = 0;
        QString name;
        QString file;
    };
    struct Sound {
        QString file;
        bool loop = false;
    };

    QString caption() const override { return captionText; }
    void setCaption(const QString& text) override { captionText = text; }

    QString bigLabelText() const override { return labelText; }
    void setBigLabelText(const QString& text) override {
        labelText = text;
        ++labelChanges;
    }
    void setBigLabelFont(const QString& family, int pointSize, int colour) override {
        labelFont = Font{family, pointSize, colour};
    }
    void centreBigLabelVertically() override { labelCentred = true; }

    // Shows a photo only when its file exists, like the real tiles.
    bool ShowPhotoInTile(int tile, const QString& name, const QString& file) override {
        if (!QFileInfo::exists(file)) {
            return false;
        }
        tiles.append(Tile{tile, name, file});
        captionText += captionText.isEmpty() ? name : QLatin1Char('\r') + name;
        return true;
    }
    void emptyTiles() override { tiles.clear(); }

    void HideTitles() override { titlesShown = false; }
    void RestoreTitleVisibility() override { titlesShown = true; }

    void StartSound(const QString& file, bool loop) override { sounds.append(Sound{file, loop}); }
    void StopSound() override { ++soundStops; }
    void ShowCongratulation() override { ++congratulations; }

    void setStatus(const QString& text) override { status = text; }
    int perDrawNumber() const override { return perDraw; }
    QString selectedLevel() const override { return level; }
    int rollInterval() const override { return interval; }
    void setPerDrawBoxEnabled(bool enabled) override { perDrawBoxEnabled = enabled; }
    void setLevelBoxEnabled(bool enabled) override { levelBoxEnabled = enabled; }
    void repaintNow() override { ++repaints; }

    // What the draw did.
    QString captionText;
    QString labelText;
    int labelChanges = 0;
    Font labelFont;
    bool labelCentred = false;
    QList<Tile> tiles;
    bool titlesShown = true;
    QList<Sound> sounds;
    int soundStops = 0;
    int congratulations = 0;
    QString status;
    bool perDrawBoxEnabled = true;
    bool levelBoxEnabled = true;
    int repaints = 0;

    // What the operator chose.
    int perDraw = 1;
    QString level;
    int interval = 10;
};

}  // namespace testing
