#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "screen/draw_window.h"
#include "screen/first_run_guide.h"
#include "screen_fixture.h"

using namespace testing;
using screen::DrawWindow;
using screen::FirstRunGuide;

// The first-run guide on the stage: shown until the event has people and levels, each step opening its page,
// and 开始 on an empty event pointing at the next step.
class FirstRunGuideTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { resetScreenTest(); }

    void guidesAnEmptyEventStepByStep() {
        ScreenEvent e("[prize]\nmode=0\n", 0);
        e.event.exec(QStringLiteral("delete from jxmc"));
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.resize(1366, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto& guide = part<FirstRunGuide>(window, QStringLiteral("firstRunGuide"));
        QVERIFY(guide.isVisible());
        QVERIFY(window.rect().contains(guide.geometry()));

        // 开始 with nothing set up: the next step, and no draw armed.
        part<QPushButton>(window, QStringLiteral("startButton")).click();
        QCOMPARE(part<QLabel>(guide, QStringLiteral("guidePointer")).text(),
                 QStringLiteral("还没有参加抽奖的照片：请先做第 1 步，点“导入照片”。"));
        QCOMPARE(sessionOf(window).cycle.state(), draw::DrawCycle::State::Idle);

        QSignalSpy pages(&window, &DrawWindow::optionsPageRequested);
        part<QPushButton>(guide, QStringLiteral("guideStep1Button")).click();
        part<QPushButton>(guide, QStringLiteral("guideStep2Button")).click();
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages.at(0).at(0).toString(), QStringLiteral("photoPage"));
        QCOMPARE(pages.at(1).at(0).toString(), QStringLiteral("levelsPage"));

        // People alone: the levels are next; with both the guide is gone, and back once the pool is emptied.
        e.event.addPhotoCandidates(3);
        window.reloadAfterOptions();
        QVERIFY(guide.isVisible());
        QCOMPARE(guide.nextStepText(), QStringLiteral("还没有奖项：请先做第 2 步，点“设置奖项”。"));
        e.event.exec(QStringLiteral("insert into jxmc(name,amount) values('一等奖',0)"));
        window.reloadAfterOptions();
        QVERIFY(!guide.isVisible());
        e.event.exec(QStringLiteral("delete from photo"));
        window.reloadAfterOptions();
        QVERIFY(guide.isVisible());
    }

    // In text mode the first step is the list of names, on the text page.
    void textModeAsksForTheList() {
        ScreenEvent e("[prize]\nmode=1\n", 0);
        e.event.values.drawMode = store::DrawMode::Texts;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto& guide = part<FirstRunGuide>(window, QStringLiteral("firstRunGuide"));
        QVERIFY(guide.isVisible());
        QCOMPARE(part<QPushButton>(guide, QStringLiteral("guideStep1Button")).text(), QStringLiteral("导入名单"));
        QSignalSpy pages(&window, &DrawWindow::optionsPageRequested);
        part<QPushButton>(guide, QStringLiteral("guideStep1Button")).click();
        QCOMPARE(pages.value(0).value(0).toString(), QStringLiteral("textPage"));
    }

    // A ready event never sees the guide.
    void aReadyEventHasNoGuide() {
        ScreenEvent e;
        DrawWindow window(e.event.values, e.event.data, e.event.settings);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!part<FirstRunGuide>(window, QStringLiteral("firstRunGuide")).isVisible());
    }
};

QTEST_MAIN(FirstRunGuideTest)
#include "first_run_guide_test.moc"
