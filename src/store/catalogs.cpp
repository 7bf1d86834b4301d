/*
 * Holds the built-in lists of backgrounds, roll sounds and result sounds, and turns a chosen index
 * into a full file path. Each list is built once, on first use, from UTF-8 text and file pairs.
 * The index constants in the header must match the positions of the custom and "none" entries,
 * which have empty files. Background lookups fall back to the first picture, while sound lookups
 * fall back to an empty path.
 */
#include "store/catalogs.h"

namespace store {

namespace {

// The order is kept, so an entry's position is the index the settings store.
QList<CatalogEntry> entries(std::initializer_list<std::pair<const char*, const char*>> list) {
    QList<CatalogEntry> out;
    for (const auto& [text, file] : list) {
        out.append({QString::fromUtf8(text), QString::fromUtf8(file)});
    }
    return out;
}

QString inFolder(const QString& appPath, const char* folder, const QList<CatalogEntry>& catalog, int index) {
    // appPath must end in "/": "<appPath>sound/鼓声1.wav" for roll sound 0.
    return appPath + QString::fromUtf8(folder) + QLatin1Char('/') + catalog.at(index).file;
}

}  // namespace

const QList<CatalogEntry>& backgroundCatalog() {
    static const QList<CatalogEntry> catalog = entries({
        {"春节", "spring.png"},
        {"谨贺新年", "spring1.png"},
        {"羊年大吉1", "SheepYear.jpg"},
        {"羊年大吉2", "sheep.jpg"},
        {"Lumora", "Lumora.jpg"},
        {"感恩节", "Thanksgiving.png"},
        {"招待晚宴", "dinner.png"},
        {"星球", "planet.png"},
        {"抽象", "抽象.jpg"},
        {"金色", "金色.png"},
        {"福运", "福运.jpg"},
        {"红色", "红色.png"},
        {"华丽", "华丽.jpg"},
        {"蓝色", "蓝色.jpg"},
        {"绿色", "绿色.jpg"},
        {"深沉", "深沉.jpg"},
        {"现代", "现代.jpg"},
        {"自然", "自然.jpg"},
        {"Wedding", "wedding.jpg"},
        {"恭喜发财", "恭喜发财.jpg"},
        {"节日快乐", "节日快乐.jpg"},
        {"新年快乐", "新年快乐.jpg"},
        {"自定义", ""},
    });
    return catalog;
}

const QList<CatalogEntry>& rollSoundCatalog() {
    static const QList<CatalogEntry> catalog = entries({
        {"鼓声1", "鼓声1.wav"},
        {"鼓声2", "鼓声2.wav"},
        {"鼓声3", "鼓声3.wav"},
        {"滚动", "滚动声.wav"},
        {"音乐1", "music1.wav"},
        {"音乐2", "music2.wav"},
        {"背景声1", "bg1.wav"},
        {"背景声2", "bg2.wav"},
        {"背景声3", "bg3.wav"},
        {"背景声4", "bg4.wav"},
        {"背景声5", "bg5.wav"},
        {"自定义", ""},
        {"无", ""},
    });
    return catalog;
}

const QList<CatalogEntry>& resultSoundCatalog() {
    static const QList<CatalogEntry> catalog = entries({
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
        {"自定义", ""},
        {"无", ""},
    });
    return catalog;
}

QString backgroundFile(const QString& appPath, int index, const QString& customPath) {
    if (index == kCustomBackground) {
        return customPath;
    }
    const QList<CatalogEntry>& catalog = backgroundCatalog();
    // The custom index 22 returns customPath above; any index outside 0..21, such as -1 or 30,
    // gives spring.png.
    return inFolder(appPath, "background", catalog, index >= 0 && index < kCustomBackground ? index : 0);
}

QString rollSoundFile(const QString& appPath, int index, const QString& customPath) {
    if (index == kCustomRollSound) {
        return customPath;
    }
    // This covers kNoRollSound (12) and every unknown index, giving "" for no sound.
    if (index < 0 || index >= kCustomRollSound) {
        return {};
    }
    return inFolder(appPath, "sound", rollSoundCatalog(), index);
}

QString resultSoundFile(const QString& appPath, int index, const QString& customPath) {
    if (index == kCustomResultSound) {
        return customPath;
    }
    // This covers kNoResultSound (24) and every unknown index, giving "".
    if (index < 0 || index >= kCustomResultSound) {
        return {};
    }
    return inFolder(appPath, "sound", resultSoundCatalog(), index);
}

}  // namespace store
