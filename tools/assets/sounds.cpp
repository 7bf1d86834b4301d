/*
 * Turns the two sound catalogs into files: each catalog entry that names a file is paired by
 * position with a composition function, with roll sounds marked as loops and result sounds as
 * one-shots. All jobs then render in parallel. Loops are normalized first. Each track is then
 * written as a WAV directly, or as a scratch WAV that the lame encoder turns into the MP3 the
 * catalog names. The jobs share only the atomic success flag, the atomic scratch-name counter and
 * the scratch folder, which lives until the function returns.
 */
#include "assets/sounds.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <atomic>
#include <cstdio>

#include "assets/sound_pieces.h"
#include "assets/sound_score.h"
#include "store/catalogs.h"

namespace assets {

namespace {

using namespace synth;
using namespace score;

// In catalog order: the roll sounds, then the result sounds.
const std::vector<std::function<Track()>>& rollSounds() {
    // makeSounds pairs these with the catalog's file entries strictly by position. Adding or
    // moving one here without the same change in the catalog gives every later file the wrong
    // sound.
    static const std::vector<std::function<Track()>> list{
        snareRollLoop, bigDrumLoop, timpaniRollLoop, rollingLoop,   suspenseLoop, festiveLoop,
        gameShowLoop,  marimbaLoop, gongDrumLoop,    heartbeatLoop, grooveLoop,
    };
    return list;
}

const std::vector<std::function<Track()>>& resultSounds() {
    static const std::vector<std::function<Track()>> list{
        taDa,          fluteJingle,   pianoStrings, applause,  bigGong,         drumRollHit, arenaOrgan,
        parisWaltz,    raceCar,       chipFanfare,  eruption,  helicopterFlyBy, latinParty,  tenderViolin,
        musicBoxWaltz, butterflyErhu, popHook,      bugleCall, militaryFanfare, mightyDrums, congratulationsSuona,
        happyVoice,    djDrop,
    };
    return list;
}

// Runs lame at quality 2 and 192 kbit/s, and waits up to 120 seconds. A timeout, a crash or a
// non-zero exit code all return false, after printing lame's stderr and the process error string.
bool encodeMp3(const QString& lame, const QString& wav, const QString& mp3) {
    QProcess process;
    process.start(lame, {QStringLiteral("--quiet"), QStringLiteral("--noreplaygain"), QStringLiteral("-q"),
                         QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("192"), wav, mp3});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "lumora-assets: lame failed for %s: %s\n", qPrintable(mp3),
                     qPrintable(QString::fromLocal8Bit(process.readAllStandardError()) + process.errorString()));
        return false;
    }
    return true;
}

}  // namespace

bool makeSounds(const QDir& out, const QString& lame) {
    if (!out.mkpath(QStringLiteral("sound"))) {
        std::fprintf(stderr, "lumora-assets: cannot create the sound folder\n");
        return false;
    }
    const QDir folder(out.filePath(QStringLiteral("sound")));
    // QTemporaryDir removes the folder and its contents when scratch goes out of scope, which is
    // after blockingMap has returned.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "lumora-assets: no temporary folder for the MP3 encoder\n");
        return false;
    }
    struct Job {
        QString file;
        std::function<Track()> make;
        bool loop;
    };
    QList<Job> jobs;
    // Entries with an empty file are skipped without using up a maker. There must be exactly as
    // many file entries as makers: too many fails inside the loop, too few fails at the final
    // check. For example, 12 entries with one empty file and 11 makers pass.
    auto collect = [&](const QList<store::CatalogEntry>& catalog, const std::vector<std::function<Track()>>& makers,
                       bool loop) {
        qsizetype made = 0;
        for (const store::CatalogEntry& entry : catalog) {
            if (entry.file.isEmpty()) {
                continue;
            }
            if (made >= static_cast<qsizetype>(makers.size())) {
                return false;
            }
            jobs.append({entry.file, makers.at(static_cast<size_t>(made++)), loop});
        }
        return made == static_cast<qsizetype>(makers.size());
    };
    if (!collect(store::rollSoundCatalog(), rollSounds(), true) ||
        !collect(store::resultSoundCatalog(), resultSounds(), false)) {
        std::fprintf(stderr, "lumora-assets: the sound catalogs and the compositions differ in number\n");
        return false;
    }
    // These are atomic because blockingMap calls the lambda on pool threads at the same time.
    std::atomic<bool> ok = true;
    std::atomic<int> counter = 0;
    QtConcurrent::blockingMap(jobs, [&](const Job& job) {
        Track track = job.make();
        if (job.loop) {
            // Only loops are brought to kLoopPeakDb; result sounds keep the level their
            // composition gives them.
            normalize(track, kLoopPeakDb);
        }
        if (job.file.endsWith(QStringLiteral(".mp3"), Qt::CaseInsensitive)) {
            // counter++ is an atomic fetch-and-add, so each job gets its own scratch name and
            // parallel jobs never overwrite each other's WAV.
            const QString wav = scratch.filePath(QString::number(counter++) + QStringLiteral(".wav"));
            if (!writeWav(track, wav) || !encodeMp3(lame, wav, folder.filePath(job.file))) {
                ok = false;
            }
            // The scratch WAV is deleted whether encoding succeeded or not.
            QFile::remove(wav);
        } else if (!writeWav(track, folder.filePath(job.file))) {
            std::fprintf(stderr, "lumora-assets: cannot write %s\n", qPrintable(folder.filePath(job.file)));
            ok = false;
        }
    });
    return ok;
}

}  // namespace assets
