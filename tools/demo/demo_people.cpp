/*
 * Builds made-up Chinese names from fixed lists of surnames and given-name characters, taking
 * every choice from one seeded generator so that the same count and seed give the same list. For
 * each person a draw first picks the sex, which chooses the character list and is returned with
 * the name so the portrait can match it. A set of names already given rejects repeats. An unbroken
 * run of rejections ends in a name with a number appended.
 */
#include "demo/demo_people.h"

#include "platform/seeded_random.h"

#include <QSet>

namespace demo {

namespace {

using Dice = platform::SeededRandom;

// Splits a space-separated UTF-8 list into entries and drops empty pieces; an entry of more than
// one character stays one entry.
QStringList split(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Built once on first call and kept for the program's life; the lists are only read after that.
const QStringList& surnames() {
    static const QStringList list = split(
        "王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹 彭 曾 肖 田 董 袁 "
        "潘 于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈 姚 卢 姜 崔 钟 谭 陆 汪 范 金 石 廖 贾 夏 韦 付 方 白 邹 孟 熊 秦 "
        "邱 "
        "江 尹 薛 闫 段 雷 侯 龙 史 陶 黎 贺 顾 毛 郝 龚 邵 万 钱 严 武 戴 莫 孔 向 汤 欧阳 司马 上官 诸葛");
    return list;
}

const QStringList& feminineChars() {
    static const QStringList list = split(
        "芳 娜 敏 静 丽 艳 娟 秀 霞 玲 芬 燕 婷 雪 琳 欣 怡 佳 思 雨 涵 晓 诗 梦 悦 瑶 璐 琪 晶 洁 慧 颖 倩 蕾 薇 彤 "
        "岚 兰 梅 莲 荷 萍 红 丹 月 云 菲 琴 露 妍 婉 嫣 媛 蓉 青");
    return list;
}

const QStringList& masculineChars() {
    static const QStringList list = split(
        "伟 强 磊 军 洋 勇 杰 涛 明 超 刚 斌 宇 浩 凯 鹏 博 轩 俊 睿 泽 航 昊 辰 逸 毅 峰 辉 健 锋 坤 亮 成 龙 飞 腾 "
        "远 帆 阳 海 江 山 林 森 松 柏 栋 彬 志 国 建 华 平 波 然 磊 翔 铭");
    return list;
}

const QStringList& neutralChars() {
    static const QStringList list =
        split("文 宁 子 嘉 一 安 心 春 秋 冬 夏 晨 光 清 新 和 乐 天 永 明 正 嘉 景 书 若 之 可 思 言 知");
    return list;
}

}  // namespace

QList<DemoPerson> demoPeople(int count, std::uint64_t seed) {
    Dice dice{seed};
    QList<DemoPerson> people;
    QSet<QString> taken;
    people.reserve(count);
    int collisions = 0;
    // Loops until count names are accepted; a count of zero returns an empty list at once.
    while (people.size() < count) {
        const bool feminine = dice.bounded(2) == 0;
        const QStringList& own = feminine ? feminineChars() : masculineChars();
        // Draws the second given-name character; it captures own by reference, so it uses the list
        // chosen for this person.
        auto pick = [&]() {
            // Mostly characters that carry the name's feel, sometimes a neutral one.
            return dice.bounded(4) == 0 ? neutralChars().at(dice.bounded(neutralChars().size()))
                                        : own.at(dice.bounded(own.size()));
        };
        QString name = surnames().at(dice.bounded(surnames().size()));
        // The first given-name character always comes from the sex's own list; only the second may
        // be neutral.
        name += own.at(dice.bounded(own.size()));
        // Two thirds of given names have two characters; the rest one. Larger lists need the longer names.
        if (dice.bounded(3) != 0 || taken.size() > 2000) {
            name += pick();
        }
        // A repeat is normally thrown away and drawn again from scratch, sex included; collisions
        // counts repeats in a row.
        if (taken.contains(name)) {
            // Beyond about a million people the names run out; a number keeps them apart.
            if (++collisions > 1000) {
                // After more than 1000 repeats in a row, the index this person will take is
                // appended: a repeat when 5000 names are held gets 5000.
                name += QString::number(people.size());
            } else {
                continue;
            }
        }
        // Reset on every acceptance, so only an unbroken run of repeats reaches the numbering.
        collisions = 0;
        taken.insert(name);
        people.append({name, feminine});
    }
    return people;
}

}  // namespace demo
