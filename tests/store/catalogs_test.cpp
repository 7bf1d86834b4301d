/*
 * Checks the three catalogs of backgrounds, roll sounds and result sounds against fixed rows. Each
 * row checks the catalog's size, the text at an index, and the file that the catalog's lookup
 * function returns for that index. The file is built under the application directory, is the given
 * path for a catalog's custom entry, and is empty for a sound catalog's final entry. Indexes
 * outside a catalog are checked separately.
 */
#include <QTest>

#include "store/catalogs.h"

using namespace store;

// The catalogs are data; these rows pin their sizes, ends, the special entries and the file names that are
// easy to get wrong (CJK names, a name unlike its text, a different extension).
class CatalogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entries_data() {
        QTest::addColumn<QString>("catalog");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("file");  // as the program opens it; "" for none
        // Each row is named after its catalog and index, such as "roll 12", so a failure points at
        // the entry.
        auto row = [](const char* catalog, int index, const char* text, const char* file) {
            QTest::addRow("%s %d", catalog, index)
                << QString::fromLatin1(catalog) << index << QString::fromUtf8(text) << QString::fromUtf8(file);
        };
        row("background", 0, "春节", "/ev/background/spring.png");
        row("background", 2, "羊年大吉1", "/ev/background/SheepYear.jpg");
        row("background", 8, "抽象", "/ev/background/抽象.jpg");
        row("background", 21, "新年快乐", "/ev/background/新年快乐.jpg");
        // The last background entry is the custom one: it returns the caller's own path instead of
        // one under the application directory.
        row("background", 22, "自定义", "/my/own.jpg");
        row("roll", 0, "鼓声1", "/ev/sound/鼓声1.wav");
        row("roll", 3, "滚动", "/ev/sound/滚动声.wav");
        row("roll", 10, "背景声5", "/ev/sound/bg5.wav");
        row("roll", 11, "自定义", "/my/own.wav");
        // The last entry of both sound catalogs gives no file at all.
        row("roll", 12, "无", "");
        row("result", 0, "Result", "/ev/sound/result.wav");
        row("result", 5, "鼓声", "/ev/sound/win3.wav");
        // The file name here differs from the entry's text, so text and file are checked
        // separately.
        row("result", 16, "火火情歌", "/ev/sound/火火称歌情.mp3");
        row("result", 22, "现场秀DJ", "/ev/sound/现场秀DJ.mp3");
        row("result", 23, "自定义", "/my/own.mp3");
        row("result", 24, "无", "");
    }

    void entries() {
        QFETCH(QString, catalog);
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, file);
        // The application directory ends in a slash, and the expected files show the catalog's
        // subfolder joined straight onto it.
        const QString app = QStringLiteral("/ev/");
        if (catalog == QStringLiteral("background")) {
            QCOMPARE(backgroundCatalog().size(), 23);
            QCOMPARE(backgroundCatalog().at(index).text, text);
            QCOMPARE(backgroundFile(app, index, QStringLiteral("/my/own.jpg")), file);
        } else if (catalog == QStringLiteral("roll")) {
            QCOMPARE(rollSoundCatalog().size(), 13);
            QCOMPARE(rollSoundCatalog().at(index).text, text);
            QCOMPARE(rollSoundFile(app, index, QStringLiteral("/my/own.wav")), file);
        } else {
            QCOMPARE(resultSoundCatalog().size(), 25);
            QCOMPARE(resultSoundCatalog().at(index).text, text);
            QCOMPARE(resultSoundFile(app, index, QStringLiteral("/my/own.mp3")), file);
        }
    }

    void otherIndexes() {
        const QString app = QStringLiteral("/ev/");
        for (int index : {-1, 23, 40}) {
            // Any background index outside 0..22, including -1, falls back to the first
            // background's file.
            QCOMPARE(backgroundFile(app, index, QStringLiteral("/x")), QStringLiteral("/ev/background/spring.png"));
        }
        for (int index : {-1, 13, 99}) {
            // Sound indexes outside their catalog give an empty path, the same as the final entry.
            QCOMPARE(rollSoundFile(app, index, QStringLiteral("/x")), QString());
        }
        for (int index : {-1, 25, 99}) {
            QCOMPARE(resultSoundFile(app, index, QStringLiteral("/x")), QString());
        }
    }
};

QTEST_GUILESS_MAIN(CatalogsTest)
#include "catalogs_test.moc"
