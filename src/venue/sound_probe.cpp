/*
 * Checks whether a sound file will decode by starting the system audio decoder and waiting in a
 * local event loop for the first of four outcomes: a decoded buffer, which means the file plays,
 * an error, the end of the stream with no buffer, or a five-second timeout. Each handler records
 * its outcome and quits the loop. The shared answered flag keeps the first reason that arrives.
 */
#include "venue/sound_probe.h"

#include <QAudioDecoder>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

namespace venue {

namespace {
constexpr int kWaitMilliseconds = 5000;
}

SoundProbe probeSound(const QString& file) {
    if (!QFileInfo(file).isFile()) {
        return {false, QStringLiteral("文件不存在")};
    }
    QAudioDecoder decoder;
    if (!decoder.isSupported()) {
        return {true, {}};  // nothing to ask on this system: the player will tell on the evening
    }
    QEventLoop loop;
    SoundProbe result;
    bool answered = false;
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, &loop, [&] {
        answered = true;
        result.ok = true;
        loop.quit();
    });
    QObject::connect(
        &decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop, [&](QAudioDecoder::Error) {
            answered = true;
            // The decoder's own message is passed on when it has one; otherwise a fixed reason is
            // given so the operator never sees an empty text.
            result.reason = decoder.errorString().isEmpty() ? QStringLiteral("无法解码") : decoder.errorString();
            loop.quit();
        });
    QObject::connect(&decoder, &QAudioDecoder::finished, &loop, [&] {
        if (!answered) {
            answered = true;
            result.reason = QStringLiteral("文件中没有声音");
        }
        loop.quit();
    });
    // The timeout does not set answered, so a decoder that stays silent past five seconds is
    // reported as a timeout with ok left false.
    QTimer::singleShot(kWaitMilliseconds, &loop, [&] {
        if (!answered) {
            result.reason = QStringLiteral("解码超时");
        }
        loop.quit();
    });
    decoder.setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    decoder.start();
    // A handler that already ran during start() has decided the result. Entering exec() then would
    // wait for the timeout, because a quit() called before exec() does not end a later exec().
    if (!answered) {
        loop.exec();
    }
    decoder.stop();
    return result;
}

}  // namespace venue
