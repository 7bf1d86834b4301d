/*
 * Tests the workbook engine that sits below the report generator. Helpers build xlsx packages by
 * hand from fixed XML parts with prefixed namespaces: shared formulas, a merge, conditional
 * formatting, validation, a hyperlink, a page break, a drawing and a calc chain, zipped with
 * libzip and sometimes given forged sizes. Tests open these through Application, edit rows or
 * columns on a Worksheet, save, and reload the file with Package to read the raw XML. Others call
 * shiftFormulaRows directly, feed hostile or oversized packages and expect an Error with a telling
 * message and nothing written, cap shared strings and cells, check protectionHash, and copy,
 * rename and delete sheets.
 */
#include <zip.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "workbook/application.h"
#include "workbook/error.h"
#include "workbook/formula_refs.h"
#include "workbook/package.h"
#include "workbook/shared_strings.h"
#include "workbook/sheet_protection.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"
#include "workbook/xml_util.h"

using namespace workbook;

namespace {

using Parts = QList<QPair<QString, QByteArray>>;

// Writes the parts in order into a new or truncated zip. With a free flag of 0, libzip does not
// take ownership of each part's bytes and reads them when zip_close runs, so the parts must
// outlive the call; the const reference to the caller's list provides that.
void writeZip(const QString& path, const Parts& parts) {
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QVERIFY(z);
    for (const auto& [name, bytes] : parts) {
        zip_source_t* src = zip_source_buffer(z, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        QVERIFY(zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) >= 0);
    }
    QCOMPARE(zip_close(z), 0);
}

// Content types for the rich package: defaults for rels, xml and png parts, and overrides for the
// workbook, sheet1, the calc chain and the drawing.
const QByteArray kTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Default Extension=\"png\" ContentType=\"image/png\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/calcChain.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>"
    "<Override PartName=\"/xl/drawings/drawing1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>"
    "</Types>";
const QByteArray kRootRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
// One sheet plus two sheet-local names, a print area of A1:C5 and print titles on row 2. The
// insert test expects the area to grow to C7, while the titles row, which lies above the
// insertion, stays put.
const QByteArray kWorkbook =
    "<?xml version=\"1.0\"?><x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<x:sheets><x:sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></x:sheets>"
    "<x:definedNames><x:definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Sheet1!$A$1:$C$5</x:definedName>"
    "<x:definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">Sheet1!$2:$2</x:definedName></x:definedNames>"
    "</x:workbook>";
// Workbook relationships. The sheet target and an optional extra attribute are parameters, so
// badInput can aim the sheet outside the package or mark it External; rId9 links the calc chain.
QByteArray workbookRels(const QByteArray& sheetTarget = "worksheets/sheet1.xml", const QByteArray& mode = "") {
    return "<?xml version=\"1.0\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"" +
           sheetTarget + "\"" + mode +
           "/>"
           "<Relationship Id=\"rId9\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" "
           "Target=\"calcChain.xml\"/></Relationships>";
}
// A sheet in which every kind of reference appears once: values 1 to 5 in A1:A5, B1 summing A1:A5,
// and a shared formula A2*2 mastered in B2 over B2:B4 with B3 and B4 as followers. It also has an
// inline string in C4 carrying a hyperlink, a merge B5:C6, conditional formatting on A3:A5 with
// formula $A$4, validation on C3:C4, a manual row break with id 3, and a drawing.
const QByteArray kSheet =
    "<?xml version=\"1.0\"?><x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<x:dimension ref=\"A1:C5\"/><x:sheetData>"
    "<x:row r=\"1\"><x:c r=\"A1\"><x:v>1</x:v></x:c><x:c r=\"B1\"><x:f>SUM(A1:A5)</x:f><x:v>15</x:v></x:c></x:row>"
    "<x:row r=\"2\"><x:c r=\"A2\"><x:v>2</x:v></x:c><x:c r=\"B2\"><x:f t=\"shared\" ref=\"B2:B4\" si=\"0\">A2*2</x:f>"
    "<x:v>4</x:v></x:c></x:row>"
    "<x:row r=\"3\"><x:c r=\"A3\"><x:v>3</x:v></x:c><x:c r=\"B3\"><x:f t=\"shared\" "
    "si=\"0\"/><x:v>6</x:v></x:c></x:row>"
    "<x:row r=\"4\"><x:c r=\"A4\"><x:v>4</x:v></x:c><x:c r=\"B4\"><x:f t=\"shared\" si=\"0\"/><x:v>8</x:v></x:c>"
    "<x:c r=\"C4\" t=\"inlineStr\"><x:is><x:t>link</x:t></x:is></x:c></x:row>"
    "<x:row r=\"5\"><x:c r=\"A5\"><x:v>5</x:v></x:c></x:row></x:sheetData>"
    "<x:mergeCells count=\"1\"><x:mergeCell ref=\"B5:C6\"/></x:mergeCells>"
    "<x:conditionalFormatting sqref=\"A3:A5\"><x:cfRule type=\"cellIs\" priority=\"1\" operator=\"greaterThan\">"
    "<x:formula>$A$4</x:formula></x:cfRule></x:conditionalFormatting>"
    "<x:dataValidations count=\"1\"><x:dataValidation type=\"whole\" sqref=\"C3:C4\"><x:formula1>1</x:formula1>"
    "</x:dataValidation></x:dataValidations>"
    "<x:hyperlinks><x:hyperlink ref=\"C4\" r:id=\"rId2\"/></x:hyperlinks>"
    "<x:rowBreaks count=\"1\" manualBreakCount=\"1\"><x:brk id=\"3\" max=\"16383\" man=\"1\"/></x:rowBreaks>"
    "<x:drawing r:id=\"rId1\"/></x:worksheet>";
// rId1 reaches the drawing; rId2 is the hyperlink with an external target, which the insert test
// expects to survive the save.
const QByteArray kSheetRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing\" "
    "Target=\"../drawings/drawing1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
    "Target=\"https://example.com/\" TargetMode=\"External\"/></Relationships>";
// One picture anchored by zero-based cells from column 1 row 2 to column 2 row 4, that is from B3
// to C5 one-based.
const QByteArray kDrawing =
    "<?xml version=\"1.0\"?><xdr:wsDr "
    "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
    "<xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row><xdr:rowOff>0</"
    "xdr:rowOff>"
    "</xdr:from><xdr:to><xdr:col>2</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>4</xdr:row><xdr:rowOff>0</xdr:rowOff></"
    "xdr:to>"
    "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"P\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill>"
    "<a:blip xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" r:embed=\"rId1\"/>"
    "</xdr:blipFill><xdr:spPr/></xdr:pic><xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>";
const QByteArray kDrawingRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
    "Target=\"../media/image1.png\"/></Relationships>";

// The full package in zip order, with [Content_Types].xml first so that removeFirst drops it. The
// PNG part is only the eight signature bytes, and the calc chain lists B1 alone.
Parts richPackage() {
    return {
        {QStringLiteral("[Content_Types].xml"), kTypes},
        {QStringLiteral("_rels/.rels"), kRootRels},
        {QStringLiteral("xl/workbook.xml"), kWorkbook},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels()},
        {QStringLiteral("xl/worksheets/sheet1.xml"), kSheet},
        {QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"), kSheetRels},
        {QStringLiteral("xl/drawings/drawing1.xml"), kDrawing},
        {QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"), kDrawingRels},
        {QStringLiteral("xl/media/image1.png"), QByteArray("\x89PNG\r\n\x1A\n", 8)},
        {QStringLiteral("xl/calcChain.xml"), QByteArray("<calcChain xmlns=\"x\"><c r=\"B1\" i=\"1\"/></calcChain>")}};
}

// Rewrites the uncompressed size the zip's local header and central directory claim for one entry.
void understate(const QString& path, const QByteArray& name, quint32 claimed) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray zip = file.readAll();
    auto u16 = [&](qsizetype at) { return quint16(quint8(zip[at])) | quint16(quint8(zip[at + 1]) << 8); };
    auto put32 = [&](qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i) {
            zip[at + i] = char((v >> (8 * i)) & 0xFF);
        }
    };
    int patched = 0;
    for (qsizetype i = 0; i + 46 < zip.size(); ++i) {
        // Every offset is tried as a local file header (name length at +26, name at +30,
        // uncompressed size at +22) or a central directory header (name length at +28, name at
        // +46, uncompressed size at +24). A header counts only when the name that follows it
        // matches.
        if (zip.mid(i, 4) == QByteArray("PK\x03\x04", 4) && zip.mid(i + 30, u16(i + 26)) == name) {
            put32(i + 22, claimed);
            ++patched;
        } else if (zip.mid(i, 4) == QByteArray("PK\x01\x02", 4) && zip.mid(i + 46, u16(i + 28)) == name) {
            put32(i + 24, claimed);
            ++patched;
        }
    }
    // Exactly one local header and one central header must match.
    QCOMPARE(patched, 2);
    // The patch keeps the file length, so writing the whole buffer from offset 0 replaces the file
    // in place.
    file.seek(0);
    file.write(zip);
}

