#include "pool/photo_import.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "platform/safe_file.h"
#include "store/connection.h"
#include "store/db_error.h"
#include "store/photo_faces.h"
#include "store/event_paths.h"
#include "store/query.h"
#include "store/statements.h"

namespace pool {

namespace st = store::statements;

namespace {

// Work on the event loop's thread is cut into slices this long, so the window keeps answering.
constexpr qint64 kSliceMilliseconds = 15;
// Rows that arrive within this time share one commit: each commit waits for the disk, and one per file
// would hold the import back more than the reduction on every core does.
constexpr int kSaveMilliseconds = 100;

QString problemText(imaging::ImageError error) {
    using imaging::ImageError;
    switch (error) {
        case ImageError::Missing:
            return QStringLiteral("链接指向的文件不存在");
        case ImageError::Unreadable:
            return QStringLiteral("无法读取文件");
        case ImageError::NotAPicture:
            return QStringLiteral("文件为空或不是图片");
        case ImageError::Damaged:
            return QStringLiteral("图片已损坏或不完整");
        case ImageError::TooLarge:
            return QStringLiteral("图片像素过多，无法处理");
        case ImageError::WriteFailed:
            return QStringLiteral("无法写入压缩后的图片");
        case ImageError::None:
            break;
    }
    return {};
}

}  // namespace

PhotoImport::PhotoImport(store::Connection& connection, const QString& appPath, QObject* parent)
    : QObject(parent), connection_(connection), appPath_(appPath) {
    uncompressedTimer_.setSingleShot(true);
    uncompressedTimer_.setInterval(0);
    connect(&uncompressedTimer_, &QTimer::timeout, this, &PhotoImport::importUncompressed);
    saveTimer_.setSingleShot(true);
    connect(&saveTimer_, &QTimer::timeout, this, &PhotoImport::saveRows);
    connect(&reducer_, &imaging::BatchReducer::reduced, this, &PhotoImport::fileReduced);
    connect(&reducer_, &imaging::BatchReducer::finished, this, &PhotoImport::reductionFinished);
}

PhotoImport::~PhotoImport() = default;

QStringList PhotoImport::findJpegFiles(const QString& folder) {
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) {
        return {};
    }
    // Hidden and read-only files count; a link that leads nowhere is listed too, so that it gets its line.
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral("*.jpg")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QStringList files;
    for (const QFileInfo& entry : entries) {
        if (entry.isFile() || (entry.isSymLink() && !entry.exists())) {
            files.append(folder + entry.fileName());
        }
    }
    return files;
}

QString PhotoImport::candidateName(const QString& path) {
    return QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
}

QString PhotoImport::oversizeLine(const QString& source) {
    return QStringLiteral("文件") + source +
           QStringLiteral(
               "体积超过100k，且没有压缩成功,建议用本软件集成的工具软件压缩后再导入，否则，会导致图片滚动速度降低！");
}

QString PhotoImport::failedRowLine(const QString& stored, const QString& message) {
    return QStringLiteral("导入照片文件") + stored + QStringLiteral("时发生错误,错误信息：") + message;
}

bool PhotoImport::writeErrorLog(const QString& path, const QStringList& lines, QString* error) {
    QByteArray text;
    for (const QString& line : lines) {
        text += line.toUtf8() + "\r\n";
    }
    const platform::WriteOutcome written = platform::writeFileSafely(path, text);
    if (!written && error) {
        *error = written.reason;
    }
    return written.ok;
}

QString PhotoImport::copyFolder(const QString& appPath) {
    return appPath + QStringLiteral("TempPhoto/");
}

bool PhotoImport::start(const QStringList& files) {
    if (running_) {
        return false;
    }
    files_ = files;
    pending_.clear();
    errorLog_.clear();
    handled_ = 0;
    done_ = 0;
    sinceSave_.invalidate();
    cancelled_ = false;
    running_ = true;
    const QString folder = copyFolder(appPath_);
    if (compress_ && !QFileInfo(folder).isDir()) {
        QDir(appPath_).mkdir(QStringLiteral("TempPhoto"));
    }
    // Without a folder for the copies the photos keep their size, as with compression off.
    if (compress_ && QFileInfo(folder).isDir()) {
        QList<imaging::ReduceJob> jobs;
        jobs.reserve(files_.size());
        for (const QString& source : std::as_const(files_)) {
            jobs.append({source, folder + imaging::reducedCopyName(source)});
        }
        reducer_.start(jobs);
    } else {
        uncompressedTimer_.start();
    }
    return true;
}

void PhotoImport::cancel() {
    if (!running_) {
        return;
    }
    cancelled_ = true;
    reducer_.cancel();
}

void PhotoImport::takeFile(int index, const QString& stored, bool ownCopy) {
    const QString& source = files_.at(index);
    pending_.append({source, candidateName(source), stored, true, ownCopy, {}});
}

