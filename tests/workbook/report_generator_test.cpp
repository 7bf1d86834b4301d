#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "platform/messages.h"
#include "support/temp_event.h"
#include "workbook/report_generator.h"
#include "workbook_fixtures.h"

using platform::Messages;
using workbook::ReportGenerator;

namespace {

const QString kSheet = QStringLiteral("Sheet1");

// Header: parameters; row 2 titles; row 3 the band (text-formatted level column); row 4 a footer.
testing::TemplateSpec standardTemplate(const QString& marker = QStringLiteral("<细节,3></细节>")) {
    testing::TemplateSpec spec;
    spec.cells = {{QStringLiteral("B1"), QStringLiteral("[参数-1]")},
                  {QStringLiteral("C1"), QStringLiteral("[参数-2]")},
                  {QStringLiteral("B2"), QStringLiteral("奖项")},
                  {QStringLiteral("C2"), QStringLiteral("姓名")},
                  {QStringLiteral("A3"), marker},
                  {QStringLiteral("B3"), QStringLiteral("[class]"), true},
                  {QStringLiteral("C3"), QStringLiteral("[name]")},
                  {QStringLiteral("B4"), QStringLiteral("合计")},
                  {QStringLiteral("C4"), QStringLiteral("[参数-1]")}};
    return spec;
}

QList<QStringList> people(int n) {
    QList<QStringList> rows;
    for (int i = 1; i <= n; ++i) {
        rows.append({QStringLiteral("一等奖"), QStringLiteral("人%1").arg(i)});
    }
    return rows;
}

bool writeJpeg(const QString& path, QColor colour) {
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "JPEG");
}

}  // namespace

class ReportGeneratorTest : public QObject {
    Q_OBJECT

    struct Run {
        testing::TempEvent event;
        QStringList progressLog;
        std::unique_ptr<ReportGenerator> generator;
        QString tpl;
        QString out;
        Run() {
            generator = std::make_unique<ReportGenerator>(
                event.data.ADOConnection1, event.data.ADOQueryForExcelReport, event.path(),
                [this] { return std::make_unique<testing::RecordingProgress>(&progressLog); });
            tpl = event.file(QStringLiteral("template.xlsx"));
            out = event.file(QStringLiteral("report.xlsx"));
        }
        bool go(const QString& sql, const QString& header = {}, const QString& footer = {}, int print = 0,
                int replace = 1, int merge = 0, int protect = 0, const QString& outputSheet = kSheet) {
            return generator->generateReport(event.data.ADOConnection1.connectionString(), sql, tpl, kSheet, out,
                                             outputSheet, header, footer, print, replace, merge, protect);
        }
    };

    static QString sqlFor(int n) {
        return testing::valuesQuery({QStringLiteral("class"), QStringLiteral("name")}, people(n));
    }

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void bandsAndPageBreaks_data() {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("breaks");
        QTest::newRow("3 per page, 7 rows: above bands 3 and 6")
            << QStringLiteral("<细节,3>") << 7 << QStringList{QStringLiteral("break 6"), QStringLiteral("break 9")};
        QTest::newRow("3 per page, 6 rows: above band 3 and the footer")
            << QStringLiteral("<细节,3>") << 6 << QStringList{QStringLiteral("break 6"), QStringLiteral("break 9")};
        // The number is read up to the last character of the cell, which here is the end marker's bracket.
        QTest::newRow("both markers in one cell: no number, no breaks")
            << QStringLiteral("<细节,3></细节>") << 7 << QStringList{};
        QTest::newRow("no comma: no breaks") << QStringLiteral("<细节></细节>") << 4 << QStringList{};
        QTest::newRow("not a number: no breaks") << QStringLiteral("<细节,x></细节>") << 4 << QStringList{};
        QTest::newRow("one row: filled in place") << QStringLiteral("<细节,3>") << 1 << QStringList{};
    }
    void bandsAndPageBreaks() {
        QFETCH(QString, marker);
        QFETCH(int, rows);
        QFETCH(QStringList, breaks);
        Run run;
        testing::writeTemplate(run.tpl, standardTemplate(marker));
        QVERIFY(run.go(sqlFor(rows)));
        QCOMPARE(Messages::recordedTexts(), QStringList());
        QStringList expected{QStringLiteral("B1=[参数-2]"), QStringLiteral("A2=奖项"), QStringLiteral("B2=姓名")};
        for (int i = 0; i < rows; ++i) {
            expected << QStringLiteral("A%1=一等奖").arg(3 + i) << QStringLiteral("B%1=人%2").arg(3 + i).arg(i + 1);
        }
        expected << QStringLiteral("A%1=合计").arg(3 + rows);
        expected += breaks;
        QStringList names;
        QCOMPARE(testing::dumpSheet(run.out, kSheet, &names), expected);
        QCOMPARE(names, QStringList{kSheet});
        // Progress: range N + 3, caption, shown, one step per row and four more.
        QCOMPARE(run.progressLog.mid(0, 4),
                 (QStringList{QStringLiteral("min 0"), QStringLiteral("max %1").arg(rows + 3),
                              QStringLiteral("caption Excel报表生成进度"), QStringLiteral("execute")}));
        QCOMPARE(run.progressLog.last(), QStringLiteral("freed at %1").arg(rows + 4));
    }

