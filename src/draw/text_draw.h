#pragma once

#include <QString>
#include <QStringList>

#include "draw/candidate_sampler.h"
#include "draw/eligible_pool.h"
#include "draw/mode_draw.h"
#include "store/connection.h"
#include "store/query.h"

namespace store {
struct ProgramValues;
}

namespace draw {

class DrawScreen;

// The text draw: up to ten candidate texts from wzd roll on the stage as lines; at a stop the texts on screen
// win the selected level. The texts on screen are kept here, beside the label, so that a text holding a
// line break stays one candidate and a roll error never becomes a winner.
class TextDraw : public ModeDraw {
public:
    TextDraw(store::Connection& connection, DrawScreen& screen, const store::ProgramValues& values);

    void arm() override;
    // A fixed seed makes the picks repeatable (fairness runs and tests); by default they are securely seeded.
    void seedPicks(quint32 seed) { sampler_.setGenerator(QRandomGenerator(seed)); }
    std::optional<qint64> knownUnwonCount() override;
    std::optional<platform::Notice> drawFor(const QString& level) override { return eligible_.select(level, sampler_); }
    void roll(int count) override { rollTexts(count); }
    void applyPreset(const QString& level) override { applyTextPreset(level); }
    void record(const QString& level) override;
    QStringList recordedWinners() const override { return recorded_; }
    bool presetUsed() const override { return !presetText_.isEmpty(); }
    void forgetStop() override;
    void journalEntryWritten(const store::Connection::ChangeStamp& before) override {
        sampler_.acceptWritesElsewhere(before);
    }

    void rollTexts(int n);
    void applyTextPreset(const QString& level);    // throws store::DbError
    void recordTextWinners(const QString& level);  // throws store::DbError

    // The label font size for n lines, given the configured size (taken at most kLargestFontSize).
    static constexpr int kLargestFontSize = 400;
    static int fontSizeFor(int n, int fontSize);
    // The lines for the texts on screen: a line break inside a text is shown as a blank.
    static QStringList lines(const QStringList& texts);

    const QStringList& shownTexts() const { return shown_; }
    // How often the pool of ids was read from the database: a million of them take a visible moment.
    int poolLoads() const { return sampler_.loads(); }

private:
    struct Picked {
        QList<qint64> ids;
        QStringList texts;
        QStringList departments;
    };
    Picked pickTexts(int count);
    void showTexts(Picked picked);
    bool droppedStillWon();
    void replaceRepeatsOf(qint64 presetId);
    QString departmentOf(qint64 id);  // throws store::DbError

    store::Connection& connection_;
    DrawScreen& screen_;
    const store::ProgramValues& values_;
    store::Query textsQuery_;
    store::Query presetQuery_;
    CandidateSampler sampler_;
    EligiblePool eligible_;
    QStringList shown_;
    QList<qint64> shownIds_;        // the rows of shown_, line by line
    QStringList shownDepartments_;  // and their departments
    QStringList recorded_;
    QList<qint64> recordedIds_;  // the rows the last recording changed (not the preset's)
    QString presetText_;         // the preset text the last stop recorded, if any
    qint64 presetId_ = 0;        // and its row
};

}  // namespace draw
