/*
 * Exercises writeFileSafely and the SafeFile open, device, commit and cancel sequence inside a
 * QTemporaryDir. The tests check the written content, permissions, symbolic links and what is left
 * in the folder afterwards. Disk-full cases run the write inside a FileSizeLimit scope, then pass
 * the outcome to refusedAndUntouched, which checks the refusal wording, the old bytes and that no
 * extra file remains. SafeFile is used by opening it, writing through device(), then calling
 * commit() or cancel(). The target and the folder listing are read only after the SafeFile or the
 * limit has gone out of scope.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/safe_file.h"
#include "support/file_size_limit.h"

using namespace platform;

namespace {

// Returns an empty array when the file cannot be opened, so a missing target compares unequal to
// any non-empty expected content.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE inside a helper return only from this helper on failure; the failure is
// still recorded, but the calling test goes on.
void put(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

QStringList leftovers(const QTemporaryDir& dir) {
    // Hidden and System are included so a dot-named temporary file or a broken link would also
    // show up; only entries at the top level are listed.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// A write the full disk stopped: said so, with the file's name, and the old file alone in its folder.
void refusedAndUntouched(const WriteOutcome& outcome, const QTemporaryDir& dir, const QString& path,
                         const QByteArray& old) {
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.reason.contains(QStringLiteral("磁盘空间不足")), qPrintable(outcome.reason));
    QVERIFY(outcome.reason.contains(QFileInfo(path).fileName()));
    QCOMPARE(readAll(path), old);
    // Exactly one entry, the target itself: any temporary file left behind makes the list longer
    // and fails here.
    QCOMPARE(leftovers(dir), QStringList{QFileInfo(path).fileName()});
}

}  // namespace

class SafeFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesNewAndReplacesOldKeepingPermissions() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prize.ini"));
        QVERIFY(writeFileSafely(path, "first").ok);
        QCOMPARE(readAll(path), QByteArray("first"));
        // The permissions are changed between the two writes, so the comparison after the second
        // write shows they were carried over to the replaced file.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QFileDevice::Permissions ownerOnly = QFile::permissions(path);
        const WriteOutcome outcome = writeFileSafely(path, "second, longer");
        QVERIFY(outcome.ok);
        QVERIFY(outcome.reason.isEmpty());
        QCOMPARE(readAll(path), QByteArray("second, longer"));
        QCOMPARE(QFile::permissions(path), ownerOnly);
        QCOMPARE(leftovers(dir), QStringList{QStringLiteral("prize.ini")});
        QVERIFY(writeFileSafely(path, QByteArray()).ok);  // an empty file is a legitimate content
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    void fullDiskLeavesTheOldFileByteForByte_data() {
        QTest::addColumn<int>("limit");
        // Every limit is below the 3 MiB replacement: 0 and 1 stop the first bytes, 100 is below
        // the 4096-byte old file, and 3 * 1024 * 1024 - 1 = 3145727 lets all but the last byte
        // through.
        QTest::newRow("nothing fits") << 0;
        QTest::newRow("one byte") << 1;
        QTest::newRow("less than the old file") << 100;
        QTest::newRow("one byte short of the new file") << 3 * 1024 * 1024 - 1;
    }
    void fullDiskLeavesTheOldFileByteForByte() {
        QFETCH(int, limit);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.xlsx"));
        const QByteArray old(4096, 'o');
        put(path, old);
        const QByteArray replacement(3 * 1024 * 1024, 'n');
        WriteOutcome outcome;
        {
            // The block ends `full` before refusedAndUntouched runs, so the read-back and the
            // listing happen without the limit.
            FileSizeLimit full(static_cast<rlim_t>(limit));
            outcome = writeFileSafely(path, replacement);
        }
        refusedAndUntouched(outcome, dir, path, old);
    }

    void deviceWritesFailingWithoutTheirCallerCheckingAreStillCaught() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("journal.csv"));
        put(path, "old journal");
        SafeFile file(path);
        QVERIFY(file.open());
        // The temporary file sits in the target's own folder, the same folder that leftovers later
        // lists.
        QVERIFY(QFileInfo(file.tempPath()).absolutePath() == QFileInfo(path).absolutePath());
        WriteOutcome outcome;
        {
            FileSizeLimit full(10);
            // One write the disk takes only a part of, unchecked on purpose: the commit must see it.
            file.device()->write(QByteArray(100, 'x'));
            // commit runs while the limit is still set, after a write that could not complete.
            outcome = file.commit();
        }
        refusedAndUntouched(outcome, dir, path, "old journal");
    }

    void cancelAndDestructionLeaveNoTemporaryFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.txt"));
        put(path, "kept");
        {
            SafeFile file(path);
            QVERIFY(file.open());
            file.device()->write("never committed");
            QVERIFY(QFile::exists(file.tempPath()));
        }
        SafeFile cancelled(path);
        QVERIFY(cancelled.open());
        cancelled.device()->write("cancelled");
        cancelled.cancel();
        // After cancel, commit reports failure instead of replacing the target.
        QVERIFY(!cancelled.commit().ok);
        QCOMPARE(readAll(path), QByteArray("kept"));
        QCOMPARE(leftovers(dir), QStringList{QStringLiteral("a.txt")});
    }

    void aMissingFolderIsAReasonNotACrash() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gone/prize.ini"));
        const WriteOutcome outcome = writeFileSafely(path, "x");
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.reason.contains(QStringLiteral("文件夹不存在")), qPrintable(outcome.reason));
        SafeFile file(path);
        // open on the same missing folder fails too and fills reason().
        QVERIFY(!file.open());
        QVERIFY(!file.reason().isEmpty());
    }

    void aSymbolicLinkKeepsPointingAtTheNewContent() {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real.ini"));
        const QString link = dir.filePath(QStringLiteral("link.ini"));
        put(real, "old");
        QVERIFY(QFile::link(real, link));
        // Writing through the link must change the target's content, not the link: the link stays
        // a link, and the real file reads back the new bytes.
        QVERIFY(writeFileSafely(link, "new").ok);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(real), QByteArray("new"));
    }
};

QTEST_GUILESS_MAIN(SafeFileTest)
#include "safe_file_test.moc"
