/*
 * Runs the venue readiness check for one event folder and shows it in a dialog. The top is a large
 * coloured verdict from the report's worst level; below it is a rich-text table with one row per
 * check line. recheck is the only path that runs the check: the constructor calls it once and 重新检查
 * calls it again, replacing report_ and both displays. look and verdictText turn a level into its
 * colour, mark and words.
 */
#include "options/readiness_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/dialogs.h"

namespace options {

namespace {

// Colour, symbol and short word shown for one level. The pointers refer to string literals, so
// they stay valid after look returns.
struct LevelLook {
    const char* colour;
    const char* mark;
    const char* word;
};

LevelLook look(venue::CheckLevel level) {
    switch (level) {
        case venue::CheckLevel::Ok:
            return {"#2e7d32", "✔", "正常"};
        case venue::CheckLevel::Warning:
            return {"#c77700", "▲", "注意"};
        case venue::CheckLevel::Failure:
            return {"#c62828", "✖", "无法进行"};
    }
    // Reached only for a value outside the three named levels, which is then shown as a failure.
    return {"#c62828", "✖", "无法进行"};
}

QString verdictText(venue::CheckLevel worst) {
    switch (worst) {
        case venue::CheckLevel::Ok:
            return QStringLiteral("活动已准备就绪");
        case venue::CheckLevel::Warning:
            return QStringLiteral("可以抽奖，但台上会出现问题：请先处理黄色的项目");
        case venue::CheckLevel::Failure:
            return QStringLiteral("活动无法进行：请先处理红色的项目");
    }
    // A level outside the three named ones gives an empty verdict.
    return {};
}

}  // namespace

ReadinessWindow::ReadinessWindow(const QString& eventFolder, bool lockedByThisProgram, QWidget* parent)
    : QDialog(parent), eventFolder_(eventFolder), lockedByThisProgram_(lockedByThisProgram) {
    setObjectName(QStringLiteral("readinessWindow"));
    setWindowTitle(QStringLiteral("活动检查"));
    verdictLabel_ = new QLabel(this);
    verdictLabel_->setObjectName(QStringLiteral("readinessVerdict"));
    verdictLabel_->setWordWrap(true);
    QFont verdictFont = verdictLabel_->font();
    verdictFont.setPointSizeF(verdictFont.pointSizeF() * 1.4);
    verdictFont.setBold(true);
    verdictLabel_->setFont(verdictFont);
    reportView_ = new QTextBrowser(this);
    reportView_->setObjectName(QStringLiteral("readinessReport"));
    // Clicking a link in the report does not make the browser navigate.
    reportView_->setOpenLinks(false);
    QFont reportFont = reportView_->font();  // read across a desk, not at arm's length
    reportFont.setPointSizeF(reportFont.pointSizeF() * 1.15);
    reportView_->setFont(reportFont);
    recheckButton_ = new QPushButton(QStringLiteral("重新检查"), this);
    recheckButton_->setObjectName(QStringLiteral("recheckButton"));
    closeButton_ = new QPushButton(QStringLiteral("关闭"), this);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    closeButton_->setDefault(true);
    connect(recheckButton_, &QPushButton::clicked, this, &ReadinessWindow::recheck);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(recheckButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(verdictLabel_);
    layout->addWidget(reportView_, 1);
    layout->addLayout(buttons);

    // Large enough to read every line without scrolling on a laptop, never larger than the screen.
    const QScreen* screen =
        parent != nullptr && parent->screen() != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    // When no screen can be found, a 1024x768 area is assumed.
    const QSize available = screen != nullptr ? screen->availableSize() : QSize(1024, 768);
    // At most 980x800, and at most 90% of the available width and 85% of the height. On a 1366x768
    // area this gives 980 x 652.
    resize(std::min(980, available.width() * 9 / 10), std::min(800, available.height() * 85 / 100));
    // Runs the first check so the window opens already showing a result.
    recheck();
}

void ReadinessWindow::recheck() {
    {
        // The busy cursor is scoped to the check alone and goes away before the labels are
        // refilled.
        platform::BusyCursor busy;
        venue::CheckOptions options;
        options.screens = venue::currentScreens();
        options.lockedByThisProgram = lockedByThisProgram_;
        report_ = venue::checkEvent(eventFolder_, options);
    }
    const LevelLook verdict = look(report_.worst());
    // Mark and verdict share one label, coloured by a style sheet from the worst level.
    verdictLabel_->setText(QString::fromUtf8(verdict.mark) + QLatin1Char(' ') + verdictText(report_.worst()));
    verdictLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(QString::fromLatin1(verdict.colour)));
    reportView_->setHtml(reportHtml(report_));
}

QString ReadinessWindow::reportHtml(const venue::ReadinessReport& report) {
    QString html = QStringLiteral("<table width='100%' cellspacing='0' cellpadding='6'>");
    // Each line becomes one row: the level's mark and word in its colour, then the topic in bold.
    // After them comes the text with each detail item beneath in grey and, when a remedy is given,
    // an arrow and the remedy in the level's colour.
    for (const venue::CheckLine& line : report.lines) {
        const LevelLook shown = look(line.level);
        // Every report string is HTML-escaped before entering the markup, so characters such as <
        // or & show literally.
        QString cell = line.text.toHtmlEscaped();
        for (const QString& item : line.detail) {
            cell += QStringLiteral("<br><span style='color:#555;'>%1</span>").arg(item.toHtmlEscaped());
        }
        if (!line.remedy.isEmpty()) {
            cell += QStringLiteral("<br><span style='color:%1;'>→ %2</span>")
                        .arg(QString::fromLatin1(shown.colour), line.remedy.toHtmlEscaped());
        }
        html += QStringLiteral(
                    "<tr><td valign='top' style='color:%1; font-weight:bold;' nowrap>%2 %3</td>"
                    "<td valign='top' nowrap><b>%4</b></td><td valign='top'>%5</td></tr>")
                    .arg(QString::fromLatin1(shown.colour), QString::fromUtf8(shown.mark),
                         QString::fromUtf8(shown.word), line.topic.toHtmlEscaped(), cell);
    }
    return html + QStringLiteral("</table>");
}

}  // namespace options
