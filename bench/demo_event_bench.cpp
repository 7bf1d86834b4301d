// Times the demo event maker: one portrait (painting, grain and JPEG encoding), and whole events of 10 000
// photos. The baseline is the floor every photo pays anyway: encoding an already painted picture of the
// same size as a JPEG, measured in the same run.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstdio>

#include "demo/demo_event.h"
#include "demo/demo_portrait.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const int samples = 200;

    QElapsedTimer timer;
    timer.start();
    qint64 bytes = 0;
    for (int i = 0; i < samples; ++i) {
        const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(i));
        demo::writeDemoPortrait(path, static_cast<std::uint64_t>(i), i % 2 == 0);
        bytes += QFileInfo(path).size();
    }
    const double portraitMs = static_cast<double>(timer.nsecsElapsed()) / 1e6 / samples;

    const QImage painted = demo::paintDemoPortrait(1, true);
    timer.restart();
    for (int i = 0; i < samples; ++i) {
        QImageWriter writer(dir.filePath(QStringLiteral("b%1.jpg").arg(i)), "jpeg");
        writer.setQuality(88);
        writer.write(painted);
    }
    const double encodeMs = static_cast<double>(timer.nsecsElapsed()) / 1e6 / samples;

    std::printf("portrait_ms: %.2f\n", portraitMs);
    std::printf("portrait_kb_average: %.1f\n", static_cast<double>(bytes) / samples / 1024.0);
    std::printf("baseline_jpeg_encode_ms: %.2f\n", encodeMs);
    std::printf("portrait_vs_encode_ratio: %.2f\n", portraitMs / encodeMs);

    demo::DemoEventOptions event;
    event.photos = 10000;
    event.texts = 10000;
    timer.restart();
    const QString error = demo::makeDemoEvent(dir.filePath(QStringLiteral("event")), event);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double eventSeconds = static_cast<double>(timer.elapsed()) / 1000.0;
    std::printf("demo_event_10000_photos_s: %.2f\n", eventSeconds);
    std::printf("demo_event_ms_per_photo: %.2f\n", eventSeconds * 1000.0 / event.photos);
    return 0;
}
