/*
 * Tests the photo page's import: which files a folder listing picks, the name taken from a file
 * name, refused folders, reduced copies, EXIF turning, oversize and broken-file lines, and
 * progress with cancelling. Most tests build a PhotoEvent, fill a source folder, and drive the
 * dialog's controls through runImport. They then check the photo table rows, the copies folder,
 * the recorded message texts, the error log and what the shell opened. The helpers below read
 * bytes, write JPEGs of an exact size, build the done message and fingerprint a folder.
 */
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "imaging/jpeg_fixtures.h"
#include "imaging/photo_reducer.h"
#include "options/import_progress_dialog.h"
#include "options/photo_import.h"
#include "options/photo_list.h"
#include "options/photo_preview.h"
#include "options/table_model.h"
#include "photo_event.h"
#include "platform/dialogs.h"
#include "platform/messages.h"

using options::PhotoImport;
using platform::Messages;
using testing::PhotoEvent;

namespace {

// A file that cannot be opened reads as an empty array, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A real JPEG padded after its end marker to exactly `bytes` bytes: decoders ignore what follows the end.
void writeJpegOfSize(const QString& path, qint64 bytes) {
    QByteArray jpeg = fixtures::encoded(fixtures::quadrants(QSize(120, 90)));
    // Zero padding brings the total to exactly `bytes`; for example, a 3000-byte encoding gets
    // 97000 zeros for a 100000-byte file.
    jpeg += QByteArray(bytes - jpeg.size(), '\0');
    // QVERIFY returns only from this helper, so the calling test keeps running after a failed
    // write.
    QVERIFY(testing::writeBytes(path, jpeg));
}

QString doneText(qint64 count) {
    // %1 takes the photo count, so doneText(2) is the message shown after a two-photo import.
    return QStringLiteral("导入完毕!当前共有%1张照片").arg(count);
}

// Everything under a folder with its content hash, to show that an import wrote nothing there.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    // Hidden and System are included so dot files and links are fingerprinted too; Subdirectories
    // reaches nested files.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // An unreadable file hashes as empty content, which still lets two snapshots be compared.
        files.insert(path, QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha1));
    }
    return files;
}

}  // namespace

class PhotoImportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest runs init before every test slot; the exact message-list comparisons rely on this
    // reset.
    void init() { testing::resetDialogs(); }

    // "*.jpg" in any letter case, hidden files too, links that lead nowhere (so they get their line), no
    // folders and nothing below them; sorted by name.
    void listing() {
        // A plain TempEvent is enough because findJpegFiles is static and needs no dialog.
        testing::TempEvent event;
        const QString folder = event.file(QStringLiteral("in/"));
        // Folders whose names end in .jpg must still be left out of the listing.
        QDir().mkpath(folder + QStringLiteral("sub.jpg"));
        QDir().mkpath(folder + QStringLiteral("deeper"));
        // Of these, only b.jpg, A.JPG, c.Jpg and .hidden.jpg are expected: .jpeg, .png, a bare
        // "jpg" and anything under deeper/ are not.
        for (const char* name : {"b.jpg", "A.JPG", "c.Jpg", ".hidden.jpg", "d.jpeg", "e.png", "jpg", "deeper/f.jpg"}) {
            QVERIFY(testing::writePhoto(folder + QString::fromLatin1(name), Qt::red));
        }
        // loop.jpg links to itself and so leads nowhere, yet it must be listed; dirlink.jpg leads
        // to a folder and must not be.
        QVERIFY(QFile::link(QStringLiteral("loop.jpg"), folder + QStringLiteral("loop.jpg")));
        QVERIFY(QFile::link(folder + QStringLiteral("deeper"), folder + QStringLiteral("dirlink.jpg")));
        // The expected order is the same under both plain code-point comparison and comparison
        // that ignores letter case.
        const QStringList expected{folder + QStringLiteral(".hidden.jpg"), folder + QStringLiteral("A.JPG"),
                                   folder + QStringLiteral("b.jpg"), folder + QStringLiteral("c.Jpg"),
                                   folder + QStringLiteral("loop.jpg")};
        QCOMPARE(PhotoImport::findJpegFiles(folder), expected);
        // A folder that does not exist yields an empty list rather than an error.
        QCOMPARE(PhotoImport::findJpegFiles(event.file(QStringLiteral("missing/"))), QStringList());
    }

    void candidateName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("/p/张伟.jpg") << QStringLiteral("张伟");
        // The name is cut at the first dot, so "Li.Na.2024.jpg" gives "Li".
        QTest::newRow("several dots") << QStringLiteral("/p/Li.Na.2024.jpg") << QStringLiteral("Li");
        // Blanks are kept as they are, not trimmed.
        QTest::newRow("blanks kept") << QStringLiteral("/p/ Wang  Fang .JPG") << QStringLiteral(" Wang  Fang ");
        // Only the file name is cut, so a dot in the folder path does not matter.
        QTest::newRow("dot in the folder only") << QStringLiteral("/p.q/x.jpg") << QStringLiteral("x");
        // A name that starts with a dot leaves nothing before it, so the expected name is empty.
        QTest::newRow("leading dot") << QStringLiteral("/p/.x.jpg") << QString();
    }

    void candidateName() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(PhotoImport::candidateName(path), name);
    }

    void folderRefusals() {
        PhotoEvent e;
        // A folder that is missing or has no JPEGs stops the import before it starts, so runImport
        // returns false.
        QVERIFY(!e.runImport(e.file(QStringLiteral("nowhere"))));
        QVERIFY(!e.runImport(e.folder(QStringLiteral("empty"))));
        // The two refusal messages come in the order of the two attempts, one each.
        QCOMPARE(Messages::recordedTexts(),
                 QStringList({QStringLiteral("照片文件夹不存在!"), QStringLiteral("没有发现jpg格式的照片文件!")}));
        QCOMPARE(e.scalar(QStringLiteral("select count(*) from photo")), 0);
    }

    // Rows in listing order named before the first dot, each showing its own reduced copy; with or without
    // the trailing separator the same files go in, and a second import doubles the rows but not the copies.
    void importsReducedCopies() {
        PhotoEvent e;
        const QString in = e.folder(QStringLiteral("in"));
        QVERIFY(testing::writePhoto(in + QStringLiteral("王 芳.2023.jpg"), Qt::red, QSize(1600, 1200)));
        QVERIFY(testing::writePhoto(in + QStringLiteral("Ann.JPG"), Qt::blue, QSize(300, 400)));
        // error.txt is seeded so the test can show that an import without problems leaves it
        // untouched.
        QVERIFY(testing::writeBytes(e.file(QStringLiteral("error.txt")), "earlier"));

        // chopped(1) drops the trailing "/"; the second import at the end of this test passes it,
        // and both must bring in the same files.
        QVERIFY(e.runImport(in.chopped(1)));
        const QList<QVariantList> rows = e.photoRows();
        QCOMPARE(rows.size(), 2);
        // Rows follow listing order, and "A" sorts before the CJK name.
        QCOMPARE(rows.at(0).at(0).toString(), QStringLiteral("Ann"));
        QCOMPARE(rows.at(1).at(0).toString(), QStringLiteral("王 芳"));
        const QString temp = options::PhotoImport::copyFolder(e.path());
        // The filename column holds the copy folder plus the reduced-copy name derived from the
        // source path.
        QCOMPARE(rows.at(0).at(1).toString(), temp + imaging::reducedCopyName(in + QStringLiteral("Ann.JPG")));
        // The class column is left null by an import.
        QVERIFY(rows.at(1).at(2).isNull());
        // 1600x1200 becomes 640x480, keeping the 4:3 shape, while the 300x400 photo is already
        // small enough.
        QCOMPARE(QImage(rows.at(1).at(1).toString()).size(), QSize(640, 480));  // reduced
        QCOMPARE(QImage(rows.at(0).at(1).toString()).size(), QSize(300, 400));  // never enlarged
        QCOMPARE(Messages::recordedTexts(), QStringList{doneText(2)});
        QCOMPARE(e.list()->countLabel()->text(),
                 QStringLiteral("提示：抽奖照片必须为JPG格式，扩展名必须为jpg  当前照片数量：2张"));
        QCOMPARE(fileBytes(e.file(QStringLiteral("error.txt"))), QByteArray("earlier"));  // untouched
        // The shell opens nothing when there were no problems.
        QVERIFY(platform::Shell::opened().isEmpty());

        QVERIFY(e.runImport(in));
        QCOMPARE(e.photoRows().size(), 4);
        // The second import's Ann row reuses the first copy, which is why there are still only two
        // copies.
        QCOMPARE(e.photoRows().at(2).at(1), rows.at(0).at(1));
        QCOMPARE(e.copies().size(), 2);
        // The newest row is the list's current one, its picture in the preview.
        QCOMPARE(e.list()->photoModel()->currentRow(), 3);
        // Row 3 is the second 王 芳 row, and it shares its copy with row 1.
        QCOMPARE(e.list()->preview()->fileName(), rows.at(1).at(1).toString());
    }

    // Sources of one name in two folders get copies of their own; each row shows its own person.
    void sameNameInTwoFoldersKeepsTwoCopies() {
        PhotoEvent e;
        QVERIFY(testing::writePhoto(e.folder(QStringLiteral("a")) + QStringLiteral("李雷.jpg"), Qt::red));
        QVERIFY(testing::writePhoto(e.folder(QStringLiteral("b")) + QStringLiteral("李雷.jpg"), Qt::blue));
        QVERIFY(e.runImport(e.folder(QStringLiteral("a"))));
        QVERIFY(e.runImport(e.folder(QStringLiteral("b"))));
        const QList<QVariantList> rows = e.photoRows();
        QCOMPARE(rows.size(), 2);
        // The copy name depends on the whole source path, not only the file name, so the two 李雷
        // photos do not overwrite each other.
        QVERIFY(rows.at(0).at(1) != rows.at(1).at(1));
        QCOMPARE(e.copies().size(), 2);
        const QColor first = QImage(rows.at(0).at(1).toString()).pixelColor(5, 5);
        const QColor second = QImage(rows.at(1).at(1).toString()).pixelColor(5, 5);
        // A tolerance of 40 allows for JPEG loss when checking each copy's colour.
        QVERIFY(fixtures::distance(first, Qt::red) < 40);
        QVERIFY(fixtures::distance(second, Qt::blue) < 40);
    }

    // A phone photo stored on its side with an EXIF orientation comes out upright.
    void exifOrientationIsApplied() {
        PhotoEvent e;
        const QString in = e.folder(QStringLiteral("in"));
        const QByteArray stored = fixtures::encoded(fixtures::quadrants(QSize(1200, 800)));
        // Orientation 6 marks the stored 1200x800 image as needing a quarter turn.
        QVERIFY(testing::writeBytes(in + QStringLiteral("phone.jpg"), fixtures::withOrientation(stored, 6)));
        QVERIFY(e.runImport(in));
        const QImage copy(e.photoRows().first().at(1).toString());
        // Upright, the image is 800x1200; scaling the long side to 640 gives 800*640/1200 =
        // 426.67, truncated to 426.
        QCOMPARE(copy.size(), QSize(426, 640));
        // Turned a quarter clockwise: the stored bottom-left corner is now top left.
        QVERIFY(fixtures::distance(copy.pixelColor(20, 20), fixtures::kBottomLeft) < 40);
        QVERIFY(fixtures::distance(copy.pixelColor(copy.width() - 20, 20), fixtures::kTopLeft) < 40);
    }

    // Without a place for the copies (a file named TempPhoto), the sources go in and only files strictly over
    // 100000 bytes get the oversize line; with compression off no size is looked at.
    void oversizeThreshold_data() {
        QTest::addColumn<bool>("compress");
        QTest::newRow("compression on, no TempPhoto") << true;
        QTest::newRow("compression off") << false;
    }

    void oversizeThreshold() {
        QFETCH(bool, compress);
        PhotoEvent e;
        // A plain file named TempPhoto blocks the copy folder, so no reduced copies can be made.
        QVERIFY(testing::writeBytes(e.file(QStringLiteral("TempPhoto")), "not a folder"));
        const QString in = e.folder(QStringLiteral("in"));
        // Exactly 100000 bytes gets no line; only 100001 does, so the limit is strictly greater
        // than.
        writeJpegOfSize(in + QStringLiteral("exact.jpg"), 100000);
        writeJpegOfSize(in + QStringLiteral("over.jpg"), 100001);
        QVERIFY(e.runImport(in, compress));
        const QList<QVariantList> rows = e.photoRows();
        QCOMPARE(rows.size(), 2);
        // With no copy made, the filename column keeps the source path.
        QCOMPARE(rows.at(0).at(1).toString(), in + QStringLiteral("exact.jpg"));
        QCOMPARE(rows.at(1).at(1).toString(), in + QStringLiteral("over.jpg"));
        const QString logFile = e.file(QStringLiteral("error.txt"));
        // With compression off, no sizes are checked, no log is written and the usual done message
        // appears.
        if (!compress) {
            QCOMPARE(Messages::recordedTexts(), QStringList{doneText(2)});
            QVERIFY(!QFile::exists(logFile));
            return;
        }
        const QString line = QStringLiteral("文件") + in + QStringLiteral("over.jpg") +
                             QStringLiteral(
                                 "体积超过100k，且没有压缩成功,建议用本软件集成的工具软件压缩后再导入，否则，"
                                 "会导致图片滚动速度降低！");
        QCOMPARE(e.import()->errorLog(), QStringList{line});
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("导入照片文件时发生错误!")});
        // The log file holds each line in UTF-8 followed by CRLF.
        QCOMPARE(fileBytes(logFile), line.toUtf8() + "\r\n");
        // After problems, the log file is opened in the shell.
        QCOMPARE(platform::Shell::opened(), QStringList{logFile});
        QCOMPARE(e.list()->countLabel()->text(),
                 QStringLiteral("提示：抽奖照片必须为JPG格式，扩展名必须为jpg  当前照片数量：2张"));
    }

    // Every bad file gets its line or goes in correctly, every good one goes in, the import ends, and nothing
    // outside TempPhoto is written but the problem list.
    void badInput() {
        PhotoEvent e;
        const QString in = e.folder(QStringLiteral("in"));
        const QByteArray jpeg = fixtures::encoded(fixtures::quadrants(QSize(400, 300)));
        QVERIFY(testing::writeBytes(in + QStringLiteral("empty.jpg"), {}));
        QVERIFY(testing::writeBytes(in + QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2)));
        // PNG content under a .jpg name still goes in (as "png"), because files are judged by
        // their content.
        QVERIFY(testing::writeBytes(in + QStringLiteral("png.jpg"),
                                    fixtures::encoded(QImage(50, 40, QImage::Format_RGB32), "PNG")));
        // The header claims 20000x20000 pixels, which must be refused without decoding the image.
        QVERIFY(testing::writeBytes(in + QStringLiteral("huge.jpg"), fixtures::withClaimedSize(jpeg, 20000, 20000)));
        QVERIFY(testing::writeBytes(in + QStringLiteral("a.b.c.jpg"), jpeg));
        QVERIFY(testing::writeBytes(in + QStringLiteral("张 三.jpg"), jpeg));
        // Twenty-one copies of one CJK character give a name that is refused only when the row is
        // saved.
        const QString longName = QString(21, QChar(0x738B));
        QVERIFY(testing::writeBytes(in + longName + QStringLiteral(".jpg"), jpeg));
        // A folder named x.jpg is not listed, so it produces no line.
        QDir().mkpath(in + QStringLiteral("x.jpg"));
        QVERIFY(QFile::link(in + QStringLiteral("loop.jpg"), in + QStringLiteral("loop.jpg")));
        QVERIFY(QFile::link(e.path() + QStringLiteral("nowhere.jpg"), in + QStringLiteral("dangling.jpg")));
        const QMap<QString, QByteArray> before = snapshot(in);

        QVERIFY(e.runImport(in));
        QStringList names;
        for (const QVariantList& row : e.photoRows()) {
            names.append(row.at(0).toString());
        }
        // Only a.b.c.jpg (as "a"), png.jpg and 张 三.jpg make rows, in listing order.
        QCOMPARE(names, QStringList({QStringLiteral("a"), QStringLiteral("png"), QStringLiteral("张 三")}));
        auto line = [&](const QString& file, const QString& why) -> QString {
            return QStringLiteral("导入照片文件") + in + file + QStringLiteral("时发生错误,错误信息：") + why;
        };
        const QStringList log = e.import()->errorLog();
        // Five per-file lines in listing order come first; the refused long-name row comes last.
        QCOMPARE(log.size(), 6);
        QCOMPARE(log.at(0), line(QStringLiteral("cut.jpg"), QStringLiteral("图片已损坏或不完整")));
        QCOMPARE(log.at(1), line(QStringLiteral("dangling.jpg"), QStringLiteral("链接指向的文件不存在")));
        QCOMPARE(log.at(2), line(QStringLiteral("empty.jpg"), QStringLiteral("文件为空或不是图片")));
        QCOMPARE(log.at(3), line(QStringLiteral("huge.jpg"), QStringLiteral("图片像素过多，无法处理")));
        QCOMPARE(log.at(4), line(QStringLiteral("loop.jpg"), QStringLiteral("链接指向的文件不存在")));
        // The refused row names the copy it would have shown; that copy is not left behind.
        const QString longCopy = options::PhotoImport::copyFolder(e.path()) +
                                 imaging::reducedCopyName(in + longName + QStringLiteral(".jpg"));
        QVERIFY2(
            log.at(5).startsWith(QStringLiteral("导入照片文件") + longCopy + QStringLiteral("时发生错误,错误信息：")),
            qPrintable(log.at(5)));
        // The copy made for the refused row is removed.
        QVERIFY(!QFile::exists(longCopy));
        QCOMPARE(e.copies().size(), 3);
        // The import wrote nothing into the source folder.
        QCOMPARE(snapshot(in), before);
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("导入照片文件时发生错误!")});
    }

    void unreadableFileGetsItsLine() {
        PhotoEvent e;
        const QString in = e.folder(QStringLiteral("in"));
        QVERIFY(testing::writePhoto(in + QStringLiteral("locked.jpg"), Qt::red));
        // Empty permissions make the file unreadable for an ordinary user.
        QFile::setPermissions(in + QStringLiteral("locked.jpg"), QFileDevice::Permissions());
        if (QFile(in + QStringLiteral("locked.jpg")).open(QIODevice::ReadOnly)) {
            // A user who can read any file, such as root on Unix, cannot hit this case.
            QSKIP("this user reads every file");
        }
        QVERIFY(e.runImport(in));
        QCOMPARE(e.import()->errorLog(), QStringList{QStringLiteral("导入照片文件") + in +
                                                     QStringLiteral("locked.jpg时发生错误,错误信息：无法读取文件")});
        QCOMPARE(e.photoRows().size(), 0);
    }

    // While the import runs the progress box shows files done of the total and the count label moves; Cancel
    // lets the files in flight finish, and every row saved so far stays with its copy.
    void progressAndCancel() {
        PhotoEvent e;
        const QString in = e.folder(QStringLiteral("in"));
        // Twenty-four large photos keep the import running long enough for Cancel to arrive in the
        // middle.
        constexpr int kFiles = 24;
        for (int i = 0; i < kFiles; ++i) {
            QVERIFY(testing::writePhoto(in + QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')),
                                        QColor::fromHsv(i * 15, 200, 200), QSize(1600, 1200)));
        }
        // One thread makes rows arrive one at a time, so the first progress text is "1 / 24".
        e.import()->setThreadCount(1);
        QStringList progressTexts;
        QStringList countTexts;
        bool cancelled = false;
        // Each time rows are saved, this checks that the progress box is showing and records both
        // labels; the first time done reaches 2, it clicks Cancel once.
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
        // Saved rows must number at least the two before Cancel and fewer than all files, because
        // files already in flight may still finish.
        QVERIFY2(saved >= 2 && saved < kFiles, qPrintable(QString::number(saved)));
        // filesDone matches the saved rows, and each saved row keeps its own copy.
        QCOMPARE(saved, e.import()->filesDone());
        QCOMPARE(e.copies().size(), saved);
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("导入已取消!当前共有%1张照片").arg(saved)});
        // When the import ends, the progress box is either gone or hidden.
        QVERIFY(!e.dialog->window()->findChild<options::ImportProgressDialog*>() ||
                !e.dialog->window()->findChild<options::ImportProgressDialog*>()->isVisible());
    }
};

// QTEST_MAIN supplies main, which builds the application and runs each private slot as a test; the
// moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(PhotoImportTest)
#include "photo_import_test.moc"
