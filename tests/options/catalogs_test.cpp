/*
 * Pins the three option catalogs, backgrounds, roll sounds and result sounds, entry by entry. For
 * each index it checks the text shown and the path that BackgroundFile, RollSoundFile and
 * ResultSoundFile return under the program folder /ev/. After the built-in entries comes a custom
 * entry that returns the custom file passed in. The sound catalogs then end with a none entry that
 * yields an empty path. Indexes outside each catalog are checked separately.
 */
#include <QTest>

#include "options/catalogs.h"

using namespace options;

class CatalogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entries_data() {
        QTest::addColumn<QString>("catalog");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("file");  // as the program opens it; "" for none
        // Each row is named by catalog and index, for example "roll 12", and its texts are
        // converted from UTF-8.
        auto row = [](const char* catalog, int index, const char* text, const char* file) {
            QTest::addRow("%s %d", catalog, index)
                << QString::fromLatin1(catalog) << index << QString::fromUtf8(text) << QString::fromUtf8(file);
        };
        // Built-in backgrounds lie under background/ in the program folder. Their file names are
        // pinned exactly as opened and need not follow the shown text.
        const char* backgrounds[][2] = {
            {"春节", "spring.png"},       {"谨贺新年", "spring1.png"},  {"羊年大吉1", "SheepYear.jpg"},
            {"羊年大吉2", "sheep.jpg"},   {"Lumora", "Lumora.jpg"},     {"感恩节", "Thanksgiving.png"},
            {"招待晚宴", "dinner.png"},   {"星球", "planet.png"},       {"抽象", "抽象.jpg"},
            {"金色", "金色.png"},         {"福运", "福运.jpg"},         {"红色", "红色.png"},
            {"华丽", "华丽.jpg"},         {"蓝色", "蓝色.jpg"},         {"绿色", "绿色.jpg"},
            {"深沉", "深沉.jpg"},         {"现代", "现代.jpg"},         {"自然", "自然.jpg"},
            {"Wedding", "wedding.jpg"},   {"恭喜发财", "恭喜发财.jpg"}, {"节日快乐", "节日快乐.jpg"},
            {"新年快乐", "新年快乐.jpg"},
        };
        // The count 22 must match the table above; index 22, right after it, is the custom
        // picture.
        for (int i = 0; i < 22; ++i) {
            row("background", i, backgrounds[i][0],
                QByteArray(QByteArray("/ev/background/") + backgrounds[i][1]).constData());
        }
        row("background", 22, "自定义", "/my/own.jpg");
        // 11 built-in roll sounds lie under sound/, followed by custom at 11 and none at 12, which
        // opens no file.
        const char* rolls[][2] = {{"鼓声1", "鼓声1.wav"}, {"鼓声2", "鼓声2.wav"},  {"鼓声3", "鼓声3.wav"},
                                  {"滚动", "滚动声.wav"}, {"音乐1", "music1.wav"}, {"音乐2", "music2.wav"},
                                  {"背景声1", "bg1.wav"}, {"背景声2", "bg2.wav"},  {"背景声3", "bg3.wav"},
                                  {"背景声4", "bg4.wav"}, {"背景声5", "bg5.wav"}};
        for (int i = 0; i < 11; ++i) {
            row("roll", i, rolls[i][0], QByteArray(QByteArray("/ev/sound/") + rolls[i][1]).constData());
        }
        row("roll", 11, "自定义", "/my/own.wav");
        row("roll", 12, "无", "");
        const char* results[][2] = {
            {"Result", "result.wav"},
            {"音乐2", "音乐2.wav"},
            {"音乐3", "音乐3.wav"},
            {"掌声", "掌声.wav"},
            {"锣声", "锣声.wav"},
            {"鼓声", "win3.wav"},
            {"NBA", "NBA.mp3"},
            {"巴黎恋人", "巴黎恋人.mp3"},
            {"F1方程式", "F1方程式.mp3"},
            {"Konami", "konami.mp3"},
            {"爆发音乐", "爆发音乐.mp3"},
            {"阿帕奇直升机", "阿帕奇直升机.mp3"},
            {"生命之杯", "生命之杯.mp3"},
            {"感性小提琴", "感性小提琴.mp3"},
            {"甜蜜蜜", "甜蜜蜜.mp3"},
            {"化蝶", "化蝶.mp3"},
            {"火火情歌", "火火称歌情.mp3"},
            {"集合号", "集合号.mp3"},
            {"军威号", "军威号.mp3"},
            {"威风锣鼓", "威风锣鼓.mp3"},
            {"恭喜你", "恭喜你.mp3"},
            {"欢快女声", "欢快女声.mp3"},
            {"现场秀DJ", "现场秀DJ.mp3"},
        };
        // 23 built-in result sounds, followed by custom at 23 and none at 24.
        for (int i = 0; i < 23; ++i) {
            row("result", i, results[i][0], QByteArray(QByteArray("/ev/sound/") + results[i][1]).constData());
        }
        row("result", 23, "自定义", "/my/own.mp3");
        row("result", 24, "无", "");
    }

    void entries() {
        QFETCH(QString, catalog);
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, file);
        // The folder ends in a slash and the expected paths join it directly, so /ev/ plus
        // sound/bg1.wav gives /ev/sound/bg1.wav.
        const QString app = QStringLiteral("/ev/");
        if (catalog == QStringLiteral("background")) {
            // Each size is the built-ins plus custom, plus none for the sounds: 22+1, 11+2 and
            // 23+2.
            QCOMPARE(backgroundCatalog().size(), 23);
            QCOMPARE(backgroundCatalog().at(index).text, text);
            QCOMPARE(BackgroundFile(app, index, QStringLiteral("/my/own.jpg")), file);
        } else if (catalog == QStringLiteral("roll")) {
            QCOMPARE(rollSoundCatalog().size(), 13);
            QCOMPARE(rollSoundCatalog().at(index).text, text);
            QCOMPARE(RollSoundFile(app, index, QStringLiteral("/my/own.wav")), file);
        } else {
            QCOMPARE(resultSoundCatalog().size(), 25);
            QCOMPARE(resultSoundCatalog().at(index).text, text);
            QCOMPARE(ResultSoundFile(app, index, QStringLiteral("/my/own.mp3")), file);
        }
    }

    // For indexes that are negative or past the end, a background falls back to the first one,
    // spring.png, while a sound falls back to an empty path.
    void otherIndexes() {
        const QString app = QStringLiteral("/ev/");
        for (int index : {-1, 23, 40}) {
            QCOMPARE(BackgroundFile(app, index, QStringLiteral("/x")), QStringLiteral("/ev/background/spring.png"));
        }
        for (int index : {-1, 13, 99}) {
            QCOMPARE(RollSoundFile(app, index, QStringLiteral("/x")), QString());
        }
        for (int index : {-1, 25, 99}) {
            QCOMPARE(ResultSoundFile(app, index, QStringLiteral("/x")), QString());
        }
    }
};

QTEST_GUILESS_MAIN(CatalogsTest)
#include "catalogs_test.moc"
