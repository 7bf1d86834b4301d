// lumora-demo: makes a complete demo event to try Lumora with.
//
//   lumora-demo <folder> [--photos N] [--texts N] [--assets <program folder>]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

#include "demo/demo_event.h"

// Exit codes: 2 for bad usage, 1 when the event cannot be made, 0 on success.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumora-demo"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Makes a ready-to-run Lumora event: candidates with portraits, "
                       "ticket numbers, prize levels, presets and settings."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("The event folder to create."));
    const QCommandLineOption photos(QStringLiteral("photos"), QStringLiteral("Number of photo candidates (60)."),
                                    QStringLiteral("N"), QStringLiteral("60"));
    const QCommandLineOption texts(QStringLiteral("texts"), QStringLiteral("Number of ticket numbers (300)."),
                                   QStringLiteral("N"), QStringLiteral("300"));
    const QCommandLineOption assets(QStringLiteral("assets"),
                                    QStringLiteral("Folder with the backgrounds, sounds and skins (this program's)."),
                                    QStringLiteral("folder"), QCoreApplication::applicationDirPath());
    parser.addOptions({photos, texts, assets});
    // process handles --help and unknown options itself and exits, before the checks below.
    parser.process(app);
    // Exactly one folder is required; showHelp prints the help and exits with code 2.
    if (parser.positionalArguments().size() != 1) {
        parser.showHelp(2);
    }
    bool photosOk = false;
    bool textsOk = false;
    demo::DemoEventOptions demo;
    demo.photos = parser.value(photos).toInt(&photosOk);
    demo.texts = parser.value(texts).toInt(&textsOk);
    // toInt rejects text such as "12x" and negative numbers are refused; zero passes.
    if (!photosOk || !textsOk || demo.photos < 0 || demo.texts < 0) {
        std::fprintf(stderr, "lumora-demo: --photos and --texts take a whole number of 0 or more\n");
        return 2;
    }
    demo.assetFolder = parser.value(assets);
    // \r redraws the count on one line; the newline printed after makeDemoEvent ends that line
    // before the result or the error.
    demo.progress = [](int done, int total) {
        std::printf("\rportraits: %d / %d", done, total);
        std::fflush(stdout);
    };
    const QString folder = parser.positionalArguments().constFirst();
    QElapsedTimer timer;
    timer.start();
    const QString error = demo::makeDemoEvent(folder, demo);
    std::printf("\n");
    if (!error.isEmpty()) {
        std::fprintf(stderr, "lumora-demo: %s\n", qPrintable(error));
        return 1;
    }
    // The path is printed with native separators for reading, and in the absolutePath form in the
    // command to start the event.
    std::printf("Demo event ready in %s (%lld ms). Start it with: lumora %s\n",
                qPrintable(QDir::toNativeSeparators(QDir(folder).absolutePath())),
                static_cast<long long>(timer.elapsed()), qPrintable(QDir(folder).absolutePath()));
    return 0;
}
