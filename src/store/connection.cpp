#include "store/connection.h"

#include <openssl/crypto.h>
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include "store/db_error.h"
#include "store/page_key.h"
#include "store/schema.h"
#include "store/schema_check.h"
#include "store/schema_upgrade.h"

namespace store {

namespace {

// Past 64 distinct statements the whole cache is finalized and started again, rather than dropping
// one entry.
constexpr int kPreparedCacheLimit = 64;

QString engineMessage(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// A value in double quotes, inner quotes doubled: whatever it holds (a path with '"' or ';') it stays one
// value and cannot add or change a pair.
QString quotedValue(const QString& value) {
    QString doubled = value;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// Quotes a value when it holds a separator or a quote, so that any password survives the round trip.
QString pairValue(const QString& value) {
    // A password such as abc passes unchanged, while a;b becomes "a;b", which
    // connectionStringValue reads back as a;b.
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"'))) {
        return value;
    }
    return quotedValue(value);
}

bool looksLikeText(const QByteArray& head) {
    if (head.isEmpty()) {
        return false;
    }
    int printable = 0;
    for (char c : head) {
        const auto u = static_cast<unsigned char>(c);
        // Every byte must be a tab, newline, carriage return or 0x20 and above; a single other
        // control byte, such as 0x00, marks the head as binary at once.
        if (u == '\t' || u == '\n' || u == '\r' || u >= 0x20) {
            ++printable;
        } else {
            return false;
        }
    }
    // The UTF-8 round trip rejects byte runs that are not valid UTF-8, so high bytes alone do not
    // make a head count as text.
    return printable == head.size() && QString::fromUtf8(head).toUtf8() == head;
}

}  // namespace

// Keys are trimmed and compared without case, and the first match wins. A quoted value may hold
// ';' and doubled quotes: from Data Source="a;""b.db";Password=x, the name "data source" gives
// a;"b.db. An absent name gives "".
QString connectionStringValue(const QString& connectionString, const QString& name) {
    const QString& s = connectionString;
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype eq = s.indexOf(QLatin1Char('='), i);
        if (eq < 0) {
            break;
        }
        const QString key = s.mid(i, eq - i).trimmed();
        QString value;
        qsizetype j = eq + 1;
        if (j < s.size() && s.at(j) == QLatin1Char('"')) {
            ++j;
            while (j < s.size()) {
                if (s.at(j) == QLatin1Char('"')) {
                    if (j + 1 < s.size() && s.at(j + 1) == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += s.at(j++);
            }
            // Anything between the closing quote and the next ';' is skipped.
            const qsizetype semi = s.indexOf(QLatin1Char(';'), j);
            j = semi < 0 ? s.size() : semi;
        } else {
            const qsizetype semi = s.indexOf(QLatin1Char(';'), j);
            const qsizetype end = semi < 0 ? s.size() : semi;
            value = s.mid(j, end - j);
            j = end;
        }
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
        // j is at the ';' or at the end, so the next pair starts just after it.
        i = j + 1;
    }
    return {};
}

Connection::Connection() = default;

Connection::~Connection() {
    close();
}

QString Connection::buildConnectionString(const QString& databasePath, const QString& password) {
    return QStringLiteral("Data Source=") + quotedValue(databasePath) + QStringLiteral(";Password=") +
           pairValue(password) + QStringLiteral(";Mode=Share Deny None");
}

void Connection::setConnectionString(const QString& connectionString) {
    // A changed string closes the handle and the cached statements; the next use opens the new
    // database.
    if (connectionString != connectionString_) {
        close();
        connectionString_ = connectionString;
    }
}

QString Connection::databasePath() const {
    return connectionStringValue(connectionString_, QStringLiteral("Data Source"));
}

void Connection::open() {
    if (db_) {
        return;
    }
    const QString path = databasePath();
    if (path.isEmpty()) {
        throw DbError(QStringLiteral("没有设置数据库文件。"));
    }
    if (QFileInfo::exists(path)) {
        openExisting(path);
    } else {
        createNew(path);
    }
    QStringList removed;
    try {
        for (const char* pragma : {"pragma journal_mode=WAL", "pragma synchronous=FULL", "pragma foreign_keys=ON"}) {
            execute(QString::fromLatin1(pragma));
        }
        // An in-memory database skips the check for foreign objects but is still upgraded.
        if (path != QLatin1String(":memory:")) {
            removed = enforceOurSchema(*this);
        }
        upgradeSchema(*this);
    } catch (const DbError&) {
        close();  // half-set-up connections are not left open
        throw;
    }
    // openings_ counts successful opens only, so a ChangeStamp taken after a reopen differs from
    // earlier ones.
    ++openings_;
    // Removed objects are reported only once setup has fully succeeded.
    if (!removed.isEmpty() && desk_) {
        desk_->tell(platform::Notice::plain(removedObjectsMessage(removed)));
    }
}

void Connection::openExisting(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw DbError(QStringLiteral("无法读取数据库文件 %1：%2").arg(path, file.errorString()));
    }
    const QByteArray head = file.read(1024);
    file.close();
    if (head.isEmpty()) {
        throw DbError(QStringLiteral("数据库文件 %1 是空文件，不是本程序的数据库。").arg(path));
    }
    // Bytes 4 to 18 of the first 1024 are where these two signatures are compared.
    const QByteArray signature = head.mid(4, 15);
    if (signature == "Standard Jet DB" || signature == "Standard ACE DB") {
        throw DbError(
            QStringLiteral("数据库文件 %1 是 Access 数据库，本程序无法打开它。请使用本程序创建的数据库。").arg(path));
    }
    // A plain SQLite file starts with this header; a keyed file's first page is encrypted, so it
    // does not.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3"))) {
        throw DbError(QStringLiteral("数据库文件 %1 没有加密，不是本程序的数据库。").arg(path));
    }
    if (looksLikeText(head)) {
        throw DbError(QStringLiteral("数据库文件 %1 是文本文件，不是数据库。").arg(path));
    }
    openHandle(path);
    // When the raw page key works, the slower password keying is skipped.
    if (openedWithRawKey(head)) {
        return;
    }
    applyKeyAndCheck(path);
}

void Connection::openHandle(const QString& path) {
    // The file is opened read-write without the create flag, so it must already exist.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // db_ may be set even when opening fails; in that case the engine's own message is used.
        const QString message = db_ ? engineMessage(db_) : QString::fromLatin1(sqlite3_errstr(rc));
        close();
        throw DbError(QStringLiteral("无法打开数据库文件 %1：%2").arg(path, message));
    }
}

