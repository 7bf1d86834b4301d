#pragma once

// The photo event the roll and hall benchmarks draw from: many candidates whose files are realistic portrait
// JPEGs of 60-120 KB (640x853, as the import leaves them), hard links to a few hundred distinct pictures so
// that every candidate still has a file of its own.

#include <unistd.h>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include "bench_kit.h"
#include "store/connection.h"
#include "store/program_values.h"
#include "store/query.h"
#include "store/settings.h"

namespace bench {

inline constexpr int kDistinctPhotos = 240;

struct PhotoEvent {
    QStringList distinct;  // the distinct pictures
    qint64 bytes = 0;      // their size together
};

// Fills the event in folder (its database open on connection): candidates 员工<i> whose files are
// <folder><photos><name><suffix>, one level 一等奖 without a quota, a plain red background and prize.ini with
// these lines under [prize].
inline PhotoEvent makePhotoEvent(store::Connection& connection, const QString& folder, const QString& photos,
                                 int candidates, quint32 seed, const QString& suffix, const QByteArray& ini) {
    PhotoEvent event;
    const QString photoFolder = folder + photos;
    QDir().mkpath(photoFolder);
    QRandomGenerator random(seed);
    for (int i = 0; i < kDistinctPhotos; ++i) {
        const QString file = photoFolder + QStringLiteral("source%1.jpg").arg(i);
        portrait(random).save(file, "JPEG", 85);
        event.bytes += QFileInfo(file).size();
        event.distinct.append(file);
    }
    store::Query query(&connection);
    store::Transaction transaction(connection);
    for (int i = 0; i < candidates; ++i) {
        const QString name = QStringLiteral("员工%1").arg(i);
        const QString file = photoFolder + name + suffix;
        if (::link(QFile::encodeName(event.distinct.at(i % kDistinctPhotos)).constData(),
                   QFile::encodeName(file).constData()) != 0) {
            QFile::copy(event.distinct.at(i % kDistinctPhotos), file);
        }
        query.setStatement(
            store::Statement(QStringLiteral("insert into photo(xm,filename) values(?,?)"), {name, file}));
        query.exec();
    }
    query.setStatement(store::Statement(QStringLiteral("insert into jxmc(name,amount) values('一等奖',0)")));
    query.exec();
    transaction.commit();
    QImage background(1920, 1080, QImage::Format_RGB32);
    background.fill(QColor(150, 20, 25));
    background.save(folder + QStringLiteral("bg.jpg"), "JPEG", 90);
    store::ProgramValues values;
    values.appPath = folder;
    QFile settings(values.settingsPath());
    if (settings.open(QIODevice::WriteOnly)) {
        settings.write("[prize]\n" + ini);
    }
    return event;
}

}  // namespace bench
