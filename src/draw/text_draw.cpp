#include "draw/text_draw.h"

#include <QHash>
#include <algorithm>
#include <optional>

#include "draw/draw_request.h"
#include "draw/draw_screen.h"
#include "draw/pool_cards.h"
#include "draw/stop_refused.h"
#include "store/db_error.h"
#include "store/program_values.h"
#include "store/query_runner.h"
#include "store/statements.h"
#include "store/stored_colour.h"

namespace draw {

namespace {

namespace st = store::statements;

}  // namespace

TextDraw::TextDraw(store::Connection& connection, DrawScreen& screen, const store::ProgramValues& values)
    : connection_(connection),
      screen_(screen),
      values_(values),
      textsQuery_(&connection),
      presetQuery_(&connection),
      sampler_(connection, st::unwonTextIds()),
      eligible_(connection, true) {}

int TextDraw::fontSizeFor(int n, int fontSize) {
    // The stage is 1080 design pixels high: a line of more than 500 points would not fit it, and a size near the
    // integer limit would overflow below.
    fontSize = std::clamp(fontSize, 1, kLargestFontSize);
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

QStringList TextDraw::lines(const QStringList& texts) {
    QStringList result;
    result.reserve(texts.size());
    for (const QString& text : texts) {
        QString line = text;
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        line.replace(QLatin1Char('\r'), QLatin1Char(' '));
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        result.append(line);
    }
    return result;
}

void TextDraw::arm() {
    shown_.clear();
    shownIds_.clear();
    shownDepartments_.clear();
    presetId_ = 0;
    try {
        // A million ids take a third of a second to load: after our own recording the pool is kept.
        if (!sampler_.current() || !droppedStillWon()) {
            sampler_.reload();
        }
    } catch (const store::DbError&) {
        // The first roll step loads again and shows the error where a roll error belongs.
        sampler_.invalidate();
    }
    showPoolOn(screen_, connection_, true);
}

std::optional<qint64> TextDraw::knownUnwonCount() {
    try {
        // A level with rules holds only its own candidates: the cycle counts the whole pool.
        if (!eligible_.restricted() && sampler_.current() && droppedStillWon()) {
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
        sampler_.dropWon(recordedIds_, *before);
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
        QHash<qint64, std::pair<QString, QString>> unwon;  // text and department
        for (const QVariantList& row : textsQuery_.rows()) {
            if (row.at(2).isNull()) {
                unwon.insert(row.at(0).toLongLong(), {row.at(1).toString(), row.at(3).toString()});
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
                picked.texts.append(it->first);
                picked.departments.append(it->second);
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
        picked.departments.removeFirst();
    }
    shown_ = std::move(picked.texts);
    shownIds_ = std::move(picked.ids);
    shownDepartments_ = std::move(picked.departments);
    screen_.showLines(lines(shown_), shownDepartments_);
}

void TextDraw::rollTexts(int n) {
    // A failure escapes to the cycle, which shows it; the label keeps the last good texts, so an error text
    // can never be recorded as a winner.
    Picked picked = pickTexts(std::min(n, kMostLines));
    screen_.setLineStyle(values_.fontName, fontSizeFor(n, values_.fontSize),
                         store::colourFromStored(values_.fontColor));
    showTexts(std::move(picked));
}

void TextDraw::applyTextPreset(const QString& level) {
    presetText_.clear();
    store::openSqlOrThrow(st::pendingPresetText(level), presetQuery_);
    if (presetQuery_.recordCount() == 0) {
        return;
    }
    const QString text = presetQuery_.asText(0);
    if (text.trimmed().isEmpty()) {
        // A blank preset names nobody: it is used up without taking a rolled candidate's place.
        store::execSqlOrThrow(st::markPresetTextRowDone(presetQuery_.value(1).toLongLong()), presetQuery_);
        return;
    }
    store::openSqlOrThrow(st::countWonTexts(text), presetQuery_);
    if (presetQuery_.asInt(0) > 0) {
        // Already announced as a winner: a later stop never changes that. The preset is void.
        store::execSqlOrThrow(st::markPresetTextDone(text), presetQuery_);
        return;
    }
    // The preset names one person: one unwon row with its text wins, or a new row when there is none.
    store::openSqlOrThrow(st::firstUnwonText(text), presetQuery_);
    qint64 id = presetQuery_.eof() ? 0 : presetQuery_.value(0).toLongLong();
    presetQuery_.close();
    if (id != 0) {
        store::execSqlOrThrow(st::recordTextWinnerById(level, id), presetQuery_);
    } else {
        store::execSqlOrThrow(st::insertTextWinner(text, level), presetQuery_);
        id = presetQuery_.lastInsertId();
    }
    store::execSqlOrThrow(st::markPresetTextDone(text), presetQuery_);
    presetText_ = text;
    presetId_ = id;
    const QString department = departmentOf(id);
    // The audience sees every winner: a stop before the first roll step shows the preset text alone.
    if (shown_.isEmpty()) {
        shown_.append(text);
        shownIds_.append(id);
        shownDepartments_.append(department);
    } else {
        shown_.first() = text;
        shownIds_.first() = id;
        shownDepartments_.first() = department;
        replaceRepeatsOf(id);
    }
    screen_.showLines(lines(shown_), shownDepartments_);
}

// The preset person may also be on another line of the last step. That line gets a fresh unwon row, so the
// stop has as many winners as lines and nobody is shown twice.
void TextDraw::replaceRepeatsOf(qint64 presetId) {
    for (qsizetype i = 1; i < shown_.size(); ++i) {
        if (shownIds_.at(i) != presetId) {
            continue;
        }
        if (!sampler_.loaded()) {
            sampler_.reload();
        }
        const QList<qint64> ids = sampler_.pick(static_cast<int>(shown_.size()) + 1);
        textsQuery_.close();
        textsQuery_.setStatement(st::textsByIds(ids));
        textsQuery_.open();
        std::optional<QVariantList> fresh;
        for (const QVariantList& row : textsQuery_.rows()) {
            if (row.at(2).isNull() && !row.at(1).toString().trimmed().isEmpty() &&
                !shownIds_.contains(row.at(0).toLongLong())) {
                fresh = row;
                break;
            }
        }
        textsQuery_.close();
        if (!fresh) {
            return;  // nobody else is left
        }
        shownIds_[i] = fresh->at(0).toLongLong();
        shown_[i] = fresh->at(1).toString();
        shownDepartments_[i] = fresh->at(3).toString();
    }
}

QString TextDraw::departmentOf(qint64 id) {
    store::openSqlOrThrow(st::textsByIds({id}), presetQuery_);
    QString department;
    if (!presetQuery_.eof()) {
        department = presetQuery_.value(3).toString();
    }
    presetQuery_.close();
    return department;
}

// Each line's own row, by id: equal texts are separate candidates. A row that is no longer unwon (another
// program took it, or it was deleted) refuses the whole stop rather than announce someone the table lacks.
void TextDraw::recordTextWinners(const QString& level) {
    recorded_.clear();
    recordedIds_.clear();
    QList<qint64> rolled = shownIds_;
    rolled.removeAll(presetId_);
    eligible_.checkStop(level, rolled);
    for (qsizetype i = 0; i < shown_.size(); ++i) {
        const qint64 id = shownIds_.at(i);
        if (id == presetId_) {
            if (i == 0) {
                recorded_.append(shown_.at(i));  // the preset step has recorded it, once
            }
            continue;
        }
        store::execSqlOrThrow(st::recordTextWinnerById(level, id), textsQuery_);
        if (textsQuery_.rowsAffected() != 1) {
            throw StopRefused::candidatesTaken();
        }
        recorded_.append(shown_.at(i));
        recordedIds_.append(id);
    }
}

void TextDraw::forgetStop() {
    shown_.clear();
    shownIds_.clear();
    shownDepartments_.clear();
    recorded_.clear();
    presetText_.clear();
    presetId_ = 0;
    screen_.showLines({}, {});
    sampler_.invalidate();
}

}  // namespace draw
