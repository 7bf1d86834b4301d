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

}  // namespace

bool generateSpanTooLarge(qint64 first, qint64 last) {
    // Compared without overflow for any pair of numbers.
    return last > first && static_cast<quint64>(last) - static_cast<quint64>(first) > quint64{kMaxGenerateSpan};
}

GenerateResult generateTexts(store::Connection& connection, const QString& prefix, qint64 first, qint64 last,
                             const ProgressFunction& progress) {
    GenerateResult result;
    if (generateSpanTooLarge(first, last)) {
        result.spanTooLarge = true;
        return result;
    }
    connection.open();
    BatchInserter inserter(connection);
    const qint64 total = last >= first ? last - first + 1 : 0;
    for (qint64 i = 0; i < total; ++i) {
        inserter.add(prefix + QString::number(first + i));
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
    connection.open();
    BatchInserter inserter(connection);
    QString line;
    qint64 lines = 0;
    while (reader.next(&line)) {
        inserter.add(line);
        if (progress && ++lines % kProgressEvery == 0) {
            progress(reader.position(), reader.size());
        }
    }
    inserter.flush();
    store::Journal(connection)
        .appendTextPoolChange(QStringLiteral("import"), inserter.result.inserted, inserter.result.refused);
    if (reader.failed()) {
        result.readError = reader.errorString();
    } else if (progress) {
        progress(reader.size(), reader.size());
    }
    static_cast<TextPoolResult&>(result) = inserter.result;
    return result;
}

}  // namespace pool
