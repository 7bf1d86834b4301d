#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <array>
#include <memory>

#include "draw/draw_request.h"
#include "screen/hall_stage.h"
#include "screen/stage_layout.h"

namespace screen {

class ModernLayout;
class ModernStage;

// The hall: everyone still in the draw on a turning sphere (HallStage) behind the modern stage. The roll
// lights the set on screen on the sphere; at the stop the winners fly from it into the modern stage's balanced
// cards, which then reveal them with their names, the banner and the effects.
class HallLayout : public StageLayout {
public:
    explicit HallLayout(QWidget* stage);
    ~HallLayout() override;
    HallLayout(const HallLayout&) = delete;
    HallLayout& operator=(const HallLayout&) = delete;

    StageKind kind() const override { return StageKind::Hall; }
    QList<QWidget*> widgets() const override;
    void arrange(int count, const QSize& screen) override;
    void fitStage(const QRect& stage) override;
    int places() const override;
    void showPhoto(int place, const QString& name, const QImage& photo) override;
    void clearPlace(int place) override;
    void setFace(int place, const QRectF& face) override;
    void setDepartment(int place, const QString& department) override;
    void clear() override;
    QImage photo(int place) const override;
    QSize photoSize(int place) const override;
    bool photosFill() const override { return false; }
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

    bool showsPool() const override { return true; }
    void showPool(const draw::PoolView& pool, const QHash<qint64, QRectF>& faces) override;
    bool showsRollingPhotos() const override { return false; }
    void lightCandidates(const QList<qint64>& ids, const QStringList& names) override;
    void takeWinners(const QString& level) override;

    HallStage& hall() const { return *hall_; }
    ModernStage& front() const;

private:
    struct Place {
        QString name;
        QImage photo;
        QRectF face;
        QString department;
    };

    HallStage* hall_;
    std::unique_ptr<ModernLayout> front_;
    std::array<Place, draw::kMostPhotos> places_;
    QList<HallStage::Leaving> leaving_;
    bool photoMode_ = true;
};

}  // namespace screen
