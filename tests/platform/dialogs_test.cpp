/*
 * Checks the platform dialog layer with automatic mode on. In this mode, Messages records every
 * box and answers from a queue of next answers. InputBox, FileDialogs, FontDialogs and
 * ColorDialogs return queued results in order, and report a cancel or an empty result once their
 * queue is empty. Shell records the paths it is asked to open. init turns automatic mode on and
 * clears the recordings before each test, so the counts start at zero.
 */
#include <QTest>

#include "platform/dialogs.h"
#include "platform/messages.h"

using namespace platform;

class DialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        Messages::setAutomatic(true);
        Messages::clearRecorded();
        Shell::clearOpened();
    }

    void messagesAreRecordedAndAnsweredInOrder() {
        Messages::setNextAnswer(Answer::No);
        // The queued No is used by the first question only.
        QCOMPARE(Messages::askYesNo(BoxStyle::Skinned, QStringLiteral("确定吗?")), false);
        // With no answer queued, the box answers with its first button, which is Yes here.
        QCOMPARE(Messages::askYesNo(BoxStyle::Plain, QStringLiteral("再问一次")), true);  // unanswered: first button
        Messages::showPlain(QStringLiteral("完毕!"));
        Messages::showSkinned(MessageKind::Warning, QStringLiteral("系统错误！"));

        const QList<RecordedMessage>& shown = Messages::recorded();
        QCOMPARE(shown.size(), 4);
        QCOMPARE(Messages::recordedTexts(), (QStringList{QStringLiteral("确定吗?"), QStringLiteral("再问一次"),
                                                         QStringLiteral("完毕!"), QStringLiteral("系统错误！")}));
        QCOMPARE(shown.at(0).buttons, Buttons::YesNo);
        QCOMPARE(shown.at(0).style, BoxStyle::Skinned);
        // showPlain is recorded as Information with Plain style, and showSkinned keeps the kind it
        // is given.
        QCOMPARE(shown.at(2).kind, MessageKind::Information);
        QCOMPARE(shown.at(2).style, BoxStyle::Plain);
        QCOMPARE(shown.at(3).kind, MessageKind::Warning);
    }

    void inputBoxGivesTheDefaultWhenCancelled() {
        // The queue holds, in order, a text, a cancel and an empty text.
        InputBox::setNextText(QStringLiteral("新标题"));
        InputBox::setNextCancel();
        InputBox::setNextText(QString());
        const QString caption = QStringLiteral("主标题");
        QCOMPARE(InputBox::getText(caption, QString(), QStringLiteral("旧")), QStringLiteral("新标题"));
        // A cancel returns the default given to getText.
        QCOMPARE(InputBox::getText(caption, QString(), QStringLiteral("旧")), QStringLiteral("旧"));
        // An empty text is returned as is, not replaced by the default. Once the queue is empty,
        // the call behaves as a cancel and returns the default.
        QCOMPARE(InputBox::getText(caption, QString(), QStringLiteral("旧")), QString());  // empty is allowed
        QCOMPARE(InputBox::getText(caption, QString(), QStringLiteral("旧")), QStringLiteral("旧"));
    }

    void pickersTakeQueuedResultsOrCancel() {
        FileDialogs::setNextFileName(QStringLiteral("/tmp/a.txt"));
        FileDialogs::setNextFileName(QString());
        QCOMPARE(FileDialogs::getOpenFileName(QString(), QString(), QString()), QStringLiteral("/tmp/a.txt"));
        QCOMPARE(FileDialogs::getSaveFileName(QString(), QString(), QString()), QString());
        // Nothing is queued for the folder picker, so it returns empty, as a cancel would.
        QCOMPARE(FileDialogs::getExistingDirectory(QString(), QString()), QString());

        QFont font(QStringLiteral("Arial"), 12);
        QColor color(Qt::black);
        // With no font queued, getFont returns false and leaves the font unchanged. A queued font
        // and color overwrite both outputs.
        QVERIFY(!FontDialogs::getFont(&font, &color));
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        FontDialogs::setNextFont(QFont(QStringLiteral("宋体"), 72), QColor(Qt::yellow));
        QVERIFY(FontDialogs::getFont(&font, &color));
        QCOMPARE(font.pointSize(), 72);
        QCOMPARE(color, QColor(Qt::yellow));

        // The color picker behaves the same way: false with nothing queued, and the queued color
        // once set.
        QVERIFY(!ColorDialogs::getColor(&color));
        ColorDialogs::setNextColor(QColor(Qt::red));
        QVERIFY(ColorDialogs::getColor(&color));
        QCOMPARE(color, QColor(Qt::red));
    }

    void shellOpensNothingInTests() {
        // Shell::open reports success and only records the path.
        QVERIFY(Shell::open(QStringLiteral("/tmp/help.html")));
        QCOMPARE(Shell::opened(), QStringList{QStringLiteral("/tmp/help.html")});
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
