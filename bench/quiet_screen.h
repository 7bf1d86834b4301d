#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "draw/draw_screen.h"

namespace bench {

// A screen for driving the real draw code without a window: it keeps what the draw shows, shows nothing,
// and answers the bottom bar's values from its fields.
class QuietScreen : public draw::DrawScreen {
public:
    QString caption() const override { return caption_; }
    void setCaption(const QString& text) override { caption_ = text; }
    QString bigLabelText() const override { return label; }
    void setBigLabelText(const QString& text) override { label = text; }
    void setBigLabelFont(const QString&, int, int) override {}
    void centreBigLabelVertically() override {}
    bool showPhotoInTile(int tile, const QString& name, const QString& file) override {
        tiles.at(tile - 1) = file;
        caption_ = caption_.isEmpty() ? name : caption_ + QChar(13) + name;
        return true;
    }
    void emptyTiles() override { tiles.fill(QString()); }
    void hideTitles() override {}
    void restoreTitleVisibility() override {}
    void startSound(const QString&, bool) override {}
    void stopSound() override {}
    void showCongratulation(std::function<void()> finished) override { finished(); }
    void endCongratulation() override {}
    void setStatus(const QString& text) override { status = text; }
    void showRollError(const QString& text) override { rollError = text; }
    void clearRollError() override { rollError.clear(); }
    int perDrawNumber() const override { return perDraw; }
    QString selectedLevel() const override { return level; }
    int rollInterval() const override { return 10; }
    void setPerDrawBoxEnabled(bool) override {}
    void setLevelBoxEnabled(bool) override {}
    void repaintNow() override {}

    QString caption_;
    QString label;
    QString status;
    QString rollError;
    QString level;
    int perDraw = 1;
    std::array<QString, 6> tiles;
};

}  // namespace bench
