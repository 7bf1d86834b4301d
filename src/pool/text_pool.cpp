#include "pool/text_pool.h"

#include <QFileInfo>

#include "pool/text_line_reader.h"
#include "store/connection.h"
#include "store/db_error.h"
#include "store/journal.h"
#include "store/query.h"
#include "store/statements.h"

namespace pool {

namespace {

// Entries per transaction: few enough commits for speed, a bounded amount of work to redo if the engine
// gives a transaction up.
constexpr qsizetype kBatchSize = 50000;
constexpr qsizetype kRowsPerStatement = 500;
constexpr qint64 kProgressEvery = 2048;

// Inserts entries in transactions of kBatchSize, kRowsPerStatement rows to a statement. An entry the
// database refuses fails its statement alone and the transaction goes on; the statement's rows are then
// inserted one by one, so exactly the refused entries are skipped, as with one statement per entry.
// Should the engine give up a whole transaction (disk full, I/O error), that batch is done again one
// statement per entry.
class BatchInserter {
public:
    explicit BatchInserter(store::Connection& connection) : connection_(connection), query_(&connection) {
        batch_.reserve(kBatchSize);
    }

    void add(const QString& text) {
        batch_.append(text);
        if (batch_.size() >= kBatchSize) {
            flush();
        }
    }

    void flush() {
        if (batch_.isEmpty()) {
            return;
        }
        TextPoolResult done;
        bool redo = false;
        try {
            store::Transaction transaction(connection_);
            for (qsizetype at = 0; at < batch_.size() && !redo; at += kRowsPerStatement) {
                const QStringList rows = batch_.mid(at, kRowsPerStatement);
                if (run(store::statements::insertTexts(rows))) {
                    done.inserted += rows.size();
                    continue;
                }
                for (const QString& text : rows) {
                    if (!connection_.inTransaction()) {
                        redo = true;
                        break;
                    }
                    ++(run(store::statements::insertText(text)) ? done.inserted : done.refused);
                }
            }
            if (!redo && connection_.inTransaction()) {
                transaction.commit();
            } else {
                redo = true;
            }
        } catch (const store::DbError&) {
            redo = true;
        }
        if (redo) {
            done = {};
            for (const QString& text : std::as_const(batch_)) {
                ++(run(store::statements::insertText(text)) ? done.inserted : done.refused);
            }
        }
        result.inserted += done.inserted;
        result.refused += done.refused;
        batch_.clear();
    }

    TextPoolResult result;

private:
    bool run(const store::Statement& statement) {
        try {
            query_.setStatement(statement);
            query_.exec();
            return true;
        } catch (const store::DbError&) {
            return false;
        }
    }

    store::Connection& connection_;
    store::Query query_;
    QStringList batch_;
};

void skipLine(ImportResult& result, qint64 number, const QString& reason, const QString& line) {
    ++result.skippedCount;
    if (result.skipped.size() < ImportResult::kSkippedKept) {
        constexpr qsizetype kShown = 30;
        QString shown = line.left(kShown);
        for (QChar& c : shown) {
            if (c.category() == QChar::Other_Control) {
                c = QChar(0x2423);  // a visible stand-in
            }
        }
        result.skipped.append({number, reason, line.size() > kShown ? shown + QStringLiteral("…") : shown});
    }
}

}  // namespace

QString lineProblem(const QString& line) {
    qsizetype characters = 0;
    for (qsizetype i = 0; i < line.size(); ++i, ++characters) {
        const char16_t c = line.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) {
            ++i;  // one character in two halves, as the database counts it
            continue;
        }
        if (c == QChar::ReplacementCharacter) {
            return QStringLiteral("含有无法识别的字节（文件编码有误）");
        }
        // Tabs are blanks like spaces; anything else below the space, DEL and the C1 range show as boxes.
        if ((c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F)) {
            return QStringLiteral("含有控制字符");
        }
    }
    if (characters > kTextWidth) {
        return QStringLiteral("超过%1个字符").arg(kTextWidth);
    }
    return {};
}

