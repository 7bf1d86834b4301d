/*
 * Checks the SYLK spreadsheet writer. sylkDocument turns a SylkSheet of title, headers and text
 * rows into document bytes, and sylkText makes one value fit inside a quoted text constant.
 * xlsFileName settles the file name. exportGridAsSpreadsheet takes what a QTableView shows, writes
 * it and hands the file to the shell to open. Expected documents are spelled out byte by byte, so
 * any change to record order, line ends or escaping fails here. init resets the platform dialogs
 * before each test, because the export tests read the messages and opened files that layer
 * records.
 */
#include <QFile>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "platform/dialogs.h"
#include "platform/messages.h"
#include "reports/snapshot_model.h"
#include "reports/sylk_export.h"
#include "support/temp_event.h"

using namespace reports;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares as empty
// instead of stopping the test.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class SylkExportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void documentHoldsTitleHeadersAndNumberedRows() {
        SylkSheet sheet;
        sheet.title = QStringLiteral("中奖名单");
        sheet.headers = {QStringLiteral("奖级"), QStringLiteral("中奖人")};
        sheet.rows = {{QStringLiteral("一等奖"), QStringLiteral("张三")},
                      {QStringLiteral("二等奖"), QStringLiteral("a;b")},
                      {QString(), QStringLiteral("=HYPERLINK(\"x\")")},
                      {QStringLiteral("三等奖"), QStringLiteral("O'Neil\r\nC;;E1")}};
        // The title sits alone at row 1, column 1; headers fill row 2 from column 2; each data row
        // starts with its record number in column 1. B gives 6 rows (title, headers, four rows) by
        // 3 columns (number plus two headers). A null value writes no cell, as row 5 shows. Quotes
        // inside a value are kept, semicolons are doubled and line breaks are dropped.
        const QByteArray expected =
            "ID;PWXL;N;E\r\n"
            "B;Y6;X3;D0 0 5 2\r\n"
            "F;W1 1 4\r\n"
            "F;W2 2 8\r\n"
            "F;W3 3 17\r\n"
            "C;Y1;X1;K\"\xe4\xb8\xad\xe5\xa5\x96\xe5\x90\x8d\xe5\x8d\x95\"\r\n"
            "C;Y2;X2;K\"\xe5\xa5\x96\xe7\xba\xa7\"\r\n"
            "C;Y2;X3;K\"\xe4\xb8\xad\xe5\xa5\x96\xe4\xba\xba\"\r\n"
            "C;Y3;X1;K1\r\n"
            "C;Y3;X2;K\"\xe4\xb8\x80\xe7\xad\x89\xe5\xa5\x96\"\r\n"
            "C;Y3;X3;K\"\xe5\xbc\xa0\xe4\xb8\x89\"\r\n"
            "C;Y4;X1;K2\r\n"
            "C;Y4;X2;K\"\xe4\xba\x8c\xe7\xad\x89\xe5\xa5\x96\"\r\n"
            "C;Y4;X3;K\"a;;b\"\r\n"
            "C;Y5;X1;K3\r\n"
            "C;Y5;X3;K\"=HYPERLINK(\"x\")\"\r\n"
            "C;Y6;X1;K4\r\n"
            "C;Y6;X2;K\"\xe4\xb8\x89\xe7\xad\x89\xe5\xa5\x96\"\r\n"
            "C;Y6;X3;K\"O'NeilC;;;;E1\"\r\n"
            "E\r\n";
        QCOMPARE(sylkDocument(sheet), expected);
    }

    void emptySheetHasTitleAndHeadersOnly() {
        // With no rows, only the title and header records remain, and B shrinks to 2 rows by 2
        // columns.
        SylkSheet sheet{QStringLiteral("T"), {QStringLiteral("A")}, {}};
        QCOMPARE(sylkDocument(sheet), QByteArray("ID;PWXL;N;E\r\n"
                                                 "B;Y2;X2;D0 0 1 1\r\n"
                                                 "F;W1 1 4\r\n"
                                                 "F;W2 2 4\r\n"
                                                 "C;Y1;X1;K\"T\"\r\n"
                                                 "C;Y2;X2;K\"A\"\r\n"
                                                 "E\r\n"));
    }

    // No value may end a record early, start a record of its own or be taken for a formula.
    void valuesAreMadeSafe_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("semicolon doubled") << QStringLiteral("a;b;") << QStringLiteral("a;;b;;");
        QTest::newRow("quote kept") << QStringLiteral("say \"hi\"") << QStringLiteral("say \"hi\"");
        QTest::newRow("quote before semicolon") << QStringLiteral("a\";E1") << QStringLiteral("a\";;E1");
        // Once the line break is gone the text cannot begin a record of its own, and its
        // semicolons are doubled like any others.
        QTest::newRow("line break dropped") << QStringLiteral("a\nC;Y1;X1;EA1") << QStringLiteral("aC;;Y1;;X1;;EA1");
        QTest::newRow("escape and tab dropped") << QStringLiteral("a\x1b :\tb") << QStringLiteral("a :b");
        // The delete character and U+0085 are control characters too and go like the escape and
        // tab above; the space is kept.
        QTest::newRow("delete and C1 dropped") << QStringLiteral("a\x7f\u0085b") << QStringLiteral("ab");
        QTest::newRow("formula text kept as text") << QStringLiteral("=1+1") << QStringLiteral("=1+1");
        QTest::newRow("CJK and emoji kept") << QStringLiteral("王小明🎉") << QStringLiteral("王小明🎉");
    }
    void valuesAreMadeSafe() {
        QFETCH(QString, value);
        QFETCH(QString, written);
        QCOMPARE(sylkText(value), written);
        // Whatever the value, it stays inside one quoted text constant: one record, never a formula.
        const QByteArray document = sylkDocument({QStringLiteral("T"), {QStringLiteral("A")}, {{value}}});
        // Splitting on the newline leaves each line's carriage return in place, hence the trailing
        // carriage return compared below.
        const QList<QByteArray> lines = document.split('\n');
        QCOMPARE(lines.size(), 10);  // ID, B, 2×F, title, header, number, value, E, and the empty tail
        // Index 7 is the value cell: row 3 for the first data row, column 2 after the number
        // column.
        QCOMPARE(lines.at(7), QByteArray("C;Y3;X2;K\"") + written.toUtf8() + "\"\r");
    }

    void leadingFormulaCharactersAreWrittenAsText_data() {
        QTest::addColumn<QString>("value");
        // Each value starts with a character that spreadsheets read as the start of a formula.
        for (const char* v : {"=cmd|' /C calc'!A0", "+1+1", "-2+3", "@SUM(A1)"}) {
            QTest::newRow(v) << QString::fromLatin1(v);
        }
    }
    void leadingFormulaCharactersAreWrittenAsText() {
        QFETCH(QString, value);
        const QByteArray document = sylkDocument({QStringLiteral("T"), {QStringLiteral("A")}, {{value}}});
        // The value appears unchanged, wrapped in quotes after K, so it is read as text.
        QVERIFY(document.contains(QByteArray(QByteArray(";K\"") + value.toUtf8() + "\"\r\n")));
        // Every cell record ends in a constant: a record number or a quoted text, never an expression.
        static const QRegularExpression cell(QStringLiteral("^C;Y\\d+;X\\d+;K(\\d+|\".*\")\r$"));
        for (const QByteArray& line : document.split('\n')) {
            if (line.startsWith("C;")) {
                QVERIFY2(cell.match(QString::fromUtf8(line)).hasMatch(), line.constData());
            }
        }
    }

    void xlsFileName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // The rows expect the name left alone whenever the lower-case text .xls appears anywhere
        // in the path, even in a folder name or before another extension, and .xls added
        // otherwise. Thus .xlsx counts, and the upper-case .XLS does not.
        QTest::newRow("no extension") << QStringLiteral("/d/中奖名单") << QStringLiteral("/d/中奖名单.xls");
        QTest::newRow("xls kept") << QStringLiteral("/d/a.xls") << QStringLiteral("/d/a.xls");
        QTest::newRow("xls in the middle") << QStringLiteral("/d/a.xls.bak") << QStringLiteral("/d/a.xls.bak");
        QTest::newRow("xlsx kept") << QStringLiteral("/d/a.xlsx") << QStringLiteral("/d/a.xlsx");
        QTest::newRow("capitals get another") << QStringLiteral("/d/a.XLS") << QStringLiteral("/d/a.XLS.xls");
        QTest::newRow("other extension") << QStringLiteral("/d/a.csv") << QStringLiteral("/d/a.csv.xls");
        QTest::newRow("folder named .xls") << QStringLiteral("/d.xls/a") << QStringLiteral("/d.xls/a");
    }
    void xlsFileName() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(reports::xlsFileName(path), expected);
    }

    void exportWritesTheShownColumnsInScreenOrderAndOpensTheFile() {
        QTemporaryDir dir;
        SnapshotModel model;
        model.setRows({QStringLiteral("id"), QStringLiteral("wz"), QStringLiteral("prize")},
                      {{1, QStringLiteral("甲"), QStringLiteral("一等奖")}, {2, QStringLiteral("乙"), QVariant()}});
        QTableView grid;
        grid.setModel(&model);
        // Hiding id and moving prize before wz: the export must follow the view's visual order and
        // leave hidden columns out, not follow the model.
        grid.setColumnHidden(0, true);
        grid.horizontalHeader()->moveSection(2, 1);  // prize first, as the export grid shows it

        const QString written =
            exportGridAsSpreadsheet(grid, QStringLiteral("名单"), dir.filePath(QStringLiteral("out")));
        // The name given without an extension comes back with .xls, and that path is the one
        // opened.
        QCOMPARE(written, dir.filePath(QStringLiteral("out.xls")));
        QCOMPARE(platform::Shell::opened(), QStringList{written});
        const SylkSheet expected{QStringLiteral("名单"),
                                 {QStringLiteral("prize"), QStringLiteral("wz")},
                                 {{QStringLiteral("一等奖"), QStringLiteral("甲")}, {QString(), QStringLiteral("乙")}}};
        QCOMPARE(readAll(written), sylkDocument(expected));
    }

    void unwritableFileIsReportedAndNotOpened() {
        QTemporaryDir dir;
        SnapshotModel model;
        QTableView grid;
        grid.setModel(&model);
        // The folders do not exist, so the file cannot be created.
        const QString path = dir.filePath(QStringLiteral("missing/folder/out.xls"));
        // On failure the export returns an empty path, records one error naming the path, opens
        // nothing and leaves no file behind.
        QCOMPARE(exportGridAsSpreadsheet(grid, QStringLiteral("T"), path), QString());
        QCOMPARE(platform::Messages::recorded().size(), 1);
        QCOMPARE(platform::Messages::recorded().first().kind, platform::MessageKind::Error);
        QVERIFY(platform::Messages::recorded().first().text.contains(path));
        QVERIFY(platform::Shell::opened().isEmpty());
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(SylkExportTest)
#include "sylk_export_test.moc"
