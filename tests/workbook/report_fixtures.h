#pragma once

// What the report engine tests share: a standard template, rows of winners, a run in a folder of its own.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "workbook/report_generator.h"
#include "workbook_fixtures.h"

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

inline workbook::ReportRows rowsFor(int n) {
    return testing::reportRows({QStringLiteral("class"), QStringLiteral("name")}, people(n));
}

// One engine over a template and an output file in a folder of its own, which is also the program folder.
struct Run {
    QTemporaryDir dir;
    QStringList progressLog;
    std::unique_ptr<ReportGenerator> generator;
    QString tpl;
    QString out;
    workbook::ReportOutcome outcome;
    Run() {
        generator = std::make_unique<ReportGenerator>(
            folder(), [this] { return std::make_unique<testing::RecordingProgress>(&progressLog); });
        tpl = file(QStringLiteral("template.xlsx"));
        out = file(QStringLiteral("report.xlsx"));
    }
    QString folder() const { return dir.path() + u'/'; }
    QString file(const QString& name) const { return dir.filePath(name); }
    // The export's choices: replace the output, no printing, merging or protection.
    workbook::ReportOptions options(const QString& header = {}, const QString& footer = {}) const {
        workbook::ReportOptions o;
        o.templateFile = tpl;
        o.templateSheet = kSheet;
        o.outputFile = out;
        o.outputSheet = kSheet;
        o.headerParams = header;
        o.footerParams = footer;
        o.replaceOutput = true;
        return o;
    }
    bool go(workbook::RowSource& source, const workbook::ReportOptions& o) {
        outcome = generator->generateReport(source, o);
        return outcome.done;
    }
    bool go(const workbook::ReportRows& rows, const workbook::ReportOptions& o) {
        testing::FixedRows source(rows);
        return go(source, o);
    }
    bool go(const workbook::ReportRows& rows) { return go(rows, options()); }
    QStringList messages() const { return outcome.messages(); }
};

}  // namespace reportfixtures
