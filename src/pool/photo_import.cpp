#include "pool/photo_import.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <memory>

#include "platform/safe_file.h"
#include "store/connection.h"
#include "store/db_error.h"
#include "store/event_paths.h"
#include "store/journal.h"
#include "store/photo_faces.h"
#include "store/query.h"
#include "store/savepoint.h"
#include "store/settings.h"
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

// Characters as the database counts them: a character outside the BMP is one, not two halves.
qsizetype characterCount(const QString& text) {
    return QStringView(text).toUcs4().size();
}

// The names of a folder's entries whose bytes are no UTF-8, raw: Qt leaves these out of its listings.
QList<QByteArray> undecodableEntries(const QString& folder) {
    QList<QByteArray> names;
    if (DIR* dir = opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = readdir(dir)) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QByteArray raw(entry->d_name);
            const QString decoded = utf8.decode(raw);  // decoding happens as the text is made
            if (utf8.hasError()) {
                names.append(raw);
            }
        }
        closedir(dir);
    }
    return names;
}

QString shownName(const QByteArray& raw) {
    return QStringDecoder(QStringDecoder::Utf8).decode(raw);
}

// A file name Qt cannot decode is shown with U+FFFD and cannot be opened by that name. Chinese Windows and
// old zip tools write names in GB18030; read the raw entry that way to tell the operator which file it is.
QString guessedName(const QString& folder, const QString& shown) {
    for (const QByteArray& raw : undecodableEntries(folder)) {
        QStringDecoder decoder("GB18030");
        const QString text = decoder.decode(raw);
        if (shownName(raw) == shown && decoder.isValid() && !decoder.hasError()) {
            return text;
        }
    }
    return {};
}

// Each regular "*.jpg" file whose name is no UTF-8, as Qt would show it (U+FFFD where bytes do not decode).
QStringList undecodableJpegNames(const QString& folder) {
    QStringList names;
    for (const QByteArray& raw : undecodableEntries(folder)) {
        struct stat info {};
        if (raw.toLower().endsWith(".jpg") &&
            stat(QByteArray(QFile::encodeName(folder) + raw).constData(), &info) == 0 && S_ISREG(info.st_mode)) {
            names.append(folder + shownName(raw));
        }
    }
    names.sort();
    return names;
}

// The engine's words for a refused row, in the operator's: names are checked before, so a failed width
// check is the path.
QString rowErrorText(const QString& message) {
    if (message.contains(QStringLiteral("CHECK constraint failed"))) {
        return QStringLiteral("文件路径超过%1个字符，请把照片放到路径较短的文件夹中再导入")
            .arg(PhotoImport::kFileWidth);
    }
    return message;
}

QString fileDigest(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        return {};
    }
    return QString::fromLatin1(hash.result().toHex());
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
    return files + undecodableJpegNames(folder);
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

QString PhotoImport::duplicateLine(const QString& source, const QString& reason) {
    return QStringLiteral("照片文件") + source + QStringLiteral("没有导入：") + reason;
}

QString PhotoImport::reduceProblem(imaging::ImageError error) {
    return problemText(error);
}

QString PhotoImport::refusalLine(const QString& source) {
    const QFileInfo info(source);
    const QString fileName = info.fileName();
    if (fileName.contains(QChar::ReplacementCharacter) && !info.exists() && !info.isSymLink()) {
        const QString guess = guessedName(info.path(), fileName);
        return failedRowLine(
            source,
            QStringLiteral("文件名不是UTF-8编码，无法读取") +
                (guess.isEmpty() ? QString() : QStringLiteral("（按GBK编码读作“") + guess + QStringLiteral("”）")) +
                QStringLiteral("，请把文件改名后再导入"));
    }
    const QString name = candidateName(source);
    if (characterCount(name) > kNameWidth) {
        return failedRowLine(source, QStringLiteral("姓名“") + name +
                                         QStringLiteral("”超过%1个字，请把文件名改短后再导入").arg(kNameWidth));
    }
    return {};
}

QString PhotoImport::summaryNote() const {
    QString note;
    if (problems() > 0) {
        note += QStringLiteral("\n有 %1 个文件没有导入或没有压缩，原因见 error.txt。").arg(problems());
    }
    if (duplicates_ > 0) {
        note += QStringLiteral("\n有 %1 张照片已在名单中，没有重复导入（见 error.txt）。").arg(duplicates_);
    }
    return note;
}

