/*
 * Holds an xlsx (OPC) package in memory as named parts, read from a zip archive and written back
 * to one. load reads each entry through EntryReader, which checks names, encryption and sizes,
 * then parses [Content_Types].xml into defaults by extension and overrides by part. A part is
 * stored as bytes or as the path of a file read when needed. order_ keeps insertion order for
 * saving, and lowerNames_ holds lowercase names for lookups that ignore case; set, setFile, remove
 * and setRelationships keep the three in step. Relationship parts are parsed and rebuilt on
 * demand, and save rebuilds content types from the maps, builds the zip in memory and hands it to
 * writeArchive.
 */
#include "workbook/package.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <optional>
#include <pugixml.hpp>

#include "platform/safe_file.h"
#include "workbook/error.h"
#include "workbook/xml_util.h"

namespace workbook {

namespace {

const QString kContentTypesPart = QStringLiteral("[Content_Types].xml");
// Namespace of the relationship parts setRelationships writes.
const char* const kRelsNs = "http://schemas.openxmlformats.org/package/2006/relationships";

QString loadError(const QString& path, const QString& why) {
    return QStringLiteral("无法读取工作簿 %1：%2").arg(QFileInfo(path).fileName(), why);
}

// Absolute names, backslashes, colons, NUL and "." or ".." segments are refused, so "a/../b"
// fails. An empty segment as in "a//b" passes.
bool safePartName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(u':') ||
        name.contains(QChar(0))) {
        return false;
    }
    for (const QString& segment : name.split(u'/')) {
        if (segment == QStringLiteral("..") || segment == QStringLiteral(".")) {
            return false;
        }
    }
    return true;
}

struct ZipCloser {
    zip_t* archive;
    // Discarding closes the archive without writing anything; save clears archive once zip_close
    // has succeeded.
    ~ZipCloser() {
        if (archive) {
            zip_discard(archive);
        }
    }
};

// Reads a package's entries one by one, defending against hostile archives: unsafe or repeated names,
// encryption, and sizes beyond the limits, counted while inflating since the directory's sizes are only claims.
class EntryReader {
public:
    // path and limits are held by reference, so the reader must not outlive them; load keeps all
    // three in one scope. The 64 KiB buffer is reused for every entry.
    EntryReader(zip_t* archive, const QString& path, const PackageLimits& limits)
        : archive_(archive), path_(path), limits_(limits), buffer_(1 << 16, Qt::Uninitialized) {}

    // The entry's part name, checked before anything is inflated; none for a folder entry.
    std::optional<QString> checkedName(zip_uint64_t index) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            throw Error(loadError(path_, QStringLiteral("包内条目无法读取")));
        }
        const QString name = QString::fromUtf8(st.name);
        // Folder entries end with "/" and carry no data.
        if (name.endsWith(u'/')) {
            return std::nullopt;
        }
        if (!safePartName(name)) {
            throw Error(loadError(path_, QStringLiteral("包内部件名不安全：%1").arg(name)));
        }
        // Names are compared lowercased, so "xl/A.xml" after "xl/a.xml" is refused as a repeat.
        if (lowerNames_.contains(name.toLower())) {
            throw Error(loadError(path_, QStringLiteral("包内部件名重复：%1").arg(name)));
        }
        lowerNames_.insert(name.toLower());
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            throw Error(loadError(path_, QStringLiteral("部件 %1 已加密").arg(name)));
        }
        // The size in the directory is checked only for an early refusal; inflate counts the real
        // bytes.
        if ((st.valid & ZIP_STAT_SIZE) && static_cast<qint64>(st.size) > limits_.maxPartBytes) {
            throw Error(loadError(path_, QStringLiteral("部件 %1 过大").arg(name)));
        }
        return name;
    }

    QByteArray inflate(zip_uint64_t index, const QString& name) {
        zip_file_t* file = zip_fopen_index(archive_, index, 0);
        if (!file) {
            throw Error(loadError(
                path_, QStringLiteral("部件 %1 无法解压：%2").arg(name, QString::fromUtf8(zip_strerror(archive_)))));
        }
        QByteArray data;
        bool tooBig = false;
        bool failed = false;
        for (;;) {
            // zip_fread returns bytes read, 0 at the end and a negative value on a read error.
            const zip_int64_t n = zip_fread(file, buffer_.data(), static_cast<zip_uint64_t>(buffer_.size()));
            if (n < 0) {
                failed = true;
                break;
            }
            if (n == 0) {
                break;
            }
            total_ += n;
            // The check comes before the append, so data never grows past maxPartBytes. total_
            // spans every entry, so many modest parts cannot together pass maxTotalBytes.
            if (data.size() + n > limits_.maxPartBytes || total_ > limits_.maxTotalBytes) {
                tooBig = true;
                break;
            }
            data.append(buffer_.constData(), static_cast<qsizetype>(n));
        }
        // The entry is closed before any error is thrown.
        zip_fclose(file);
        if (tooBig) {
            throw Error(loadError(path_, QStringLiteral("解压后的数据超过上限（疑似压缩炸弹）：%1").arg(name)));
        }
        if (failed) {
            throw Error(loadError(path_, QStringLiteral("部件 %1 已损坏").arg(name)));
        }
        return data;
    }

