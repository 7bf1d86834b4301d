#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QProcess>
#include <QTimer>
#include <QTranslator>

#include "options/new_event.h"
#include "options/options_dialog.h"
#include "options/package_dialogs.h"
#include "options/readiness_window.h"
#include "platform/messages.h"
#include "reports/journal_window.h"
#include "reports/photo_winners_window.h"
#include "reports/text_winners_window.h"
#include "screen/draw_window.h"
#include "store/connection.h"
#include "store/db_error.h"
#include "store/event_database.h"
#include "store/event_folder_check.h"
#include "store/event_lock.h"
#include "store/event_paths.h"
#include "store/event_settings.h"
#include "store/program_values.h"
#include "store/settings.h"
#include "venue/command_line.h"
#include "widgets/control_scale.h"
#include "widgets/desktop_dialogs.h"
#include "widgets/modal.h"

namespace {

// The event folder: the one folder given on the command line, or the executable's own folder.
QString eventFolder(const QStringList& arguments) {
    if (arguments.size() == 2 && QFileInfo(arguments.at(1)).isDir()) {
        return store::withTrailingSeparator(QFileInfo(arguments.at(1)).absoluteFilePath());
    }
    return store::withTrailingSeparator(QCoreApplication::applicationDirPath());
}

// A package given on the command line (a double-click on a .lumora file) is opened into a new event first.
QString packageArgument(const QStringList& arguments) {
    if (arguments.size() == 2 && arguments.at(1).endsWith(QStringLiteral(".lumora"), Qt::CaseInsensitive) &&
        QFileInfo(arguments.at(1)).isFile()) {
        return arguments.at(1);
    }
    return {};
}

// Paths of a moved or copied event are found again under its folder and kept relative to it from now on,
// through the connection the draw window goes on using (opening the database costs a key derivation).
// A database that cannot be opened is left to the draw window, which says why at its first statement.
void updateStoredPaths(store::Connection& connection, const QString& appPath, store::EventSettings& settings) {
    if (!QFileInfo::exists(appPath + store::kDatabaseFileName)) {
        return;
    }
    connection.setConnectionString(store::eventConnectionString(appPath));
    try {
        connection.open();
    } catch (const store::DbError&) {
        return;
    }
    try {
        store::updateStoredPaths(connection, settings);
    } catch (const store::DbError& error) {
        platform::Messages::show(platform::BoxStyle::Plain, platform::MessageKind::Warning,
                                 QStringLiteral("没能更新活动中照片、背景和声音的位置：%1\n"
                                                "活动文件夹移动或复制过时，台上可能找不到这些文件。"
                                                "请用“活动检查…”查看。")
                                     .arg(error.message()));
    }
}

// The readiness check opens before the first draw, and on any later start that finds something wrong.
void showReadinessAtStart(screen::DrawWindow& window, const QString& appPath) {
    QTimer::singleShot(0, &window, [&window, appPath] {
        options::ReadinessWindow check(appPath, true, &window);
        if (check.report().worst() != venue::CheckLevel::Ok || !check.report().hasWinners) {
            widgets::runModal(check);
        }
    });
}

// Events name Windows fonts ("宋体", "华文行楷", "Arial"); the alias file beside the executable maps them
// to fonts of this system. Fontconfig reads FONTCONFIG_FILE once, so this must run before QApplication.
void useFontAliasesBesideExecutable() {
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE")) {
        return;
    }
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (executable.isEmpty()) {
        return;
    }
    const QString aliases = QFileInfo(executable).absolutePath() + QStringLiteral("/lumora-fonts.conf");
    if (QFileInfo::exists(aliases)) {
        qputenv("FONTCONFIG_FILE", QFile::encodeName(aliases));
    }
}

// The program speaks Chinese: the toolkit's own buttons and dialogs (OK, Cancel, the print preview) too,
// and the interface font is a Chinese sans face whatever the system locale is.
void useChineseInterface(QApplication& app, QTranslator& translator) {
    if (translator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&translator);
    }
    const QString family = QStringLiteral("Noto Sans CJK SC");
    if (QFontDatabase::hasFamily(family)) {
        QFont font = app.font();
        font.setFamily(family);
        QApplication::setFont(font);
    }
}

