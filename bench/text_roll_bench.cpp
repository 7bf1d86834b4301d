// Times one roll step of the text draw (ten lines) against the random-order query it replaces, on events of
// 10 000, 100 000 and 1 000 000 text candidates. The screen is a minimal DrawScreen that keeps the label
// text, so the figures are the draw's own cost, not the painting of a widget.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "draw/draw_screen.h"
#include "draw/text_draw.h"
#include "store/connection.h"
#include "store/event_database.h"
#include "store/program_values.h"
#include "store/query.h"
#include "store/settings.h"
#include "store/statements.h"

namespace {

class LabelOnlyScreen : public draw::DrawScreen {
public:
    QString caption() const override { return {}; }
    void setCaption(const QString&) override {}
    QString bigLabelText() const override { return label; }
    void setBigLabelText(const QString& text) override { label = text; }
    void setBigLabelFont(const QString& family, int pointSize, int) override {
        fontFamily = family;
        fontSize = pointSize;
    }
    void centreBigLabelVertically() override {}
    bool showPhotoInTile(int, const QString&, const QString&) override { return false; }
    void emptyTiles() override {}
    void hideTitles() override {}
    void restoreTitleVisibility() override {}
    void startSound(const QString&, bool) override {}
    void stopSound() override {}
    void showCongratulation(std::function<void()> finished) override { finished(); }
    void endCongratulation() override {}
    void setStatus(const QString& text) override { status = text; }
    int perDrawNumber() const override { return 10; }
    QString selectedLevel() const override { return {}; }
    int rollInterval() const override { return 10; }
    void setPerDrawBoxEnabled(bool) override {}
    void setLevelBoxEnabled(bool) override {}
    void repaintNow() override {}

    QString label;
    QString fontFamily;
    int fontSize = 0;
    QString status;
};

double percentile(QList<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<qsizetype>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values.at(std::clamp<qsizetype>(index, 0, values.size() - 1));
}

// Adds candidates up to the given total in one transaction: eleven-digit ticket numbers.
void fillTo(store::Connection& connection, qint64& count, qint64 total) {
    store::Transaction transaction(connection);
    store::Query query(&connection);
    for (; count < total; ++count) {
        query.setStatement(store::statements::insertText(QString::number(13800000000LL + count)));
        query.exec();
    }
    transaction.commit();
}

void print(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fputs("cannot make a temporary event folder\n", stderr);
        return 1;
    }
    store::ProgramValues values;
    values.appPath = store::withTrailingSeparator(dir.path());
    values.drawMode = 1;
    store::EventDatabase data;
    data.connection.setConnectionString(store::eventConnectionString(values.appPath));

    LabelOnlyScreen screen;
    draw::TextDraw text(data.connection, screen, values);
    store::Query naive(&data.connection);

    qint64 count = 0;
    double oursAtMillion = 0;
    double naiveAtMillion = 0;
    for (const qint64 n : {10000LL, 100000LL, 1000000LL}) {
        QElapsedTimer timer;
        timer.start();
        fillTo(data.connection, count, n);
        print(QStringLiteral("fill N=%1 ms: %2").arg(n).arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1));

        timer.restart();
        text.arm();
        print(QStringLiteral("text-arm N=%1 ms: %2").arg(n).arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1));

        for (int i = 0; i < 50; ++i) {
            text.rollTexts(10);
        }
        QList<double> ours;
        for (int i = 0; i < 5000; ++i) {
            timer.restart();
            text.rollTexts(10);
            ours.append(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        if (text.shownTexts().size() != 10 || !screen.status.isEmpty()) {
            std::fputs(qPrintable(QStringLiteral("the roll step failed: %1\n").arg(screen.status)), stderr);
            return 1;
        }

        QList<double> naiveTimes;
        const int naiveRuns = n >= 1000000 ? 15 : 100;
        for (int i = 0; i < naiveRuns; ++i) {
            timer.restart();
            naive.setStatement(store::statements::pickRandomTexts(10));
            naive.open();
            naiveTimes.append(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            naive.close();
        }

        const double oursMedian = percentile(ours, 0.5);
        const double naiveMedian = percentile(naiveTimes, 0.5);
        print(QStringLiteral("text-step N=%1 median ms: %2 p99 ms: %3")
                  .arg(n)
                  .arg(oursMedian, 0, 'f', 4)
                  .arg(percentile(ours, 0.99), 0, 'f', 4));
        print(QStringLiteral("naive-step N=%1 median ms: %2").arg(n).arg(naiveMedian, 0, 'f', 3));
        oursAtMillion = oursMedian;
        naiveAtMillion = naiveMedian;
    }
    print(QStringLiteral("text-roll ratio naive/ours at 1000000: %1").arg(naiveAtMillion / oursAtMillion, 0, 'f', 0));
    return 0;
}