    void noRowsKeepsTheBandAndFillsTheParameters() {
        Run run;
        testing::writeTemplate(run.tpl, standardTemplate());
        QVERIFY(run.go(sqlFor(0), QStringLiteral("头"), QStringLiteral("脚")));
        QCOMPARE(testing::dumpSheet(run.out, kSheet),
                 (QStringList{QStringLiteral("A1=头"), QStringLiteral("B1=[参数-2]"), QStringLiteral("A2=奖项"),
                              QStringLiteral("B2=姓名"), QStringLiteral("A3=[class]"), QStringLiteral("B3=[name]"),
                              QStringLiteral("A4=合计"), QStringLiteral("B4=脚")}));
        QVERIFY(!run.progressLog.contains(QStringLiteral("execute")));
    }

    void markupEdgeCases_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("expectedCell");  // the cell after the run ("" = not checked)
        const QString sql2 = sqlFor(2);
        QTest::newRow("untrimmed field counts but is not filled")
            << QStringLiteral("D3") << QStringLiteral("  [name]") << sql2 << true << QStringList{}
            << QStringLiteral("C3=  [name]");
        QTest::newRow("field outside the band is never filled")
            << QStringLiteral("D1") << QStringLiteral("[name]") << sql2 << true << QStringList{}
            << QStringLiteral("C1=[name]");
        QTest::newRow("field outside the band must exist")
            << QStringLiteral("D1") << QStringLiteral("[nobody]") << sql2 << false
            << QStringList{QStringLiteral("报表模板中字段定义 nobody 在查询结果中不存在，请修改报表模板或者查询语句!")}
            << QString();
        QTest::newRow("[参数2] without dash is a field")
            << QStringLiteral("D1") << QStringLiteral("[参数2]") << sql2 << false
            << QStringList{QStringLiteral("报表模板中字段定义 参数2 在查询结果中不存在，请修改报表模板或者查询语句!")}
            << QString();
        QTest::newRow("names differing in case fail")
            << QStringLiteral("D3") << QStringLiteral("[Name]") << sql2 << false
            << QStringList{QStringLiteral("报表模板中字段定义 Name 在查询结果中不存在，请修改报表模板或者查询语句!")}
            << QString();
        QTest::newRow("picture field shows its suffix")
            << QStringLiteral("D3") << QStringLiteral("[photo]图片") << sql2 << false
            << QStringList{QStringLiteral(
                   "报表模板中字段定义 photo{pic} 在查询结果中不存在，请修改报表模板或者查询语句!")}
            << QString();
    }
    void markupEdgeCases() {
        QFETCH(QString, address);
        QFETCH(QString, text);
        QFETCH(QString, sql);
        QFETCH(bool, result);
        QFETCH(QStringList, messages);
        QFETCH(QString, expectedCell);
        Run run;
        testing::TemplateSpec spec = standardTemplate();
        spec.cells.append({address, text});
        testing::writeTemplate(run.tpl, spec);
        QCOMPARE(run.go(sql), result);
        QCOMPARE(Messages::recordedTexts(), messages);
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
        QVERIFY(!run.go(sqlFor(2)));
        QCOMPARE(Messages::recordedTexts(),
                 QStringList{QStringLiteral("在模板文件中没有发现字段定义,请检查模板是否符合制作规则！")});
        QVERIFY(!run.generator->excelApp());
    }

    void moreThanAThousandFieldsAreRefused() {
        Run run;
        testing::TemplateSpec spec = standardTemplate();
        for (int i = 0; i < 1001; ++i) {
            spec.cells.append({workbook::cellAddress(10 + i / 10, 2 + i % 10), QStringLiteral("[name]")});
        }
        testing::writeTemplate(run.tpl, spec);
        QVERIFY(!run.go(sqlFor(1)));
        QCOMPARE(
            Messages::recordedTexts(),
            QStringList{QStringLiteral("报表模板中的字段定义超过1000个，无法生成Excel报表，请减少模板中的字段！")});
    }

    void footerParameterReachesOnly101Rows_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("filled");
        QTest::newRow("100 rows below FooterStart") << 100 << true;
        QTest::newRow("101 rows below FooterStart") << 101 << false;
    }
    void footerParameterReachesOnly101Rows() {
        QFETCH(int, offset);
        QFETCH(bool, filled);
        Run run;
        testing::TemplateSpec spec = standardTemplate();
        spec.cells.append({QStringLiteral("C%1").arg(4 + offset), QStringLiteral("[参数-1]")});
        testing::writeTemplate(run.tpl, spec);
        QVERIFY(run.go(sqlFor(3), QString(), QStringLiteral("尾")));
        // Three rows: FooterStart = 6, the cell moved by two rows and one column.
        const QString cell =
            QStringLiteral("B%1=").arg(6 + offset) + (filled ? QStringLiteral("尾") : QStringLiteral("[参数-1]"));
        QVERIFY2(testing::dumpSheet(run.out, kSheet).contains(cell), qPrintable(cell));
    }

    void splitParams_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("empty") << QString() << QStringList{QString()};
        QTest::newRow("one") << QStringLiteral(" a ") << QStringList{QStringLiteral("a")};
        QTest::newRow("empty middle") << QStringLiteral("a,,b")
                                      << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
        QTest::newRow("trailing comma") << QStringLiteral("a,") << QStringList{QStringLiteral("a"), QString()};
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
        testing::writeTemplate(run.tpl, standardTemplate(QStringLiteral("<细节></细节>")));
        const QString sql = testing::valuesQuery({QStringLiteral("class"), QStringLiteral("name")},
                                                 {{QStringLiteral("A"), QStringLiteral("x")},
                                                  {QStringLiteral("A"), QStringLiteral("x")},
                                                  {QStringLiteral("B"), QStringLiteral("x")},
                                                  {QStringLiteral("B"), QStringLiteral("y")},
                                                  {QStringLiteral("B"), QStringLiteral("y")}});
        QVERIFY(run.go(sql, {}, {}, 0, 1, 1, 0));
        QCOMPARE(Messages::recordedTexts(), QStringList());
        const QStringList dump = testing::dumpSheet(run.out, kSheet);
        QStringList merges = dump.filter(QStringLiteral("merge "));
        QCOMPARE(merges, (QStringList{QStringLiteral("merge A3:A4"), QStringLiteral("merge A5:A7")}));
        QVERIFY(dump.contains(QStringLiteral("A8=合计")));
    }

    void mergeRefusedForTwoRowBands() {
        Run run;
        testing::TemplateSpec spec = standardTemplate(QStringLiteral("<细节>"));
        spec.cells.append({QStringLiteral("A4"), QStringLiteral("</细节>")});
        testing::writeTemplate(run.tpl, spec);
        QVERIFY(run.go(sqlFor(3), {}, {}, 0, 1, 1, 0));
        QCOMPARE(Messages::recordedTexts(),
                 QStringList{QStringLiteral(
                     "由于模板中细节区域含有多行，此时合并单元格会造成计算错误，所以系统强制关闭了合并单元格功能！")});
        const QStringList dump = testing::dumpSheet(run.out, kSheet);
        QVERIFY(dump.filter(QStringLiteral("merge")).isEmpty());
        QCOMPARE(dump.filter(QStringLiteral("=合计")).size(), 3);  // the two-row band repeated three times
    }

    void protectionUsesAFreshPasswordEachRun() {
        QStringList passwords;
        ReportGenerator::setPasswordWitness([&](const QString& p) { passwords.append(p); });
        for (int i = 0; i < 2; ++i) {
            Run run;
            testing::writeTemplate(run.tpl, standardTemplate());
            QVERIFY(run.go(sqlFor(2), {}, {}, 0, 1, 0, 1));
            QVERIFY(testing::dumpSheet(run.out, kSheet).contains(QStringLiteral("protected")));
        }
        ReportGenerator::setPasswordWitness({});
        QCOMPARE(passwords.size(), 2);
        QVERIFY(passwords.at(0) != passwords.at(1));
        for (const QString& p : passwords) {
            QCOMPARE(p.size(), 12);
            QVERIFY(std::all_of(p.begin(), p.end(), [](QChar c) { return c.isDigit(); }));
        }
    }

    void fieldValuesAreAlwaysText_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("markup") << QStringLiteral("<b>&amp;\"'</b>");
        QTest::newRow("leading equals") << QStringLiteral("=1+2");
        QTest::newRow("CJK") << QStringLiteral("张三丰·测试");
        QTest::newRow("32767 characters") << QString(32767, QChar(u'长'));
        QTest::newRow("number-like") << QStringLiteral("00123");
    }
    void fieldValuesAreAlwaysText() {
        QFETCH(QString, value);
        Run run;
        testing::writeTemplate(run.tpl, standardTemplate());
        QVERIFY(run.go(testing::valuesQuery({QStringLiteral("class"), QStringLiteral("name")}, {{value, value}})));
        workbook::Application app;
        workbook::Worksheet* sheet = app.workbooks().open(run.out)->sheet(kSheet);
        QCOMPARE(sheet->value(3, 2).toString(), value);
        QVERIFY(sheet->findCell(3, 2)->formula.isEmpty());
    }

    void picturesFillTheirCellOrEmptyIt() {
        Run run;
        testing::TemplateSpec spec = standardTemplate();
        spec.cells.append({QStringLiteral("D3"), QStringLiteral("[filename]图片")});
        spec.cells.append({QStringLiteral("D2"), QStringLiteral("照片")});
        spec.merges.append(QStringLiteral("D3:E3"));
        spec.rowHeights.append({3, 80});
        testing::writeTemplate(run.tpl, spec);
        const QString jpeg = run.event.file(QStringLiteral("a.jpg"));
        QVERIFY(writeJpeg(jpeg, Qt::red));
        const QString text = run.event.file(QStringLiteral("not-a-picture.jpg"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("hello");
        f.close();
        const QString sql = testing::valuesQuery(
            {QStringLiteral("class"), QStringLiteral("name"), QStringLiteral("filename")},
            {{QStringLiteral("一"), QStringLiteral("甲"), jpeg},
             {QStringLiteral("一"), QStringLiteral("乙"), run.event.file(QStringLiteral("missing.jpg"))},
             {QStringLiteral("一"), QStringLiteral("丙"), text},
             {QStringLiteral("一"), QStringLiteral("丁"), QStringLiteral("./a.jpg")}});
        QVERIFY(run.go(sql));
        const QStringList dump = testing::dumpSheet(run.out, kSheet);
        QCOMPARE(dump.filter(QStringLiteral("picture")),
                 (QStringList{QStringLiteral("picture C3:D3"), QStringLiteral("picture C6:D6")}));
        QVERIFY(dump.contains(QStringLiteral("C3=[filename]图片")));  // the markup stays under the picture
        QVERIFY(!dump.join(u' ').contains(QStringLiteral("C4=")));
        QVERIFY(!dump.join(u' ').contains(QStringLiteral("C5=")));
        QCOMPARE(dump.filter(QStringLiteral("merge")),
                 (QStringList{QStringLiteral("merge C3:D3"), QStringLiteral("merge C4:D4"),
                              QStringLiteral("merge C5:D5"), QStringLiteral("merge C6:D6")}));
        workbook::Application app;
        workbook::Worksheet* sheet = app.workbooks().open(run.out)->sheet(kSheet);
        for (int r = 3; r <= 6; ++r) {
            QCOMPARE(sheet->rowHeight(r), 80.0);
        }
    }

    void refusalsBeforeExcelStarts() {
        Run run;
        testing::writeTemplate(run.tpl, standardTemplate());
        QVERIFY(!run.go(sqlFor(1), {}, {}, 0, 1, 0, 0, QStringLiteral("  ")));
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("没有定义输出工作表的名称！无法生成Excel报表")});
        Messages::clearRecorded();
        QFile out(run.out);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.close();
        QFile lock(run.event.file(QStringLiteral(".~lock.report.xlsx#")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        QVERIFY(ReportGenerator::isFileInUse(run.out));
        QVERIFY(!run.go(sqlFor(1)));
        QCOMPARE(Messages::recordedTexts(),
                 QStringList{QStringLiteral("输出文件:") + run.out + QStringLiteral("已经被打开，请关闭后再运行！")});
        QVERIFY(!ReportGenerator::isFileInUse(run.event.file(QStringLiteral("nothing.xlsx"))));
    }

    void templateProblems() {
        Run run;
        QVERIFY(!run.go(sqlFor(1)));
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("模板文件不存在!")});
        Messages::clearRecorded();
        QFile bad(run.tpl);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a workbook");
        bad.close();
        QVERIFY(!run.go(sqlFor(1)));
        QCOMPARE(Messages::recordedTexts().size(), 1);
        QVERIFY(Messages::recordedTexts().at(0).startsWith(QStringLiteral("打开模板文件:") + run.tpl +
                                                           QStringLiteral("出错!")));
        Messages::clearRecorded();
        testing::writeTemplate(run.tpl, standardTemplate());
        QVERIFY(!run.generator->generateReport(run.event.data.ADOConnection1.connectionString(), sqlFor(1), run.tpl,
                                               QStringLiteral("NoSuchSheet"), run.out, kSheet, {}, {}, 0, 1, 0, 0));
        QCOMPARE(Messages::recordedTexts().size(), 1);
        QVERIFY(Messages::recordedTexts().at(0).contains(QStringLiteral("NoSuchSheet")));
        QVERIFY(!run.generator->excelApp());
    }

    void badQueryShowsTheDatabaseError() {
        Run run;
        testing::writeTemplate(run.tpl, standardTemplate());
        QVERIFY(!run.go(QStringLiteral("select class, name from nowhere")));
        QCOMPARE(Messages::recordedTexts().size(), 1);
        QVERIFY(Messages::recordedTexts().at(0).contains(QStringLiteral("nowhere")));
    }

    void outputPreparation_data() {
        QTest::addColumn<int>("replace");
        QTest::addColumn<QStringList>("existingSheets");  // empty: no output file yet
        QTest::addColumn<QStringList>("sheetsAfter");
        QTest::addColumn<int>("firstReportRow");
        QTest::newRow("no output file") << 0 << QStringList{} << QStringList{kSheet} << 1;
        QTest::newRow("replace an existing file")
            << 1 << QStringList{kSheet, QStringLiteral("Other")} << QStringList{kSheet} << 1;
        QTest::newRow("append below an existing sheet")
            << 0 << QStringList{QStringLiteral("Other"), kSheet} << QStringList{QStringLiteral("Other"), kSheet} << 4;
        QTest::newRow("append as a new last sheet")
            << 0 << QStringList{QStringLiteral("Other")} << QStringList{QStringLiteral("Other"), kSheet} << 1;
        QTest::newRow("leftover work sheet is deleted")
            << 0 << QStringList{QStringLiteral("Other"), ReportGenerator::kWorkSheetName}
            << QStringList{QStringLiteral("Other"), kSheet} << 1;
    }
    void outputPreparation() {
        QFETCH(int, replace);
        QFETCH(QStringList, existingSheets);
        QFETCH(QStringList, sheetsAfter);
        QFETCH(int, firstReportRow);
        Run run;
        testing::writeTemplate(run.tpl, standardTemplate());
        if (!existingSheets.isEmpty()) {
            testing::TemplateSpec existing;
            existing.sheetName = existingSheets.first();
            existing.extraSheets = existingSheets.mid(1);
            existing.cells = {{QStringLiteral("A1"), QStringLiteral("旧1")},
                              {QStringLiteral("A3"), QStringLiteral("旧3")}};
            testing::writeTemplate(run.out, existing);
            if (existingSheets.contains(kSheet)) {
                workbook::Application app;
                workbook::Workbook* book = app.workbooks().open(run.out);
                for (int r = 1; r <= 3; ++r) {
                    book->sheet(kSheet)->cells(r, 1).setValue(QStringLiteral("旧表"));
                }
                book->save();
            }
        }
        QVERIFY(run.go(sqlFor(2), {}, {}, 0, replace));
        QCOMPARE(Messages::recordedTexts(), QStringList());
        QStringList names;
        const QStringList dump = testing::dumpSheet(run.out, kSheet, &names);
        QCOMPARE(names, sheetsAfter);
        QVERIFY2(dump.contains(QStringLiteral("A%1=奖项").arg(firstReportRow + 1)), qPrintable(dump.join(u' ')));
        if (firstReportRow > 1) {
            QVERIFY(dump.contains(QStringLiteral("A3=旧表")));
        }
        if (sheetsAfter.contains(QStringLiteral("Other")) && replace == 0) {
            QVERIFY(testing::dumpSheet(run.out, QStringLiteral("Other")).contains(QStringLiteral("A1=旧1")));
        }
    }

    void printAfterFillingWritesPages() {
        Run run;
        testing::writeTemplate(run.tpl, standardTemplate(QStringLiteral("<细节,3>")));
        const QString pdf = run.event.file(QStringLiteral("print.pdf"));
        run.generator->setPrintOutputFile(pdf);
        QVERIFY(run.go(sqlFor(7), {}, {}, 1));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // Three bands per page: 7 rows on 3 pages.
        QCOMPARE(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 3);
    }

    void generatedTemplateEndToEnd() {
        const QString md = qEnvironmentVariable("LUMORA_BIN") + QStringLiteral("/md.xlsx");
        if (!QFile::exists(md)) {
            QSKIP("md.xlsx is built by the asset tool");
        }
        Run run;
        QVERIFY(QFile::copy(md, run.tpl));
        QList<QStringList> rows;
        for (int i = 0; i < 7; ++i) {
            const QString photo = run.event.file(QStringLiteral("p%1.jpg").arg(i));
            QVERIFY(writeJpeg(photo, QColor::fromHsv(i * 40, 200, 200)));
            rows.append({QStringLiteral("一等奖"), QStringLiteral("人%1").arg(i), photo});
        }
        const QString sql =
            testing::valuesQuery({QStringLiteral("class"), QStringLiteral("name"), QStringLiteral("filename")}, rows);
        QVERIFY(run.go(sql));
        QCOMPARE(Messages::recordedTexts(), QStringList());
        const QStringList dump = testing::dumpSheet(run.out, kSheet);
        QCOMPARE(dump.filter(QStringLiteral("picture")).size(), 7);
        // md.xlsx marks its band "<细节,5></细节>": the number runs to the end marker, so no manual breaks;
        // five 124 pt bands per A4 page come from the automatic paging.
        QCOMPARE(dump.filter(QStringLiteral("break")), QStringList());
        QVERIFY(dump.contains(QStringLiteral("A1=获奖名单")));
        QVERIFY(dump.contains(QStringLiteral("B9=人6")));
        QVERIFY(dump.contains(QStringLiteral("A10=本名单由 Lumora 抽奖软件导出")));
    }
};

QTEST_MAIN(ReportGeneratorTest)
#include "report_generator_test.moc"