private:
    zip_t* archive_;
    const QString& path_;
    const PackageLimits& limits_;
    QByteArray buffer_;
    QSet<QString> lowerNames_;
    qint64 total_ = 0;  // every entry's bytes so far
};

struct SourceHolder {
    zip_source_t* source;
    // Drops the reference on the buffer source that save took with zip_source_keep, on every exit
    // path.
    ~SourceHolder() { zip_source_free(source); }
};

// Streams the finished archive from memory into path, replacing it only when every byte is on disk.
void writeArchive(zip_source_t* buffer, const QString& path) {
    platform::SafeFile file(path);
    if (!file.open()) {
        throw Error(file.reason());
    }
    // The buffer source is opened for reading the finished archive back out.
    if (zip_source_open(buffer) != 0) {
        throw Error(QStringLiteral("无法写入文件 %1：%2")
                        .arg(path, QString::fromUtf8(zip_error_strerror(zip_source_error(buffer)))));
    }
    QByteArray piece(1 << 20, Qt::Uninitialized);
    bool written = true;
    for (;;) {
        const zip_int64_t n = zip_source_read(buffer, piece.data(), static_cast<zip_uint64_t>(piece.size()));
        if (n <= 0) {
            // A zero read means the whole archive has been streamed; a negative one is a read
            // failure.
            written = n == 0;
            break;
        }
        if (file.device()->write(piece.constData(), n) != n) {
            break;  // the commit names the reason
        }
    }
    // Closed before any error is thrown.
    zip_source_close(buffer);
    if (!written) {
        throw Error(QStringLiteral("无法写入文件 %1").arg(path));
    }
    // Only commit puts the new file in place of what stood under path.
    if (const platform::WriteOutcome outcome = file.commit(); !outcome) {
        throw Error(outcome.reason);
    }
}

// For "xl/worksheets/../media/image1.png" this gives "xl/media/image1.png", while "../x" gives an
// empty string, which resolve refuses. Empty segments are dropped.
QString normalise(const QString& path) {
    QStringList out;
    for (const QString& segment : path.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == QStringLiteral(".")) {
            continue;
        }
        if (segment == QStringLiteral("..")) {
            if (out.isEmpty()) {
                return QString();  // above the package root
            }
            out.removeLast();
            continue;
        }
        out.append(segment);
    }
    return out.join(u'/');
}

}  // namespace