void PhotoImport::fileReduced(int index, const imaging::ReduceResult& result) {
    const QString& source = files_.at(index);
    handled_ = index + 1;
    if (result.ok()) {
        takeFile(index, result.output, true);
        if (!result.face.isEmpty()) {
            faces_.insert(result.output, result.face);
        }
    } else if (result.error == imaging::ImageError::WriteFailed) {
        // The photo is fine but its copy could not be written: it goes in at full size.
        takeFile(index, source, false);
        copyFailed(source, result.errorText);
    } else if (const QFileInfo info(source); !info.exists() && info.isSymLink()) {
        // A link that leads nowhere (or round in a loop).
        pending_.append(
            {source, {}, source, false, false, failedRowLine(source, problemText(imaging::ImageError::Missing))});
    } else if (result.error != imaging::ImageError::Missing) {
        // Not a photo the draw could show: reported, and no row is made for it.
        pending_.append({source, {}, source, false, false, failedRowLine(source, problemText(result.error))});
    }  // else gone since the listing: nothing to import and nothing to report
    scheduleSave();
}

void PhotoImport::copyFailed(const QString& source, const QString& reason) {
    const QFileInfo info(source);
    if (info.exists() && info.size() > kOversizeBytes) {
        pending_.last().line = oversizeLine(source);
    } else if (!reason.isEmpty()) {
        // A full disk is the operator's to know even when the original is small enough to use.
        pending_.last().line = QStringLiteral("文件") + source + QStringLiteral("的压缩副本无法写入，已按原图导入：") +
                               QString(reason).replace(u'\n', u' ');
    }
}

void PhotoImport::importUncompressed() {
    QElapsedTimer slice;
    slice.start();
    while (handled_ < files_.size() && !cancelled_ && slice.elapsed() < kSliceMilliseconds) {
        const int index = handled_++;
        const QString& source = files_.at(index);
        const QFileInfo info(source);
        if (!info.exists()) {
            if (info.isSymLink()) {
                pending_.append({source,
                                 {},
                                 source,
                                 false,
                                 false,
                                 failedRowLine(source, problemText(imaging::ImageError::Missing))});
            }
            continue;
        }
        takeFile(index, source, false);
        if (compress_) {
            copyFailed(source);  // compression was asked for but there is no folder for the copies
        }
    }
    saveRows();
    if (handled_ < files_.size() && !cancelled_) {
        uncompressedTimer_.start();
    } else {
        finish(cancelled_);
    }
}

void PhotoImport::scheduleSave() {
    if (!saveTimer_.isActive()) {
        const qint64 waited = sinceSave_.isValid() ? sinceSave_.elapsed() : kSaveMilliseconds;
        saveTimer_.start(static_cast<int>(std::max<qint64>(0, kSaveMilliseconds - waited)));
    }
}

void PhotoImport::saveRows() {
    saveTimer_.stop();
    sinceSave_.restart();
    QList<PendingRow> rows;
    rows.swap(pending_);
    if (!rows.isEmpty()) {
        QStringList lines;
        // One commit for the lot; should the engine drop that transaction, each row on its own.
        if (!writeRows(rows, true, &lines)) {
            lines.clear();
            writeRows(rows, false, &lines);
        }
        errorLog_ += lines;
    }
    if (handled_ > done_) {
        done_ = handled_;
        Q_EMIT rowsSaved(done_, fileCount(), files_.at(done_ - 1));
    }
}

bool PhotoImport::writeRows(const QList<PendingRow>& rows, bool inOneCommit, QStringList* lines) {
    QList<QString> unusedCopies;
    try {
        std::unique_ptr<store::Transaction> transaction;
        if (inOneCommit) {
            transaction = std::make_unique<store::Transaction>(connection_);
        }
        store::Query insert(&connection_);
        for (const PendingRow& row : rows) {
            if (!row.line.isEmpty()) {
                lines->append(row.line);
            }
            if (!row.insert) {
                continue;
            }
            try {
                insert.setStatement(st::insertPhoto(row.name, store::storedPath(appPath_, row.stored)));
                insert.exec();
                store::savePhotoFace(connection_, insert.lastInsertId(), faces_.take(row.stored));
            } catch (const store::DbError& error) {
                if (inOneCommit && !connection_.inTransaction()) {
                    return false;
                }
                lines->append(failedRowLine(row.stored, error.message()));
                if (row.ownCopy) {
                    unusedCopies.append(row.stored);
                }
            }
        }
        if (transaction) {
            transaction->commit();
        }
    } catch (const store::DbError&) {
        return false;  // the commit itself failed; nothing of it stands
    }
    for (const QString& copy : std::as_const(unusedCopies)) {
        dropCopyNobodyNames(copy);
    }
    return true;
}

// A copy whose row was refused is removed unless an earlier import's row still shows it.
void PhotoImport::dropCopyNobodyNames(const QString& copy) {
    try {
        store::Query named(&connection_);
        named.setStatement(st::photoIdByFile(store::storedPath(appPath_, copy)));
        named.open();
        if (named.recordCount() == 0) {
            QFile::remove(copy);
        }
    } catch (const store::DbError&) {
        // Unsure whether a row names it: the copy stays.
    }
}

void PhotoImport::reductionFinished(bool cancelled) {
    saveRows();
    finish(cancelled || cancelled_);
}

void PhotoImport::finish(bool cancelled) {
    running_ = false;
    Q_EMIT finished(cancelled);
}

}  // namespace pool
