/*
 * Builds a throwaway event inside a QTemporaryDir. The settings and the database connection both
 * point at that folder, and the fixture helpers run their SQL through store::Query on that one
 * connection, so rows a test inserts are the rows the code under test reads.
 */
#include "support/temp_event.h"

#include <QColor>
#include <QDir>
#include <QFile>

#include "platform/dialogs.h"
#include "platform/messages.h"
#include "store/query.h"
#include "store/settings.h"
#include "support/photos.h"

namespace testing {

// The app path gets its trailing separator first, because file() and path() append names to it
// directly. The connection string is then derived from that path.
TempEvent::TempEvent() : settings(dir.path(), desk) {
    values.appPath = store::withTrailingSeparator(dir.path());
    data.connection.setConnectionString(store::eventConnectionString(values.appPath));
}

void TempEvent::exec(const QString& sql, const QVariantList& bound) {
    store::Query query(&data.connection);
    query.setStatement(store::Statement(sql, bound));
    query.exec();
}

QList<QVariantList> TempEvent::rows(const QString& sql, const QVariantList& bound) {
    store::Query query(&data.connection);
    query.setStatement(store::Statement(sql, bound));
    query.open();
    return query.rows();
}

qint64 TempEvent::scalar(const QString& sql, const QVariantList& bound) {
    const QList<QVariantList> result = rows(sql, bound);
    // -1 marks a query that returned no rows. A row whose first column is null reads as 0.
    return result.isEmpty() ? -1 : result.first().first().toLongLong();
}

void TempEvent::writeIni(const QByteArray& content) const {
    QFile file(iniPath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content);
    }
}

void resetDialogs() {
    platform::Messages::setAutomatic(true);
    platform::Messages::clearRecorded();
    platform::Shell::clearOpened();
}

void TempEvent::addPhotoCandidates(int count) {
    QDir().mkpath(file(QStringLiteral("photos")));
    for (int i = 0; i < count; ++i) {
        const QString picture = file(QStringLiteral("photos/p%1.jpg").arg(i));
        // The hue steps by 50 and wraps at 360. p7 gets hue 350 and p8 wraps round to 40, so hues
        // only repeat after 36 pictures.
        writePhoto(picture, QColor::fromHsv(i * 50 % 360, 200, 200));
        exec(QStringLiteral("insert into photo(xm,filename) values(?,?)"), {QStringLiteral("人%1").arg(i), picture});
    }
}

}  // namespace testing