QString PhotoImport::copyFolder(const QString& appPath) {
    return appPath + store::kReducedPhotoFolder + QLatin1Char('/');
}

bool PhotoImport::start(const QStringList& files) {
    if (running_) {
        return false;
    }
    files_ = files;
    refusals_.clear();
    read_.clear();
    pending_.clear();
    errorLog_.clear();
    handled_ = 0;
    done_ = 0;
    imported_ = 0;
    duplicates_ = 0;
    sinceSave_.invalidate();
    cancelled_ = false;
    running_ = true;
    loadKnownPhotos();
    for (int i = 0; i < files_.size(); ++i) {
        QString line = refusalLine(files_.at(i));
        if (line.isEmpty() && alreadyImported(files_.at(i))) {
            line = duplicateLine(files_.at(i), QStringLiteral("这个文件已经导入过"));
        }
        if (line.isEmpty()) {
            read_.append(i);
        }
        refusals_.append(line);
    }
    const QString folder = copyFolder(appPath_);
    if (compress_ && !QFileInfo(folder).isDir()) {
        QDir(appPath_).mkdir(store::kReducedPhotoFolder);
    }
    // Without a folder for the copies the photos keep their size, as with compression off.
    if (compress_ && QFileInfo(folder).isDir()) {
        QList<imaging::ReduceJob> jobs;
        jobs.reserve(read_.size());
        for (int index : std::as_const(read_)) {
            jobs.append({files_.at(index), folder + imaging::reducedCopyName(files_.at(index))});
        }
        reducer_.start(jobs);
    } else {
        uncompressedTimer_.start();
    }
    return true;
}

// What the pool holds already: the stored files, and the content digests with the names they came in as.
void PhotoImport::loadKnownPhotos() {
    knownFiles_.clear();
    knownDigests_.clear();
    try {
        store::Query query(&connection_);
        query.setStatement(st::photoFiles());
        query.open();
        for (const QVariantList& row : query.rows()) {
            knownFiles_.insert(row.value(0).toString());
        }
        query.setStatement(st::photoDigests());
        query.open();
        for (const QVariantList& row : query.rows()) {
            knownDigests_.insert(row.value(0).toString(), row.value(1).toString());
        }
    } catch (const store::DbError& error) {
        // Without the list the import goes on; it only cannot tell what came in before.
        errorLog_.append(QStringLiteral("无法读取已导入的照片，重复的照片可能再次导入：") + error.message());
    }
}

// The same source file: its own path stored (imported at full size) or the copy made from it, in the form
// the rows keep or as an absolute path from before that form.
bool PhotoImport::alreadyImported(const QString& source) const {
    const QString copy = copyFolder(appPath_) + imaging::reducedCopyName(source);
    for (const QString& file : {source, copy}) {
        if (knownFiles_.contains(file) || knownFiles_.contains(store::storedPath(appPath_, file))) {
            return true;
        }
    }
    return false;
}

// Files refused before reading are logged in their place in the listing.
void PhotoImport::passRefusedBefore(int index) {
    for (; handled_ < index; ++handled_) {
        const QString& line = refusals_.at(handled_);
        if (!line.isEmpty()) {
            const bool duplicate = !line.startsWith(QStringLiteral("导入照片文件"));
            logFile(files_.at(handled_), line, duplicate);
        }
    }
}

// A listed file that makes no row: its line, in its place in the listing.
void PhotoImport::logFile(const QString& source, const QString& line, bool duplicate) {
    pending_.append({source, {}, source, false, false, line, {}, duplicate});
}

void PhotoImport::cancel() {
    if (!running_) {
        return;
    }
    cancelled_ = true;
    reducer_.cancel();
}

// A photo whose content is in the pool already (or came earlier in this import) gets its line instead of a
// row, and its own copy goes. False when no row is made.
bool PhotoImport::takeFile(int index, const QString& stored, bool ownCopy, const QString& digest) {
    const QString& source = files_.at(index);
    if (const auto known = knownDigests_.constFind(digest); !digest.isEmpty() && known != knownDigests_.cend()) {
        const QString line = duplicateLine(source, QStringLiteral("与已导入的照片“%1”内容相同").arg(*known));
        pending_.append({source, {}, stored, false, ownCopy, line, {}, true});
        return false;
    }
    if (!digest.isEmpty()) {
        knownDigests_.insert(digest, candidateName(source));
    }
    pending_.append({source, candidateName(source), stored, true, ownCopy, {}, digest, false});
    return true;
}

