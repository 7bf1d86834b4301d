#pragma once

#include <array>

#include "draw/draw_request.h"
#include "screen/stage_layout.h"

namespace screen {

class ModernStage;

// The modern stage (ModernStage) as a stage layout: balanced cards with the names under the photos over the
// whole stage, the level banner, and the reveal at the stop; the text lines keep to its safe area.
class ModernLayout : public StageLayout {
public:
    explicit ModernLayout(QWidget* stage);
    ~ModernLayout() override;
    ModernLayout(const ModernLayout&) = delete;
    ModernLayout& operator=(const ModernLayout&) = delete;

    StageKind kind() const override { return StageKind::Modern; }
    QList<QWidget*> widgets() const override;
    void arrange(int count, const QSize& screen) override;
    void fitStage(const QRect& stage) override;
    int places() const override;
    void showPhoto(int place, const QString& name, const QImage& photo) override;
    void clearPlace(int) override {}  // a card beyond the count is not drawn
    void setFace(int place, const QRectF& face) override;
    void setDepartment(int place, const QString& department) override;
    void clear() override;
    QImage photo(int place) const override;
    QSize photoSize(int place) const override;
    bool photosFill() const override { return false; }  // the cards keep the photos' proportions
    void setPhotosFill(bool) override {}
    QRect linesArea(const QSize& screen) const override;

    bool reveals() const override { return true; }
    void setPhotoMode(bool photos) override;
    void setBanner(const QString& text) override;
    QString banner() const override;
    void setBannerPicture(const QImage& picture) override;
    void setGrand(bool grand) override;
    void reveal(RevealGrade grade, const QString& line) override;
    void finishReveal() override;
    void clearReveal() override;

private:
    ModernStage* stage_;
    std::array<QRectF, draw::kMostPhotos> faces_;
    std::array<QString, draw::kMostPhotos> departments_;
};

}  // namespace screen
