/*
 * Builds the winners workbook in one pass: run finds a template, asks where to save, refuses to
 * overwrite a template, fills the template and opens the result, stopping at the first step that
 * fails. usableTemplate takes md.xlsx beside the program, or converts md.xls in a worker thread
 * while a progress window shows. The converted copy lives in a temporary folder held by
 * converted_, so it stays on disk as long as this object does. generate hands a row source over
 * the photo winners statement to the report engine, and showOutcome puts the engine's messages in
 * boxes and logs causes the boxes leave out.
 */
#include "reports/winners_workbook_export.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/dialogs.h"
#include "platform/messages.h"
#include "reports/query_row_source.h"
#include "reports/report_progress_dialog.h"
#include "store/desktop_folder.h"
#include "store/event_database.h"
#include "store/settings.h"
#include "store/statements.h"
#include "workbook/legacy_template.h"
#include "workbook/report_generator.h"

namespace reports {

// The template names are appended straight to appPath_, which the constructor gives a trailing
// separator, so no separator is added here.
const QString WinnersWorkbookExport::kTemplateName = QStringLiteral("md.xlsx");
const QString WinnersWorkbookExport::kLegacyTemplateName = QStringLiteral("md.xls");
const QString WinnersWorkbookExport::kProposedName = QStringLiteral("中奖名单.xlsx");

namespace {

const QString kTemplateMissing = QStringLiteral("没有发现导出模板md.xlsx，请确认系统的完整性");
const QString kNoSaveLocation = QStringLiteral("无法选择保存位置");
const QString kSheet = QStringLiteral("Sheet1");

}  // namespace

WinnersWorkbookExport::WinnersWorkbookExport(store::EventDatabase& database, QString appPath, QWidget* window)
    : database_(database), appPath_(store::withTrailingSeparator(appPath)), window_(window) {}

WinnersWorkbookExport::~WinnersWorkbookExport() = default;

bool WinnersWorkbookExport::run() {
    // An empty path means usableTemplate has already shown its own message, so run adds none.
    const QString templatePath = usableTemplate();
    if (templatePath.isEmpty()) {
        return false;
    }
    const QString outputPath = chooseOutput();
    if (outputPath.isEmpty()) {
        platform::Messages::showPlain(kNoSaveLocation);
        return false;
    }
    // Replacing the output would delete the template the report is made from.
    if (isTemplateFile(outputPath)) {
        platform::Messages::showPlain(QStringLiteral("不能把中奖名单保存为导出模板 %1 本身，请另选文件名。")
                                          .arg(QFileInfo(outputPath).fileName()));
        return false;
    }
    if (!generate(templatePath, outputPath)) {
        return false;
    }
    // The workbook is already written at this point, so run still returns true when no program can
    // open it.
    if (!platform::Shell::open(outputPath)) {
        platform::Messages::showPlain(QStringLiteral("中奖名单已保存到 %1，但系统中没有可以打开它的程序。")
                                          .arg(QDir::toNativeSeparators(outputPath)));
    }
    return true;
}

QString WinnersWorkbookExport::usableTemplate() {
    const QString xlsx = appPath_ + kTemplateName;
    // isFile rejects a folder with this name, and md.xlsx wins whenever both templates are
    // present.
    if (QFileInfo(xlsx).isFile()) {
        return xlsx;
    }
    const QString xls = appPath_ + kLegacyTemplateName;
    if (QFileInfo(xls).isFile()) {
        return convertLegacy(xls);
    }
    platform::Messages::showPlain(kTemplateMissing);
    return {};
}

// LibreOffice takes a few seconds to start, so the conversion runs beside a progress window.
QString WinnersWorkbookExport::convertLegacy(const QString& xlsPath) {
    // A new temporary folder replaces any earlier one, which removes that folder and its converted
    // file.
    converted_ = std::make_unique<QTemporaryDir>();
    if (!converted_->isValid()) {
        platform::Messages::showPlain(QStringLiteral("无法创建临时文件夹，不能转换模板 %1").arg(kLegacyTemplateName));
        return {};
    }
    const QString folder = converted_->path();
    // A null cancel text leaves the dialog without a cancel button, and the range 0 to 0 makes it
    // a busy indicator instead of a bar.
    QProgressDialog progress(QStringLiteral("正在用 LibreOffice 转换导出模板 %1 …").arg(kLegacyTemplateName), QString(),
                             0, 0, window_);
    progress.setObjectName(QStringLiteral("conversionProgressDialog"));
    progress.setWindowTitle(QStringLiteral("请稍候"));
    progress.setStyleSheet(platform::skinStyleSheet());
    progress.setWindowModality(Qt::ApplicationModal);
    // A minimum duration of zero shows the dialog at once rather than after the default delay.
    progress.setMinimumDuration(0);
    platform::BusyCursor busy;
    QFutureWatcher<workbook::LegacyConversion> watcher;
    QEventLoop loop;
    // The finished signal is connected before the future is set, so the loop is quit even when the
    // work ends quickly.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(
        QtConcurrent::run([xlsPath, folder] { return workbook::convertLegacyWorkbook(xlsPath, folder); }));
    progress.show();
    // The loop is entered only while the work is still running; excluding user input keeps clicks
    // out while the progress dialog repaints.
    if (!watcher.isFinished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    progress.close();
    const workbook::LegacyConversion result = watcher.result();
    if (!result.ok) {
        platform::Messages::showPlain(result.error);
        return {};
    }
    return result.outputPath;
}

bool WinnersWorkbookExport::isTemplateFile(const QString& path) const {
    // canonicalFilePath is empty for a file that does not exist yet, so a new name never matches.
    // The emptiness check stops a missing template from matching an empty path, and links or other
    // spellings of a template's path resolve to the same text.
    const QString chosen = QFileInfo(path).canonicalFilePath();
    return !chosen.isEmpty() && (chosen == QFileInfo(appPath_ + kTemplateName).canonicalFilePath() ||
                                 chosen == QFileInfo(appPath_ + kLegacyTemplateName).canonicalFilePath());
}

QString WinnersWorkbookExport::chooseOutput() {
    // Without a desktop folder the dialog would start wherever the program was started from.
    QString folder = store::desktopFolder();
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    // The dialog starts on the proposed name inside the chosen folder.
    return platform::FileDialogs::getSaveFileName(QStringLiteral("保存文件"), QDir(folder).filePath(kProposedName),
                                                  QStringLiteral("Excel 文件 (*.xlsx);;所有文件 (*)"));
}

// The engine replaces an existing file and neither prints, merges nor protects; its stops are shown here.
bool WinnersWorkbookExport::generate(const QString& templatePath, const QString& outputPath) {
    QueryRowSource winners(database_.connection, database_.reportQuery, store::eventConnectionString(appPath_),
                           store::statements::photoWinnersExport());
    workbook::ReportOptions options;
    options.templateFile = templatePath;
    options.templateSheet = kSheet;
    options.outputFile = outputPath;
    options.outputSheet = kSheet;
    // An existing file at the chosen path is overwritten by the engine without another question.
    options.replaceOutput = true;
    workbook::ReportGenerator generator(appPath_, ReportProgressDialog::factory(window_));
    workbook::ReportOutcome outcome;
    {
        platform::BusyCursor busy;
        outcome = generator.generateReport(winners, options);
    }
    showOutcome(outcome);
    return outcome.done;
}

void WinnersWorkbookExport::showOutcome(const workbook::ReportOutcome& outcome) {
    for (const QString& message : outcome.messages()) {
        platform::Messages::showPlain(message);
    }
    // The box keeps the text the operator knows; the cause behind a vaguer one goes to the log.
    if (!outcome.done && !outcome.cause.isEmpty() && !outcome.failure.contains(outcome.cause)) {
        qWarning().noquote() << outcome.failure << outcome.cause;
    }
}

}  // namespace reports
