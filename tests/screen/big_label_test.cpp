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
        QTest::newRow("1 line of 50 CJK characters at 160, wrapped") << 1 << 160 << QString(50, QChar(0x9F8D));
        QTest::newRow("10 wrapped lines") << 10 << 66 << QString(30, QChar(0x9F8D));
    }

    void everyLineFitsTheLabel() {
        QFETCH(int, lines);
        QFETCH(int, pointSize);
        QFETCH(QString, line);
        QWidget screen;
        screen::BigLabel label(&screen);
        label.setGeometry(0, 0, 1920, 1080 - 87);
        label.setFont(QFont(u"Noto Serif CJK SC"_s, pointSize));
        label.setRawText(QStringList(lines, line).join(QChar(13)));
        QVERIFY2(label.textBlockHeight() <= label.height(), qPrintable(QString::number(label.textBlockHeight())));
        QVERIFY(label.textBlockHeight() > label.height() / 4);
    }
};

QTEST_MAIN(BigLabelTest)
#include "big_label_test.moc"
