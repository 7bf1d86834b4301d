/*
 * Exercises workbook::ReportGenerator end to end through the report fixtures. Each test writes a
 * template into a fresh Run folder, calls run.go with rows and ReportOptions, and then judges one
 * of two things. One is what the run recorded: run.messages(), run.outcome.failure and cause, and
 * run.generator. The other is the saved output, read back as text lines from testing::dumpSheet or
 * reopened through workbook::Application. The cases cover sheet protection, cell text, pictures,
 * refusals before any work starts, template and row-source failures, how an existing output file
 * is prepared, printing to PDF, and a template produced by the asset tool.
 */
#include <QTest>

#include "report_fixtures.h"

using namespace reportfixtures;
using workbook::ReportGenerator;

class ReportOutputTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Two separate runs with protectSheet set must each hand a password to the static witness, and
    // the two must differ; every password is twelve characters long and all digits.
    void protectionUsesAFreshPasswordEachRun() {
        QStringList passwords;
        ReportGenerator::setPasswordWitness([&](const QString& p) { passwords.append(p); });
        for (int i = 0; i < 2; ++i) {
            Run run;
            testing::writeTemplate(run.tpl, standardTemplate());
            workbook::ReportOptions options = run.options();
            options.protectSheet = true;
            QVERIFY(run.go(rowsFor(2), options));
            // Protection shows up in the dump as a line that mentions protected.
            QVERIFY(testing::dumpSheet(run.out, kSheet).contains(QStringLiteral("protected")));
        }
        // The witness is static and its lambda captures the local list by reference, so it is
        // cleared before the list goes out of scope.
        ReportGenerator::setPasswordWitness({});
        QCOMPARE(passwords.size(), 2);
        QVERIFY(passwords.at(0) != passwords.at(1));
        for (const QString& p : passwords) {
            QCOMPARE(p.size(), 12);
            QVERIFY(std::all_of(p.begin(), p.end(), [](QChar c) { return c.isDigit(); }));
        }
    }

    // Each value must come back as exactly the same string and never as a formula. The rows are
    // markup and entity text, a leading equals sign, CJK text, 32767 characters (the longest text
    // a spreadsheet cell holds), and digits with a leading zero that a numeric conversion would
    // turn into 123.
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
        // One row puts the same value in both the class and the name column, so the check at cell
        // (3, 2) holds whichever of the two fields the standard template places there.
        QVERIFY(run.go(testing::reportRows({QStringLiteral("class"), QStringLiteral("name")}, {{value, value}})));
        workbook::Application app;
        workbook::Worksheet* sheet = app.workbooks().open(run.out)->sheet(kSheet);
        QCOMPARE(sheet->value(3, 2).toString(), value);
        // Even =1+2 must be stored as a plain value with an empty formula.
        QVERIFY(sheet->findCell(3, 2)->formula.isEmpty());
    }

    // The template gains a picture field in D3, merged over D3:E3 on a row of height 80, with a
    // header in D2. Four rows try the picture paths: a real JPEG, a path that does not exist, a
    // file named .jpg that holds text, and the relative path ./a.jpg. The dump reports each band
    // one column left of the template, so pictures appear as C3:D3 and C6:D6.
    void picturesFillTheirCellOrEmptyIt() {
        Run run;
        testing::TemplateLayout layout = standardTemplate();
        layout.cells.append({QStringLiteral("D3"), QStringLiteral("[filename]图片")});
        layout.cells.append({QStringLiteral("D2"), QStringLiteral("照片")});
        layout.merges.append(QStringLiteral("D3:E3"));
        layout.rowHeights.append({3, 80});
        testing::writeTemplate(run.tpl, layout);
        // A red JPEG written by the fixture, and beside it a text file that only has a picture's
        // extension.
        const QString jpeg = run.file(QStringLiteral("a.jpg"));
        QVERIFY(writeJpeg(jpeg, Qt::red));
        const QString text = run.file(QStringLiteral("not-a-picture.jpg"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("hello");
        f.close();
        const workbook::ReportRows rows =
            testing::reportRows({QStringLiteral("class"), QStringLiteral("name"), QStringLiteral("filename")},
                                {{QStringLiteral("一"), QStringLiteral("甲"), jpeg},
                                 {QStringLiteral("一"), QStringLiteral("乙"), run.file(QStringLiteral("missing.jpg"))},
                                 {QStringLiteral("一"), QStringLiteral("丙"), text},
                                 {QStringLiteral("一"), QStringLiteral("丁"), QStringLiteral("./a.jpg")}});
        QVERIFY(run.go(rows));
        const QStringList dump = testing::dumpSheet(run.out, kSheet);
        // Only rows one and four get pictures (output rows 3 and 6); the missing file and the text
        // file leave their cells empty without stopping the run, since run.go returned true.
        QCOMPARE(dump.filter(QStringLiteral("picture")),
                 (QStringList{QStringLiteral("picture C3:D3"), QStringLiteral("picture C6:D6")}));
        // No markup is left in a picture cell, under a picture or not.
        QVERIFY(!dump.join(u' ').contains(QStringLiteral("C3=")));
        QVERIFY(!dump.join(u' ').contains(QStringLiteral("C4=")));
        QVERIFY(!dump.join(u' ').contains(QStringLiteral("C5=")));
        // Every data row repeats the template's two-column merge, whether it got a picture or not.
        QCOMPARE(dump.filter(QStringLiteral("merge")),
                 (QStringList{QStringLiteral("merge C3:D3"), QStringLiteral("merge C4:D4"),
                              QStringLiteral("merge C5:D5"), QStringLiteral("merge C6:D6")}));
        workbook::Application app;
        workbook::Worksheet* sheet = app.workbooks().open(run.out)->sheet(kSheet);
        // Each of the four data rows copies the template row's height of 80.
        for (int r = 3; r <= 6; ++r) {
            QCOMPARE(sheet->rowHeight(r), 80.0);
        }
    }

    // Both refusals happen before any work. A whitespace-only output sheet name counts as no name.
    // An output file with a lock file beside it is reported as open, with the output path quoted
    // in the message. isFileInUse is also checked directly, including on a path with no file at
    // all.
    void refusalsBeforeExcelStarts() {
        Run run;
        testing::writeTemplate(run.tpl, standardTemplate());
        workbook::ReportOptions blankSheet = run.options();
        blankSheet.outputSheet = QStringLiteral("  ");
        QVERIFY(!run.go(rowsFor(1), blankSheet));
        QCOMPARE(run.messages(), QStringList{QStringLiteral("没有定义输出工作表的名称！无法生成Excel报表")});
        // An existing, empty output plus a lock file named after it is what makes isFileInUse
        // answer true here.
        QFile out(run.out);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.close();
        QFile lock(run.file(QStringLiteral(".~lock.report.xlsx#")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        QVERIFY(ReportGenerator::isFileInUse(run.out));
        QVERIFY(!run.go(rowsFor(1)));
        QCOMPARE(run.messages(),
                 QStringList{QStringLiteral("输出文件:") + run.out + QStringLiteral("已经被打开，请关闭后再运行！")});
        QVERIFY(!ReportGenerator::isFileInUse(run.file(QStringLiteral("nothing.xlsx"))));
    }

    // Three template failures, each giving exactly one message: no template file, a file that is
    // not a workbook, and a workbook without the requested sheet.
    void templateProblems() {
        Run run;
        QVERIFY(!run.go(rowsFor(1)));
        QCOMPARE(run.messages(), QStringList{QStringLiteral("模板文件不存在!")});
        QFile bad(run.tpl);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a workbook");
        bad.close();
        QVERIFY(!run.go(rowsFor(1)));
        QCOMPARE(run.messages().size(), 1);
        // For an unreadable template, the failure starts with a fixed prefix that quotes the
        // template path followed by a newline, and the engine's reason comes after it.
        QVERIFY(run.outcome.failure.startsWith(QStringLiteral("打开模板文件:") + run.tpl + QStringLiteral("出错!\n")));
        // The engine's own reason is the cause, and the end of the text the operator reads.
        QVERIFY(!run.outcome.cause.isEmpty());
        QVERIFY(run.outcome.failure.endsWith(run.outcome.cause));
        testing::writeTemplate(run.tpl, standardTemplate());
        workbook::ReportOptions noSuchSheet = run.options();
        noSuchSheet.templateSheet = QStringLiteral("NoSuchSheet");
        QVERIFY(!run.go(rowsFor(1), noSuchSheet));
        QCOMPARE(run.messages().size(), 1);
        QVERIFY(run.outcome.failure.contains(QStringLiteral("NoSuchSheet")));
        // A missing sheet has no separate engine reason: cause and failure are the same text, and
        // that text names the sheet.
        QCOMPARE(run.outcome.cause, run.outcome.failure);
        // After these failures the generator holds no application object.
        QVERIFY(!run.generator->excelApp());
    }

    // A source that cannot read its rows stops the report with its own text and keeps its cause; the
    // half-made output is not saved.
    void rowSourceFailureStopsTheReport() {
        Run run;
        testing::writeTemplate(run.tpl, standardTemplate());
        // FixedRows::failing gives a source whose read fails, with the first text as the
        // operator's message and the second as the cause.
        testing::FixedRows source =
            testing::FixedRows::failing(QStringLiteral("无法连接数据库!"), QStringLiteral("磁盘已满"));
        QVERIFY(!run.go(source, run.options()));
        // The failing source is read once only; the generator does not retry it.
        QCOMPARE(source.reads, 1);
        QCOMPARE(run.messages(), QStringList{QStringLiteral("无法连接数据库!")});
        QCOMPARE(run.outcome.cause, QStringLiteral("磁盘已满"));
        QVERIFY(!run.generator->excelApp());
        // Either no output exists, or the existing one holds no line containing 人.
        QVERIFY(!QFile::exists(run.out) || testing::dumpSheet(run.out, kSheet).filter(QStringLiteral("人")).isEmpty());
    }

    // Each row gives four things: the replace flag, the sheets an existing output already has (the
    // first listed is the file's first sheet), the sheet names expected afterwards, and the output
    // row where the report begins. Appending to an existing kSheet starts the report at row 4,
    // below its three used rows, and a leftover sheet named kWorkSheetName disappears.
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
        // An existing output is built with the listed sheets, with old text in A1 and A3 of its
        // first sheet. When kSheet is among them, its rows 1 to 3 get 旧表 in column A, so the
        // report must start below them.
        if (!existingSheets.isEmpty()) {
            testing::TemplateLayout existing;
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
        workbook::ReportOptions options = run.options();
        options.replaceOutput = replace == 1;
        QVERIFY(run.go(rowsFor(2), options));
        QCOMPARE(run.messages(), QStringList());
        QStringList names;
        const QStringList dump = testing::dumpSheet(run.out, kSheet, &names);
        QCOMPARE(names, sheetsAfter);
        // The report's second row reads 奖项 in column A, so it lands one below the first report
        // row. With firstReportRow 4 the dump must hold A5=奖项, and A3=旧表 must still be there above
        // it.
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
        const QString pdf = run.file(QStringLiteral("print.pdf"));
        // setPrintOutputFile sends the print that printAfter triggers to this PDF path, which the
        // test then reads back.
        run.generator->setPrintOutputFile(pdf);
        workbook::ReportOptions options = run.options();
        options.printAfter = true;
        QVERIFY(run.go(rowsFor(7), options));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // After the PDF signature check, page objects are counted; the [^s] in the pattern keeps
        // the /Pages tree node out of the count.
        QVERIFY(bytes.startsWith("%PDF"));
        // Three bands per page: 7 rows on 3 pages.
        QCOMPARE(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 3);
    }

    // Runs the report on md.xlsx, found under the folder named by an environment variable, and
    // skips when the file is absent. Seven winners each get a distinct coloured JPEG, with hues 0,
    // 40, … 240.
    void generatedTemplateEndToEnd() {
        const QString md = qEnvironmentVariable("LUMORA_BIN") + QStringLiteral("/md.xlsx");
        if (!QFile::exists(md)) {
            QSKIP("md.xlsx is built by the asset tool");
        }
        Run run;
        QVERIFY(QFile::copy(md, run.tpl));
        QList<QStringList> rows;
        for (int i = 0; i < 7; ++i) {
            const QString photo = run.file(QStringLiteral("p%1.jpg").arg(i));
            QVERIFY(writeJpeg(photo, QColor::fromHsv(i * 40, 200, 200)));
            rows.append({QStringLiteral("一等奖"), QStringLiteral("人%1").arg(i), photo});
        }
        const workbook::ReportRows table =
            testing::reportRows({QStringLiteral("class"), QStringLiteral("name"), QStringLiteral("filename")}, rows);
        // LUMORA_KEEP_REPORT=<folder> keeps the report and its PrintOut there, for looking at them.
        const QString keep = qEnvironmentVariable("LUMORA_KEEP_REPORT");
        if (!keep.isEmpty()) {
            run.generator->setPrintOutputFile(keep + QStringLiteral("/printout.pdf"));
        }
        workbook::ReportOptions options = run.options();
        options.printAfter = !keep.isEmpty();
        QVERIFY(run.go(table, options));
        if (!keep.isEmpty()) {
            // QFile::copy will not overwrite an existing file, so any previous copy is removed
            // first.
            QFile::remove(keep + QStringLiteral("/report.xlsx"));
            QVERIFY(QFile::copy(run.out, keep + QStringLiteral("/report.xlsx")));
        }
        QCOMPARE(run.messages(), QStringList());
        const QStringList dump = testing::dumpSheet(run.out, kSheet);
        QCOMPARE(dump.filter(QStringLiteral("picture")).size(), 7);
        // md.xlsx marks its one-row band "<细节,5>": a manual break below the fifth winner.
        QCOMPARE(dump.filter(QStringLiteral("break")), QStringList{QStringLiteral("break 8")});
        QVERIFY(dump.contains(QStringLiteral("A1=获奖名单")));
        // Winners fill rows 3 to 9, one per row, so the seventh (人6) is in B9 and the footer
        // follows in A10.
        QVERIFY(dump.contains(QStringLiteral("B9=人6")));
        QVERIFY(dump.contains(QStringLiteral("A10=本名单由 Lumora 抽奖软件导出")));
    }
};

QTEST_MAIN(ReportOutputTest)
#include "report_output_test.moc"
