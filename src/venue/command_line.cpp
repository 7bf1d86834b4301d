/*
 * Runs the venue command named in argv[1] and returns its exit code. runCommandLine picks --check,
 * --pack or --unpack and builds the Qt application object. It then checks the argument count and
 * hands off to runCheck or runPackage. Everything prints as UTF-8, with errors on standard error,
 * and packing or unpacking reports progress through terminalProgress.
 */
#include "venue/command_line.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <cstring>
#include <memory>

#include "venue/event_package.h"
#include "venue/readiness_check.h"

namespace venue {

namespace {

constexpr int kUsageError = 64;

void print(const QString& text, bool error = false) {
    QTextStream out(error ? stderr : stdout);
    out.setEncoding(QStringConverter::Utf8);
    out << text;
    out.flush();
}

bool hasDisplay() {
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

// Prints a percentage to standard error now and then.
PackageProgress terminalProgress() {
    // The copies of the returned callback share this value. A percentage prints only when its tens
    // digit differs from the last one shown, so 0–9% stays silent, then 10%, 20% and so on each
    // print once.
    auto shown = std::make_shared<int>(-1);
    return [shown](qint64 done, qint64 total) {
        // A zero total counts as finished (100) rather than dividing by zero.
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        if (percent / 10 != *shown / 10) {
            *shown = percent;
            print(QStringLiteral("%1%\n").arg(percent), true);
        }
        // Always true, so the terminal never cancels a pack or unpack.
        return true;
    };
}

int runCheck(const QString& folder) {
    CheckOptions options;
    // Screens can only be read when a QGuiApplication was made, that is, for a check with a
    // display.
    options.screensKnown = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    options.screens = currentScreens();
    const ReadinessReport report = checkEvent(folder, options);
    print(report.text());
    return report.exitCode();
}

int runPackage(bool pack, const QString& from, const QString& to) {
    PackageOutcome outcome;
    if (pack) {
        outcome = packEvent(from, to, terminalProgress());
    } else {
        UnpackOptions options;
        options.programFolder = QCoreApplication::applicationDirPath();
        outcome = unpackEvent(from, to, options, terminalProgress());
    }
    print(outcome.message + QLatin1Char('\n'), !outcome.ok);
    for (const QString& note : std::as_const(outcome.notes)) {
        print(note + QLatin1Char('\n'));
    }
    // Any failure exits 2, matching the header's exit codes.
    return outcome.ok ? 0 : 2;
}

}  // namespace

std::optional<int> runCommandLine(int argc, char* argv[]) {
    if (argc < 2) {
        return std::nullopt;
    }
    const char* command = argv[1];
    const bool check = std::strcmp(command, "--check") == 0;
    const bool pack = std::strcmp(command, "--pack") == 0;
    const bool unpack = std::strcmp(command, "--unpack") == 0;
    if (!check && !pack && !unpack) {
        return std::nullopt;
    }
    // The screens are only known with a display; without one the check says so and goes on.
    std::unique_ptr<QCoreApplication> app;
    // A QGuiApplication needs a display to start, so one is made only for a check where the
    // environment names one.
    if (check && hasDisplay()) {
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // QCoreApplication::arguments needs the application object to exist. It counts the program and
    // the command, so a check needs 3 entries and pack or unpack need 4.
    const QStringList arguments = QCoreApplication::arguments();
    if ((check && arguments.size() != 3) || (!check && arguments.size() != 4)) {
        print(QStringLiteral("用法：lumora --check <活动文件夹>\n"
                             "      lumora --pack <活动文件夹> <活动包.lumora>\n"
                             "      lumora --unpack <活动包.lumora> <新的活动文件夹>\n"),
              true);
        return kUsageError;
    }
    if (check) {
        return runCheck(arguments.at(2));
    }
    return runPackage(pack, arguments.at(2), arguments.at(3));
}

}  // namespace venue
