// lumora-assets: paints the background catalog and bg.jpg, synthesises the sound catalogs, writes the export
// template md.xlsx and the program icon. Run by the build; everything is deterministic.
//
//   lumora-assets --out <bin folder> --lame <path of lame> [--only backgrounds|sounds|template|icon]

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QtConcurrent>
#include <atomic>
#include <cstdio>

#include "assets/app_icon.h"
#include "assets/backgrounds.h"
#include "assets/paint_kit.h"
#include "assets/sounds.h"
#include "assets/xlsx_template.h"
#include "store/catalogs.h"

namespace {

// Reports to stderr only. The caller still decides whether to stop.
void fail(const QString& message) {
    std::fprintf(stderr, "lumora-assets: %s\n", qPrintable(message));
}

// The seed makes the noise, and so the written file, the same on every run.
bool saveImage(QImage image, const QString& path, std::uint64_t seed) {
    const bool jpeg = path.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive);
    // Converting first drops alpha and gives dither a fixed 32-bit pixel layout.
    image = image.convertToFormat(QImage::Format_RGB32);
    // A whisper of noise keeps slow gradients from banding on a projector.
    assets::Rng rng(seed);
    assets::dither(image, rng, jpeg ? 2 : 1);
    QImageWriter writer(path, jpeg ? "jpeg" : "png");
    if (jpeg) {
        writer.setQuality(90);
        writer.setOptimizedWrite(true);
        writer.setProgressiveScanWrite(true);
    } else {
        writer.setQuality(20);  // for PNG: zlib level 8 (lower quality means harder compression, never loss)
    }
    // RGB888 writes three bytes per pixel with no alpha channel.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) {
        fail(path + QStringLiteral(": ") + writer.errorString());
        return false;
    }
    return true;
}

// Paints every catalog background that names a file, plus bg.jpg, in parallel. Every job is
// attempted, and false is returned if any of them failed.
bool makeBackgrounds(const QDir& out) {
    const QList<store::CatalogEntry>& catalog = store::backgroundCatalog();
    if (!out.mkpath(QStringLiteral("background"))) {
        fail(QStringLiteral("cannot create ") + out.filePath(QStringLiteral("background")));
        return false;
    }
    // jobs holds catalog indices, and the same index is passed to paintBackground. Entries with an
    // empty file name are skipped.
    QList<int> jobs;
    for (int i = 0; i < catalog.size(); ++i) {
        if (!catalog.at(i).file.isEmpty()) {
            jobs.append(i);
        }
    }
    if (jobs.size() != assets::backgroundDesignCount()) {
        fail(QStringLiteral("the background catalog and the designs differ in number"));
        return false;
    }
    // -1 marks the extra bg.jpg job in the same parallel run.
    jobs.append(-1);  // bg.jpg
    std::atomic<bool> ok = true;
    // blockingMap returns only after all jobs finish on the thread pool. ok is atomic because
    // several threads assign it. saveImage is called before "&& ok", so an earlier failure never
    // skips a save.
    QtConcurrent::blockingMap(jobs, [&](int index) {
        if (index < 0) {
            ok = saveImage(assets::paintDefaultBackground(), out.filePath(QStringLiteral("bg.jpg")), 99) && ok;
            return;
        }
        const QString path = out.filePath(QStringLiteral("background/") + catalog.at(index).file);
        // Each file gets its own seed, 1000 + index, distinct from the 99 used for bg.jpg.
        ok = saveImage(assets::paintBackground(index), path, 1000 + static_cast<std::uint64_t>(index)) && ok;
    });
    return ok;
}

}  // namespace

// Exits with 2 when --out is missing, 1 when the folder cannot be made or any step fails, and 0
// otherwise.
int main(int argc, char* argv[]) {
    // A GUI application rather than a core one, since painting text needs fonts.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder to write into."),
                                       QStringLiteral("folder"));
    const QCommandLineOption lameOption(QStringLiteral("lame"), QStringLiteral("The lame MP3 encoder."),
                                        QStringLiteral("path"), QStringLiteral("lame"));
    const QCommandLineOption onlyOption(QStringLiteral("only"), QStringLiteral("Make one kind of asset only."),
                                        QStringLiteral("backgrounds|sounds|template|icon"));
    parser.addOptions({outOption, lameOption, onlyOption});
    parser.process(app);
    if (!parser.isSet(outOption)) {
        fail(QStringLiteral("--out is required"));
        return 2;
    }
    QDir out(parser.value(outOption));
    if (!out.mkpath(QStringLiteral("."))) {
        fail(QStringLiteral("cannot create ") + out.path());
        return 1;
    }
    const QString only = parser.value(onlyOption);
    // An empty --only selects every kind. An unknown value matches none, so nothing is made and
    // the exit code is 0.
    auto wanted = [&](const char* kind) { return only.isEmpty() || only == QLatin1String(kind); };

    QElapsedTimer timer;
    timer.start();
    // Each step runs even after an earlier one fails, because its call comes before "&& ok".
    bool ok = true;
    if (wanted("backgrounds")) {
        ok = makeBackgrounds(out) && ok;
        // restart() returns the elapsed time and resets the timer, so each line reports only its
        // own step.
        std::printf("backgrounds: %lld ms\n", static_cast<long long>(timer.restart()));
    }
    if (wanted("sounds")) {
        ok = assets::makeSounds(out, parser.value(lameOption)) && ok;
        std::printf("sounds: %lld ms\n", static_cast<long long>(timer.restart()));
    }
    if (wanted("template")) {
        QString error;
        if (!assets::writeExportTemplate(out.filePath(QStringLiteral("md.xlsx")), &error)) {
            fail(error);
            ok = false;
        }
    }
    if (wanted("icon")) {
        ok = assets::writeAppIcons(out) && ok;
    }
    // Flushes the timing lines before exit so they appear even when stdout is buffered.
    std::fflush(stdout);
    return ok ? 0 : 1;
}
