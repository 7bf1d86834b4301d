#include "draw/text_draw.h"

#include <QHash>
#include <algorithm>
#include <optional>

#include "draw/draw_screen.h"
#include "store/db_error.h"
#include "store/program_values.h"
#include "store/query_runner.h"
#include "store/statements.h"

namespace draw {

namespace {

namespace st = store::statements;

constexpr int kMostLines = 10;
constexpr QChar kLineBreak = QChar(13);

// The status line while a roll runs; a roll error replaces it until the next good step.
const QString kRollingStatus = QStringLiteral("请按空格键定格中奖者");

}  // namespace

TextDraw::TextDraw(store::Connection& connection, DrawScreen& screen, const store::ProgramValues& values)
    : connection_(connection),
      screen_(screen),
      values_(values),
      textsQuery_(&connection),
      presetQuery_(&connection),
      sampler_(connection, st::unwonTextIds()) {}

int TextDraw::fontSizeFor(int n, int fontSize) {
    switch (n) {
        case 1:
            return fontSize + 100;
        case 2:
            return fontSize + 80;
        case 3:
            return fontSize + 60;
        case 4:
            return fontSize + 40;
        case 5:
            return fontSize + 20;
        default:
            return 66;
    }
}

QString TextDraw::labelText(const QStringList& texts) {
    QStringList lines;
    lines.reserve(texts.size());
    for (const QString& text : texts) {
        QString line = text;
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        line.replace(QLatin1Char('\r'), QLatin1Char(' '));
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines.append(line);
    }
    return lines.join(kLineBreak);
}

void TextDraw::arm() {
    shown_.clear();
    shownIds_.clear();
    statusShowsError_ = false;
    try {
        // A million ids take a third of a second to load: after our own recording the pool is kept.
        if (!sampler_.current() || !droppedStillWon()) {
            sampler_.reload();
        }
    } catch (const store::DbError&) {
        // The first roll step loads again and shows the error where a roll error belongs.
        sampler_.invalidate();
    }
}

std::optional<qint64> TextDraw::knownUnwonCount() {
    try {
        if (sampler_.current() && droppedStillWon()) {
            return sampler_.size();
        }
    } catch (const store::DbError&) {
        // The cycle counts through the database and reports what is wrong.
    }
    return std::nullopt;
}

bool TextDraw::droppedStillWon() {
    // The winners left the pool when they were recorded; should that recording not have lasted (a stop
    // rolled back), they must come back. A look at a few rows by id is cheap.
    const QList<qint64>& dropped = sampler_.dropped();
    if (dropped.isEmpty()) {
        return true;
    }
    textsQuery_.setStatement(st::textsByIds(dropped));
    textsQuery_.open();
    bool won = true;
    for (const QVariantList& row : textsQuery_.rows()) {
        won = won && !row.at(2).isNull();
    }
    textsQuery_.close();
    return won;
}

void TextDraw::record(const QString& level) {
    std::optional<store::Connection::ChangeStamp> before;
    try {
        before = connection_.changeStamp();
    } catch (const store::DbError&) {
        // The recording reports what is wrong; the pool is loaded afresh next time.
    }
    recordTextWinners(level);
    if (!before) {
        sampler_.invalidate();
        return;
    }
    try {
        // Each text on screen updated its own row and nothing else happened: the pool only lost the winners.
        sampler_.dropWon(shownIds_, *before);
    } catch (const store::DbError&) {
        sampler_.invalidate();
    }
}

TextDraw::Picked TextDraw::pickTexts(int count) {
    if (count <= 0) {
        return {};
    }
    for (int attempt = 0;; ++attempt) {
        if (!sampler_.current()) {
            sampler_.reload();
        }
        const QList<qint64> ids = sampler_.pick(count);
        if (ids.isEmpty()) {
            return {};
        }
        textsQuery_.setStatement(st::textsByIds(ids));
        textsQuery_.open();
        QHash<qint64, QString> unwon;
        for (const QVariantList& row : textsQuery_.rows()) {
            if (row.at(2).isNull()) {
                unwon.insert(row.at(0).toLongLong(), row.at(1).toString());
            }
        }
        textsQuery_.close();
        // A picked row that has won or gone since the load means the ids are out of date: load and pick
        // again. Should the second pick still miss rows, show what is left of it.
        if (unwon.size() < ids.size() && attempt == 0) {
            sampler_.invalidate();
            continue;
        }
        Picked picked;
        picked.texts.reserve(ids.size());
        for (qint64 id : ids) {
            const auto it = unwon.constFind(id);
            if (it != unwon.constEnd()) {
                picked.ids.append(id);
                picked.texts.append(*it);
            }
        }
        return picked;
    }
}

void TextDraw::showTexts(Picked picked) {
    // The label takes no line break before its first non-empty text, so leading empty texts leave no line.
    while (!picked.texts.isEmpty() && picked.texts.first().isEmpty()) {
        picked.texts.removeFirst();
        picked.ids.removeFirst();
    }
    shown_ = std::move(picked.texts);
    shownIds_ = std::move(picked.ids);
    screen_.setBigLabelText(labelText(shown_));
}

void TextDraw::rollTexts(int n) {
    try {
        Picked picked = pickTexts(std::min(n, kMostLines));
        screen_.setBigLabelFont(values_.fontName, fontSizeFor(n, values_.fontSize), values_.fontColor);
        showTexts(std::move(picked));
        if (statusShowsError_) {
            statusShowsError_ = false;
            screen_.setStatus(kRollingStatus);
        }
    } catch (const store::DbError& error) {
        // The label keeps the last good texts, so an error text can never be recorded as a winner.
        statusShowsError_ = true;
        screen_.setStatus(error.message());
    }
}

void TextDraw::applyTextPreset(const QString& level) {
    store::openSqlOrThrow(st::pendingPresetText(level), presetQuery_);
    if (presetQuery_.recordCount() == 0) {
        return;
    }
    const QString text = presetQuery_.asText(0);
    if (text.trimmed().isEmpty()) {
        // A blank preset names nobody: it is used up without taking a rolled candidate's place.
        store::execSqlAndGoOn(st::markPresetTextRowDone(presetQuery_.value(1).toLongLong()), presetQuery_);
        return;
    }
    store::openSqlOrThrow(st::countTexts(text), presetQuery_);
    if (presetQuery_.asInt(0) > 0) {
        store::execSqlAndGoOn(st::recordTextWinner(level, text), presetQuery_);
    } else {
        store::execSqlAndGoOn(st::insertTextWinner(text, level), presetQuery_);
    }
    store::execSqlAndGoOn(st::markPresetTextDone(text), presetQuery_);
    if (!shown_.isEmpty()) {
        shown_.first() = text;
        screen_.setBigLabelText(labelText(shown_));
    }
}

void TextDraw::recordTextWinners(const QString& level) {
    for (const QString& line : std::as_const(shown_)) {
        // A failed count ends the recording here: the lines before it are recorded, the rest not.
        store::openSqlOrThrow(st::countTexts(line), textsQuery_);
        const int count = textsQuery_.asInt(0);
        if (count == 0 && !line.trimmed().isEmpty()) {
            store::execSqlAndGoOn(st::insertTextWinner(line, level), textsQuery_);
        } else {
            store::execSqlAndGoOn(st::recordTextWinner(level, line), textsQuery_);
        }
    }
}

}  // namespace draw
