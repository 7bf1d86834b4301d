/*
 * Tests the roster import. It checks how header words are mapped to fields and how the header row
 * is found, how CSV files are read in several encodings and with several separators, how table
 * rows become people (with reasons for rows left out), and how a full import writes to an event
 * database in text mode and photo mode. The helpers build a RosterTable from plain string rows and
 * guess a mapping the way a default import would. RosterEvent runs one import until its finished
 * signal, then reads the stored rows back with SQL. Several tests import twice into the same event
 * to check that a re-import updates people instead of adding them again.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "pool/photo_import.h"
#include "pool/roster_csv.h"
#include "pool/roster_import.h"
#include "pool/roster_people.h"
#include "pool/roster_table.h"
#include "store/journal.h"
#include "support/photos.h"
#include "support/temp_event.h"

using namespace pool;

namespace {

// Produces GB18030 bytes so the fixtures can hold text in that code page, which the readers are
// expected to detect by themselves.
QByteArray gb18030(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

// Stops the whole run if the fixture cannot be written, because every later check would then test
// nothing. The path is returned so the call can sit inside a read call.
QString writeFile(const QString& path, const QByteArray& bytes) {
    if (!testing::writeBytes(path, bytes)) {
        qFatal("cannot write the fixture");
    }
    return path;
}

RosterTable tableOf(const QList<QStringList>& rows) {
    RosterTable table;
    for (int i = 0; i < rows.size(); ++i) {
        table.append(rows.at(i), i + 1);
    }
    return table;
}

// Guesses the header row first and then the fields under it. If no header is found, the -1 from
// guessHeaderRow is passed on unchanged.
RosterMapping mappingFor(const RosterTable& table) {
    RosterMapping mapping;
    mapping.headerRow = table.guessHeaderRow();
    mapping.fields = table.guessFields(mapping.headerRow);
    return mapping;
}

// An event with a roster import on its database, run to its end from the event loop.
struct RosterEvent : testing::TempEvent {
    // The spy is created before start so that a finished signal sent early is still recorded. If
    // start fails, the && skips the wait, and the wait gives up after 60 seconds.
    bool run(const RosterPeople& people, bool textMode) {
        QSignalSpy finished(&import, &RosterImport::finished);
        return import.start(people, textMode) && finished.wait(60000);
    }
    // lineColumns picks the columns that make up the stored line. For example, {0, 1} on the row
    // 001, 张三 stores "001 张三". When the list is empty, the mapping keeps its guessed default.
    bool runText(const QList<QStringList>& rows, const QList<int>& lineColumns = {}) {
        const RosterTable table = tableOf(rows);
        RosterMapping mapping = mappingFor(table);
        mapping.lineColumns = lineColumns;
        return run(rosterPeople(table, mapping, true), true);
    }
    // Photo mode looks for each person's photo in folder; textMode is false both for building the
    // people and for the import.
    bool runPhotos(const QList<QStringList>& rows, const QString& folder) {
        const RosterTable table = tableOf(rows);
        return run(rosterPeople(table, mappingFor(table), false, folder), false);
    }
    // The left join keeps lines that have no person, so those rows come back with nulls in the
    // person columns. Ordering by id gives insertion order.
    QList<QVariantList> textPeople() {
        return rows(
            QStringLiteral("select w.wz,p.employee_no,p.department,p.extra,w.prize from wz w"
                           " left join text_person p on p.wz_id=w.id order by w.id"));
    }
    // Gives one row per photo, joined to its person if it has one, in insertion order.
    QList<QVariantList> photoPeople() {
        return rows(
            QStringLiteral("select f.xm,p.employee_no,p.department,f.filename from photo f"
                           " left join photo_person p on p.photo_id=f.id order by f.id"));
    }
    // The returned path ends in a slash, so callers can append a file name directly.
    QString photoFolder() {
        QDir().mkpath(file(QStringLiteral("in")));
        return file(QStringLiteral("in/"));
    }
    // Lists, sorted by name, the files the import keeps under TempPhoto. Tests count them to see
    // whether copies were added, replaced or removed.
    QStringList copies() const { return QDir(file(QStringLiteral("TempPhoto"))).entryList(QDir::Files, QDir::Name); }

    // The base TempEvent is built before this member, so data.connection and path() already exist
    // when the import is constructed.
    RosterImport import{data.connection, path()};
};

// Header of employee number, name, department and mobile. The tables below use its first three or
// all four columns.
const QStringList kHeader{QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("部门"),
                          QStringLiteral("手机")};

}  // namespace

class RosterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each test function, so state left by one test's dialogs does not
    // carry into the next.
    void init() { testing::resetDialogs(); }

    // The cases include a spaced-out header, English words, and near misses. "Idle" must not count
    // as an ID, and 照片编号 must be read as a photo file even though it contains the word for number.
    void guessesFieldFromHeaderWord_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<RosterField>("field");
        const QList<std::pair<const char*, RosterField>> cases = {
            {"姓名", RosterField::Name},           {"员工姓名", RosterField::Name},
            {"名字", RosterField::Name},           {"Name", RosterField::Name},
            {"工号", RosterField::EmployeeNo},     {"员工编号", RosterField::EmployeeNo},
            {"编号", RosterField::EmployeeNo},     {" 工 号 ", RosterField::EmployeeNo},
            {"ID", RosterField::EmployeeNo},       {"部门", RosterField::Department},
            {"部门名称", RosterField::Department}, {"所属部门", RosterField::Department},
            {"照片", RosterField::PhotoFile},      {"照片文件", RosterField::PhotoFile},
            {"图片", RosterField::PhotoFile},      {"照片编号", RosterField::PhotoFile},
            {"手机", RosterField::Extra},          {"联系电话", RosterField::Extra},
            {"手机号码", RosterField::Extra},      {"岗位", RosterField::Extra},
            {"序号", RosterField::Ignore},         {"", RosterField::Ignore},
            {"Idle", RosterField::Ignore},         {"入职日期", RosterField::Ignore},
        };
        for (const auto& [header, field] : cases) {
            // The raw UTF-8 literal serves as the row name, and the header is decoded from it as
            // UTF-8.
            QTest::newRow(header) << QString::fromUtf8(header) << field;
        }
    }
    void guessesFieldFromHeaderWord() {
        QFETCH(QString, header);
        QFETCH(RosterField, field);
        QCOMPARE(guessRosterField(header), field);
    }

    // A title above the header (merged across the sheet, so in every cell) and a two-row header.
    void findsHeaderBelowTitlesAndAtTheEndOfTwoRows() {
        // The title is repeated in every cell, the way a merged cell looks once exported. The real
        // header is at index 1, below the title.
        const QString title = QStringLiteral("2026年会员工名单");
        RosterTable titled = tableOf({{title, title, title},
                                      kHeader.mid(0, 3),
                                      {QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("销售部")}});
        QCOMPARE(titled.guessHeaderRow(), 1);
        const QString contact = QStringLiteral("联系方式");
        // The upper row groups two columns under one repeated label. The lower row is the actual
        // header, so index 1 is expected.
        RosterTable twoRows = tableOf({{QStringLiteral("姓名"), contact, contact},
                                       {QStringLiteral("姓名"), QStringLiteral("手机"), QStringLiteral("邮箱")},
                                       {QStringLiteral("张三"), QStringLiteral("138"), QStringLiteral("z@x.cn")}});
        QCOMPARE(twoRows.guessHeaderRow(), 1);
        // Unique fields go to their first column only.
        RosterTable twice =
            tableOf({{QStringLiteral("姓名"), QStringLiteral("姓名"), QStringLiteral("手机"), QStringLiteral("电话")}});
        // The second name column is ignored, while both phone columns are kept as Extra, because
        // Extra may repeat.
        QCOMPARE(twice.guessFields(0),
                 (QList<RosterField>{RosterField::Name, RosterField::Ignore, RosterField::Extra, RosterField::Extra}));
        // An empty first row is passed over, and a row with a single non-empty cell already counts
        // as a header. A row holding only empty or blank cells gives -1.
        QCOMPARE(tableOf({{}, {QString(), QStringLiteral("x")}}).guessHeaderRow(), 1);
        QCOMPARE(tableOf({{QString(), QStringLiteral(" ")}}).guessHeaderRow(), -1);
    }

    void readsCsvInEveryEncodingAndSeparator_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QChar>("separator");
        // Three records: one with the separator inside quotes, one with doubled quotes, and one
        // with a bare LF inside quotes in an otherwise CRLF file.
        const QString text =
            QStringLiteral("工号,姓名,部门\r\n001,张三,\"销售部,华东\"\r\n002,\"李\"\"四\"\"\",\"研发\n一组\"\r\n");
        QTest::newRow("UTF-8") << text.toUtf8() << QStringLiteral("UTF-8") << QChar(u',');
        // The byte order mark is consumed, and the encoding is still reported as UTF-8.
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << QStringLiteral("UTF-8")
                                         << QChar(u',');
        QTest::newRow("GB18030") << gb18030(text) << QStringLiteral("GB18030") << QChar(u',');
        // The replace also changes the comma inside the quoted department. That is why the
        // expected department below is built with the separator itself, so one check fits every
        // row.
        QTest::newRow("semicolon, LF")
            << QString(text).replace(u',', u';').replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8()
            << QStringLiteral("UTF-8") << QChar(u';');
        QString tabbed = text;
        tabbed.replace(u',', u'\t');
        // UTF-16LE with a byte order mark and tab separators, reported as UTF-16.
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("tab, UTF-16 as Excel's Unicode text")
            << QByteArray(utf16.encode(tabbed)) << QStringLiteral("UTF-16") << QChar(u'\t');
    }
    void readsCsvInEveryEncodingAndSeparator() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(QChar, separator);
        testing::TempEvent event;
        RosterCsv csv;
        RosterTable table;
        // On failure, csv.error() is printed with the message so the reason is visible.
        QVERIFY2(csv.read(writeFile(event.file(QStringLiteral("r.csv")), bytes), &table), qPrintable(csv.error()));
        QCOMPARE(csv.encoding(), encoding);
        QCOMPARE(csv.separator(), separator);
        QCOMPARE(table.rows.size(), 3);
        QCOMPARE(table.rows.at(1), (QStringList{QStringLiteral("001"), QStringLiteral("张三"),
                                                QStringLiteral("销售部") + separator + QStringLiteral("华东")}));
        // A doubled quote is one quote; a quoted line end stays inside the field, and the next record's
        // number is the line it starts on.
        QCOMPARE(table.cell(2, 1), QStringLiteral("李\"四\""));
        QCOMPARE(table.cell(2, 2), QStringLiteral("研发\n一组"));
        QCOMPARE(table.numbers, (QList<int>{1, 2, 3}));
    }

    void refusesFilesThatAreNoText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        // These bytes carry explicit lengths so the embedded zero bytes are kept. Each row expects
        // a different fragment of the error text.
        QTest::newRow("zip or xlsx") << QByteArray("PK\x03\x04rest", 8) << QStringLiteral("xlsx");
        QTest::newRow("old xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << QStringLiteral(".xls");
        QTest::newRow("binary") << QByteArray("\x01\x00\x02\x00\xFF", 5) << QStringLiteral("既不是");
    }
    void refusesFilesThatAreNoText() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        testing::TempEvent event;
        RosterCsv csv;
        RosterTable table;
        QVERIFY(!csv.read(writeFile(event.file(QStringLiteral("r.csv")), bytes), &table));
        QVERIFY2(csv.error().contains(says), qPrintable(csv.error()));
        // A failed read leaves the table untouched. The same reader then refuses a path that does
        // not exist.
        QVERIFY(table.rows.isEmpty());
        QVERIFY(!csv.read(event.file(QStringLiteral("missing.csv")), &table));
    }

    // Rows left out are each listed with their number and reason; the first of duplicates is kept.
    void listsRowsLeftOut() {
        // 51 characters, one more than the 50 named in the expected message.
        const QString longName = QString(51, QChar(u'长'));
        const RosterTable table = tableOf({kHeader,
                                           {QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("销售部")},
                                           {QStringLiteral("002"), QString(), QStringLiteral("销售部")},
                                           {QStringLiteral("001"), QStringLiteral("张三丰"), QStringLiteral("研发部")},
                                           {},
                                           {QStringLiteral("003"), longName},
                                           {QStringLiteral("004"), QStringLiteral("王\x01五")},
                                           {QStringLiteral("005"), QStringLiteral("赵六"), QString(50, QChar(u'部'))}});
        RosterMapping mapping = mappingFor(table);
        mapping.lineColumns = {0, 1, 2};
        const RosterPeople people = rosterPeople(table, mapping, true);
        QCOMPARE(people.people.size(), 2);
        QCOMPARE(people.people.at(0).name, QStringLiteral("张三"));
        QCOMPARE(people.people.at(0).line, QStringLiteral("001 张三 销售部"));
        QCOMPARE(people.leftOut, 4);
        QCOMPARE(people.cut, 1);
        QCOMPARE(people.people.at(1).line.size(), 50);  // cut to the column, and said so
        QCOMPARE(people.lines.size(), 5);
        QVERIFY(people.lines.at(0).startsWith(QStringLiteral("第3行：没有姓名")));
        QCOMPARE(people.lines.at(1), QStringLiteral("第4行：工号001与第2行重复，没有导入（保留第2行）"));
        QVERIFY(
            people.lines.at(2).startsWith(QStringLiteral("第6行：姓名“") + longName + QStringLiteral("”超过50个字")));
        QVERIFY(people.lines.at(3).contains(QStringLiteral("控制字符")));
        QVERIFY(people.lines.at(4).contains(QStringLiteral("已截为")));
        // A photo pool's names are narrower: 21 characters are too many there.
        // A repeated employee number is named as such before its photo is looked for; a row left out keeps
        // nothing for a later one.
        const QTemporaryDir photos;
        const QString folder = photos.path() + QLatin1Char('/');
        QVERIFY(testing::writePhoto(folder + QStringLiteral("甲.jpg"), Qt::red));
        const RosterTable photo = tableOf({kHeader,
                                           {QStringLiteral("1"), QString(21, QChar(u'名'))},
                                           {QStringLiteral("1"), QStringLiteral("甲")},
                                           {QStringLiteral("1"), QStringLiteral("乙")}});
        const RosterPeople photoPeople = rosterPeople(photo, mappingFor(photo), false, folder);
        QCOMPARE(photoPeople.people.size(), 1);
        QCOMPARE(photoPeople.lines.size(), 2);
        QVERIFY(photoPeople.lines.at(0).contains(QStringLiteral("超过20个字")));
        QCOMPARE(photoPeople.lines.at(1), QStringLiteral("第4行：工号1与第3行重复，没有导入（保留第3行）"));
        // Without a name column nothing can start.
        QVERIFY(!rosterMappingProblem({{RosterField::EmployeeNo}, {}, 0}, true, {}).isEmpty());
        // Two mappings that cannot start. In text mode, one lacks a name field. In photo mode, one
        // has a name field but points to a folder that does not exist.
        QVERIFY(
            !rosterMappingProblem({{RosterField::Name}, {}, 0}, false, QStringLiteral("/no/such/folder")).isEmpty());
    }

    // The same roster again updates everyone and doubles nobody; a winner keeps the line the draw recorded.
    void reimportUpdatesByEmployeeNumber() {
        RosterEvent event;
        // Two people share a name but differ in employee number, so both are added and added() is
        // 3. The fourth cell of the first row lands in extra, and prize starts null.
        QVERIFY(event.runText(
            {kHeader,
             {QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("销售部"), QStringLiteral("138")},
             {QStringLiteral("002"), QStringLiteral("张三"), QStringLiteral("研发部")},
             {QStringLiteral("003"), QStringLiteral("李四"), QStringLiteral("财务部")}},
            {0, 1}));
        QCOMPARE(event.import.added(), 3);
        QCOMPARE(event.textPeople().at(0), (QVariantList{QStringLiteral("001 张三"), QStringLiteral("001"),
                                                         QStringLiteral("销售部"), QStringLiteral("138"), QVariant()}));
        // Marks one person as a winner directly in the table, before the second import.
        event.exec(QStringLiteral("update wz set prize='一等奖' where wz='003 李四'"));
        // The second roster changes one department, renames two people (one of them the winner)
        // and adds a fourth person. The result is added 1 and updated 3. The winner's stored line
        // keeps the old name while the department still changes, and the import's lines report the
        // new name as already having won.
        QVERIFY(event.runText({kHeader,
                               {QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("市场部")},
                               {QStringLiteral("002"), QStringLiteral("张珊"), QStringLiteral("研发部")},
                               {QStringLiteral("003"), QStringLiteral("李斯"), QStringLiteral("审计部")},
                               {QStringLiteral("004"), QStringLiteral("王五"), QStringLiteral("行政部")}},
                              {0, 1}));
        QCOMPARE(event.import.added(), 1);
        QCOMPARE(event.import.updated(), 3);
        const QList<QVariantList> people = event.textPeople();
        QCOMPARE(people.size(), 4);
        QCOMPARE(people.at(0).mid(0, 3),
                 (QVariantList{QStringLiteral("001 张三"), QStringLiteral("001"), QStringLiteral("市场部")}));
        QCOMPARE(people.at(1).at(0), QStringLiteral("002 张珊"));
        QCOMPARE(people.at(2).mid(0, 3),
                 (QVariantList{QStringLiteral("003 李四"), QStringLiteral("003"), QStringLiteral("审计部")}));
        QVERIFY(event.import.lines().join(u'\n').contains(QStringLiteral("李斯已中奖")));
        // Each import is in the journal with its counts.
        const QList<store::JournalEntry> entries = store::Journal(event.data.connection).entries();
        // There is one journal entry per import, and the summary of the later one gives its counts
        // and the list total.
        QCOMPARE(entries.size(), 2);
        QCOMPARE(store::Journal::summary(entries.last()),
                 QStringLiteral("导入名册：新增1人，更新3人，跳过0行，名单共4人"));
    }

    // Lines already in the pool without a person (a text file imported before) take the roster's
    // department instead of coming in twice.
    void adoptsLinesImportedBefore() {
        RosterEvent event;
        // Two bare lines with no person, the way a plain text import leaves them.
        event.exec(QStringLiteral("insert into wz(wz) values('张三'),('李四')"));
        // No lineColumns are given, so the name alone forms the line. That line matches one of the
        // bare lines, which is updated and adopted. The other name is added, and the untouched
        // line remains, making three in all.
        QVERIFY(event.runText({{QStringLiteral("姓名"), QStringLiteral("部门")},
                               {QStringLiteral("张三"), QStringLiteral("销售部")},
                               {QStringLiteral("赵六"), QStringLiteral("研发部")}}));
        QCOMPARE(event.import.added(), 1);
        QCOMPARE(event.import.updated(), 1);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 3);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from text_person p join wz w on w.id=p.wz_id"
                                             " where w.wz='张三' and p.department='销售部'")),
                 1);
    }

    // 取消 during the writing leaves the pool, the person table and the journal as they were.
    void cancelLeavesNothing() {
        RosterEvent event;
        // 100000 rows keep the writing going long enough for at least one progress signal before
        // it ends.
        QList<QStringList> rows{kHeader};
        for (int i = 0; i < 100000; ++i) {
            rows.append({QString::number(i), QStringLiteral("人") + QString::number(i), QStringLiteral("部")});
        }
        const RosterTable table = tableOf(rows);
        QSignalSpy finished(&event.import, &RosterImport::finished);
        // Cancel runs on the first progress report. The true in finished's first argument,
        // together with summary(true), marks the run as cancelled. All three tables then being
        // empty shows that nothing written before the cancel survives.
        connect(&event.import, &RosterImport::progressed, &event.import, &RosterImport::cancel);
        QVERIFY(event.import.start(rosterPeople(table, mappingFor(table), true), true));
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 0);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from text_person")), 0);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from journal")), 0);
        QCOMPARE(event.import.summary(true), QStringLiteral("已取消导入名册，名单没有改变。"));
    }

    // Photos are found by file name, employee number or name; rows without one are listed; a re-import
    // updates, and photos imported before from the folder are taken over, not doubled.
    void photoModeFindsPhotosAndUpdates() {
        RosterEvent event;
        const QString in = event.photoFolder();
        // The three photos are meant to match in three ways: by the photo column holding a Windows
        // path (file name only, with a different letter case in the extension), by employee
        // number, and by name.
        QVERIFY(testing::writePhoto(in + QStringLiteral("a.JPG"), Qt::red));
        QVERIFY(testing::writePhoto(in + QStringLiteral("002.jpg"), Qt::green));
        QVERIFY(testing::writePhoto(in + QStringLiteral("王五.jpg"), Qt::blue));
        const QStringList header{QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("部门"),
                                 QStringLiteral("照片")};
        QList<QStringList> rows{
            header,
            {QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("销售部"), QStringLiteral("D:\\hr\\a.jpg")},
            {QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("研发部")},
            {QStringLiteral("003"), QStringLiteral("王五"), QStringLiteral("财务部")},
            {QStringLiteral("004"), QStringLiteral("赵六"), QStringLiteral("行政部")}};
        // Three people, three copies and three digests after the first run.
        QVERIFY(event.runPhotos(rows, in));
        QCOMPARE(event.import.added(), 3);
        QCOMPARE(event.import.skipped(), 1);
        QVERIFY(event.import.lines().value(0).startsWith(QStringLiteral("第5行：赵六 在照片文件夹中没有找到照片")));
        QList<QVariantList> people = event.photoPeople();
        QCOMPARE(people.size(), 3);
        QCOMPARE(people.at(0).mid(0, 3),
                 (QVariantList{QStringLiteral("张三"), QStringLiteral("001"), QStringLiteral("销售部")}));
        QCOMPARE(event.copies().size(), 3);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from photo_digest")), 3);

        // 李四 gets a new photo and 张三 a new department; 赵六's photo arrives.
        QVERIFY(testing::writePhoto(in + QStringLiteral("002.jpg"), Qt::cyan));
        // The overwritten 002.jpg gets a new digest, and the new 赵六.jpg lets the fourth row in.
        // Changing one department makes three updates and one addition on the second run.
        QVERIFY(testing::writePhoto(in + QStringLiteral("赵六.jpg"), Qt::magenta));
        rows[1][2] = QStringLiteral("市场部");
        QVERIFY(event.runPhotos(rows, in));
        QCOMPARE(event.import.added(), 1);
        QCOMPARE(event.import.updated(), 3);
        people = event.photoPeople();
        QCOMPARE(people.size(), 4);
        QCOMPARE(people.at(0).at(2), QStringLiteral("市场部"));
        QCOMPARE(event.copies().size(), 4);  // the new photo replaced the old copy in place
        QCOMPARE(event.scalar(QStringLiteral("select count(distinct digest) from photo_digest")), 4);
    }

    void photoModeTakesOverPhotosImportedBefore() {
        RosterEvent event;
        const QString in = event.photoFolder();
        QVERIFY(testing::writePhoto(in + QStringLiteral("张三.jpg"), Qt::red));
        QVERIFY(testing::writePhoto(in + QStringLiteral("李四.jpg"), Qt::green));
        // A plain photo import first stores both photos as rows without a person.
        PhotoImport plain(event.data.connection, event.path());
        QSignalSpy done(&plain, &PhotoImport::finished);
        QVERIFY(plain.start(PhotoImport::findJpegFiles(in)) && done.wait(60000));
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from photo")), 2);
        // The same picture under another file name is still the same person.
        QVERIFY(QFile::copy(in + QStringLiteral("李四.jpg"), in + QStringLiteral("0002.jpg")));
        // 0002.jpg holds the same bytes as an already stored photo. Its row therefore takes over
        // that photo rather than adding one, so there are two photos, two departments filled and
        // no extra copy.
        QVERIFY(event.runPhotos({{QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("部门")},
                                 {QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("销售部")},
                                 {QStringLiteral("0002"), QStringLiteral("李四"), QStringLiteral("研发部")}},
                                in));
        QCOMPARE(event.import.added(), 0);
        QCOMPARE(event.import.updated(), 2);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from photo")), 2);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from photo_person where department is not null")), 2);
        QCOMPARE(event.copies().size(), 2);  // the copy of 0002.jpg went: its row keeps the earlier one
    }

    // A photo imported by an earlier version has no digest: the same source file still tells it.
    void photoModeTakesOverPhotosWithoutDigest() {
        RosterEvent event;
        const QString in = event.photoFolder();
        QVERIFY(testing::writePhoto(in + QStringLiteral("张三.jpg"), Qt::red));
        PhotoImport plain(event.data.connection, event.path());
        QSignalSpy done(&plain, &PhotoImport::finished);
        QVERIFY(plain.start(PhotoImport::findJpegFiles(in)) && done.wait(60000));
        // With photo_digest emptied, the existing photo can only be recognised by its source file.
        // The row is still counted as an update and no second photo is stored.
        event.exec(QStringLiteral("delete from photo_digest"));
        QVERIFY(event.runPhotos(
            {{QStringLiteral("姓名"), QStringLiteral("部门")}, {QStringLiteral("张三"), QStringLiteral("销售部")}},
            in));
        QCOMPARE(event.import.updated(), 1);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from photo")), 1);
    }

    void photoCancelLeavesNoRowsAndNoCopies() {
        RosterEvent event;
        const QString in = event.photoFolder();
        QList<QStringList> rows{{QStringLiteral("姓名")}};
        // Hues 0 to 351 in steps of 9 give each of the 40 photos its own content.
        for (int i = 0; i < 40; ++i) {
            QVERIFY(testing::writePhoto(in + QStringLiteral("p%1.jpg").arg(i), QColor::fromHsv(i * 9, 200, 200)));
            rows.append({QStringLiteral("p%1").arg(i)});
        }
        // With one thread, the first progress report and its cancel come while most photos are
        // still unwritten. The checks then show that no photo rows and no copies remain.
        event.import.setThreadCount(1);
        QSignalSpy finished(&event.import, &RosterImport::finished);
        connect(&event.import, &RosterImport::progressed, &event.import, &RosterImport::cancel);
        const RosterTable table = tableOf(rows);
        QVERIFY(event.import.start(rosterPeople(table, mappingFor(table), false, in), false));
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from photo")), 0);
        QCOMPARE(event.copies(), QStringList());
    }
};

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is defined in this source file.
QTEST_GUILESS_MAIN(RosterTest)
#include "roster_test.moc"
