/*
 * Exercises the roster import from the workbook file through to the database rows. writeWorkbook
 * builds a workbook on disk with merged cells, a formula cell holding a cached value, an error
 * cell, an empty sheet and a one-person sheet. RosterSource is checked for how it turns those
 * cells into a RosterTable. RosterDialog is then driven through loadFile, its header-row and field
 * guesses, startImport and the imported signal, with the written rows read back through the
 * event's connection. init calls testing::resetDialogs before each test, and the exact message
 * counts asserted later rely on starting from that.
 */
#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <QLabel>

#include "dialog_event.h"
#include "options/roster_dialog.h"
#include "options/roster_source.h"
#include "options/text_page.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "support/photos.h"
#include "support/temp_event.h"
#include "workbook/application.h"
#include "workbook/range.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"

using platform::Messages;
using pool::RosterField;

namespace {

// A roster as HR exports it: a title merged over the columns, the header, a department merged down over two
// people, a name from a formula whose cached value differs from what the formula would give, an error
// value; then an empty second sheet and a third with one person.
QString writeWorkbook(const QString& path) {
    workbook::Application app;
    workbook::Workbook* book = app.workbooks().add();
    workbook::Worksheet* sheet = book->sheet(1);
    sheet->setName(QStringLiteral("名单"));
    const QList<QStringList> rows{
        {QStringLiteral("2026 年会名单")},
        {QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("手机")},
        {QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("销售部"), QStringLiteral("138")},
        {QStringLiteral("002"), QStringLiteral("李四"), QString(), QStringLiteral("139")},
        {QStringLiteral("003"), QString(), QStringLiteral("研发部")}};
    // Only non-empty entries are written, and the sheet is 1-based, so entry (r, c) lands in cell
    // (r+1, c+1). The blanks stay truly empty, which the merges below and the formula cell in row
    // 5 rely on.
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            if (!rows.at(r).at(c).isEmpty()) {
                sheet->setValue(r + 1, c + 1, rows.at(r).at(c));
            }
        }
    }
    // The merged title spans columns A to D, so table.cell(0, 3) later reads the title even though
    // only A1 holds it.
    sheet->range(QStringLiteral("A1:D1")).merge();
    // C3:C4 puts the first person's department over the second person's row. That is why table row
    // 3, column 2 reads it, and why the import stores it for both people.
    sheet->range(QStringLiteral("C3:C4")).merge();
    // Row 5, column B is the third person's name, left empty in the rows list. It becomes a
    // formula whose cached value differs from what the formula would compute, so reading it shows
    // whether the source uses the cache.
    workbook::Cell& formula = sheet->cellAt(5, 2);
    formula.kind = workbook::Cell::Kind::FormulaString;
    formula.formula = QStringLiteral("\"公式\"&\"结果\"");
    formula.value = QStringLiteral("王五");
    // Row 5, column D is the third person's phone column, set to an error value that the table
    // must turn into empty text.
    workbook::Cell& error = sheet->cellAt(5, 4);
    error.kind = workbook::Cell::Kind::Error;
    error.value = QStringLiteral("#N/A");
    // An empty sheet in between makes table(1) exercise the no-rows path, and the third sheet
    // tests reading a sheet other than the first.
    book->addSheet(QStringLiteral("空表"));
    workbook::Worksheet* third = book->addSheet(QStringLiteral("外包"));
    third->setValue(1, 1, QStringLiteral("姓名"));
    third->setValue(2, 1, QStringLiteral("赵六"));
    book->saveAs(path);
    return path;
}

// Finds the mapping combo the dialog gives each table column by its object name
// "fieldCombo<column>", where the column is 0-based. It returns null if the dialog has no such
// column.
QComboBox* fieldCombo(const QWidget* dialog, int column) {
    return dialog->findChild<QComboBox*>(QStringLiteral("fieldCombo%1").arg(column));
}

}  // namespace

class RosterDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void readsWorkbookWithMergesAndCachedValues() {
        testing::TempEvent event;
        const QString path = writeWorkbook(event.file(QStringLiteral("名单.xlsx")));
        options::RosterSource source;
        QVERIFY2(source.open(path), qPrintable(source.error()));
        QCOMPARE(source.sheetNames(),
                 (QStringList{QStringLiteral("名单"), QStringLiteral("空表"), QStringLiteral("外包")}));
        // Table rows and columns are 0-based here. guessHeaderRow() returning 1 means the second
        // sheet row, which the dialog's spin box shows as 2.
        const pool::RosterTable table = source.table(0);
        QCOMPARE(table.guessHeaderRow(), 1);
        QCOMPARE(table.cell(0, 3), QStringLiteral("2026 年会名单"));  // the merged title fills its row
        QCOMPARE(table.cell(3, 2), QStringLiteral("销售部"));         // the merged department covers 李四
        QCOMPARE(table.cell(4, 1), QStringLiteral("王五"));           // cached, never calculated
        QCOMPARE(table.cell(4, 3), QString());                        // an error value is no text
        // numbers holds the sheet row number of each table row, 1 through 5 for the five rows
        // written.
        QCOMPARE(table.numbers, (QList<int>{1, 2, 3, 4, 5}));
        // The empty sheet yields no rows and leaves an error naming that sheet, which the dialog
        // later shows as a message.
        QVERIFY(source.table(1).rows.isEmpty());
        QVERIFY2(source.error().contains(QStringLiteral("空表")), qPrintable(source.error()));
        QCOMPARE(source.table(2).cell(1, 0), QStringLiteral("赵六"));
    }

    // Three files that are neither a workbook nor a CSV. The first is an .xlsx name over plain
    // text, the second is zip-signature bytes under a .csv name, and the third is raw bytes under
    // an unknown extension.
    void refusesFilesThatAreNeither_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("xlsx that is no zip") << QStringLiteral("a.xlsx") << QByteArray("just text");
        QTest::newRow("zip without a workbook") << QStringLiteral("a.csv") << QByteArray("PK\x03\x04\x14\x00", 6);
        QTest::newRow("binary") << QStringLiteral("a.dat") << QByteArray("\x00\x01\x02\x03", 4);
    }
    void refusesFilesThatAreNeither() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        testing::TempEvent event;
        QVERIFY(testing::writeBytes(event.file(name), bytes));
        options::RosterDialog dialog(event.data.connection, event.path(), true);
        // Each refusal must produce exactly one message, naming the file after the fixed prefix,
        // and must leave the import button disabled.
        QVERIFY(!dialog.loadFile(event.file(name)));
        QCOMPARE(Messages::recordedTexts().size(), 1);
        QVERIFY(Messages::recordedTexts().first().startsWith(QStringLiteral("无法导入名册 ") + name));
        QVERIFY(!testing::child<QPushButton>(&dialog, "importRosterButton")->isEnabled());
    }

    // The guesses show above the columns; the operator's choices make the people; the import writes them.
    void importsWhatTheChoicesSay() {
        testing::TempEvent event;
        options::RosterDialog dialog(event.data.connection, event.path(), true);
        QVERIFY(dialog.loadFile(writeWorkbook(event.file(QStringLiteral("名单.xlsx")))));
        // The spin shows the header row 1-based. Column 0 is guessed as the employee number and
        // column 3 as an extra field, and columns 0 and 1 together form each person's line text,
        // as in "001 张三".
        QCOMPARE(testing::child<QSpinBox>(&dialog, "headerRowSpin")->value(), 2);
        QCOMPARE(fieldCombo(&dialog, 0)->currentData().toInt(), static_cast<int>(RosterField::EmployeeNo));
        QCOMPARE(fieldCombo(&dialog, 3)->currentData().toInt(), static_cast<int>(RosterField::Extra));
        QCOMPARE(dialog.mapping().lineColumns, (QList<int>{0, 1}));
        QCOMPARE(dialog.people().people.size(), 3);
        // QTRY_VERIFY polls, because the preview label may be filled after the load returns.
        QTRY_VERIFY(testing::child<QLabel>(&dialog, "rosterLineLabel")->text().contains(QStringLiteral("001 张三")));
        // Setting column 3 to Ignore is why every stored extra field below is empty.
        fieldCombo(&dialog, 3)
            ->setCurrentIndex(fieldCombo(&dialog, 3)->findData(static_cast<int>(RosterField::Ignore)));
        QSignalSpy imported(&dialog, &options::RosterDialog::imported);
        QVERIFY(dialog.startImport());
        // The import finishes asynchronously, so the test waits up to 30 seconds for the imported
        // signal before reading the database.
        QVERIFY(imported.wait(30000));
        QCOMPARE(
            event.rows(QStringLiteral("select w.wz,p.department,p.extra from wz w join text_person p on p.wz_id=w.id"
                                      " order by w.id")),
            (QList<QVariantList>{{QStringLiteral("001 张三"), QStringLiteral("销售部"), QString()},
                                 {QStringLiteral("002 李四"), QStringLiteral("销售部"), QString()},
                                 {QStringLiteral("003 王五"), QStringLiteral("研发部"), QString()}}));
        QVERIFY(Messages::recordedTexts().last().startsWith(QStringLiteral("导入名册完毕！新增 3 人")));
        // Another sheet of the same workbook.
        testing::child<QComboBox>(&dialog, "sheetCombo")->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, since Qt only emits it for user interaction.
        // The test emits it so the dialog reloads from the empty sheet.
        Q_EMIT testing::child<QComboBox>(&dialog, "sheetCombo")->activated(1);
        QVERIFY(Messages::recordedTexts().last().contains(QStringLiteral("空表")));
        // After switching to the empty sheet there is nobody to import, so the button ends up
        // disabled.
        QTRY_VERIFY(!testing::child<QPushButton>(&dialog, "importRosterButton")->isEnabled());
    }

    // The text page's 导入名册… opens the dialog; a photo roster without a folder cannot start.
    void pagesOpenTheDialog() {
        testing::TempEvent event;
        options::TextPage page(event.data.connection);
        testing::child<QPushButton>(&page, "rosterButton")->click();
        auto* dialog = page.findChild<options::RosterDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        dialog->close();
        // This dialog gets a folder path that is never created, which is the photo roster without
        // a folder that this test's comment describes.
        options::RosterDialog photos(event.data.connection, event.path(), false, event.file(QStringLiteral("nowhere")));
        QVERIFY(testing::writeBytes(event.file(QStringLiteral("r.csv")), "姓名\n张三\n"));
        QVERIFY(photos.loadFile(event.file(QStringLiteral("r.csv"))));
        // The CSV loads, but startImport refuses and asks for the photo folder.
        QVERIFY(!photos.startImport());
        QCOMPARE(Messages::recordedTexts().last(), QStringLiteral("请选择照片所在的文件夹"));
    }
};

QTEST_MAIN(RosterDialogTest)
#include "roster_dialog_test.moc"
