#include "screen/stage_privacy.h"

#include <algorithm>

namespace screen {

namespace {

const QChar kMask(u'*');

bool isHan(QChar c) {
    return c.script() == QChar::Script_Han;
}

// How many digits a run keeps at each end: a phone number or an identity number keeps enough to be told
// apart by its owner, an employee number only its first and last.
std::pair<int, int> keptDigits(qsizetype length) {
    if (length >= 11) {
        return {3, 4};
    }
    if (length >= 7) {
        return {2, 2};
    }
    return {1, 1};
}

QString maskDigits(const QString& text) {
    QString out = text;
    qsizetype i = 0;
    while (i < out.size()) {
        if (!out.at(i).isDigit()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < out.size() && out.at(end).isDigit()) {
            ++end;
        }
        const qsizetype length = end - i;
        if (length > 2) {
            const auto [front, back] = keptDigits(length);
            for (qsizetype k = i + front; k < end - back; ++k) {
                out[k] = kMask;
            }
        }
        i = end;
    }
    return out;
}

QString maskHanName(const QString& name) {
    if (name.size() == 2) {
        return name.left(1) + kMask;
    }
    return name.left(1) + QString(name.size() - 2, kMask) + name.right(1);
}

QString maskLatinName(const QString& name) {
    QString out = name;
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isLetter()) {
            if (!wordStart) {
                c = kMask;
            }
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return out;
}

bool allHan(const QString& word) {
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), isHan);
}

bool hasLatinLetter(const QString& word) {
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter() && !isHan(c); });
}

}  // namespace

QString maskedForStage(const QString& text) {
    QStringList words = text.split(QLatin1Char(' '));
    const bool oneWord = words.count(QString()) == words.size() - 1;
    for (QString& word : words) {
        // A photo's name is one word, whatever its length; in a line a word of two to four characters.
        if (allHan(word) && word.size() >= 2 && (oneWord || word.size() <= 4)) {
            word = maskHanName(word);
        } else if (hasLatinLetter(word)) {
            word = maskLatinName(word);
        }
    }
    return maskDigits(words.join(QLatin1Char(' ')));
}

QStringList maskedForStage(const QStringList& texts) {
    QStringList out;
    out.reserve(texts.size());
    for (const QString& text : texts) {
        out.append(maskedForStage(text));
    }
    return out;
}

}  // namespace screen
