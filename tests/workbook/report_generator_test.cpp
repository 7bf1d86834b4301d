/*
 * Tests ReportGenerator over the shared template through Run, checking the output sheet line by
 * line as testing::dumpSheet writes it. In the output the marker column A is gone, so each
 * template cell moves one column left, and the band row repeats once per data row, pushing the
 * footer down by the row count less one. The cases cover page breaks from the number in the band
 * marker, header and footer parameters, the checks that refuse a template with their messages
 * compared word for word, parameter splitting, and merging of equal cells in the text-formatted
 * column.
 */
#include <QTest>

#include "report_fixtures.h"

using namespace reportfixtures;
using workbook::ReportGenerator;

class ReportGeneratorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:

    void bandsAndPageBreaks_data() {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("breaks");
        // The first band is on row 3, so with 3 bands per page the breaks fall above rows 6 and 9.
        QTest::newRow("3 per page, 7 rows: above bands 3 and 6")
            << QStringLiteral("<细节,3>") << 7 << QStringList{QStringLiteral("break 6"), QStringLiteral("break 9")};
        // A break after the last band would leave a page holding only the titles and the footer.
        QTest::newRow("3 per page, 6 rows: above band 4 only")
            << QStringLiteral("<细节,3>") << 6 << QStringList{QStringLiteral("break 6")};
        // Three rows fill exactly one page, so no break is written.
        QTest::newRow("3 per page, 3 rows: none") << QStringLiteral("<细节,3>") << 3 << QStringList{};
        // The number is read up to the last character of the cell, which here is the end marker's bracket.
        QTest::newRow("both markers in one cell: no number, no breaks")
            << QStringLiteral("<细节,3></细节>") << 7 << QStringList{};
        QTest::newRow("no comma: no breaks") << QStringLiteral("<细节></细节>") << 4 << QStringList{};
        QTest::newRow("not a number: no breaks") << QStringLiteral("<细节,x></细节>") << 4 << QStringList{};
        // A single row fills the band row where it stands, with no copies and no break.
        QTest::newRow("one row: filled in place") << QStringLiteral("<细节,3>") << 1 << QStringList{};
    }
    void bandsAndPageBreaks() {
        QFETCH(QString, marker);
        QFETCH(int, rows);
        QFETCH(QStringList, breaks);
        Run run;
        testing::writeTemplate(run.tpl, standardTemplate(marker));
        QVERIFY(run.go(rowsFor(rows)));
        QCOMPARE(run.messages(), QStringList());
        // There is no A1 line: the first parameter is filled with the empty header value and empty
        // cells are not dumped, while [参数-2] has no value and keeps its markup.
        QStringList expected{QStringLiteral("B1=[参数-2]"), QStringLiteral("A2=奖项"), QStringLiteral("B2=姓名")};
        for (int i = 0; i < rows; ++i) {
            expected << QStringLiteral("A%1=一等奖").arg(3 + i) << QStringLiteral("B%1=人%2").arg(3 + i).arg(i + 1);
        }
        // The footer row from template row 4 lands just under the last band.
        expected << QStringLiteral("A%1=合计").arg(3 + rows);
        // Break lines follow the cell lines in the dump.
        expected += breaks;
        QStringList names;
        QCOMPARE(testing::dumpSheet(run.out, kSheet, &names), expected);
        // The output workbook holds only the report sheet.
        QCOMPARE(names, QStringList{kSheet});
        // Progress: range N + 3, caption, shown, one step per row and four more.
        QCOMPARE(run.progressLog.mid(0, 4),
                 (QStringList{QStringLiteral("min 0"), QStringLiteral("max %1").arg(rows + 3),
                              QStringLiteral("caption Excel报表生成进度"), QStringLiteral("execute")}));
        // The last step count is rows + 4, one more than the range's maximum of rows + 3.
        QCOMPARE(run.progressLog.last(), QStringLiteral("freed at %1").arg(rows + 4));
    }

    void noRowsKeepsTheBandAndFillsTheParameters() {
        Run run;
        testing::writeTemplate(run.tpl, standardTemplate());
        QVERIFY(run.go(rowsFor(0), run.options(QStringLiteral("头"), QStringLiteral("脚"))));
        // With no rows, the band row stays as one row with its field markup, and both parameters
        // are filled: 头 in the header and 脚 in the footer.
        QCOMPARE(testing::dumpSheet(run.out, kSheet),
                 (QStringList{QStringLiteral("A1=头"), QStringLiteral("B1=[参数-2]"), QStringLiteral("A2=奖项"),
                              QStringLiteral("B2=姓名"), QStringLiteral("A3=[class]"), QStringLiteral("B3=[name]"),
                              QStringLiteral("A4=合计"), QStringLiteral("B4=脚")}));
        // With no rows, the progress dialog is never shown.
        QVERIFY(!run.progressLog.contains(QStringLiteral("execute")));
    }

    void markupEdgeCases_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("expectedCell");  // the cell after the run ("" = not checked)
        // Field markup with leading blanks is still checked against the query's fields, but the
        // cell keeps its text.
        QTest::newRow("untrimmed field counts but is not filled")
            << QStringLiteral("D3") << QStringLiteral("  [name]") << true << QStringList{}
            << QStringLiteral("C3=  [name]");
        // A field above the band is checked but keeps its markup, since only band cells are
        // filled.
        QTest::newRow("field outside the band is never filled")
            << QStringLiteral("D1") << QStringLiteral("[name]") << true << QStringList{} << QStringLiteral("C1=[name]");
        // A field anywhere in the template must name a query column, or the whole run fails.
        QTest::newRow("field outside the band must exist")
            << QStringLiteral("D1") << QStringLiteral("[nobody]") << false
            << QStringList{QStringLiteral("报表模板中字段定义 nobody 在查询结果中不存在，请修改报表模板或者查询语句!")}
            << QString();
        // Only [参数-N] with a dash is a parameter, so [参数2] is checked as a field called 参数2.
        QTest::newRow("[参数2] without dash is a field")
            << QStringLiteral("D1") << QStringLiteral("[参数2]") << false
            << QStringList{QStringLiteral("报表模板中字段定义 参数2 在查询结果中不存在，请修改报表模板或者查询语句!")}
            << QString();
        // Field names must match the column names' case exactly.
        QTest::newRow("names differing in case fail")
            << QStringLiteral("D3") << QStringLiteral("[Name]") << false
            << QStringList{QStringLiteral("报表模板中字段定义 Name 在查询结果中不存在，请修改报表模板或者查询语句!")}
            << QString();
        // Markup ending in 图片 is a picture field, and the message names it with {pic} after it.
        QTest::newRow("picture field shows its suffix")
            << QStringLiteral("D3") << QStringLiteral("[photo]图片") << false
            << QStringList{QStringLiteral(
                   "报表模板中字段定义 photo{pic} 在查询结果中不存在，请修改报表模板或者查询语句!")}
            << QString();
    }
    void markupEdgeCases() {
        QFETCH(QString, address);
        QFETCH(QString, text);
        QFETCH(bool, result);
        QFETCH(QStringList, messages);
        QFETCH(QString, expectedCell);
        Run run;
        testing::TemplateLayout layout = standardTemplate();
        // The extra cell is added to the standard template, so every case also has its fields and
        // band.
        layout.cells.append({address, text});
        testing::writeTemplate(run.tpl, layout);
        QCOMPARE(run.go(rowsFor(2)), result);
        QCOMPARE(run.messages(), messages);
        // An empty expectedCell means only the result and the messages are checked.
        if (!expectedCell.isEmpty()) {
            QVERIFY2(testing::dumpSheet(run.out, kSheet).contains(expectedCell), qPrintable(expectedCell));
        }
    }

    void markerRefusals_data() {
        QTest::addColumn<QString>("marker");
        QTest::newRow("no markers") << QStringLiteral("细节");
        QTest::newRow("end marker without start") << QStringLiteral("</细节>");
    }
    void markerRefusals() {
        QFETCH(QString, marker);
        Run run;
        testing::writeTemplate(run.tpl, standardTemplate(marker));
        testing::FixedRows source(rowsFor(2));
        QVERIFY(!run.go(source, run.options()));
        QCOMPARE(run.messages(),
                 QStringList{QStringLiteral("在模板文件中没有发现字段定义,请检查模板是否符合制作规则！")});
        // The template is checked before any row is read, so the source is never touched.
        QCOMPARE(source.reads, 0);  // the template is refused before any row is read
        // A refused template never creates the Excel application object.
        QVERIFY(!run.generator->excelApp());
    }

    void moreThanAThousandFieldsAreRefused() {
        Run run;
        testing::TemplateLayout layout = standardTemplate();
        // 1001 extra fields, ten per row from row 10 in columns 2 to 11; i = 1000 lands at row
        // 110, column 2.
        for (int i = 0; i < 1001; ++i) {
            layout.cells.append({workbook::cellAddress(10 + i / 10, 2 + i % 10), QStringLiteral("[name]")});
        }
        testing::writeTemplate(run.tpl, layout);
        QVERIFY(!run.go(rowsFor(1)));
        QCOMPARE(
            run.messages(),
            QStringList{QStringLiteral("报表模板中的字段定义超过1000个，无法生成Excel报表，请减少模板中的字段！")});
    }

    void footerParameterReachesOnly101Rows_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("filled");
        // The footer parameter is filled up to 100 rows below the footer's first row; 101 rows
        // below it keeps its markup.
        QTest::newRow("100 rows below FooterStart") << 100 << true;
        QTest::newRow("101 rows below FooterStart") << 101 << false;
    }
    void footerParameterReachesOnly101Rows() {
        QFETCH(int, offset);
        QFETCH(bool, filled);
        Run run;
        testing::TemplateLayout layout = standardTemplate();
        // Template row 4 + offset is offset rows below the footer's first template row.
        layout.cells.append({QStringLiteral("C%1").arg(4 + offset), QStringLiteral("[参数-1]")});
        testing::writeTemplate(run.tpl, layout);
        QVERIFY(run.go(rowsFor(3), run.options(QString(), QStringLiteral("尾"))));
        // Three rows: FooterStart = 6, the cell moved by two rows and one column.
        const QString cell =
            QStringLiteral("B%1=").arg(6 + offset) + (filled ? QStringLiteral("尾") : QStringLiteral("[参数-1]"));
        // Checks the moved cell for either the footer value 尾 or its unchanged markup.
        QVERIFY2(testing::dumpSheet(run.out, kSheet).contains(cell), qPrintable(cell));
    }

    void splitParams_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values");
        // Empty text still gives one empty value, not an empty list.
        QTest::newRow("empty") << QString() << QStringList{QString()};
        QTest::newRow("one") << QStringLiteral(" a ") << QStringList{QStringLiteral("a")};
        QTest::newRow("empty middle") << QStringLiteral("a,,b")
                                      << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
        QTest::newRow("trailing comma") << QStringLiteral("a,") << QStringList{QStringLiteral("a"), QString()};
        // Blanks around the whole text are dropped, as in " a ", but blanks after a comma stay on
        // the value.
        QTest::newRow("values untrimmed")
            << QStringLiteral("a, b") << QStringList{QStringLiteral("a"), QStringLiteral(" b")};
    }
    void splitParams() {
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        QCOMPARE(ReportGenerator::splitParams(text), values);
    }

    void mergeEqualCellsMergesTextColumnRuns() {
        Run run;
        // No number in the marker, so no page breaks to get in the way of the merged runs.
        testing::writeTemplate(run.tpl, standardTemplate(QStringLiteral("<细节></细节>")));
        // The level column reads A, A, B, B, B, and the name column reads x, x, x, y, y; only the
        // text-formatted level column is merged, so the runs in the name column stay apart.
        const workbook::ReportRows rows = testing::reportRows({QStringLiteral("class"), QStringLiteral("name")},
                                                              {{QStringLiteral("A"), QStringLiteral("x")},
                                                               {QStringLiteral("A"), QStringLiteral("x")},
                                                               {QStringLiteral("B"), QStringLiteral("x")},
                                                               {QStringLiteral("B"), QStringLiteral("y")},
                                                               {QStringLiteral("B"), QStringLiteral("y")}});
        workbook::ReportOptions options = run.options();
        options.mergeCells = true;
        QVERIFY(run.go(rows, options));
        QCOMPARE(run.messages(), QStringList());
        const QStringList dump = testing::dumpSheet(run.out, kSheet);
        QStringList merges = dump.filter(QStringLiteral("merge "));
        // The A runs cover rows 3-4 and the B runs rows 5-7.
        QCOMPARE(merges, (QStringList{QStringLiteral("merge A3:A4"), QStringLiteral("merge A5:A7")}));
        // Merging does not move the footer: five bands from row 3 put it on row 8.
        QVERIFY(dump.contains(QStringLiteral("A8=合计")));
    }

    void mergeRefusedForTwoRowBands() {
        Run run;
        // The end marker in A4 makes the band two rows, 3 and 4, so the footer text 合计 is now part
        // of the band.
        testing::TemplateLayout layout = standardTemplate(QStringLiteral("<细节>"));
        layout.cells.append({QStringLiteral("A4"), QStringLiteral("</细节>")});
        testing::writeTemplate(run.tpl, layout);
        workbook::ReportOptions options = run.options();
        options.mergeCells = true;
        QVERIFY(run.go(rowsFor(3), options));
        // Merging is turned off with this message, and the run still succeeds.
        QCOMPARE(run.messages(),
                 QStringList{QStringLiteral(
                     "由于模板中细节区域含有多行，此时合并单元格会造成计算错误，所以系统强制关闭了合并单元格功能！")});
        const QStringList dump = testing::dumpSheet(run.out, kSheet);
        QVERIFY(dump.filter(QStringLiteral("merge")).isEmpty());
        // 合计 sits in the band's second row, so three data rows copy it three times.
        QCOMPARE(dump.filter(QStringLiteral("=合计")).size(), 3);  // the two-row band repeated three times
    }
};

QTEST_MAIN(ReportGeneratorTest)
#include "report_generator_test.moc"