void PhotoImport::fileReduced(int job, const imaging::ReduceResult& result) {
    const int index = read_.at(job);
    passRefusedBefore(index);
    const QString& source = files_.at(index);
    handled_ = index + 1;
    if (result.ok()) {
        if (takeFile(index, result.output, true, result.digest) && !result.face.isEmpty()) {
            faces_.insert(result.output, result.face);
        }
    } else if (result.error == imaging::ImageError::WriteFailed) {
        // The photo is fine but its copy could not be written: it goes in at full size.
        if (takeFile(index, source, false, result.digest)) {
            copyFailed(source, result.errorText);
        }
    } else if (const QFileInfo info(source); !info.exists() && info.isSymLink()) {
        // A link that leads nowhere (or round in a loop).
        logFile(source, failedRowLine(source, problemText(imaging::ImageError::Missing)));
    } else if (result.error != imaging::ImageError::Missing) {
        // Not a photo the draw could show: reported, and no row is made for it.
        logFile(source, failedRowLine(source, problemText(result.error)));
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
        const int index = handled_;
        if (!refusals_.at(index).isEmpty()) {
            passRefusedBefore(index + 1);
            continue;
        }
        ++handled_;
        const QString& source = files_.at(index);
        const QFileInfo info(source);
        if (!info.exists()) {
            if (info.isSymLink()) {
                logFile(source, failedRowLine(source, problemText(imaging::ImageError::Missing)));
            }
            continue;
        }
        if (takeFile(index, source, false, fileDigest(source)) && compress_) {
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
    int inserted = 0;
    int duplicates = 0;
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
                duplicates += row.duplicate ? 1 : 0;
                if (row.ownCopy) {
                    unusedCopies.append(row.stored);
                }
                continue;
            }
            try {
                // The row and its digest together, or neither.
                store::Savepoint both(connection_);
                insert.setStatement(st::insertPhoto(row.name, store::storedPath(appPath_, row.stored)));
                insert.exec();
                const qint64 photoId = insert.lastInsertId();
                if (!row.digest.isEmpty()) {
                    insert.setStatement(st::insertDigestOfLastPhoto(row.digest));
                    insert.exec();
                }
                store::savePhotoFace(connection_, photoId, faces_.take(row.stored));
                both.commit();
                ++inserted;
            } catch (const store::DbError& error) {
                if (inOneCommit && !connection_.inTransaction()) {
                    return false;
                }
                lines->append(failedRowLine(row.stored, rowErrorText(error.message())));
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
        dropUnnamedCopy(connection_, appPath_, copy);
    }
    imported_ += inserted;
    duplicates_ += duplicates;
    return true;
}

// A copy whose row was refused is removed unless an earlier import's row still shows it.
void PhotoImport::dropUnnamedCopy(store::Connection& connection, const QString& appPath, const QString& copy) {
    try {
        store::Query named(&connection);
        named.setStatement(st::photoIdByFile(store::storedPath(appPath, copy)));
        named.open();
        if (named.recordCount() == 0) {
            QFile::remove(copy);
        }
    } catch (const store::DbError&) {
        // Unsure whether a row names it: the copy stays.
    }
}

void PhotoImport::reductionFinished(bool cancelled) {
    if (!cancelled && !cancelled_) {
        passRefusedBefore(fileCount());
    }
    saveRows();
    finish(cancelled || cancelled_);
}

void PhotoImport::finish(bool cancelled) {
    writeJournal();
    running_ = false;
    Q_EMIT finished(cancelled);
}

// The import's counts go to the draw journal: who can be drawn changed.
void PhotoImport::writeJournal() {
    try {
        store::Journal(connection_).appendPhotoImport(imported_, handled_ - imported_);
    } catch (const store::DbError& error) {
        errorLog_.append(QStringLiteral("本次导入无法写入抽奖记录：") + error.message());
    }
}

}  // namespace pool