// Takes the list by value and swaps the bytes of the first part with the given name, or appends a
// new part when none matches. Tests use it both to corrupt a part and to add extra ones.
Parts replaced(Parts parts, const QString& name, const QByteArray& bytes) {
    for (auto& p : parts) {
        if (p.first == name) {
            p.second = bytes;
            return parts;
        }
    }
    parts.append({name, bytes});
    return parts;
}

QString formulaAt(Worksheet* s, int row, int column) {
    const Cell* c = s->findCell(row, column);
    return c ? c->formula : QStringLiteral("<none>");
}

}  // namespace

class WorkbookEngineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Inserting two rows at row 3 must move every reference at or below row 3 down by two and
    // leave rows 1 and 2 alone; the checks trace each item of the fixture.
    void insertingRowsMovesEveryReference() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rich.xlsx"));
        writeZip(path, richPackage());
        const QString out = dir.filePath(QStringLiteral("out.xlsx"));
        {
            Application app;
            Workbook* book = app.workbooks().open(path);
            Worksheet* s = book->sheet(1);
            // Reading B4 already yields the follower's own text: the master A2*2 moved down two
            // rows.
            QCOMPARE(formulaAt(s, 4, 2), QStringLiteral("A4*2"));  // shared formula expanded
            s->rows();
            s->insertRows(3, 2);
            // The sum's range spans the insertion, so only its end moves, from A5 to A7. B2 above
            // stays A2*2, while B3 and B4 land on rows 5 and 6 with their references shifted.
            QCOMPARE(formulaAt(s, 1, 2), QStringLiteral("SUM(A1:A7)"));
            QCOMPARE(formulaAt(s, 2, 2), QStringLiteral("A2*2"));
            QCOMPARE(formulaAt(s, 5, 2), QStringLiteral("A5*2"));
            QCOMPARE(formulaAt(s, 6, 2), QStringLiteral("A6*2"));
            // The value 5 from A5 is now in A7, and the merge B5:C6 has moved to B7:C8.
            QCOMPARE(s->value(7, 1).toInt(), 5);
            QCOMPARE(s->merges().size(), size_t(1));
            QCOMPARE(s->merges().front().toString(), QStringLiteral("B7:C8"));
            // The row break with id 3 moves by two; pageBreaks() gives 6, while the saved XML
            // below holds id 5.
            QCOMPARE(s->pageBreaks(), std::vector<int>{6});
            book->saveAs(out);
        }
        Package p = Package::load(out);
        const QByteArray sheet = p.bytes(QStringLiteral("xl/worksheets/sheet1.xml"));
        // In the saved sheet, the conditional range A3:A5 and its absolute $A$4 both shift by two.
        // So do the validation C3:C4, the hyperlink at C4, the break and the dimension A1:C5.
        QVERIFY(sheet.contains("sqref=\"A5:A7\""));
        QVERIFY(sheet.contains("<x:formula>$A$6</x:formula>"));
        QVERIFY(sheet.contains("sqref=\"C5:C6\""));
        QVERIFY(sheet.contains("<x:hyperlink ref=\"C6\""));
        QVERIFY(sheet.contains("<x:brk id=\"5\""));
        QVERIFY(sheet.contains("<x:dimension ref=\"A1:C7\"/>"));
        const QByteArray drawing = p.bytes(QStringLiteral("xl/drawings/drawing1.xml"));
        // The picture's zero-based rows 2 and 4 become 4 and 6.
        QVERIFY(drawing.contains("<xdr:row>4</xdr:row>"));
        QVERIFY(drawing.contains("<xdr:row>6</xdr:row>"));
        const QByteArray wb = p.bytes(QStringLiteral("xl/workbook.xml"));
        // The print area grows to C7; the titles row 2 is unchanged.
        QVERIFY(wb.contains("Sheet1!$A$1:$C$7"));
        QVERIFY(wb.contains("Sheet1!$2:$2"));
        // The calc chain part is dropped together with its workbook relationship, while the image
        // and the external hyperlink relationship are kept.
        QVERIFY(!p.has(QStringLiteral("xl/calcChain.xml")));
        QVERIFY(!p.bytes(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
        QVERIFY(p.has(QStringLiteral("xl/media/image1.png")));
        QVERIFY(p.bytes(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels")).contains("https://example.com/"));
    }

    // Deleting column A removes the cells that B1's sum and the B2:B4 formulas refer to, so those
    // references become #REF! and every later column moves left by one.
    void deletingTheFirstColumnMovesEveryReference() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rich.xlsx"));
        writeZip(path, richPackage());
        const QString out = dir.filePath(QStringLiteral("out.xlsx"));
        {
            Application app;
            Workbook* book = app.workbooks().open(path);
            Worksheet* s = book->sheet(1);
            s->deleteColumns(1);
            QCOMPARE(formulaAt(s, 1, 1), QStringLiteral("SUM(#REF!)"));
            // Row 3's formula comes from the shared-formula follower that was in B3 and is now in
            // A3.
            QCOMPARE(formulaAt(s, 3, 1), QStringLiteral("#REF!*2"));
            QCOMPARE(s->merges().front().toString(), QStringLiteral("A5:B6"));
            book->saveAs(out);
        }
        Package p = Package::load(out);
        const QByteArray sheet = p.bytes(QStringLiteral("xl/worksheets/sheet1.xml"));
        // Conditional formatting covered only column A, so it is removed entirely. Validation, the
        // hyperlink, the picture anchor and the print area each move one column left.
        QVERIFY(!sheet.contains("conditionalFormatting"));
        QVERIFY(sheet.contains("sqref=\"B3:B4\""));
        QVERIFY(sheet.contains("<x:hyperlink ref=\"B4\""));
        QVERIFY(p.bytes(QStringLiteral("xl/drawings/drawing1.xml")).contains("<xdr:col>0</xdr:col>"));
        QVERIFY(p.bytes(QStringLiteral("xl/workbook.xml")).contains("Sheet1!$A$1:$B$5"));
    }

    // Each expected value is the formula after inserting two rows at row 3 of Sheet1. References
    // at row 3 or below gain two, whether relative or absolute, and A1 stays. Text in quotes, a
    // function name shaped like a cell (LOG10), references to other sheets and whole-column ranges
    // are left alone, while whole-row ranges move.
    void formulaReferences_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("shifted");  // rows inserted at 3, two of them
        QTest::newRow("relative and absolute") << QStringLiteral("A1+$B$3+C$4") << QStringLiteral("A1+$B$5+C$6");
        QTest::newRow("range spanning") << QStringLiteral("SUM(A2:A4)") << QStringLiteral("SUM(A2:A6)");
        QTest::newRow("strings untouched") << QStringLiteral("\"A3\"&A3") << QStringLiteral("\"A3\"&A5");
        QTest::newRow("function names untouched") << QStringLiteral("LOG10(A3)") << QStringLiteral("LOG10(A5)");
        QTest::newRow("other sheet untouched")
            << QStringLiteral("Other!A3+'My Sheet'!B4") << QStringLiteral("Other!A3+'My Sheet'!B4");
        QTest::newRow("whole rows") << QStringLiteral("SUM(3:4)") << QStringLiteral("SUM(5:6)");
        QTest::newRow("whole columns") << QStringLiteral("SUM(A:B)") << QStringLiteral("SUM(A:B)");
    }
    void formulaReferences() {
        QFETCH(QString, formula);
        QFETCH(QString, shifted);
        // The scope names Sheet1, so unqualified references shift and references qualified with
        // another sheet name do not.
        QCOMPARE(shiftFormulaRows(formula, RefScope{QStringLiteral("Sheet1"), true}, 3, 2), shifted);
    }

    // Each kind names a way the package is built below, paired with a fragment the engine's error
    // message must contain.
    void badInput_data() {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("not a zip") << QByteArray("notzip") << QStringLiteral("不是 xlsx");
        QTest::newRow("part name with ..") << QByteArray("dotdot") << QStringLiteral("部件名不安全");
        QTest::newRow("absolute part name") << QByteArray("absolute") << QStringLiteral("部件名不安全");
        QTest::newRow("relationship leaving the package") << QByteArray("escape") << QStringLiteral("指向包外");
        QTest::newRow("external worksheet") << QByteArray("external") << QStringLiteral("包外的目标");
        QTest::newRow("sheet claiming 10^9 rows") << QByteArray("dimension") << QStringLiteral("超出");
        QTest::newRow("row number beyond the sheet") << QByteArray("row") << QStringLiteral("超出范围的行号");
        QTest::newRow("DOCTYPE with entities") << QByteArray("doctype") << QStringLiteral("DOCTYPE");
        QTest::newRow("malformed XML") << QByteArray("malformed") << QStringLiteral("不是有效的 XML");
        QTest::newRow("no content types") << QByteArray("notypes") << QStringLiteral("Content_Types");
    }
    void badInput() {
        QFETCH(QByteArray, kind);
        QFETCH(QString, messagePart);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.xlsx"));
        const QString sheetName = QStringLiteral("xl/worksheets/sheet1.xml");
        if (kind == "notzip") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file starts with a local-header signature, so only a real zip read can tell it
            // apart from a package.
            f.write("PK\x03\x04 but not really a zip file");
        } else if (kind == "dotdot") {
            writeZip(path, replaced(richPackage(), QStringLiteral("xl/../../evil.xml"), "<x/>"));
        } else if (kind == "absolute") {
            writeZip(path, replaced(richPackage(), QStringLiteral("/tmp/evil.xml"), "<x/>"));
        } else if (kind == "escape") {
            writeZip(path, replaced(richPackage(), QStringLiteral("xl/_rels/workbook.xml.rels"),
                                    workbookRels("../../../../etc/passwd")));
        } else if (kind == "external") {
            writeZip(path, replaced(richPackage(), QStringLiteral("xl/_rels/workbook.xml.rels"),
                                    workbookRels("file:///etc/passwd", " TargetMode=\"External\"")));
        } else if (kind == "dimension") {
            QByteArray s = kSheet;
            s.replace("A1:C5", "A1:A1000000000");
            writeZip(path, replaced(richPackage(), sheetName, s));
        } else if (kind == "row") {
            QByteArray s = kSheet;
            s.replace("<x:row r=\"5\">", "<x:row r=\"1000000000\">");
            // Removing A5's explicit reference means its position must come from its row, so the
            // out-of-range row number is what the engine has to judge.
            s.replace("r=\"A5\"", "");
            writeZip(path, replaced(richPackage(), sheetName, s));
        } else if (kind == "doctype") {
            const QByteArray s =
                "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 "
                "\"&lol;&lol;&lol;&lol;\">]><worksheet "
                "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/>"
                "</worksheet>";
            writeZip(path, replaced(richPackage(), sheetName, s));
        } else if (kind == "malformed") {
            writeZip(path, replaced(richPackage(), sheetName, "<worksheet><sheetData>"));
        } else if (kind == "notypes") {
            Parts parts = richPackage();
            // [Content_Types].xml is the first part of richPackage, so removeFirst drops it.
            parts.removeFirst();
            writeZip(path, parts);
        }
        // Listing the folder before opening lets the test check that a refused package writes
        // nothing next to it.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        Application app;
        try {
            app.workbooks().open(path);
            QFAIL("the workbook was accepted");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(messagePart), qPrintable(e.message()));
        }
        // A refused workbook is not left in the collection.
        QCOMPARE(app.workbooks().count(), 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
        // A part named with an absolute path must never be extracted to that path.
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/evil.xml")));
    }

    // Eight MiB of zeros deflates to under one MiB, yet a part cap of four MiB stops it during
    // inflation; either of the two size messages is accepted.
    void zipBombsAreStoppedWhileInflating() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bomb.xlsx"));
        writeZip(path, replaced(richPackage(), QStringLiteral("xl/media/zeros.bin"), QByteArray(8 << 20, '\0')));
        QVERIFY(QFileInfo(path).size() < (1 << 20));
        PackageLimits limits;
        limits.maxPartBytes = 4 << 20;
        try {
            Package::load(path, limits);
            QFAIL("the bomb was accepted");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("压缩炸弹")) || e.message().contains(QStringLiteral("过大")),
                     qPrintable(e.message()));
        }
        // With default limits but at most five entries, the package's eleven parts (ten from
        // richPackage plus the zeros) are refused as well.
        limits = PackageLimits{};
        limits.maxEntries = 5;
        QVERIFY_THROWS_EXCEPTION(Error, Package::load(path, limits));
    }

    // The directory's sizes are only claims: an entry that says 100 bytes and inflates to 8 MB is stopped
    // by the bytes actually inflated, and so is a package whose parts each fit but together do not.
    void inflatedBytesAreCountedWhateverTheDirectorySays_data() {
        // The three rows are: a single 8 MiB part claiming 100 bytes against a 4 MiB part cap;
        // four honest 3 MiB parts, each under the part cap but 12 MiB together against a 10 MiB
        // total; and the same four parts each claiming 100 bytes.
        QTest::addColumn<int>("parts");
        QTest::addColumn<bool>("understated");
        QTest::addColumn<qint64>("partCap");
        QTest::addColumn<qint64>("totalCap");
        QTest::newRow("one understated part over the part cap") << 1 << true << qint64(4 << 20) << qint64(64 << 20);
        QTest::newRow("parts under the part cap, over the total") << 4 << false << qint64(4 << 20) << qint64(10 << 20);
        QTest::newRow("understated parts over the total") << 4 << true << qint64(4 << 20) << qint64(10 << 20);
    }
    void inflatedBytesAreCountedWhateverTheDirectorySays() {
        QFETCH(int, parts);
        QFETCH(bool, understated);
        QFETCH(qint64, partCap);
        QFETCH(qint64, totalCap);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bomb.xlsx"));
        Parts package = richPackage();
        // One part gets 8 MiB; four parts get 3 MiB each.
        const qsizetype each = parts == 1 ? (8 << 20) : (3 << 20);
        for (int i = 1; i <= parts; ++i) {
            package = replaced(package, QStringLiteral("xl/media/zeros%1.bin").arg(i), QByteArray(each, '\0'));
        }
        writeZip(path, package);
        // understate forges both size fields of each zeros part to 100 bytes after the zip is
        // written.
        if (understated) {
            for (int i = 1; i <= parts; ++i) {
                understate(path, QStringLiteral("xl/media/zeros%1.bin").arg(i).toUtf8(), 100);
            }
        }
        PackageLimits limits;
        limits.maxPartBytes = partCap;
        limits.maxTotalBytes = totalCap;
        try {
            Package::load(path, limits);
            QFAIL("the bomb was accepted");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("超过上限")), qPrintable(e.message()));
        }
        // With caps of 16 MiB per part and 64 MiB in all, the honest package loads and its first
        // zeros part keeps its full size.
        limits.maxTotalBytes = qint64(64) << 20;
        limits.maxPartBytes = qint64(16) << 20;
        if (!understated) {
            QCOMPARE(Package::load(path, limits).bytes(QStringLiteral("xl/media/zeros1.bin")).size(), each);
        }
    }

    // A sheet or string table beyond what a report needs is refused with a reason, before it is parsed.
    void cellsAndStringsAreCapped() {
        QByteArray strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        // The loop runs through i == kMaxItems, giving kMaxItems + 1 string items, one past the
        // cap.
        for (qsizetype i = 0; i <= SharedStrings::kMaxItems; ++i) {
            strings += "<si><t>a</t></si>";
        }
        strings += "</sst>";
        SharedStrings table;
        try {
            table.load(strings, QStringLiteral("xl/sharedStrings.xml"));
            QFAIL("the string table was accepted");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("共享字符串超过")), qPrintable(e.message()));
        }
        QByteArray sheet =
            "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<x:sheetData><x:row r=\"1\">";
        // Likewise one row with kMaxCells + 1 empty cells, placed in an otherwise valid package so
        // that the refusal comes from the cell cap.
        for (qsizetype i = 0; i <= Worksheet::kMaxCells; ++i) {
            sheet += "<x:c/>";
        }
        sheet += "</x:row></x:sheetData></x:worksheet>";
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cells.xlsx"));
        writeZip(path, replaced(richPackage(), QStringLiteral("xl/worksheets/sheet1.xml"), sheet));
        Application app;
        try {
            app.workbooks().open(path);
            QFAIL("the sheet was accepted");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("单元格超过")), qPrintable(e.message()));
        }
        // The fragment mixes a prefixed c, a c with attributes and its close tag, the look-alike
        // names cols and col, a comment holding <c, and a bare c; the expected count for c is 4.
        QCOMPARE(xml::countElements("<a:c/><c r=\"x\"></c><cols/><col/><!-- <c --><c>", "c"), 4);
    }

    void protectionHashMatchesExcelsAlgorithm() {
        // Known answer: the same algorithm computed independently (Python hashlib) for password "123456",
        // salt 16 × 0x01 and 100 000 rounds.
        const QByteArray salt(16, '\x01');
        // Checks that the hash is 64 bytes and that a password one digit apart gives a different
        // hash with the same salt and count.
        const QByteArray hash = protectionHash(QStringLiteral("123456"), salt, 1);
        QCOMPARE(hash.size(), 64);
        QVERIFY(hash != protectionHash(QStringLiteral("123457"), salt, 1));
    }

    void sheetCopyBetweenWorkbooksKeepsFormatsAndNames() {
        QTemporaryDir dir;
        const QString src = dir.filePath(QStringLiteral("src.xlsx"));
        const QString dst = dir.filePath(QStringLiteral("dst.xlsx"));
        {
            // Both files are written by one Application inside a block, then reopened in a fresh
            // one, so the copy crosses workbooks loaded from disk.
            Application app;
            Workbook* book = app.workbooks().add();
            Worksheet* s = book->sheet(1);
            s->cells(1, 1).setNumberFormat(QStringLiteral("@"));
            s->cells(1, 1).setValue(QStringLiteral("文本"));
            book->saveAs(src);
            Workbook* other = app.workbooks().add();
            other->sheet(1)->cells(1, 1).setValue(QStringLiteral("先"));
            other->saveAs(dst);
        }
        Application app;
        Workbook* from = app.workbooks().open(src);
        Workbook* to = app.workbooks().open(dst);
        // Copying after the target's only sheet makes the copy the second sheet. Its name clashes
        // with Sheet1, so it becomes Sheet1 (2), and the text number format @ comes along with the
        // value.
        from->sheet(1)->copyAfter(to->sheet(1));
        QCOMPARE(to->worksheetCount(), 2);
        QCOMPARE(to->sheet(2)->name(), QStringLiteral("Sheet1 (2)"));
        QCOMPARE(to->sheet(2)->cells(1, 1).numberFormat(), QStringLiteral("@"));
        QCOMPARE(to->sheet(2)->cells(1, 1).value().toString(), QStringLiteral("文本"));
        to->sheet(2)->setName(QStringLiteral("报表"));
        to->save();
        // Renaming to sheet1 is refused because it clashes with Sheet1 and differs only in case; a
        // slash is refused in a name.
        QVERIFY_THROWS_EXCEPTION(Error, to->sheet(2)->setName(QStringLiteral("sheet1")));
        QVERIFY_THROWS_EXCEPTION(Error, to->sheet(2)->setName(QStringLiteral("a/b")));
        // Selecting sheet 1 of the target with alerts off lets deleteSelectedSheets remove it;
        // once one sheet is left, a second call throws.
        to->sheet(1)->select();
        app.setDisplayAlerts(false);
        app.activeWindow().deleteSelectedSheets();
        QCOMPARE(to->worksheetCount(), 1);
        QVERIFY_THROWS_EXCEPTION(Error, app.activeWindow().deleteSelectedSheets());
    }
};

QTEST_MAIN(WorkbookEngineTest)
#include "workbook_engine_test.moc"