// A file made with other key settings does not open with the derived key: it is opened again and keyed
// with the password, which also gives the operator the words for a wrong password. Any other failure (a
// lock held past the timeout, a read error) is told at once rather than waited for twice.
bool Connection::openedWithRawKey(const QByteArray& head) {
    const QByteArray password = connectionStringValue(connectionString_, QStringLiteral("Password")).toUtf8();
    if (password.isEmpty()) {
        return false;
    }
    sqlite3_busy_timeout(db_, 5000);
    QByteArray raw = rawPageKey(password, head);
    int rc = SQLITE_NOTADB;
    // An empty raw key leaves rc at SQLITE_NOTADB, which falls through to keying with the
    // password.
    if (!raw.isEmpty() && sqlite3_key(db_, raw.constData(), static_cast<int>(raw.size())) == SQLITE_OK) {
        rc = sqlite3_exec(db_, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    }
    // The derived key bytes are wiped before any return or throw.
    OPENSSL_cleanse(raw.data(), static_cast<size_t>(raw.size()));
    if (rc == SQLITE_OK) {
        return true;
    }
    const QString path = databasePath();
    close();
    // A busy or I/O error is thrown now, with the file path in the message.
    if (rc != SQLITE_NOTADB) {
        throw DbError(QStringLiteral("无法打开数据库文件 %1：%2").arg(path, QString::fromLatin1(sqlite3_errstr(rc))));
    }
    // The closed handle had the raw key applied, so a fresh handle is opened for keying with the
    // password.
    openHandle(path);
    return false;
}

void Connection::createNew(const QString& path) {
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db_ ? engineMessage(db_) : QString::fromLatin1(sqlite3_errstr(rc));
        close();
        throw DbError(QStringLiteral("无法创建数据库文件 %1：%2").arg(path, message));
    }
    applyKeyAndCheck(path);
    try {
        createSchema(*this);
    } catch (const DbError&) {
        close();
        // A file whose schema could not be made is deleted, so the next open creates it again
        // instead of opening a half-made database.
        QFile::remove(path);
        throw;
    }
}

