#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "imaging/photo_reducer.h"
#include "options/import_progress_dialog.h"
#include "options/photo_list.h"
#include "options/photo_preview.h"
#include "options/table_model.h"
#include "photo_event.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "pool/photo_files.h"
#include "pool/photo_import.h"
#include "store/event_paths.h"

using platform::Messages;
using pool::PhotoImport;
using testing::fileBytes;
using testing::PhotoEvent;
using testing::writeJpegOfSize;

namespace {

QString doneText(qint64 count) {
    return QStringLiteral("导入完毕!当前共有%1张照片").arg(count);
}

}  // namespace

class PhotoPageImportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void folderRefusals() {
        PhotoEvent e;
        QVERIFY(!e.runImport(e.file(QStringLiteral("nowhere"))));
        QVERIFY(!e.runImport(e.folder(QStringLiteral("empty"))));
        QCOMPARE(Messages::recordedTexts(),
                 QStringList({QStringLiteral("照片文件夹不存在!"), QStringLiteral("没有发现jpg格式的照片文件!")}));
        QCOMPARE(e.scalar(QStringLiteral("select count(*) from photo")), 0);
    }

    // Typed with or without the trailing separator, the folder's photos go in; the page then says how many
    // there are, and after the second import the newest row is the list's current one, its picture in the
    // preview. The problem list of an earlier import is left alone when there is no problem.
    void importShowsTheCount() {
        PhotoEvent e;
        const QString in = e.folder(QStringLiteral("in"));
        QVERIFY(testing::writePhoto(in + QStringLiteral("王 芳.2023.jpg"), Qt::red, QSize(1600, 1200)));
        QVERIFY(testing::writePhoto(in + QStringLiteral("Ann.JPG"), Qt::blue, QSize(300, 400)));
        QVERIFY(testing::writeBytes(e.file(QStringLiteral("error.txt")), "earlier"));

        QVERIFY(e.runImport(in.chopped(1)));
        const QList<QVariantList> rows = e.photoRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(store::filePath(e.path(), rows.at(0).at(1).toString()),
                 PhotoImport::copyFolder(e.path()) + imaging::reducedCopyName(in + QStringLiteral("Ann.JPG")));
        QCOMPARE(Messages::recordedTexts(), QStringList{doneText(2)});
        QCOMPARE(e.list()->countLabel()->text(),
                 QStringLiteral("提示：抽奖照片必须为JPG格式，扩展名必须为jpg  当前照片数量：2张"));
        QCOMPARE(fileBytes(e.file(QStringLiteral("error.txt"))), QByteArray("earlier"));  // untouched
        QVERIFY(platform::Shell::opened().isEmpty());

        // Importing the folder again adds only the new photo; those already in are listed in error.txt,
        // counted in the message, and nothing is opened.
        Messages::clearRecorded();
        QVERIFY(testing::writePhoto(in + QStringLiteral("Zoe.jpg"), Qt::green, QSize(300, 400)));
        QVERIFY(e.runImport(in));
        QCOMPARE(e.photoRows().size(), 3);
        QCOMPARE(e.list()->photoModel()->currentRow(), 2);
        QCOMPARE(e.list()->preview()->fileName(), store::filePath(e.path(), e.photoRows().at(2).at(1).toString()));
        QCOMPARE(Messages::recordedTexts(),
                 QStringList{doneText(3) + QStringLiteral("\n有 2 张照片已在名单中，没有重复导入（见 error.txt）。")});
        QCOMPARE(fileBytes(e.file(QStringLiteral("error.txt"))).count("\r\n"), 2);
        QVERIFY(platform::Shell::opened().isEmpty());
    }

    // The compression box reaches the import: without a place for the copies (a file named TempPhoto) the
    // oversize line is written to error.txt, opened, and announced; with compression off there is no problem.
    void oversizeLineIsShown_data() {
        QTest::addColumn<bool>("compress");
        QTest::newRow("compression on, no TempPhoto") << true;
        QTest::newRow("compression off") << false;
    }

    void oversizeLineIsShown() {
        QFETCH(bool, compress);
        PhotoEvent e;
        QVERIFY(testing::writeBytes(e.file(QStringLiteral("TempPhoto")), "not a folder"));
        const QString in = e.folder(QStringLiteral("in"));
        writeJpegOfSize(in + QStringLiteral("exact.jpg"), 100000);
        writeJpegOfSize(in + QStringLiteral("over.jpg"), 100001);
        QVERIFY(e.runImport(in, compress));
        QCOMPARE(e.photoRows().size(), 2);
        const QString logFile = e.file(QStringLiteral("error.txt"));
        if (!compress) {
            QCOMPARE(Messages::recordedTexts(), QStringList{doneText(2)});
            QVERIFY(!QFile::exists(logFile));
            return;
        }
        const QString line = PhotoImport::oversizeLine(in + QStringLiteral("over.jpg"));
        QCOMPARE(e.import()->errorLog(), QStringList{line});
        QCOMPARE(Messages::recordedTexts(),
                 QStringList{QStringLiteral("导入照片文件时发生错误!") + e.import()->summaryNote()});
        QVERIFY(e.import()->summaryNote().contains(QStringLiteral("有 1 个文件")));
        QCOMPARE(fileBytes(logFile), line.toUtf8() + "\r\n");
        QCOMPARE(platform::Shell::opened(), QStringList{logFile});
        QCOMPARE(e.list()->countLabel()->text(),
                 QStringLiteral("提示：抽奖照片必须为JPG格式，扩展名必须为jpg  当前照片数量：2张"));
    }

    // While the import runs the progress box shows files done of the total and the count label moves; Cancel
    // lets the files in flight finish, and every row saved so far stays with its copy.
    void progressAndCancel() {
        PhotoEvent e;
        const QString in = e.folder(QStringLiteral("in"));
        constexpr int kFiles = 24;
        for (int i = 0; i < kFiles; ++i) {
            QVERIFY(testing::writePhoto(in + QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')),
                                        QColor::fromHsv(i * 15, 200, 200), QSize(1600, 1200)));
        }
        e.import()->setThreadCount(1);
        QStringList progressTexts;
        QStringList countTexts;
        bool cancelled = false;
        connect(e.import(), &PhotoImport::rowsSaved, this, [&](int done) {
            auto* progress = e.dialog->window()->findChild<options::ImportProgressDialog*>();
            QVERIFY(progress && progress->isVisible());
            progressTexts.append(progress->findChild<QLabel*>(QStringLiteral("importCountLabel"))->text());
            countTexts.append(e.list()->countLabel()->text());
            if (done >= 2 && !cancelled) {
                cancelled = true;
                progress->findChild<QPushButton*>(QStringLiteral("cancelImportButton"))->click();
            }
        });
        QVERIFY(e.runImport(in));
        QCOMPARE(progressTexts.first(), QStringLiteral("正在导入照片：1 / 24"));
        QVERIFY(countTexts.first().endsWith(QStringLiteral("当前照片数量：1张")));
        const int saved = static_cast<int>(e.photoRows().size());
        QVERIFY2(saved >= 2 && saved < kFiles, qPrintable(QString::number(saved)));
        QCOMPARE(saved, e.import()->filesDone());
        QCOMPARE(e.copies().size(), saved);
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("导入已取消!当前共有%1张照片").arg(saved)});
        QVERIFY(!e.dialog->window()->findChild<options::ImportProgressDialog*>() ||
                !e.dialog->window()->findChild<options::ImportProgressDialog*>()->isVisible());
    }
};

QTEST_MAIN(PhotoPageImportTest)
#include "photo_page_import_test.moc"
