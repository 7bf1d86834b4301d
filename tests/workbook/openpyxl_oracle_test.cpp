// An independent reader (openpyxl) loads a report we produced and must find what our own dump finds.
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <QTemporaryDir>

#include "workbook/report_generator.h"
#include "workbook/sheet_protection.h"
#include "workbook_fixtures.h"

namespace {

// Python run by readWithOpenpyxl with the workbook path, the sheet name and the password as its
// three arguments. It prints one JSON object: the non-empty cells as coordinate=value, the merged
// ranges sorted, the 1-based rows above which manual breaks fall, and for each picture its 1-based
// start row and column plus the end marker's row and column. The password check rebuilds the
// sheet's hash from the stored salt and the UTF-16LE password, hashes again spinCount times with a
// little-endian counter, and compares the result with the stored value. ensure_ascii=False keeps
// the Chinese text as UTF-8 in the output.
const char* const kScript = R"PY(
import sys, json, base64, hashlib, struct, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[sys.argv[2]]
cells = []
for row in ws.iter_rows():
    for c in row:
        if c.value is not None and str(c.value) != "":
            cells.append("%s=%s" % (c.coordinate, c.value))
merges = sorted(str(m) for m in ws.merged_cells.ranges)
breaks = [b.id + 1 for b in ws.row_breaks.brk]
pictures = []
for img in ws._images:
    a = img.anchor
    pictures.append([a._from.row + 1, a._from.col + 1, a.to.row, a.to.col])
p = ws.protection
ok = False
if p.hashValue and len(sys.argv) > 3:
    h = hashlib.sha512(base64.b64decode(p.saltValue) + sys.argv[3].encode("utf-16-le")).digest()
    for i in range(int(p.spinCount)):
        h = hashlib.sha512(h + struct.pack("<I", i)).digest()
    ok = base64.b64encode(h).decode() == p.hashValue
print(json.dumps({"cells": cells, "merges": merges, "breaks": breaks, "pictures": pictures,
                  "protected": bool(p.sheet), "algorithm": p.algorithmName, "hashOk": ok,
                  "titles": ws.print_title_rows}, ensure_ascii=False))
)PY";

// Used both as the output sheet's name and as the sheet the script opens, so the two must match.
const QString kReportSheet = QStringLiteral("名单");

