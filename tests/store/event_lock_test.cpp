/*
 * Checks EventLock, the per-folder lock that refuses a second taker while the first holds the
 * folder. A refused lock describes its holder, a released lock frees the folder, a lock file left
 * by a process that no longer runs on this machine is taken over, and one naming another host is
 * respected. Two cases write the lock file by hand to act as other holders.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include "store/event_lock.h"

using namespace store;

class EventLockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondLockOnOneFolderIsRefusedAndNamesTheHolder() {
        QTemporaryDir folder;
        EventLock first(folder.path());
        QVERIFY(first.tryLock());
        // heldBy reports a holder while first still keeps its lock.
        QVERIFY(EventLock::heldBy(folder.path()).has_value());

        EventLock second(folder.path());
        QVERIFY(!second.tryLock());
        QVERIFY(second.heldElsewhere());
        const QString text = second.holderText();
        // Both locks come from this process, so the holder text must name this process id, mark it
        // as on this machine and say the folder is in use.
        QVERIFY2(text.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("本机")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("正在被另一个抽奖程序使用")), qPrintable(text));
    }

    void releasedLockCanBeTakenAgain() {
        QTemporaryDir folder;
        {
            EventLock first(folder.path());
            // The lock is taken inside the block, so first is destroyed before heldBy is asked.
            // The checks below show that destruction releases it.
            QVERIFY(first.tryLock());
        }
        QVERIFY(!EventLock::heldBy(folder.path()).has_value());
        EventLock again(folder.path());
        QVERIFY(again.tryLock());
    }

    void staleLockOfADeadProgramIsTakenOver() {
        QTemporaryDir folder;
        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        QVERIFY(gone.waitForFinished());
        // The pid of a child that has already finished stands for a program that no longer runs.
        // 999999 is used if no pid was reported.
        const qint64 deadPid = gone.processId() > 0 ? gone.processId() : 999999;
        EventLock probe(folder.path());
        QFile file(probe.lockFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The lines give a pid, a name line, then this machine's host name, machine id and boot
        // id. Only the dead pid marks the lock as stale, so tryLock may take it over.
        file.write(QByteArray::number(deadPid) + "\nlumora\n" + QSysInfo::machineHostName().toUtf8() + '\n' +
                   QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n');
        file.close();

        QVERIFY(!EventLock::heldBy(folder.path()).has_value());
        EventLock taker(folder.path());
        QVERIFY(taker.tryLock());
    }

    void lockOfALiveProgramOnAnotherComputerIsRespected() {
        QTemporaryDir folder;
        EventLock probe(folder.path());
        QFile file(probe.lockFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file gives only a pid, a name line and a host name that is not this machine. The pid
        // cannot be checked from here, so tryLock refuses, and the holder text names the host and
        // the lock file.
        file.write("4242\nlumora\nparty-laptop\n");
        file.close();

        EventLock taker(folder.path());
        QVERIFY(!taker.tryLock());
        const QString text = taker.holderText();
        QVERIFY2(text.contains(QStringLiteral("party-laptop")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(".lumora.lock")), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(EventLockTest)
#include "event_lock_test.moc"
