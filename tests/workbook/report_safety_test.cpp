#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include "report_fixtures.h"
#include "support/file_size_limit.h"

using namespace reportfixtures;

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything in the run's folder, hidden files included: what an export left behind.
QStringList folderContent(const Run& run) {
    return QDir(run.folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A process id that is certainly not running any more.
qint64 deadPid() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

}  // namespace

class ReportSafetyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A full disk at any point of the export: the list that stood there stays byte for byte, the operator
    // reads why, and nothing is left beside it.
    void aFullDiskNeverCostsTheOldList_data() {
        QTest::addColumn<double>("share");  // of the way from nothing to the whole new report
        QTest::newRow("nothing fits") << 0.0;
        QTest::newRow("the template copy fails") << 0.2;
        QTest::newRow("the filled report fails") << 0.7;
        QTest::newRow("one byte short") << 1.0;
    }
    void aFullDiskNeverCostsTheOldList() {
        QFETCH(double, share);
        Run sized;  // the size the new report needs
        testing::writeTemplate(sized.tpl, standardTemplate());
        QVERIFY(sized.go(rowsFor(400)));
        const qint64 needed = QFileInfo(sized.out).size();
        Run run;
        testing::writeTemplate(run.tpl, standardTemplate());
        QVERIFY(run.go(rowsFor(3)));
        const QByteArray old = contentOf(run.out);
        const QStringList before = folderContent(run);
        bool done = true;
        {
            FileSizeLimit full(static_cast<rlim_t>(share * static_cast<double>(needed - 1)));
            done = run.go(rowsFor(400));
        }
        QVERIFY(!done);
        QCOMPARE(run.messages().size(), 1);
        QVERIFY2(run.outcome.failure.contains(QStringLiteral("磁盘空间不足")), qPrintable(run.outcome.failure));
        QVERIFY2(run.outcome.failure.contains(run.out) && !run.outcome.failure.contains(QStringLiteral(".tmp")),
                 qPrintable(run.outcome.failure));
        QCOMPARE(contentOf(run.out), old);
        QCOMPARE(folderContent(run), before);
        QVERIFY(!run.generator->excelApp());
    }

    // A fill that fails after the template was opened (here: no markup) leaves the old list too.
    void aBadTemplateNeverCostsTheOldList() {
        Run run;
        testing::writeTemplate(run.tpl, standardTemplate());
        QVERIFY(run.go(rowsFor(2)));
        const QByteArray old = contentOf(run.out);
        const QStringList before = folderContent(run);
        testing::TemplateLayout noMarkup;
        noMarkup.cells = {{QStringLiteral("B2"), QStringLiteral("奖项")}};
        testing::writeTemplate(run.tpl, noMarkup);
        QVERIFY(!run.go(rowsFor(5)));
        QCOMPARE(run.messages(),
                 QStringList{QStringLiteral("在模板文件中没有发现字段定义,请检查模板是否符合制作规则！")});
        QCOMPARE(contentOf(run.out), old);
        QCOMPARE(folderContent(run), before);
    }

    // A program killed mid-export leaves its work file; the next export removes it, and leaves alone the work
    // of a program still running.
    void workOfAKilledExportIsRemovedByTheNext() {
        Run run;
        testing::writeTemplate(run.tpl, standardTemplate());
        const QString stale = run.file(QStringLiteral(".report.xlsx.%1-0badf00d.tmp").arg(deadPid()));
        const QString nested = run.file(QStringLiteral("..report.xlsx.%1-0badf00d.tmp.%1-00c0ffee.tmp").arg(deadPid()));
        const QString live = run.file(QStringLiteral(".report.xlsx.%1-0000beef.tmp").arg(getpid()));
        const QString otherFile = run.file(QStringLiteral(".other.xlsx.%1-0badf00d.tmp").arg(deadPid()));
        for (const QString& path : {stale, nested, live, otherFile}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(1 << 20, 'x'));
        }
        QVERIFY(run.go(rowsFor(2)));
        QVERIFY(!QFile::exists(stale));
        QVERIFY(!QFile::exists(nested));
        QVERIFY(QFile::exists(live));
        QVERIFY(QFile::exists(otherFile));
    }

    // One styled empty cell at the sheet's last row and column: the scan reads the cells the file holds and
    // the report still comes out, in well under the time a walk over rows x columns would take.
    void aStyledCellAtTheSheetsEndDoesNotFreeze() {
        Run run;
        testing::TemplateLayout layout = standardTemplate();
        layout.cells.append({QStringLiteral("XFD1048576"), QString(), true});
        testing::writeTemplate(run.tpl, layout);
        QElapsedTimer clock;
        clock.start();
        QVERIFY2(run.go(rowsFor(3)), qPrintable(run.messages().join(u'\n')));
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
        const QStringList dump = testing::dumpSheet(run.out, kSheet);
        QVERIFY2(dump.contains(QStringLiteral("B4=人2")), qPrintable(dump.join(u' ')));
    }
};

QTEST_GUILESS_MAIN(ReportSafetyTest)
#include "report_safety_test.moc"
