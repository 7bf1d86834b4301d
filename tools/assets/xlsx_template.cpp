/*
 * Writes a fixed spreadsheet template as a zip package of XML parts, using libzip.
 * writeExportTemplate pairs each entry name with its bytes, adds the entries to a new archive with
 * maximum deflate compression and a fixed modification time, and writes them all at zip_close. The
 * constants are linked by reference rather than by code: the relationship Ids join the root,
 * workbook and sheet parts, and the content types name every part by its entry path. The sheet's
 * cells point into the shared strings by position (t="s", <v>n</v>) and into the style table's
 * cellXfs list by position (s="n"). Reordering either list therefore changes what every cell
 * shows, with no error.
 */
#include "assets/xlsx_template.h"

#include <zip.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <ctime>

namespace assets {

namespace {

// The shared strings, in index order. The detail band's markup: the start marker in the first column (the
// band is its one row, and five bands make a printed page), two field cells and a picture cell. The number
// of bands per page runs to the marker's last character, so an end marker in the same cell would spoil it.
const char* const kStrings[] = {
    "获奖名单",                      // 0 title
    "奖项",                          // 1
    "姓名",                          // 2
    "照片",                          // 3
    "领奖签字",                      // 4
    "<细节,5>",                      // 5 band marker
    "[class]",                       // 6
    "[name]",                        // 7
    "[filename]图片",                // 8 picture cell
    "本名单由 Lumora 抽奖软件导出",  // 9 footnote
};

// Builds the shared strings part from kStrings in array order. Entry n is the text of every sheet
// cell whose value is <v>n</v> with t="s": B2 shows entry 1, and the band marker in A3 shows entry
// 5.
QByteArray sharedStrings() {
    // The count and uniqueCount attributes are fixed at 10, the number of kStrings entries. Adding
    // or removing a string means changing both numbers by hand.
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"10\" uniqueCount=\"10\">";
    // Each entry is written as its own <si> item, and the items are numbered by their position, so
    // the loop must not skip or merge any entry.
    for (const char* s : kStrings) {
        QByteArray escaped(s);
        // The ampersand is replaced first, so the ampersands introduced by &lt; and &gt; are not
        // escaped a second time into &amp;lt;. Worked example: "<细节,5>" becomes "&lt;细节,5&gt;",
        // and a reader parses that back to the marker text exactly. Quotes need no escaping in
        // element text.
        escaped.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
        // xml:space="preserve" keeps any leading or trailing whitespace of a string as typed.
        // Without it, a reader may trim that whitespace.
        xml += "<si><t xml:space=\"preserve\">" + escaped + "</t></si>";
    }
    // Closes the table after all ten items, so the result is one complete XML document.
    xml += "</sst>";
    return xml;
}

// Content types for the package. Default entries cover files by extension: rels, xml, jpeg and
// jpg. Each Override gives one named part its spreadsheet type. Every PartName must equal an entry
// name written by writeExportTemplate with a leading slash added. A part added to that list
// without a matching Override falls back to the generic xml type.
const char* const kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
    "<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/xl/sharedStrings.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" "
    "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "<Override PartName=\"/docProps/app.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
    "</Types>";

// Root relationships. A reader finds the workbook through the officeDocument relationship rId1,
// then finds the two document property parts through rId2 and rId3. The Targets are relative to
// the package root.
const char* const kRootRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
    "Target=\"docProps/core.xml\"/>"
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" "
    "Target=\"docProps/app.xml\"/>"
    "</Relationships>";

// Core document properties: the title and creator shown in a file's properties. These have no
// effect on the sheet's content.
const char* const kCore =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
    "<dc:title>获奖名单模板</dc:title><dc:creator>Lumora</dc:creator>"
    "</cp:coreProperties>";

// Extended properties, naming only the application.
const char* const kApp =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
    "<Application>Lumora</Application></Properties>";

// Workbook with a single sheet. The sheet's r:id="rId1" is resolved through kWorkbookRels, not
// through kRootRels. localSheetId="0" refers to this first sheet, so Print_Titles repeats row 2
// only on Sheet1.
const char* const kWorkbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView/></bookViews>"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
    // The header row is printed again at the top of every page.
    "<definedNames><definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">Sheet1!$2:$2</definedName>"
    "</definedNames>"
    "</workbook>";

// Workbook relationships: the worksheet, the styles and the shared strings. Ids are scoped to each
// relationships file, so this rId1 and the rId1 in kRootRels point to different parts.
const char* const kWorkbookRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/>"
    "</Relationships>";

// Cell formats: 0 normal, 1 title, 2 header, 3 detail text (text format, so equal levels may be merged),
// 4 picture cell (its markup in small white letters under the picture), 5 marker column, 6 footnote,
// 7 empty bordered detail cell.
const char* const kStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"6\">"
    // The normal font sets the unit of the column widths. Arial 10 measures seven pixels a digit, like
    // 宋体 11 in Excel and like our engine, and LibreOffice has its metric twin (Liberation Sans); with
    // 宋体 it measures a substitute, the columns come out a third wider and the photos are stretched.
    "<font><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/></font>"
    "<font><b/><sz val=\"22\"/><color rgb=\"FF9C0006\"/><name val=\"宋体\"/><family val=\"3\"/><charset val=\"134\"/>"
    "</font>"
    "<font><b/><sz val=\"12\"/><color rgb=\"FFFFFFFF\"/><name val=\"宋体\"/><family val=\"3\"/><charset val=\"134\"/>"
    "</font>"
    "<font><sz val=\"14\"/><name val=\"宋体\"/><family val=\"3\"/><charset val=\"134\"/></font>"
    "<font><sz val=\"9\"/><color rgb=\"FF808080\"/><name val=\"宋体\"/><family val=\"3\"/><charset val=\"134\"/></font>"
    "<font><sz val=\"6\"/><color rgb=\"FFFFFFFF\"/><name val=\"宋体\"/><family val=\"3\"/><charset val=\"134\"/></font>"
    "</fonts>"
    "<fills count=\"4\">"
    "<fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill>"
    "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFB22222\"/><bgColor indexed=\"64\"/></patternFill></fill>"
    "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFF8EE\"/><bgColor indexed=\"64\"/></patternFill></fill>"
    "</fills>"
    "<borders count=\"2\">"
    "<border><left/><right/><top/><bottom/><diagonal/></border>"
    "<border><left style=\"thin\"><color rgb=\"FF8C8C8C\"/></left><right style=\"thin\"><color "
    "rgb=\"FF8C8C8C\"/></right>"
    "<top style=\"thin\"><color rgb=\"FF8C8C8C\"/></top><bottom style=\"thin\"><color rgb=\"FF8C8C8C\"/></bottom>"
    "<diagonal/></border>"
    "</borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"8\">"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyAlignment=\"1\">"
    "<alignment horizontal=\"center\" vertical=\"center\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"2\" fillId=\"2\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" applyFill=\"1\" "
    "applyBorder=\"1\" applyAlignment=\"1\"><alignment horizontal=\"center\" vertical=\"center\"/></xf>"
    "<xf numFmtId=\"49\" fontId=\"3\" fillId=\"3\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" applyFont=\"1\" "
    "applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\">"
    "<alignment horizontal=\"center\" vertical=\"center\" wrapText=\"1\"/></xf>"
    "<xf numFmtId=\"49\" fontId=\"5\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" applyFont=\"1\" "
    "applyBorder=\"1\" applyAlignment=\"1\"><alignment horizontal=\"center\" vertical=\"center\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"4\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyAlignment=\"1\">"
    "<alignment vertical=\"center\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"4\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyAlignment=\"1\">"
    "<alignment horizontal=\"right\" vertical=\"center\"/></xf>"
    "<xf numFmtId=\"49\" fontId=\"3\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" applyFont=\"1\" "
    "applyBorder=\"1\" applyAlignment=\"1\"><alignment horizontal=\"center\" vertical=\"center\"/></xf>"
    "</cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// Column widths in characters. The picture column is as wide as a 3:4 portrait at the detail row's height
// (17 characters ≈ 124 px, 124 pt ≈ 165 px). Title 36 pt + header 24 pt + 5 × 124 pt fits an A4 page.
const char* const kSheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    // Fitted to the page's width: a viewer that measures the columns a little wider keeps the signatures.
    "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>"
    "<dimension ref=\"A1:E4\"/>"
    "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"14.25\"/>"
    "<cols>"
    "<col min=\"1\" max=\"1\" width=\"16\" customWidth=\"1\"/>"
    "<col min=\"2\" max=\"2\" width=\"20\" customWidth=\"1\"/>"
    "<col min=\"3\" max=\"3\" width=\"20\" customWidth=\"1\"/>"
    "<col min=\"4\" max=\"4\" width=\"17\" customWidth=\"1\"/>"
    "<col min=\"5\" max=\"5\" width=\"22\" customWidth=\"1\"/>"
    "</cols>"
    "<sheetData>"
    "<row r=\"1\" ht=\"36\" customHeight=\"1\">"
    "<c r=\"B1\" s=\"1\" t=\"s\"><v>0</v></c><c r=\"C1\" s=\"1\"/><c r=\"D1\" s=\"1\"/><c r=\"E1\" s=\"1\"/></row>"
    "<row r=\"2\" ht=\"24\" customHeight=\"1\">"
    "<c r=\"B2\" s=\"2\" t=\"s\"><v>1</v></c><c r=\"C2\" s=\"2\" t=\"s\"><v>2</v></c>"
    "<c r=\"D2\" s=\"2\" t=\"s\"><v>3</v></c><c r=\"E2\" s=\"2\" t=\"s\"><v>4</v></c></row>"
    "<row r=\"3\" ht=\"124\" customHeight=\"1\">"
    "<c r=\"A3\" s=\"5\" t=\"s\"><v>5</v></c><c r=\"B3\" s=\"3\" t=\"s\"><v>6</v></c>"
    "<c r=\"C3\" s=\"3\" t=\"s\"><v>7</v></c><c r=\"D3\" s=\"4\" t=\"s\"><v>8</v></c><c r=\"E3\" s=\"7\"/></row>"
    "<row r=\"4\" ht=\"20\" customHeight=\"1\">"
    "<c r=\"B4\" s=\"6\" t=\"s\"><v>9</v></c><c r=\"C4\" s=\"6\"/><c r=\"D4\" s=\"6\"/><c r=\"E4\" s=\"6\"/></row>"
    "</sheetData>"
    "<mergeCells count=\"2\"><mergeCell ref=\"B1:E1\"/><mergeCell ref=\"B4:E4\"/></mergeCells>"
    "<printOptions horizontalCentered=\"1\"/>"
    "<pageMargins left=\"0.6\" right=\"0.6\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "<pageSetup paperSize=\"9\" orientation=\"portrait\" fitToWidth=\"1\" fitToHeight=\"0\"/>"
    "<headerFooter><oddFooter>&amp;C第 &amp;P 页，共 &amp;N 页</oddFooter></headerFooter>"
    "</worksheet>";

}  // namespace

// Returns true once the archive is written. On any failure it stores a message naming the path in
// *error and returns false.
bool writeExportTemplate(const QString& path, QString* error) {
    // Any earlier file at the path is removed first, so the archive is built from nothing. The
    // result of the removal is not checked, so a missing file is not an error.
    QFile::remove(path);
    int code = 0;
    // QFile::encodeName converts the path to the platform's file name encoding. ZIP_CREATE |
    // ZIP_TRUNCATE makes a new, empty archive even if a file exists. On failure, code receives
    // libzip's error number.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // There is no archive handle here, so zip_strerror cannot be used. The raw error number goes
    // into the message instead.
    if (!archive) {
        *error = path + QStringLiteral(": cannot create the file (libzip error ") + QString::number(code) +
                 QStringLiteral(")");
        return false;
    }
    // Each pair holds an entry name and its bytes. The entries are added in this list's order,
    // with [Content_Types].xml first. The shared strings part is the only part generated at run
    // time; the others are the constants above.
    const QList<QPair<const char*, QByteArray>> parts{
        {"[Content_Types].xml", QByteArray(kContentTypes)},
        {"_rels/.rels", QByteArray(kRootRels)},
        {"docProps/core.xml", QByteArray(kCore)},
        {"docProps/app.xml", QByteArray(kApp)},
        {"xl/workbook.xml", QByteArray(kWorkbook)},
        {"xl/_rels/workbook.xml.rels", QByteArray(kWorkbookRels)},
        {"xl/styles.xml", QByteArray(kStyles)},
        {"xl/sharedStrings.xml", sharedStrings()},
        {"xl/worksheets/sheet1.xml", QByteArray(kSheet)},
    };
    // libzip keeps the buffers until zip_close, so they must live until then.
    QList<QByteArray> keep;
    // keep holds the buffers that are handed to libzip below, and it lives until after zip_close
    // or zip_discard.
    for (const auto& part : parts) {
        keep.append(part.second);
    }
    bool ok = true;
    // Index i addresses keep and parts together, so both lists must stay the same length and in
    // the same order.
    for (qsizetype i = 0; i < parts.size() && ok; ++i) {
        // A freep of 0 tells libzip not to free the buffer. libzip reads the bytes only when the
        // archive is closed, which is why they must stay alive until then.
        zip_source_t* source =
            zip_source_buffer(archive, keep.at(i).constData(), static_cast<zip_uint64_t>(keep.at(i).size()), 0);
        // A null source yields -1, so a failure to make the source and a failure to add the entry
        // take the same error path.
        const zip_int64_t index = source ? zip_file_add(archive, parts.at(i).first, source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // When zip_file_add fails, the source still belongs to the caller and is freed here.
            // When it succeeds, the archive owns the source and frees it itself.
            if (source) {
                zip_source_free(source);
            }
            ok = false;
            break;
        }
        // Deflate at level 9, applied to the entry just added. The return value is not checked, so
        // a rejected setting leaves the default compression in place.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
        // A fixed date keeps the file the same from build to build.
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 1735689600, 0);
    }
    // zip_strerror describes the archive's last error. zip_discard then drops the pending entries
    // and frees the handle without writing anything.
    if (!ok) {
        *error = path + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    // zip_close writes every entry, reading the kept buffers, and frees the archive on success. On
    // failure the handle stays valid, so its error can still be read and zip_discard releases it.
    if (zip_close(archive) != 0) {
        *error = path + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    // Reached only after zip_close succeeded, so every entry has been written to the file.
    return true;
}

}  // namespace assets
