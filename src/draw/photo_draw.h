#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include "draw/candidate_sampler.h"
#include "draw/draw_request.h"
#include "draw/eligible_pool.h"
#include "draw/mode_draw.h"
#include "draw/photo_cache.h"
#include "draw/photo_roll.h"
#include "draw/photo_set.h"
#include "store/connection.h"
#include "store/query.h"

namespace draw {

class DrawScreen;
class RollPacer;

// The photo draw: rolls random unwon photos onto the stage, swaps in a level's pending preset winner at the
// stop and records the photos on screen as winners. Its roll decodes the sets on the cache's workers and puts
// them on the stage at the pacer's frames.
class PhotoDraw : public ModeDraw {
public:
    PhotoDraw(store::Connection& connection, DrawScreen& screen, RollPacer& pacer);

    void arm() override;
    // A fixed seed makes the picks repeatable (fairness runs and tests); by default they are securely seeded.
    void seedPicks(quint32 seed) { sampler_.setGenerator(QRandomGenerator(seed)); }
    std::optional<platform::Notice> drawFor(const QString& level) override { return eligible_.select(level, sampler_); }
    void roll(int count) override { rollPhotos(count); }
    void endRoll() override;
    void applyPreset(const QString& level) override { applyPhotoPreset(level); }
    void record(const QString& level) override { recordPhotoWinners(level); }
    QStringList recordedWinners() const override { return recorded_; }
    bool presetUsed() const override { return presetUsed_; }
    void forgetStop() override;

    void rollPhotos(int count);
    // Both raise store::DbError on any failed statement, so that the stop's transaction rolls back whole.
    void applyPhotoPreset(const QString& level);
    void recordPhotoWinners(const QString& level);

    int shownCount() const { return static_cast<int>(onScreen_.size()); }
    qint64 id(int entry) const { return onScreen_.ids.at(entry); }  // entry 0..5 is place 1..6
    QString name(int entry) const { return onScreen_.names.at(entry); }

    // The stage tells the cache the size its photos take.
    PhotoCache& cache() { return cache_; }
    const PhotoRoll& photoRoll() const { return roll_; }

private:
    struct Row {
        qint64 id = 0;
        QString file;
        QString name;
        QString department;
    };

    bool loadPool(bool report);
    bool pickRows(int count, QList<Row>* rows);
    bool readRows(const QList<qint64>& ids, QList<Row>* rows, bool* stale);
    void setEntries(const PhotoSet& set);
    void replaceRepeatsOf(const QSet<qint64>& person);
    bool freshCandidate(const QSet<qint64>& exclude, Row* row);
    Row rowFrom(const QVariantList& row) const;  // a row of photosByIds
    void placeFirst(const Row& row);

    store::Connection& connection_;
    DrawScreen& screen_;
    PhotoCache cache_;
    PhotoRoll roll_;
    CandidateSampler sampler_;
    EligiblePool eligible_;
    store::Query rowsQuery_;
    store::Query presetQuery_;

    PhotoSet onScreen_;  // the places the stop records, in place order
    QStringList recorded_;
    bool presetUsed_ = false;
    QSet<qint64> presetRows_;  // the rows the preset step recorded (one person may have several)
    quint64 serial_ = 0;       // of the last set handed to the screen
};

}  // namespace draw