void Connection::applyKeyAndCheck(const QString& path) {
    // Another program on the same file (a second copy, a report tool) holds its locks only briefly.
    sqlite3_busy_timeout(db_, 5000);
    const QByteArray key = connectionStringValue(connectionString_, QStringLiteral("Password")).toUtf8();
    // The password's UTF-8 bytes, possibly none, are passed to the engine as the key.
    if (sqlite3_key(db_, key.constData(), static_cast<int>(key.size())) != SQLITE_OK) {
        close();
        throw DbError(QStringLiteral("无法为数据库文件 %1 设置密码。").arg(path));
    }
    // The key is only checked when the first page is read.
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, "select count(*) from sqlite_master", nullptr, nullptr, &error);
    sqlite3_free(error);
    if (rc != SQLITE_OK) {
        close();
        if (rc == SQLITE_NOTADB) {
            throw DbError(
                QStringLiteral("无法打开数据库文件 %1：数据库密码不正确，或者它不是本程序的数据库。").arg(path));
        }
        throw DbError(QStringLiteral("无法打开数据库文件 %1：%2").arg(path, QString::fromLatin1(sqlite3_errstr(rc))));
    }
}

void Connection::close() {
    // Cached statements are finalized before the handle is closed, so the statements and the
    // handle end together.
    for (sqlite3_stmt* stmt : std::as_const(prepared_)) {
        sqlite3_finalize(stmt);
    }
    prepared_.clear();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool Connection::inTransaction() const {
    // An autocommit value of 0 means a begin is open on this handle.
    return db_ != nullptr && sqlite3_get_autocommit(db_) == 0;
}

sqlite3* Connection::handle() {
    open();
    return db_;
}

sqlite3_stmt* Connection::prepare(const QString& sql) {
    sqlite3* db = handle();
    if (sqlite3_stmt* cached = prepared_.value(sql)) {
        // A cached statement is reset and its bindings cleared, so each caller starts fresh.
        // Reusing the same SQL text while the statement is still being stepped resets it
        // underneath.
        sqlite3_reset(cached);
        sqlite3_clear_bindings(cached);
        return cached;
    }
    if (prepared_.size() >= kPreparedCacheLimit) {
        for (sqlite3_stmt* stmt : std::as_const(prepared_)) {
            sqlite3_finalize(stmt);
        }
        prepared_.clear();
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        const QString message = engineMessage(db);
        sqlite3_finalize(stmt);
        throw DbError(message);
    }
    prepared_.insert(sql, stmt);
    return stmt;
}

void Connection::execute(const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The text sqlite3_exec gave is preferred; the handle's last message is used only when
        // none was given.
        const QString message = error ? QString::fromUtf8(error) : engineMessage(db_);
        sqlite3_free(error);
        throw DbError(message);
    }
}

Connection::ChangeStamp Connection::changeStamp() {
    sqlite3_stmt* stmt = prepare(QStringLiteral("pragma data_version"));
    const int rc = sqlite3_step(stmt);
    // data_version changes when other connections commit to the file, and total_changes counts
    // this connection's own changes. A change in any of the three parts of the stamp means the
    // data may differ.
    const int otherCommits = rc == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
    sqlite3_reset(stmt);
    if (rc != SQLITE_ROW) {
        throw DbError(engineMessage(db_));
    }
    return ChangeStamp{openings_, sqlite3_total_changes(db_), otherCommits};
}

Transaction::Transaction(Connection& connection, Kind kind) : connection_(connection) {
    // begin immediate takes the write lock at the start instead of at the first write.
    connection_.execute(kind == Kind::Immediate ? QStringLiteral("begin immediate") : QStringLiteral("begin"));
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            // Errors are swallowed, so the destructor never throws.
            connection_.execute(QStringLiteral("rollback"));
        } catch (const DbError&) {
            // The connection may already have rolled back on its own.
        }
    }
}

void Transaction::commit() {
    connection_.execute(QStringLiteral("commit"));
    // done_ is set only after commit succeeds, so after a failed commit the destructor still rolls
    // back.
    done_ = true;
}

}  // namespace store
