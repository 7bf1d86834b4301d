// Pictures: embedded in the sheet's drawing, anchored to the cells under the given position.
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstring>

#include "workbook/sheet_model_order.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"
#include "workbook/xml_util.h"

namespace workbook {

namespace {

// The relationships namespace; the worksheet root must bind a prefix to it before the drawing
// element can carry a prefixed id attribute.
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kDrawingRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";

}  // namespace

// The first call creates a uniquely named drawing part, a relationship from this sheet's part to
// it, and a drawing element in the worksheet that points at that relationship. Once drawing_ is
// set, later calls return it without touching the package.
Drawing& Worksheet::ensureDrawing() {
    if (drawing_) {
        return *drawing_;
    }
    Package& package = book_->package();
    const QString part =
        package.uniqueName(QStringLiteral("xl/drawings"), QStringLiteral("drawing"), QStringLiteral("xml"));
    drawing_ = std::make_unique<Drawing>(Drawing::create(package, part));
    const QString id = package.addRelationship(part_, QString::fromLatin1(kDrawingRel), part);
    pugi::xml_node r = root();
    QByteArray relPrefix;
    // An existing binding of the relationships namespace is reused whatever its prefix; if several
    // attributes bind it, the last one wins.
    for (pugi::xml_attribute a = r.first_attribute(); a; a = a.next_attribute()) {
        if (std::strncmp(a.name(), "xmlns:", 6) == 0 && std::strcmp(a.value(), kRelNs) == 0) {
            relPrefix = QByteArray(a.name() + 6);
        }
    }
    if (relPrefix.isEmpty()) {
        relPrefix = "r";
        // When "r" is already bound to some other namespace, a different prefix is declared so
        // that the existing binding stays as it is.
        if (r.attribute("xmlns:r")) {
            relPrefix = "lumorarel";
        }
        r.append_attribute(QByteArray("xmlns:" + relPrefix).constData()) = kRelNs;
    }
    pugi::xml_node d = xml::ensureWorksheetChild(r, "drawing");
    xml::setAttr(d, QByteArray(relPrefix + ":id").constData(), id);
    return *drawing_;
}

bool Worksheet::addPicture(const QString& file, bool linkToFile, bool saveWithDocument, double leftPt, double topPt,
                           double width, double height) {
    Q_UNUSED(linkToFile)  // pictures are always embedded: a link to a local path means nothing elsewhere
    Q_UNUSED(saveWithDocument)
    const QFileInfo info(file);
    // Missing files, empty files, files over 64 MiB and non-positive sizes are refused before
    // anything is opened, and false means the sheet was left unchanged.
    if (!info.isFile() || info.size() <= 0 || info.size() > (64LL << 20) || width <= 0 || height <= 0) {
        return false;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Only the first eight bytes decide the format, and anything other than these two signatures
    // is refused.
    const QByteArray head = f.read(8);
    QString extension;
    if (head.startsWith("\xFF\xD8\xFF")) {
        extension = QStringLiteral("jpeg");
    } else if (head.startsWith("\x89PNG\r\n\x1A\n")) {
        extension = QStringLiteral("png");
    } else {
        return false;
    }
    const QString media = book_->mediaPartFor(info.absoluteFilePath(), extension);
    Drawing& drawing = ensureDrawing();
    // Both corners become cell markers, so the anchor spans the cells under the top-left and
    // bottom-right points. The extent goes in separately, rounded to whole EMU.
    const Marker from = markerAt(leftPt, topPt, true);
    const Marker to = markerAt(leftPt + width, topPt + height, true);
    // The number comes from the anchor count before the add, so a drawing with two anchors names
    // the new one "Picture 3".
    drawing.addPicture(media, from, to, std::llround(width * kEmuPerPoint), std::llround(height * kEmuPerPoint),
                       QStringLiteral("Picture ") + QString::number(drawing.anchorCount() + 1));
    book_->markChanged();
    return true;
}

}  // namespace workbook
