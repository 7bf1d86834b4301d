/*
 * Drives SnapshotModel, which holds a result's field names and row values and shows them as a
 * read-only table. It also drives RowFilterModel, which keeps the rows whose chosen column matches
 * a filter text. setRows loads the data; setColumns then picks fields by name in any letter case,
 * giving each a title and a display width. Each model is watched by QAbstractItemModelTester,
 * which fails the test on any inconsistent signal or index while the data changes.
 */
#include <QAbstractItemModelTester>
#include <QTest>

#include "reports/row_filter_model.h"
#include "reports/snapshot_model.h"

using namespace reports;

class SnapshotModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columnsShowChosenFieldsUnderTheirTitles() {
        SnapshotModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows({QStringLiteral("id"), QStringLiteral("WZ"), QStringLiteral("prize"), QStringLiteral("photo")},
                      {{1, QStringLiteral("甲"), QVariant(), QByteArray("jpeg")},
                       {2, QStringLiteral("乙"), QStringLiteral("一等奖"), QVariant()}});
        // Until setColumns is called, each field gets its own column, titled with its name exactly
        // as given.
        QCOMPARE(model.columnCount(), 4);  // without columns chosen, every field under its own name
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("WZ"));

        // Chosen columns: wz must match the WZ field, and nosuch names no field at all, yet it
        // still takes a column of its own.
        model.setColumns({{QStringLiteral("wz"), QStringLiteral("中奖人"), 77},
                          {QStringLiteral("prize"), QStringLiteral("奖级"), 15},
                          {QStringLiteral("photo"), QStringLiteral("photo"), 0},
                          {QStringLiteral("nosuch"), QStringLiteral("无"), 0}});
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("中奖人"));
        QCOMPARE(model.displayWidth(0), 77);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("甲"));  // field names match in any case
        QCOMPARE(model.index(0, 1).data().toString(), QString());             // null shows empty
        // A byte-array value shows as a marker text rather than its bytes; the null in row 1 of
        // the same column shows empty.
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("(BLOB)"));
        QCOMPARE(model.index(1, 2).data().toString(), QString());
        QVERIFY(!model.index(0, 3).data().isValid());  // a field the result lacks stays empty
        // value() looks up any field of the row, here id, which is not among the chosen columns.
        QCOMPARE(model.value(1, QStringLiteral("ID")).toInt(), 2);
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
        // Distinct texts of the prize column, each listed once: the null becomes an empty string,
        // followed by the single prize.
        QCOMPARE(model.distinctTexts(1), (QStringList{QString(), QStringLiteral("一等奖")}));

        // setHeaderData succeeds on a chosen column, and the title is kept as given, the bar
        // included.
        QVERIFY(model.setHeaderData(1, Qt::Horizontal, QStringLiteral("a|b")));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("a|b"));
    }

    void filterKeepsExactValuesOrContainedText_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("none") << QString()
                              << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // 特一等奖 also contains 一等奖, yet only a stays: a filter equal to a value of the column keeps
        // exact matches only.
        QTest::newRow("a value of the column") << QStringLiteral("一等奖") << QStringList{QStringLiteral("a")};
        // 一等 equals no value in the column, so containment decides and keeps both a and b.
        QTest::newRow("part of values") << QStringLiteral("一等")
                                        << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("letter case ignored") << QStringLiteral("vip") << QStringList{QStringLiteral("c")};
        QTest::newRow("nothing matches") << QStringLiteral("四") << QStringList{};
    }
    void filterKeepsExactValuesOrContainedText() {
        QFETCH(QString, filter);
        QFETCH(QStringList, kept);
        SnapshotModel model;
        model.setRows({QStringLiteral("xm"), QStringLiteral("class")},
                      {{QStringLiteral("a"), QStringLiteral("一等奖")},
                       {QStringLiteral("b"), QStringLiteral("特一等奖")},
                       {QStringLiteral("c"), QStringLiteral("VIP奖")}});
        RowFilterModel rows;
        // The tester is attached before the source and filter are set, so it also watches the
        // changes those calls make.
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setSourceModel(&model);
        rows.setColumnFilter(1, filter);
        QStringList names;
        for (int r = 0; r < rows.rowCount(); ++r) {
            names.append(rows.index(r, 0).data().toString());
        }
        QCOMPARE(names, kept);
    }
};

QTEST_GUILESS_MAIN(SnapshotModelTest)
#include "snapshot_model_test.moc"