// The draw window asks for the options dialog and the winners windows; they are made here, modal, and freed
// when they close.
void wireWindows(screen::DrawWindow& window, store::ProgramValues& values, store::EventDatabase& database,
                 store::EventSettings& settings) {
    const auto openOptions = [&](const QString& page) {
        window.stopSound();
        {
            options::OptionsDialog dialog(values, database, settings, window.sound(), &window);
            QObject::connect(&dialog, &options::OptionsDialog::tilesFilledChosen, &window,
                             &screen::DrawWindow::setTilesFilled);
            dialog.showPage(page);
            widgets::runModal(dialog);
        }
        window.reloadAfterOptions();
    };
    QObject::connect(&window, &screen::DrawWindow::optionsRequested, &window, [openOptions] { openOptions({}); });
    QObject::connect(&window, &screen::DrawWindow::optionsPageRequested, &window, openOptions);
    QObject::connect(&window, &screen::DrawWindow::winnersRequested, &window, [&] {
        if (values.drawMode == store::DrawMode::Texts) {
            reports::TextWinnersWindow winners(values, database, &window);
            widgets::runModal(winners);
        } else {
            reports::PhotoWinnersWindow winners(values, database, &window);
            widgets::runModal(winners);
        }
    });
    QObject::connect(&window, &screen::DrawWindow::readinessRequested, &window, [&] {
        options::ReadinessWindow check(values.appPath, true, &window);
        widgets::runModal(check);
    });
    QObject::connect(&window, &screen::DrawWindow::exportPackageRequested, &window,
                     [&] { options::exportEventPackage(values.appPath, &window); });
    QObject::connect(&window, &screen::DrawWindow::openPackageRequested, &window, [&] {
        const QString opened = options::openEventPackage({}, &window);
        const QString question = QStringLiteral("现在打开这个活动吗？本活动会关闭。");
        if (!opened.isEmpty() && platform::Messages::askYesNo(platform::BoxStyle::Plain, question) &&
            QProcess::startDetached(QCoreApplication::applicationFilePath(), {opened})) {
            window.close();
        }
    });
    QObject::connect(&window, &screen::DrawWindow::journalRequested, &window, [&] {
        reports::JournalWindow journal(values, database.connection, &window);
        widgets::runModal(journal);
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    if (const std::optional<int> code = venue::runCommandLine(argc, argv)) {
        return *code;
    }
    useFontAliasesBesideExecutable();
    widgets::scaleControlsForLargeScreens(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    QApplication::setApplicationVersion(QStringLiteral(LUMORA_VERSION));
    QApplication::setApplicationDisplayName(QStringLiteral("Lumora抽奖软件"));
    QTranslator translator;
    useChineseInterface(app, translator);

    widgets::installDesktopDialogs();

    store::ProgramValues values;
    values.appPath = eventFolder(QCoreApplication::arguments());
    if (const QString package = packageArgument(QCoreApplication::arguments()); !package.isEmpty()) {
        const QString opened = options::openEventPackage(package, nullptr);
        if (opened.isEmpty()) {
            return 0;
        }
        values.appPath = store::withTrailingSeparator(opened);
    }
    // One program per event: a second copy says who has the folder and opens nothing.
    store::EventLock eventLock(values.appPath);
    if (!eventLock.tryLock() && eventLock.heldElsewhere()) {
        platform::Messages::show(platform::BoxStyle::Plain, platform::MessageKind::Warning, eventLock.holderText());
        return 1;
    }
    store::EventDatabase database;
    platform::MessageDesk desk;
    database.connection.setDesk(&desk);
    store::EventSettings settings(values.appPath, desk);
    const QString folderProblem = store::eventFolderProblem(values.appPath);
    if (!folderProblem.isEmpty()) {
        platform::Messages::show(platform::BoxStyle::Plain, platform::MessageKind::Warning, folderProblem);
    }

    const bool newEvent = options::isNewEventFolder(values.appPath);
    if (newEvent) {
        options::writeNewEventSettings(values.appPath, settings);
    }
    updateStoredPaths(database.connection, values.appPath, settings);

    screen::DrawWindow window(values, database, settings);
    wireWindows(window, values, database, settings);
    window.show();
    if (!newEvent) {
        showReadinessAtStart(window, values.appPath);  // a new event has the guide on its stage instead
    }
    return QApplication::exec();
}
