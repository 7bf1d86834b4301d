#pragma once

#include <QHash>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "imaging/batch_reducer.h"
#include "pool/roster_people.h"

namespace store {
class Connection;
class Transaction;
}  // namespace store

namespace pool {

// Writes a roster's people into the pool of a mode, with their employee numbers, departments and extra
// text beside the candidates' rows. A person already in the pool is updated, never added twice: found by
// employee number, else (a candidate imported before without one) by the same photo content or the same
// line. A winner keeps the name and photo the draw recorded; only the department and extra text change.
// In photo mode the photos are reduced first on every core as the photo import reduces them. Everything is
// written in one transaction with the journal's entry, so that 取消 or a failure leaves the pool as it was.
// Driven from the event loop: start() returns at once, progressed() follows, finished() at the end.
class RosterImport : public QObject {
    Q_OBJECT

public:
    RosterImport(store::Connection& connection, const QString& appPath, QObject* parent = nullptr);
    ~RosterImport() override;

    void setThreadCount(int threads) { reducer_.setThreadCount(threads); }

    // Refused (false, with failure() set) while an import runs or when the copies' folder cannot be made.
    bool start(const RosterPeople& people, bool textMode);
    void cancel();
    bool isRunning() const { return running_; }

    int added() const { return added_; }
    int updated() const { return updated_; }
    // Rows of the roster that made no change: those left out before and those refused here.
    int skipped() const { return skipped_; }
    // Every line of the import: rows left out, lines cut, photos refused, winners kept as they were.
    const QStringList& lines() const { return lines_; }
    // What stopped the import before its commit (nothing of it was kept), empty when it ended well.
    const QString& failure() const { return failure_; }
    // The closing message: the counts, then how many rows have a line.
    QString summary(bool cancelled) const;

Q_SIGNALS:
    void progressed(int done, int total, const QString& stage);
    void finished(bool cancelled);

private:
    struct Existing {
        qint64 id = 0;
        bool won = false;
        QString text;  // the line, or the photo's stored file
        QString digest;
        QString employeeNo;
    };
    struct Reduced {
        QString stored;  // the file the row names
        QString digest;
        QRectF face;
        bool ownCopy = false;
    };

    void loadExisting();
    void fileReduced(int job, const imaging::ReduceResult& result);
    void reductionFinished(bool cancelled);
    void beginWriting();
    void writeSlice();
    void writeText(const RosterPerson& person);
    void writeNewTexts();
    void writePhoto(int index, const RosterPerson& person);
    QHash<QString, Existing>::const_iterator samePhoto(const RosterPerson& person, const Reduced& photo) const;
    void updatePhoto(const RosterPerson& person, const Existing& row, const Reduced& photo);
    void remember(const Existing& row, const QString& employeeNo);
    void end(bool cancelled);
    void dropUnusedCopies();
    void dropCopies(const QStringList& copies);

    store::Connection& connection_;
    QString appPath_;
    imaging::BatchReducer reducer_;
    QTimer sliceTimer_;
    std::unique_ptr<store::Transaction> transaction_;
    QList<RosterPerson> people_;
    QList<Reduced> reduced_;  // photo mode: per person; an empty stored file when the photo was refused
    QHash<QString, Existing> byEmployee_;
    QHash<QString, Existing> byContent_;  // a photo's digest or "file:" and its stored file, or a line → its row
    QList<RosterPerson> newTexts_;        // text mode: new people waiting for their shared statement
    QStringList unusedCopies_;
    QStringList lines_;
    QString failure_;
    bool textMode_ = false;
    bool running_ = false;
    bool cancelled_ = false;
    int written_ = 0;
    int added_ = 0;
    int updated_ = 0;
    int skipped_ = 0;
};

}  // namespace pool
