/*
 * Checks IniFile, the reader and line-preserving writer of prize.ini. On the reading side it
 * covers lookup rules: trimming, names matched without regard to case, the first section of a name
 * winning, and stray or comment lines being ignored. It also covers defaults for a missing file.
 * On the writing side, a write changes only its target line and appends missing keys and sections.
 * It keeps the file's encoding and line endings, and refuses without damage when the file cannot
 * be written or the disk fills.
 */
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "store/ini_file.h"
#include "support/file_size_limit.h"

using store::IniFile;

class IniFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("prize.ini")); }

    // Writes raw bytes so each test controls the encoding, BOM and line endings exactly.
    void writeBytes(const QByteArray& bytes) {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Returns an empty array when the file cannot be opened, so a missing file compares as empty.
    QByteArray bytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Turns C strings into QStrings. The default "DEF" marks a lookup that found nothing.
    static QString read(const IniFile& ini, const char* section, const char* key, const char* def = "DEF") {
        return ini.read(QString::fromUtf8(section), QString::fromUtf8(key), QString::fromUtf8(def));
    }

private Q_SLOTS:
    void init() { QFile::remove(path()); }

    void reading_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // One file covers most rows: a key before any section, spaces around a value, an empty
        // value, a line without "=", a repeated key, a comment line, and two sections whose names
        // differ only in case.
        const QByteArray file =
            "orphan=outside\r\n[prize]\r\nmode = 1 \r\nFontName=\r\nno equals sign here\r\nmode=2\r\n"
            "; comment=x\r\n[Maintitle]\r\nContent=年会\r\n[MainTitle]\r\nContent=second section\r\n";
        // " 1 " is trimmed to "1", and the first mode (1) wins over the later mode=2 in the same
        // section.
        QTest::newRow("trimmed") << file << "prize"
                                 << "mode"
                                 << "1";
        QTest::newRow("case-insensitive key and section") << file << "PRIZE"
                                                          << "MODE"
                                                          << "1";
        QTest::newRow("present but empty is not absent") << file << "prize"
                                                         << "FontName"
                                                         << "";
        QTest::newRow("absent key gives default") << file << "prize"
                                                  << "Skin"
                                                  << "DEF";
        QTest::newRow("absent section gives default") << file << "ViceTitle1"
                                                      << "Content"
                                                      << "DEF";
        // A key written before the first section header belongs to no section.
        QTest::newRow("key outside sections is not in one") << file << "prize"
                                                            << "orphan"
                                                            << "DEF";
        // "MAINTITLE" matches both [Maintitle] and [MainTitle], and the first of them supplies the
        // value.
        QTest::newRow("first section of a name wins") << file << "MAINTITLE"
                                                      << "content"
                                                      << "年会";
        QTest::newRow("comment is not a key") << file << "prize"
                                              << "; comment"
                                              << "DEF";
        QTest::newRow("lf endings") << QByteArray("[a]\nk=v\n") << "A"
                                    << "K"
                                    << "v";
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF[a]\nk=中奖\n") << "a"
                                   << "k"
                                   << "中奖";
        // With no BOM, these bytes must be read as GB18030 to give the expected text.
        QTest::newRow("gb18030") << QByteArray("[a]\r\nk=\xD6\xD0\xBD\xB1\r\n") << "a"
                                 << "k"
                                 << "中奖";
        // The last line is read even though the file ends without a line break.
        QTest::newRow("no final newline") << QByteArray("[a]\nk=v") << "a"
                                          << "k"
                                          << "v";
    }

    void reading() {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeBytes(content);
        QCOMPARE(IniFile(path()).read(section, key, QStringLiteral("DEF")), expected);
    }

    void missingFileGivesDefaultsAndFirstWriteCreatesIt() {
        IniFile ini(path());
        // exists is false before any write, and a read returns the caller's default.
        QVERIFY(!ini.exists());
        QCOMPARE(read(ini, "prize", "mode", "None"), QStringLiteral("None"));
        QVERIFY(ini.write(QStringLiteral("prize"), QStringLiteral("mode"), QStringLiteral("0")));
        // A newly created file gets LF endings, with the section header written before the key.
        QCOMPARE(bytes(), QByteArray("[prize]\nmode=0\n"));
    }

    void writeKeepsEveryOtherLine() {
        // The file has a junk line, a key with spaces and different case, blank lines, a duplicate
        // mode=9, and no final line break.
        const QByteArray before =
            "junk line\r\n[prize]\r\nMode = 0\r\n\r\nmode=9\r\n[MainTitle]\r\nX=5\r\n\r\n[ViceTitle1]\r\nY=1";
        writeBytes(before);
        IniFile ini(path());
        QVERIFY(ini.write(QStringLiteral("PRIZE"), QStringLiteral("mode"), QStringLiteral("1")));
        QVERIFY(ini.write(QStringLiteral("maintitle"), QStringLiteral("Y"), QStringLiteral("7")));
        QVERIFY(ini.write(QStringLiteral("ViceTitle1"), QStringLiteral("X"), QStringLiteral("3")));
        QVERIFY(ini.write(QStringLiteral("ViceTitle2"), QStringLiteral("Content"), QStringLiteral("  副标题 ")));
        // "Mode = 0" becomes "Mode=1": the key keeps its spelling and loses its spaces, while the
        // duplicate mode=9 stays untouched. Y goes after the last key of [MainTitle], before its
        // blank line. X follows Y=1 in [ViceTitle1], and that line gains the CRLF it lacked.
        // [ViceTitle2] is appended with its value trimmed, and all new lines use the file's CRLF.
        QCOMPARE(bytes(), QByteArray("junk line\r\n[prize]\r\nMode=1\r\n\r\nmode=9\r\n[MainTitle]\r\nX=5\r\nY=7\r\n\r\n"
                                     "[ViceTitle1]\r\nY=1\r\nX=3\r\n[ViceTitle2]\r\nContent=副标题\r\n"));
        QCOMPARE(read(ini, "prize", "mode"), QStringLiteral("1"));
    }

    void writeKeepsTheFilesEncoding_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // Each row is the file before and after writing n=奖 into [a]. The new line is encoded like
        // the rest of the file, and the BOM and line endings stay as they were.
        QTest::newRow("gb18030") << QByteArray("[a]\r\nk=\xD6\xD0\r\n")
                                 << QByteArray("[a]\r\nk=\xD6\xD0\r\nn=\xBD\xB1\r\n");
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF[a]\nk=v\n")
                                   << QByteArray("\xEF\xBB\xBF[a]\nk=v\nn=\xE5\xA5\x96\n");
        // Two encoders are used because WriteBom puts a BOM only in an encoder's first output, and
        // both arrays need one.
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QByteArray u16before = utf16.encode(QStringLiteral("[a]\r\nk=v\r\n"));
        QStringEncoder utf16b(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QByteArray u16after = utf16b.encode(QStringLiteral("[a]\r\nk=v\r\nn=奖\r\n"));
        QTest::newRow("utf-16 bom") << u16before << u16after;
    }

    void writeKeepsTheFilesEncoding() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        writeBytes(before);
        IniFile ini(path());
        QVERIFY(ini.write(QStringLiteral("a"), QStringLiteral("n"), QStringLiteral("奖")));
        QCOMPARE(bytes(), after);
        QCOMPARE(read(ini, "a", "n"), QStringLiteral("奖"));
    }

    void valueWithLineBreakStaysOneLine() {
        IniFile ini(path());
        // CR and LF each become a space, so "one\r\ntwo" reads back as "one  two" and cannot start
        // a new line that would be taken for another key.
        QVERIFY(ini.write(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("one\r\ntwo")));
        QVERIFY(ini.write(QStringLiteral("a"), QStringLiteral("n"), QStringLiteral("x")));
        QCOMPARE(read(ini, "a", "k"), QStringLiteral("one  two"));
        QCOMPARE(read(ini, "a", "n"), QStringLiteral("x"));
    }

    void unwritableFileIsReportedAndUntouched() {
        // A folder that is a regular file cannot hold the settings, whoever runs the test.
        writeBytes("[a]\nk=v\n");
        // The path puts prize.ini below a regular file, so both the single write and the
        // multi-entry write must fail and leave the real file as it was.
        const IniFile ini(path() + QStringLiteral("/prize.ini"));
        QVERIFY(!ini.write(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("w")));
        QVERIFY(!ini.write({{QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("w")},
                            {QStringLiteral("b"), QStringLiteral("n"), QStringLiteral("x")}}));
        QCOMPARE(bytes(), QByteArray("[a]\nk=v\n"));
    }

    void aFullDiskNeverEmptiesTheFile_data() {
        QTest::addColumn<int>("limit");
        // The limits are in bytes. The file below is 41 bytes (13 for the header, 22 for the
        // Content line, 6 for X=10), and so is the rewritten file, so 40 is one byte short.
        QTest::newRow("nothing fits") << 0;
        QTest::newRow("half the file") << 20;
        QTest::newRow("one byte short") << 40;
    }
    void aFullDiskNeverEmptiesTheFile() {
        QFETCH(int, limit);
        const QByteArray before("[MainTitle]\r\nContent=年会抽奖\r\nX=10\r\n");
        writeBytes(before);
        const IniFile ini(path());
        platform::WriteOutcome outcome;
        {
            // The size limit holds only inside this block, so the reads that follow are not
            // affected by it.
            FileSizeLimit full(static_cast<rlim_t>(limit));
            outcome = ini.write(QStringLiteral("MainTitle"), QStringLiteral("X"), QStringLiteral("12"));
        }
        QVERIFY(!outcome);
        QVERIFY2(outcome.reason.contains(QStringLiteral("磁盘空间不足")), qPrintable(outcome.reason));
        QCOMPARE(bytes(), before);
        // Counting hidden entries too, prize.ini is the only file left, so no partial temporary
        // file remains beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void severalEntriesInOneWrite() {
        writeBytes("[a]\r\nk=v\r\n");
        IniFile ini(path());
        // "A"/"K" updates the existing k line. The "b" entry creates a new section at the end.
        // "a"/"m" still joins [a] after k, even though it is listed after b.
        QVERIFY(ini.write({{QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("new")},
                           {QStringLiteral("b"), QStringLiteral("n"), QStringLiteral("1")},
                           {QStringLiteral("a"), QStringLiteral("m"), QStringLiteral("2")}}));
        QCOMPARE(bytes(), QByteArray("[a]\r\nk=new\r\nm=2\r\n[b]\r\nn=1\r\n"));
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "ini_file_test.moc"
