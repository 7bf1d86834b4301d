#pragma once

// What the report engine tests share: a standard template, rows of winners, a run in its own event folder.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "platform/messages.h"
#include "support/temp_event.h"
#include "workbook/report_generator.h"
#include "workbook_fixtures.h"

using platform::Messages;
using workbook::ReportGenerator;

namespace reportfixtures {

inline const QString kSheet = QStringLiteral("Sheet1");

// Header: parameters; row 2 titles; row 3 the band (text-formatted level column); row 4 a footer.
inline testing::TemplateLayout standardTemplate(const QString& marker = QStringLiteral("<细节,3></细节>")) {
    testing::TemplateLayout layout;
    layout.cells = {{QStringLiteral("B1"), QStringLiteral("[参数-1]")},
                  {QStringLiteral("C1"), QStringLiteral("[参数-2]")},
                  {QStringLiteral("B2"), QStringLiteral("奖项")},
                  {QStringLiteral("C2"), QStringLiteral("姓名")},
                  {QStringLiteral("A3"), marker},
                  {QStringLiteral("B3"), QStringLiteral("[class]"), true},
                  {QStringLiteral("C3"), QStringLiteral("[name]")},
                  {QStringLiteral("B4"), QStringLiteral("合计")},
                  {QStringLiteral("C4"), QStringLiteral("[参数-1]")}};
    return layout;
}

inline QList<QStringList> people(int n) {
    QList<QStringList> rows;
    for (int i = 1; i <= n; ++i) {
        rows.append({QStringLiteral("一等奖"), QStringLiteral("人%1").arg(i)});
    }
    return rows;
}

inline bool writeJpeg(const QString& path, QColor colour) {
    QImage image(120, 160, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setBrush(colour.darker(160));
    painter.drawEllipse(QRect(30, 25, 60, 75));  // a head, so the picture's orientation shows
    painter.drawRect(QRect(15, 110, 90, 50));
    painter.end();
    return image.save(path, "JPEG");
}

inline QString sqlFor(int n) {
    return testing::valuesQuery({QStringLiteral("class"), QStringLiteral("name")}, people(n));
}

struct Run {
    testing::TempEvent event;
    QStringList progressLog;
    std::unique_ptr<ReportGenerator> generator;
    QString tpl;
    QString out;
    Run() {
        generator = std::make_unique<ReportGenerator>(
            event.data.connection, event.data.reportQuery, event.path(),
            [this] { return std::make_unique<testing::RecordingProgress>(&progressLog); });
        tpl = event.file(QStringLiteral("template.xlsx"));
        out = event.file(QStringLiteral("report.xlsx"));
    }
    bool go(const QString& sql, const QString& header = {}, const QString& footer = {}, int print = 0, int replace = 1,
            int merge = 0, int protect = 0, const QString& outputSheet = kSheet) {
        return generator->generateReport(event.data.connection.connectionString(), sql, tpl, kSheet, out, outputSheet,
                                         header, footer, print, replace, merge, protect);
    }
};

}  // namespace reportfixtures
