#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "imaging/batch_reducer.h"

namespace store {
class Connection;
}

namespace pool {

// Turns a folder's JPEG files into rows of the photo pool. Large photos are reduced on a pool of worker
// threads (every core) into TempPhoto, while the rows are written on the caller's thread in the order of the
// listing, each saved before the count moves on. Everything is driven from the event loop: start() returns
// at once, rowsSaved() follows as rows land and finished() at the end.
// A photo already in the pool (the same source file, or the same content under another name) is not added
// again: it gets a line in the log and is counted apart, so that nobody can win twice. The import is written
// to the draw journal with its counts when it ends.
class PhotoImport : public QObject {
    Q_OBJECT

public:
    // A file above this size that keeps its full size gets the oversize line.
    static constexpr qint64 kOversizeBytes = 100000;
    // The widths of the pool's name and file columns, in characters.
    static constexpr qsizetype kNameWidth = 20;
    static constexpr qsizetype kFileWidth = 255;

    PhotoImport(store::Connection& connection, const QString& appPath, QObject* parent = nullptr);
    ~PhotoImport() override;

    // The full paths of the folder's files matching "*.jpg" in any letter case, sorted by name so that an
    // import is reproducible; subfolders are neither listed nor searched. The folder ends in "/". Names that
    // are no UTF-8 follow at the end, with U+FFFD for their undecodable bytes, so that the import reports them.
    static QStringList findJpegFiles(const QString& folder);
    // The candidate's name: the file name without its folder, cut before its first ".".
    static QString candidateName(const QString& path);
    static QString oversizeLine(const QString& source);
    static QString failedRowLine(const QString& stored, const QString& message);
    static QString duplicateLine(const QString& source, const QString& reason);
    // Why a photo could not be reduced, in the operator's words.
    static QString reduceProblem(imaging::ImageError error);
    // Why a listed file is not read at all: a name that is no UTF-8, or a candidate name too long for the
    // pool's name column. Empty when it can be read.
    static QString refusalLine(const QString& source);
    // The problem list as the operator's text viewer reads it: UTF-8, each line ended by CR LF.
    static bool writeErrorLog(const QString& path, const QStringList& lines, QString* error = nullptr);
    // The folder that holds the reduced copies: the event folder's "TempPhoto/".
    static QString copyFolder(const QString& appPath);
    // Removes a reduced copy unless a row of the pool names it (a copy whose row was refused or rolled back).
    static void dropUnnamedCopy(store::Connection& connection, const QString& appPath, const QString& copy);

    void setCompress(bool compress) { compress_ = compress; }
    void setThreadCount(int threads) { reducer_.setThreadCount(threads); }

    // Refused (false) while an import runs.
    bool start(const QStringList& files);
    // No new file is started; the files in flight are still saved, then finished(true) follows.
    void cancel();
    bool isRunning() const { return running_; }

    // Every line of the last import, problems and duplicates, in listing order.
    const QStringList& errorLog() const { return errorLog_; }
    int imported() const { return imported_; }
    int duplicates() const { return duplicates_; }
    int problems() const { return static_cast<int>(errorLog_.size()) - duplicates_; }
    // What the closing message adds to its first words: how many files had problems and how many were
    // already in the pool, and where the list is. Empty when the log is.
    QString summaryNote() const;
    int filesDone() const { return done_; }
    int fileCount() const { return static_cast<int>(files_.size()); }

Q_SIGNALS:
    // The rows of the files up to `done` are saved; `lastFile` is the latest of them.
    void rowsSaved(int done, int total, const QString& lastFile);
    void finished(bool cancelled);

private:
    // One listed file in listing order: a row to write, a line to log, or both.
    struct PendingRow {
        QString source;
        QString name;
        QString stored;
        bool insert = true;
        bool ownCopy = false;  // stored names a copy this import wrote
        QString line;          // logged before the row is written
        QString digest;        // the source's content, recorded with the row
        bool duplicate = false;
    };

    void fileReduced(int job, const imaging::ReduceResult& result);
    void loadKnownPhotos();
    void passRefusedBefore(int index);
    void logFile(const QString& source, const QString& line, bool duplicate = false);
    bool alreadyImported(const QString& source) const;
    bool takeFile(int index, const QString& stored, bool ownCopy, const QString& digest);
    void copyFailed(const QString& source, const QString& reason = {});
    void importUncompressed();
    void scheduleSave();
    void saveRows();
    bool writeRows(const QList<PendingRow>& rows, bool inOneCommit, QStringList* lines);
    void reductionFinished(bool cancelled);
    void finish(bool cancelled);
    void writeJournal();

    store::Connection& connection_;
    QString appPath_;
    bool compress_ = true;
    imaging::BatchReducer reducer_;
    QTimer uncompressedTimer_;
    QTimer saveTimer_;
    QElapsedTimer sinceSave_;
    QStringList files_;
    QStringList refusals_;  // per listed file: why it is not read, or empty
    QList<int> read_;       // the listed files that are read, by index; the reducer's jobs in this order
    QSet<QString> knownFiles_;
    QHash<QString, QString> knownDigests_;  // digest → the name it came in as
    QList<PendingRow> pending_;
    QHash<QString, QRectF> faces_;  // where the face is in each copy written, recorded with its row
    QStringList errorLog_;
    int handled_ = 0;  // files whose row is pending or whose line is logged
    int done_ = 0;     // files whose row is saved
    int imported_ = 0;
    int duplicates_ = 0;
    bool running_ = false;
    bool cancelled_ = false;
};

}  // namespace pool
