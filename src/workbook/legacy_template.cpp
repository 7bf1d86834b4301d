/*
 * Converts a legacy binary workbook to .xlsx by running LibreOffice headless as a child process.
 * officeProgram looks for the executable on the search path. convertLegacyWorkbook checks the
 * input, runs the converter with a temporary profile, waits within time limits and then checks
 * that the expected file exists. Every failure comes back as an operator message in the result
 * rather than as an exception.
 */
#include "workbook/legacy_template.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace workbook {

QString officeProgram() {
    // soffice is tried first; libreoffice is the fallback name.
    for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty()) {
            return found;
        }
    }
    return {};
}

LegacyConversion convertLegacyWorkbook(const QString& xlsPath, const QString& outputFolder, int timeoutMs) {
    LegacyConversion result;
    if (!QFileInfo(xlsPath).isFile()) {
        result.error = QStringLiteral("模板文件不存在!");
        return result;
    }
    const QString program = officeProgram();
    if (program.isEmpty()) {
        result.error = QStringLiteral(
                           "模板 %1 是旧的 Excel 97-2003 格式，需要安装 LibreOffice（软件包 libreoffice-calc）"
                           "才能转换；也可以用 Excel 另存为 .xlsx 后再导出。")
                           .arg(QFileInfo(xlsPath).fileName());
        return result;
    }
    // A profile of its own: a running LibreOffice of the user's would otherwise take the job or lock it.
    QTemporaryDir profile;
    if (!profile.isValid()) {
        result.error = QStringLiteral("无法创建临时文件夹，不能转换模板 %1").arg(xlsPath);
        return result;
    }
    QDir().mkpath(outputFolder);
    QProcess process;
    process.setProgram(program);
    // The profile must be given as a file URL, hence QUrl::fromLocalFile.
    process.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                          QStringLiteral("xlsx"), QStringLiteral("--outdir"), outputFolder, xlsPath});
    // Merged channels let the failure message carry the converter's error output too.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForStarted(10000)) {
        result.error = QStringLiteral("无法启动 LibreOffice：%1").arg(process.errorString());
        return result;
    }
    if (!process.waitForFinished(timeoutMs)) {
        // The process is killed and reaped before returning, so it is not still running when the
        // temporary profile is removed.
        process.kill();
        process.waitForFinished(5000);
        result.error = QStringLiteral("LibreOffice 转换模板 %1 超时").arg(QFileInfo(xlsPath).fileName());
        return result;
    }
    // The converter names its output after the input's complete base name, so "md.v2.xls" yields
    // "md.v2.xlsx".
    const QString output = QDir(outputFolder).filePath(QFileInfo(xlsPath).completeBaseName() + QStringLiteral(".xlsx"));
    // A zero exit code alone is not trusted; the output file must also exist.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !QFileInfo(output).isFile()) {
        result.error = QStringLiteral("LibreOffice 无法转换模板 %1：%2")
                           .arg(QFileInfo(xlsPath).fileName(), QString::fromLocal8Bit(process.readAll()).trimmed());
        return result;
    }
    result.ok = true;
    result.outputPath = output;
    return result;
}

}  // namespace workbook