QString importSummary(const ImportResult& result) {
    QString text = QStringLiteral("导入完毕!");
    if (result.markIgnored) {
        text += QStringLiteral("\n文件开头的编码标记与内容不符，已按 %1 编码读取。").arg(result.encoding);
    }
    const qint64 left = result.skippedCount + result.refused;
    if (left == 0) {
        return text;
    }
    text += QStringLiteral("\n共导入 %1 行，跳过 %2 行（按 %3 编码读取）：")
                .arg(result.inserted)
                .arg(left)
                .arg(result.encoding);
    constexpr qsizetype kListed = 5;
    for (qsizetype i = 0; i < std::min(kListed, result.skipped.size()); ++i) {
        const SkippedLine& line = result.skipped.at(i);
        text += QStringLiteral("\n第 %1 行%2：%3").arg(line.number).arg(line.reason, line.text);
    }
    if (result.skippedCount > kListed) {
        text += QStringLiteral("\n……");
    }
    if (result.refused > 0) {
        text += QStringLiteral("\n另有 %1 行被数据库拒绝。").arg(result.refused);
    }
    return text;
}

bool generateSpanTooLarge(qint64 first, qint64 last) {
    // Compared without overflow for any pair of numbers.
    return last > first && static_cast<quint64>(last) - static_cast<quint64>(first) > quint64{kMaxGenerateSpan};
}

int typedDigits(const QString& firstTyped, const QString& lastTyped) {
    bool padded = false;
    int widest = 0;
    for (const QString& typed : {firstTyped, lastTyped}) {
        QStringView digits = QStringView(typed).trimmed();
        if (digits.startsWith(u'+') || digits.startsWith(u'-')) {
            digits = digits.mid(1);
        }
        padded = padded || (digits.size() > 1 && digits.front() == u'0');
        widest = std::max(widest, static_cast<int>(digits.size()));
    }
    return padded ? widest : 0;
}

QString ticketText(const QString& prefix, qint64 number, int digits) {
    // The magnitude as unsigned, so that the lowest number has one too.
    const quint64 magnitude = number < 0 ? quint64{0} - static_cast<quint64>(number) : static_cast<quint64>(number);
    return prefix + (number < 0 ? QStringLiteral("-") : QString()) +
           QString::number(magnitude).rightJustified(digits, QLatin1Char('0'));
}

GenerateResult generateTexts(store::Connection& connection, const QString& prefix, qint64 first, qint64 last,
                             int digits, const ProgressFunction& progress) {
    GenerateResult result;
    if (generateSpanTooLarge(first, last)) {
        result.spanTooLarge = true;
        return result;
    }
    connection.open();
    BatchInserter inserter(connection);
    const qint64 total = last >= first ? last - first + 1 : 0;
    for (qint64 i = 0; i < total; ++i) {
        inserter.add(ticketText(prefix, first + i, digits));
        if (progress && (i + 1) % kProgressEvery == 0) {
            progress(i + 1, total);
        }
    }
    inserter.flush();
    // The pool is written in batches, each its own transaction; the entry follows the last one with the
    // counts of what was written.
    store::Journal(connection)
        .appendTextPoolChange(QStringLiteral("generate"), inserter.result.inserted, inserter.result.refused);
    if (progress) {
        progress(total, total);
    }
    static_cast<TextPoolResult&>(result) = inserter.result;
    return result;
}

ImportResult importTextFile(store::Connection& connection, const QString& path, const ProgressFunction& progress) {
    ImportResult result;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        result.missing = true;
        return result;
    }
    TextLineReader reader(path);
    if (!reader.open()) {
        result.readError = reader.errorString();
        return result;
    }
    result.encoding = reader.encoding();
    result.markIgnored = reader.markIgnored();
    connection.open();
    BatchInserter inserter(connection);
    QString line;
    qint64 lines = 0;
    while (reader.next(&line)) {
        ++lines;
        if (const QString problem = lineProblem(line); !problem.isEmpty()) {
            skipLine(result, lines, problem, line);
        } else {
            inserter.add(line);
        }
        if (progress && lines % kProgressEvery == 0) {
            progress(reader.position(), reader.size());
        }
    }
    inserter.flush();
    store::Journal(connection)
        .appendTextPoolChange(QStringLiteral("import"), inserter.result.inserted,
                              inserter.result.refused + result.skippedCount);
    if (reader.failed()) {
        result.readError = reader.errorString();
    } else if (progress) {
        progress(reader.size(), reader.size());
    }
    static_cast<TextPoolResult&>(result) = inserter.result;
    return result;
}

}  // namespace pool