// Five winners over a template with a picture column: equal levels merged, a break every two, protected.
// Returns the protection password; the test has failed when it is empty.
QString writeReport(const QTemporaryDir& dir, const QString& out) {
    const QString tpl = dir.filePath(QStringLiteral("t.xlsx"));
    testing::TemplateLayout layout;
    // The band marker in A2 asks for a break every two bands; B2 is the text-formatted field that
    // merging works on, and D2 is a picture field over the merged D2:E2.
    layout.cells = {
        {QStringLiteral("B1"), QStringLiteral("名单")},           {QStringLiteral("A2"), QStringLiteral("<细节,2>")},
        {QStringLiteral("B2"), QStringLiteral("[class]"), true},  {QStringLiteral("C2"), QStringLiteral("[name]")},
        {QStringLiteral("D2"), QStringLiteral("[filename]图片")}, {QStringLiteral("B3"), QStringLiteral("完")}};
    layout.merges = {QStringLiteral("D2:E2")};
    // A tall band row leaves the picture room to be anchored inside it.
    layout.rowHeights = {{2, 60}};
    testing::writeTemplate(tpl, layout);
    const QString photo = dir.filePath(QStringLiteral("p.jpg"));
    QImage image(64, 80, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // An empty return here makes the caller's password check fail.
    if (!image.save(photo, "JPEG")) {
        return {};
    }
    QList<QStringList> rows;
    // The first two winners share one level and the other three share another; the winner with i
    // == 3 has no photo, so four pictures are expected.
    for (int i = 0; i < 5; ++i) {
        rows.append({i < 2 ? QStringLiteral("一等奖") : QStringLiteral("二等奖"), QStringLiteral("人%1").arg(i),
                     i == 3 ? QString() : photo});
    }
    QString password;
    // The witness hands back the password the generator makes up for the protected sheet; it
    // captures the local password by reference.
    workbook::ReportGenerator::setPasswordWitness([&](const QString& p) { password = p; });
    workbook::ReportGenerator generator(dir.path());
    testing::FixedRows source(
        testing::reportRows({QStringLiteral("class"), QStringLiteral("name"), QStringLiteral("filename")}, rows));
    workbook::ReportOptions options;
    options.templateFile = tpl;
    options.templateSheet = QStringLiteral("Sheet1");
    options.outputFile = out;
    options.outputSheet = kReportSheet;
    options.replaceOutput = true;
    options.mergeCells = true;
    options.protectSheet = true;
    const workbook::ReportOutcome outcome = generator.generateReport(source, options);
    // Cleared before returning, so no later generator calls a lambda whose captured variable is
    // gone.
    workbook::ReportGenerator::setPasswordWitness({});
    // A run that finished but reported any message counts as a failure and gives an empty
    // password.
    return outcome.done && outcome.messages().isEmpty() ? password : QString();
}

// What openpyxl read, as JSON; empty when the script failed.
QJsonObject readWithOpenpyxl(const QString& python, const QString& path, const QString& password) {
    QProcess process;
    // With -c, Python's sys.argv[0] is "-c", so path, sheet and password arrive as sys.argv[1] to
    // sys.argv[3], as the script reads them.
    process.start(python, {QStringLiteral("-c"), QString::fromUtf8(kScript), path, kReportSheet, password});
    // Waits up to two minutes; a timeout or a non-zero exit writes Python's error output as a
    // warning and returns an empty object.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning("%s", process.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

QStringList texts(const QJsonObject& result, const QString& key, const QString& prefix) {
    QStringList out;
    for (const QJsonValue& v : result.value(key).toArray()) {
        // Break rows arrive as JSON numbers and are written as whole numbers, while merges are
        // already strings; the prefix makes each line look like a line of our own dump.
        out.append(prefix + (v.isDouble() ? QString::number(v.toInt()) : v.toString()));
    }
    return out;
}

}  // namespace

class OpenpyxlOracleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openpyxlReadsTheSameReport() {
        const QString python = testing::systemPython();
        // Without a Python that has openpyxl the test is skipped rather than failed.
        if (python.isEmpty()) {
            QSKIP("/usr/bin/python3 with openpyxl is not installed");
        }
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("r.xlsx"));
        const QString password = writeReport(dir, out);
        QVERIFY(!password.isEmpty());
        const QJsonObject result = readWithOpenpyxl(python, out, password);
        QVERIFY(!result.isEmpty());

        const QStringList ours = testing::dumpSheet(out, kReportSheet);
        QStringList ourCells;
        for (const QString& line : ours) {
            // Cell lines are the ones holding '='; merge and break lines hold none, and merge
            // lines are excluded by name as well.
            if (line.contains(u'=') && !line.startsWith(QStringLiteral("merge"))) {
                ourCells.append(line);
            }
        }
        QCOMPARE(texts(result, QStringLiteral("cells"), QString()), ourCells);
        const QStringList merges = texts(result, QStringLiteral("merges"), QStringLiteral("merge "));
        QStringList ourMerges = ours.filter(QStringLiteral("merge "));
        // The script sorts merged ranges, so our list is sorted the same way before comparing.
        ourMerges.sort();
        QCOMPARE(merges, ourMerges);
        // The marker column is dropped, so the level column moves to A and the five bands take
        // rows 2 to 6.
        QVERIFY(merges.contains(QStringLiteral("merge A2:A3")));  // 一等奖 twice
        QVERIFY(merges.contains(QStringLiteral("merge A4:A6")));  // 二等奖 three times
        const QStringList breaks = texts(result, QStringLiteral("breaks"), QStringLiteral("break "));
        QCOMPARE(breaks, ours.filter(QStringLiteral("break ")));
        // Bands start at rows 2 to 6, and a break every two bands falls above rows 4 and 6.
        QCOMPARE(breaks, (QStringList{QStringLiteral("break 4"), QStringLiteral("break 6")}));
        const QJsonArray pictures = result.value(QStringLiteral("pictures")).toArray();
        // Five winners, one without a photo, so four anchored pictures.
        QCOMPARE(pictures.size(), 4);
        const QJsonArray first = pictures.at(0).toArray();
        QCOMPARE(first.at(0).toInt(), 2);  // from row 2, column C, to the end of column D
        QCOMPARE(first.at(1).toInt(), 3);
        QCOMPARE(first.at(3).toInt(), 4);
        QVERIFY(result.value(QStringLiteral("protected")).toBool());
        QCOMPARE(result.value(QStringLiteral("algorithm")).toString(), QStringLiteral("SHA-512"));
        // True only when the script's own hash of the witnessed password matches the one stored in
        // the sheet.
        QVERIFY(result.value(QStringLiteral("hashOk")).toBool());
    }
};

QTEST_MAIN(OpenpyxlOracleTest)
#include "openpyxl_oracle_test.moc"