QString folderOf(const QString& part) {
    // "xl/workbook.xml" gives "xl"; a part at the root gives an empty string.
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

QString fileNameOf(const QString& part) {
    // Without a slash, lastIndexOf returns -1, so the whole name is kept.
    return part.mid(part.lastIndexOf(u'/') + 1);
}

Package Package::load(const QString& path, const PackageLimits& limits) {
    if (!QFileInfo(path).isFile()) {
        throw Error(loadError(path, QStringLiteral("文件不存在")));
    }
    int code = 0;
    // ZIP_CHECKCONS asks libzip to check the archive's consistency on opening.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        throw Error(loadError(path, QStringLiteral("不是 xlsx 格式的工作簿（无法作为 zip 包打开）")));
    }
    // Every later throw in load discards the archive through this guard.
    ZipCloser closer{archive};
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // The entry count is checked before any entry is read.
    if (count < 0 || count > limits.maxEntries) {
        throw Error(loadError(path, QStringLiteral("包内条目过多")));
    }
    Package package;
    EntryReader reader{archive, path, limits};
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        const std::optional<QString> name = reader.checkedName(index);
        if (!name) {
            continue;  // a folder entry
        }
        package.parts_.insert(*name, Entry{reader.inflate(index, *name), {}});
        package.order_.append(*name);
        package.lowerNames_.insert(name->toLower());
    }
    // Without content types the package cannot be an xlsx workbook.
    if (!package.has(kContentTypesPart)) {
        throw Error(loadError(path, QStringLiteral("缺少 [Content_Types].xml，不是 xlsx 工作簿")));
    }
    package.readContentTypes();
    return package;
}

void Package::readContentTypes() {
    pugi::xml_document types;
    xml::parse(types, bytes(kContentTypesPart), kContentTypesPart);
    for (pugi::xml_node n = types.document_element().first_child(); n; n = n.next_sibling()) {
        if (xml::is(n, "Default")) {
            // Extensions are keyed lowercase, matching the lookup in contentType.
            defaults_.insert(xml::attr(n, "Extension").toLower(), xml::attr(n, "ContentType"));
        } else if (xml::is(n, "Override")) {
            QString part = xml::attr(n, "PartName");
            if (part.startsWith(u'/')) {
                // Part names are kept without the leading "/", as stored in parts_.
                part.remove(0, 1);
            }
            overrides_.insert(part, xml::attr(n, "ContentType"));
        }
    }
}

void Package::save(const QString& path) const {
    // Content types are written from the model, first in the file as Office writes them.
    QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
    // Names and types go into attribute values, so markup characters are escaped.
    auto escape = [](const QString& s) { return s.toHtmlEscaped().toUtf8(); };
    for (auto it = defaults_.cbegin(); it != defaults_.cend(); ++it) {
        types += "<Default Extension=\"" + escape(it.key()) + "\" ContentType=\"" + escape(it.value()) + "\"/>";
    }
    for (auto it = overrides_.cbegin(); it != overrides_.cend(); ++it) {
        // Overrides for parts that no longer exist are left out.
        if (parts_.contains(it.key())) {
            types += "<Override PartName=\"/" + escape(it.key()) + "\" ContentType=\"" + escape(it.value()) + "\"/>";
        }
    }
    types += "</Types>";

    // The archive is built in memory and then written through a SafeFile, so a failed save (a full disk, a
    // picture gone missing) leaves whatever stood under path as it was.
    zip_error_t error;
    zip_error_init(&error);
    // A growable memory buffer receives the archive; nothing touches path until writeArchive.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        const QString why = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        // The archive did not open, so the buffer source was never handed to it and is freed here.
        zip_source_free(buffer);
        throw Error(QStringLiteral("无法写入文件 %1：%2").arg(path, why));
    }
    zip_source_keep(buffer);  // still ours after the archive is closed
    const SourceHolder held{buffer};
    ZipCloser closer{archive};
    auto add = [&](const QString& name, const Entry& entry) {
        zip_source_t* source = nullptr;
        if (!entry.sourceFile.isEmpty()) {
            // A file-backed part is read from disk only when the archive is closed, so that file
            // must still exist then.
            source = zip_source_file(archive, QFile::encodeName(entry.sourceFile).constData(), 0, -1);
        } else {
            source =
                zip_source_buffer(archive, entry.data.constData(), static_cast<zip_uint64_t>(entry.data.size()), 0);
        }
        const zip_int64_t index =
            source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // A source that was not added still belongs to us and is freed.
            if (source) {
                zip_source_free(source);
            }
            throw Error(QStringLiteral("无法写入文件 %1：%2").arg(path, QString::fromUtf8(zip_strerror(archive))));
        }
        const QString lower = name.toLower();
        const bool picture = lower.endsWith(QStringLiteral(".jpeg")) || lower.endsWith(QStringLiteral(".jpg")) ||
                             lower.endsWith(QStringLiteral(".png"));
        // Pictures are compressed already; deflating them again costs time and gains nothing.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), picture ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 picture ? 0 : 6);
    };
    const Entry typesEntry{types, {}};
    add(kContentTypesPart, typesEntry);
    // Parts go out in order_, which keeps load and insertion order; a stored content-types part is
    // skipped because the rebuilt one is already in.
    for (const QString& name : order_) {
        if (name != kContentTypesPart) {
            add(name, parts_.value(name));
        }
    }
    if (zip_close(archive) != 0) {
        const QString why = QString::fromUtf8(zip_strerror(archive));
        throw Error(QStringLiteral("无法写入文件 %1：%2").arg(path, why));
    }
    // A successful zip_close frees the archive, so the guard must not discard it again.
    closer.archive = nullptr;
    writeArchive(buffer, path);
}

