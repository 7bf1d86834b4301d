/*
 * Checks that BigLabel fits a roll of lines within its own height on four screen sizes from 1024 x
 * 768 up, and that the text still fills more than a quarter of that height, so it is not shrunk
 * too far.
 */
#include <QTest>

#include "screen/big_label.h"

using namespace Qt::StringLiterals;

class BigLabelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // However roomy the font's own line spacing, every line of a roll stays on the label.
    void everyLineFitsTheLabel_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<QString>("line");
        QTest::newRow("10 lines at 66") << 10 << 66 << u"1388843 马超"_s;
        QTest::newRow("5 lines at 80") << 5 << 80 << u"1388843 马超"_s;
        // Fifty characters at 160 points are wider than any of these screens, so the line has to
        // wrap.
        QTest::newRow("1 line of 50 CJK characters at 160, wrapped") << 1 << 160 << QString(50, QChar(0x9F8D));
        QTest::newRow("10 wrapped lines") << 10 << 66 << QString(30, QChar(0x9F8D));
        QTest::newRow("10 lines at the largest size") << 10 << 400 << u"A0001"_s;
    }

    void everyLineFitsTheLabel() {
        QFETCH(int, lines);
        QFETCH(int, pointSize);
        QFETCH(QString, line);
        // On every screen from 1024 x 768 up (the label is the screen less three bar heights).
        for (const QSize screenSize : {QSize(1920, 1080), QSize(1366, 768), QSize(1024, 768), QSize(1280, 800)}) {
            QWidget screen;
            screen::BigLabel label(&screen);
            // The 87 pixels taken off are the three bar heights; on a 1080-pixel screen the label
            // is 993 pixels tall.
            label.setGeometry(0, 0, screenSize.width(), screenSize.height() - 87);
            label.setFont(QFont(u"Noto Serif CJK SC"_s, pointSize));
            // The line is repeated lines times, and the copies are joined by carriage returns
            // (character 13).
            label.setRawText(QStringList(lines, line).join(QChar(13)));
            QVERIFY2(label.textBlockHeight() <= label.height(), qPrintable(QStringLiteral("%1 at %2x%3")
                                                                               .arg(label.textBlockHeight())
                                                                               .arg(screenSize.width())
                                                                               .arg(screenSize.height())));
            QVERIFY(label.textBlockHeight() > label.height() / 4);
        }
    }
};

QTEST_MAIN(BigLabelTest)
#include "big_label_test.moc"