QByteArray Package::bytes(const QString& part) const {
    // A missing part gives empty bytes, as does a file-backed part whose file cannot be opened;
    // file-backed parts are read anew on each call.
    const auto it = parts_.constFind(part);
    if (it == parts_.cend()) {
        return {};
    }
    if (!it->sourceFile.isEmpty()) {
        QFile file(it->sourceFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return it->data;
}

void Package::set(const QString& part, const QByteArray& data) {
    // A new name goes to the end of order_; replacing a part keeps its place.
    if (!parts_.contains(part)) {
        order_.append(part);
        lowerNames_.insert(part.toLower());
    }
    parts_.insert(part, Entry{data, {}});
}

void Package::setFile(const QString& part, const QString& sourcePath) {
    if (!parts_.contains(part)) {
        order_.append(part);
        lowerNames_.insert(part.toLower());
    }
    parts_.insert(part, Entry{{}, sourcePath});
}

void Package::remove(const QString& part) {
    // The part's override and its own relationship part go with it; the override is dropped even
    // when the part was absent.
    if (parts_.remove(part)) {
        order_.removeOne(part);
        lowerNames_.remove(part.toLower());
    }
    overrides_.remove(part);
    const QString rels = relsPartFor(part);
    if (parts_.remove(rels)) {
        order_.removeOne(rels);
        lowerNames_.remove(rels.toLower());
    }
}

QString Package::contentType(const QString& part) const {
    // An override wins; otherwise the lowercased extension picks the default, so
    // "xl/media/image1.PNG" uses the "png" entry.
    if (overrides_.contains(part)) {
        return overrides_.value(part);
    }
    const QString ext = part.mid(part.lastIndexOf(u'.') + 1).toLower();
    return defaults_.value(ext);
}

void Package::setOverride(const QString& part, const QString& type) {
    overrides_.insert(part, type);
}

void Package::ensureDefault(const QString& extension, const QString& type) {
    // An existing default for the extension is kept.
    if (!defaults_.contains(extension.toLower())) {
        defaults_.insert(extension.toLower(), type);
    }
}

QString Package::relsPartFor(const QString& part) {
    const QString folder = folderOf(part);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; a root part "a.xml" gives
    // "_rels/a.xml.rels".
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + fileNameOf(part) +
           QStringLiteral(".rels");
}

QList<Relationship> Package::relationships(const QString& part) const {
    // An empty part name stands for the package itself, whose relationships live in "_rels/.rels".
    const QString relsPart = part.isEmpty() ? QStringLiteral("_rels/.rels") : relsPartFor(part);
    QList<Relationship> rels;
    if (!has(relsPart)) {
        return rels;
    }
    pugi::xml_document doc;
    xml::parse(doc, bytes(relsPart), relsPart);
    for (pugi::xml_node n = doc.document_element().first_child(); n; n = n.next_sibling()) {
        if (xml::is(n, "Relationship")) {
            rels.append(
                Relationship{xml::attr(n, "Id"), xml::attr(n, "Type"), xml::attr(n, "Target"),
                             xml::attr(n, "TargetMode").compare(QStringLiteral("External"), Qt::CaseInsensitive) == 0});
        }
    }
    return rels;
}

void Package::setRelationships(const QString& part, const QList<Relationship>& rels) {
    const QString relsPart = part.isEmpty() ? QStringLiteral("_rels/.rels") : relsPartFor(part);
    // An empty list removes the relationship part rather than writing an empty one.
    if (rels.isEmpty()) {
        if (parts_.remove(relsPart)) {
            order_.removeOne(relsPart);
            lowerNames_.remove(relsPart.toLower());
        }
        return;
    }
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    pugi::xml_node root = doc.append_child("Relationships");
    root.append_attribute("xmlns") = kRelsNs;
    for (const Relationship& rel : rels) {
        pugi::xml_node n = root.append_child("Relationship");
        xml::setAttr(n, "Id", rel.id);
        xml::setAttr(n, "Type", rel.type);
        xml::setAttr(n, "Target", rel.target);
        if (rel.external) {
            n.append_attribute("TargetMode") = "External";
        }
    }
    // Makes sure content types cover the .rels part being written.
    ensureDefault(QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    set(relsPart, xml::serialize(doc));
}

QString Package::addRelationship(const QString& part, const QString& type, const QString& targetPart) {
    QList<Relationship> rels = relationships(part);
    QSet<QString> ids;
    for (const Relationship& r : rels) {
        ids.insert(r.id);
    }
    // Numbering starts after the existing count and skips taken ids: with rId1 and rId3 present it
    // tries rId3 and takes rId4.
    int n = static_cast<int>(rels.size()) + 1;
    while (ids.contains(QStringLiteral("rId") + QString::number(n))) {
        ++n;
    }
    const QString id = QStringLiteral("rId") + QString::number(n);
    // The target is stored relative to the source part's folder, as relationship targets are read
    // by resolve.
    rels.append(Relationship{id, type, relativeTarget(part, targetPart), false});
    setRelationships(part, rels);
    return id;
}

QString Package::resolve(const QString& sourcePart, const Relationship& rel) const {
    if (rel.external) {
        throw Error(QStringLiteral("工作簿引用了包外的目标 %1，拒绝读取").arg(rel.target));
    }
    QString target = rel.target;
    QString resolved;
    // A leading "/" resolves from the package root; otherwise the target is taken relative to the
    // source part's folder.
    if (target.startsWith(u'/')) {
        resolved = normalise(target.mid(1));
    } else {
        const QString base = folderOf(sourcePart);
        resolved = normalise(base.isEmpty() ? target : base + u'/' + target);
    }
    if (resolved.isEmpty() || target.contains(u'\\') || target.contains(QStringLiteral("://"))) {
        throw Error(QStringLiteral("工作簿部件的引用 %1 指向包外，拒绝读取").arg(rel.target));
    }
    // When only a differently cased name exists, the stored spelling is returned so the part can
    // be found.
    if (!has(resolved) && hasName(resolved)) {
        // Part names compare without regard to case in OPC.
        for (const QString& name : order_) {
            if (name.compare(resolved, Qt::CaseInsensitive) == 0) {
                return name;
            }
        }
    }
    return resolved;
}

QString Package::relativeTarget(const QString& sourcePart, const QString& targetPart) {
    const QStringList from = folderOf(sourcePart).split(u'/', Qt::SkipEmptyParts);
    const QStringList to = targetPart.split(u'/', Qt::SkipEmptyParts);
    qsizetype common = 0;
    // The target's last element is its file name, so only its folders take part in the common
    // prefix.
    while (common < from.size() && common < to.size() - 1 && from.at(common) == to.at(common)) {
        ++common;
    }
    QStringList parts;
    for (qsizetype i = common; i < from.size(); ++i) {
        parts.append(QStringLiteral(".."));
    }
    // Source "xl/worksheets/sheet1.xml" and target "xl/media/image1.png" share "xl", giving
    // "../media/image1.png".
    for (qsizetype i = common; i < to.size(); ++i) {
        parts.append(to.at(i));
    }
    return parts.join(u'/');
}

QString Package::uniqueName(const QString& folder, const QString& stem, const QString& extension, int* next) const {
    // Counting starts at *next (at least 1), and *next is moved past the name found, so a run of
    // calls does not test the same numbers again.
    for (int n = next ? std::max(1, *next) : 1;; ++n) {
        const QString name = folder + u'/' + stem + QString::number(n) + u'.' + extension;
        if (!hasName(name)) {
            if (next) {
                *next = n + 1;
            }
            return name;
        }
    }
}

QString Package::copyPartFrom(const Package& source, const QString& part, QHash<QString, QString>& copied,
                              const QStringList& skipTypes) {
    // copied maps source names to new names. The entry is made before recursing, so cycles end and
    // a part reached twice is copied once.
    if (copied.contains(part)) {
        return copied.value(part);
    }
    const QString fileName = fileNameOf(part);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    QString stem = dot > 0 ? fileName.left(dot) : fileName;
    // Trailing digits are stripped so the copy takes the first free number: "sheet12.xml" becomes
    // the first free "sheetN.xml". A name without an extension gets "bin".
    while (!stem.isEmpty() && stem.back().isDigit()) {
        stem.chop(1);
    }
    const QString extension = dot > 0 ? fileName.mid(dot + 1) : QStringLiteral("bin");
    const QString newName = uniqueName(folderOf(part), stem.isEmpty() ? QStringLiteral("part") : stem, extension);
    copied.insert(part, newName);
    const Entry entry = source.parts_.value(part);
    if (!entry.sourceFile.isEmpty()) {
        setFile(newName, entry.sourceFile);
    } else {
        set(newName, entry.data);
    }
    const QString type = source.contentType(part);
    // An override is copied as an override; otherwise the source's default for the extension is
    // added here unless one already exists.
    if (source.overrides_.contains(part)) {
        setOverride(newName, type);
    } else if (!type.isEmpty()) {
        ensureDefault(extension, type);
    }
    QList<Relationship> rels;
    for (const Relationship& rel : source.relationships(part)) {
        // Relationships of the skipped types are dropped, external ones kept as they are, and
        // targets missing from the source left out.
        if (skipTypes.contains(rel.type)) {
            continue;
        }
        if (rel.external) {
            rels.append(rel);
            continue;
        }
        const QString target = source.resolve(part, rel);
        if (!source.has(target)) {
            continue;
        }
        const QString copiedTarget = copyPartFrom(source, target, copied, skipTypes);
        // Ids are kept, so the ids written inside the copied part's unchanged bytes still match;
        // only the target is rewritten for the new location.
        rels.append(Relationship{rel.id, rel.type, relativeTarget(newName, copiedTarget), false});
    }
    setRelationships(newName, rels);
    return newName;
}

void Package::removeUnreachable() {
    QSet<QString> reached;
    // Starts from the package's own relationships, named by the empty part.
    QStringList queue{QString()};
    while (!queue.isEmpty()) {
        const QString part = queue.takeFirst();
        for (const Relationship& rel : relationships(part)) {
            if (rel.external) {
                continue;
            }
            QString target;
            try {
                target = resolve(part, rel);
            } catch (const Error&) {
                continue;
            }
            if (has(target) && !reached.contains(target)) {
                reached.insert(target);
                queue.append(target);
            }
        }
    }
    // Iterates over a copy because remove changes order_.
    const QStringList names = order_;
    for (const QString& name : names) {
        // Content types and relationship parts are never reached through relationships, so they
        // are judged separately.
        if (name == kContentTypesPart || name.endsWith(QStringLiteral(".rels"))) {
            continue;
        }
        if (!reached.contains(name)) {
            remove(name);
        }
    }
    // Relationship parts whose source part is gone.
    for (const QString& name : QStringList(order_)) {
        if (!name.endsWith(QStringLiteral(".rels")) || name == QStringLiteral("_rels/.rels")) {
            continue;
        }
        // "xl/worksheets/_rels/sheet1.xml.rels" gives folder "xl/worksheets" and source name
        // "sheet1.xml" after chopping ".rels".
        const QString folder = folderOf(folderOf(name));
        const QString sourceName = fileNameOf(name).chopped(5);
        const QString source = folder.isEmpty() ? sourceName : folder + u'/' + sourceName;
        if (!has(source)) {
            // Removed directly, since remove would also look for a relationship part of this
            // relationship part.
            parts_.remove(name);
            order_.removeOne(name);
            lowerNames_.remove(name.toLower());
        }
    }
}

}  // namespace workbook
