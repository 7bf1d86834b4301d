// The files the build generates beside the program: every catalog entry with exactly its name, pictures of
// screen size, sounds that really sound, the export template's markup, skins and font aliases that work.

#include <zip.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>
#include <cmath>

#include "store/catalogs.h"

namespace {

// Read from the environment on every call. initTestCase fails the whole run when it is unset.
QString binFolder() {
    return qEnvironmentVariable("LUMORA_BIN");
}

// What readWav learns of a PCM WAV. When error is not empty, parsing stopped there and the other
// fields hold only what was read before it.
struct WavInfo {
    QString error;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    QList<qint16> samples;  // interleaved
};

// Walks the RIFF chunks from offset 12. Each chunk is a 4-byte id and a little-endian size,
// followed by its body padded to an even length. The format fields come from fmt, and the walk
// returns at the first data chunk. That chunk is read as 16-bit little-endian samples whatever
// bits fmt declares, and the test checks bits separately.
WavInfo readWav(const QString& path) {
    WavInfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        info.error = QStringLiteral("cannot open");
        return info;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || bytes.left(4) != "RIFF" || bytes.mid(8, 4) != "WAVE") {
        info.error = QStringLiteral("no RIFF/WAVE header");
        return info;
    }
    // The RIFF size counts everything after its own first 8 bytes, so a 1000-byte file must state
    // 992.
    if (qFromLittleEndian<quint32>(bytes.constData() + 4) != static_cast<quint32>(bytes.size() - 8)) {
        info.error = QStringLiteral("RIFF size does not match the file");
        return info;
    }
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const qsizetype body = at + 8;
        // Checked before any body is read, so a chunk that claims more bytes than the file holds
        // ends the walk with an error.
        if (body + static_cast<qsizetype>(size) > bytes.size()) {
            info.error = QStringLiteral("chunk %1 runs past the end").arg(QString::fromLatin1(id));
            return info;
        }
        if (id == "fmt ") {
            if (qFromLittleEndian<quint16>(bytes.constData() + body) != 1) {
                info.error = QStringLiteral("not PCM");
                return info;
            }
            info.channels = qFromLittleEndian<quint16>(bytes.constData() + body + 2);
            info.rate = static_cast<int>(qFromLittleEndian<quint32>(bytes.constData() + body + 4));
            info.bits = qFromLittleEndian<quint16>(bytes.constData() + body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                info.error = QStringLiteral("data before fmt");
                return info;
            }
            // i + 1 < size drops a trailing odd byte, so a 7-byte body yields three samples.
            for (quint32 i = 0; i + 1 < size; i += 2) {
                info.samples.append(qFromLittleEndian<qint16>(bytes.constData() + body + i));
            }
            return info;
        }
        // An odd-sized chunk is followed by one pad byte. A 5-byte chunk at offset 12 puts the
        // next chunk at 12 + 8 + 5 + 1 = 26.
        at = body + size + (size % 2);
    }
    info.error = QStringLiteral("no data chunk");
    return info;
}

// Reads one member, whole and by name, through libzip. A missing archive or member gives an empty
// array, and a failed read is cut to zero length, so callers treat empty as absent.
QByteArray zipEntry(const QString& archivePath, const char* name) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
    if (!archive) {
        return {};
    }
    QByteArray content;
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(archive, name, 0)) {
            // Sized from the member's stated uncompressed size, then trimmed to the count
            // zip_fread actually returned.
            content.resize(static_cast<qsizetype>(stat.size));
            const zip_int64_t read = zip_fread(file, content.data(), stat.size);
            content.resize(read < 0 ? 0 : static_cast<qsizetype>(read));
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return content;
}

// The share of sampled points with a sharp step in brightness to a neighbour: edges of lettering, firework
// rays, sparkles. Soft glows, bokeh and faint patterns hardly have any.
struct Busyness {
    int busy = 0;
    int samples = 0;
    // No samples give 0, so an empty band counts as calm and nothing is divided by zero.
    double share() const { return samples > 0 ? static_cast<double>(busy) / samples : 0.0; }
};

// Samples every second pixel in both directions. Each sample is compared with the points two
// pixels to its right and two below, and the larger grey difference counts. Each sample goes to
// inside or outside by whether band contains it. Scan lines are read as QRgb, so the image must
// already be 32-bit.
void countBusyness(const QImage& image, const QRect& band, Busyness& inside, Busyness& outside) {
    constexpr int kStep = 2;
    constexpr int kSharpStep = 40;  // grey levels between points two pixels apart
    // Both loops stop kStep short of the edge, so the right and lower neighbours always exist.
    for (int y = 0; y + kStep < image.height(); y += kStep) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* below = reinterpret_cast<const QRgb*>(image.constScanLine(y + kStep));
        for (int x = 0; x + kStep < image.width(); x += kStep) {
            const int grey = qGray(line[x]);
            const int step = std::max(std::abs(qGray(line[x + kStep]) - grey), std::abs(qGray(below[x]) - grey));
            Busyness& part = band.contains(x, y) ? inside : outside;
            ++part.samples;
            // Grey 100 beside 150 is a step of 50, over 40, so the point is busy. Grey 100 beside
            // 130 is not.
            part.busy += step > kSharpStep ? 1 : 0;
        }
    }
}

}  // namespace

// Every check reads files under the LUMORA_BIN folder. The data-driven slots take their rows from
// the same catalogs the program uses, so a catalog entry whose file is wrong fails its own row.
class AssetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void backgroundPictures_data();
    void backgroundPictures();
    void wavSounds_data();
    void wavSounds();
    void mp3Sounds_data();
    void mp3Sounds();
    void exportTemplateHoldsTheMarkup();
    void skins_data();
    void skins();
    void fontAliases_data();
    void fontAliases();
    void manualAndIcon();

private:
    // Set in initTestCase, which runs before every other slot.
    QDir bin_;
};

void AssetsTest::initTestCase() {
    QVERIFY2(!binFolder().isEmpty(), "LUMORA_BIN is not set");
    bin_ = QDir(binFolder());
    QVERIFY2(bin_.exists(), qPrintable(bin_.path()));
}

// One row per catalog entry that has a file, plus the fallback picture at the folder's top level.
// Entries with an empty file get no row.
void AssetsTest::backgroundPictures_data() {
    QTest::addColumn<QString>("path");
    for (const store::CatalogEntry& entry : store::backgroundCatalog()) {
        if (!entry.file.isEmpty()) {
            QTest::newRow(qPrintable(entry.file)) << QStringLiteral("background/") + entry.file;
        }
    }
    QTest::newRow("bg.jpg (fallback)") << QStringLiteral("bg.jpg");
}

void AssetsTest::backgroundPictures() {
    QFETCH(QString, path);
    const QString full = bin_.filePath(path);
    QVERIFY2(QFileInfo::exists(full), qPrintable(full));
    // The name promises the format: the program loads pictures by their extension.
    const QByteArray format = path.endsWith(QStringLiteral(".png")) ? "png" : "jpeg";
    QImage image;
    QVERIFY2(image.load(full, format.constData()), qPrintable(full));
    QCOMPARE(image.size(), QSize(1920, 1080));
    // A real design, not a flat fill: many colours and light and dark parts.
    QSet<QRgb> colours;
    int darkest = 255;
    int brightest = 0;
    // Every seventh pixel in each direction, about 275 by 155 points, is enough to judge colour
    // count and range.
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            const QRgb px = image.pixel(x, y);
            // Masking the low three bits of each channel merges near-identical shades, so
            // sensor-like noise alone cannot pass the more-than-100-colours check.
            colours.insert(px & 0xF8F8F8);
            darkest = std::min(darkest, qGray(px));
            brightest = std::max(brightest, qGray(px));
        }
    }
    QVERIFY2(colours.size() > 100, qPrintable(QString::number(colours.size())));
    QVERIFY(brightest - darkest > 80);
    // The text lines' band (screen::textBand on the design screen) stays calm: the busy art is around it.
    Busyness inside;
    Busyness outside;
    // The band is the 1200 by 730 rectangle whose corner is at 360, 150. The image is converted to
    // RGB32 because countBusyness reads scan lines as QRgb.
    countBusyness(image.convertToFormat(QImage::Format_RGB32), QRect(360, 150, 1200, 730), inside, outside);
    const QString shares = QStringLiteral("band %1, around %2").arg(inside.share()).arg(outside.share());
    QVERIFY2(inside.share() < 0.01, qPrintable(shares));
    // Besides staying under 1%, the band may be at most a quarter as busy as its surroundings. The
    // 0.001 lets a calm picture pass: 0.0005 inside against 0 outside still meets the bound.
    QVERIFY2(inside.share() <= outside.share() / 4 + 0.001, qPrintable(shares));
}

// Roll sounds loop, so their rows ask for the seam check. Only WAV result sounds are taken here;
// MP3 entries go to mp3Sounds.
void AssetsTest::wavSounds_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("loops");
    for (const store::CatalogEntry& entry : store::rollSoundCatalog()) {
        if (!entry.file.isEmpty()) {
            QTest::newRow(qPrintable(QStringLiteral("roll ") + entry.file)) << entry.file << true;
        }
    }
    for (const store::CatalogEntry& entry : store::resultSoundCatalog()) {
        if (entry.file.endsWith(QStringLiteral(".wav"))) {
            QTest::newRow(qPrintable(QStringLiteral("result ") + entry.file)) << entry.file << false;
        }
    }
}

void AssetsTest::wavSounds() {
    QFETCH(QString, file);
    QFETCH(bool, loops);
    const WavInfo wav = readWav(bin_.filePath(QStringLiteral("sound/") + file));
    QVERIFY2(wav.error.isEmpty(), qPrintable(wav.error));
    QCOMPARE(wav.rate, 44100);
    QCOMPARE(wav.bits, 16);
    QVERIFY(wav.channels == 1 || wav.channels == 2);
    // A frame holds one sample per channel. 88,200 stereo samples make 44,100 frames, exactly one
    // second, which still fails the longer-than-a-second check.
    const qsizetype frames = wav.samples.size() / wav.channels;
    QVERIFY2(frames > 44100, "shorter than a second");

    int peak = 0;
    double energy = 0;
    int largestStep = 0;
    for (qsizetype i = 0; i < wav.samples.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(wav.samples.at(i))));
        energy += static_cast<double>(wav.samples.at(i)) * wav.samples.at(i);
        if (i >= wav.channels) {
            // Compares a sample with the same channel in the previous frame, hence the offset by
            // channels.
            largestStep = std::max(largestStep, std::abs(wav.samples.at(i) - wav.samples.at(i - wav.channels)));
        }
    }
    // RMS relative to full scale, in decibels. A steady RMS of 328 gives 20·log10(328/32768),
    // about -40 dBFS, right at the silence limit.
    const double rmsDb = 20 * std::log10(std::sqrt(energy / static_cast<double>(wav.samples.size())) / 32768.0);
    QVERIFY2(rmsDb > -40, qPrintable(QStringLiteral("nearly silent: %1 dBFS").arg(rmsDb)));
    // Never clipped: the loudest sample stays at or below -1 dBFS.
    QVERIFY2(peak <= 29205, qPrintable(QStringLiteral("peak %1").arg(peak)));
    if (loops) {
        // The end flows into the start: the seam is no bigger a step than the sound makes anywhere else.
        for (int c = 0; c < wav.channels; ++c) {
            // Channel c of the first frame against channel c of the last frame, since a loop plays
            // them back to back.
            const int seam = std::abs(wav.samples.at(c) - wav.samples.at((frames - 1) * wav.channels + c));
            QVERIFY2(seam <= largestStep, qPrintable(QStringLiteral("seam %1 > %2").arg(seam).arg(largestStep)));
        }
    }
}

void AssetsTest::mp3Sounds_data() {
    QTest::addColumn<QString>("file");
    for (const store::CatalogEntry& entry : store::resultSoundCatalog()) {
        if (entry.file.endsWith(QStringLiteral(".mp3"))) {
            QTest::newRow(qPrintable(entry.file)) << entry.file;
        }
    }
}

// Only the start of the file and its size are checked: either an ID3 tag or an MPEG frame sync,
// whose first 11 bits are all ones.
void AssetsTest::mp3Sounds() {
    QFETCH(QString, file);
    QFile mp3(bin_.filePath(QStringLiteral("sound/") + file));
    QVERIFY2(mp3.open(QIODevice::ReadOnly), qPrintable(mp3.fileName()));
    const QByteArray head = mp3.read(4);
    QVERIFY(head.size() == 4);
    const bool id3 = head.startsWith("ID3");
    const bool frameSync = static_cast<uchar>(head.at(0)) == 0xFF && (static_cast<uchar>(head.at(1)) & 0xE0) == 0xE0;
    QVERIFY2(id3 || frameSync, qPrintable(QString::fromLatin1(head.toHex())));
    QVERIFY2(mp3.size() > 20000, "too small to hold a sound");
}

void AssetsTest::exportTemplateHoldsTheMarkup() {
    const QString path = bin_.filePath(QStringLiteral("md.xlsx"));
    const QByteArray workbook = zipEntry(path, "xl/workbook.xml");
    QVERIFY2(workbook.contains("name=\"Sheet1\""), "the export fills the sheet named Sheet1");
    QVERIFY(!zipEntry(path, "[Content_Types].xml").isEmpty());
    QVERIFY(!zipEntry(path, "xl/worksheets/sheet1.xml").isEmpty());
    // Cell texts live in the shared strings part, so the export's markers are matched there. A
    // missing part reads as empty, and then every marker fails.
    const QString strings = QString::fromUtf8(zipEntry(path, "xl/sharedStrings.xml"));
    // Five bands per page: the number must be all that stands between the comma and the marker's end.
    for (const char* markup : {"<t xml:space=\"preserve\">&lt;细节,5&gt;</t>", "[class]", "[name]", "[filename]图片"}) {
        QVERIFY2(strings.contains(QString::fromUtf8(markup)), markup);
    }
    const QByteArray sheet = zipEntry(path, "xl/worksheets/sheet1.xml");
    QVERIFY2(sheet.contains("fitToPage=\"1\"") && sheet.contains("fitToWidth=\"1\" fitToHeight=\"0\""),
             "printed one page wide, as many pages tall as the winners need");
}

void AssetsTest::skins_data() {
    QTest::addColumn<QString>("folder");
    for (const char* name : {"Orange", "Autumn", "Clouds"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

// Each skin's ini must name skin.qss and give a valid colour for three palette roles. The sheet
// must style #startButton and must apply without any Qt warning.
void AssetsTest::skins() {
    QFETCH(QString, folder);
    const QString ini = bin_.filePath(QStringLiteral("skins/") + folder + QStringLiteral("/skin.ini"));
    QVERIFY2(QFileInfo::exists(ini), qPrintable(ini));
    QSettings settings(ini, QSettings::IniFormat);
    const QString sheetName = settings.value(QStringLiteral("Skin/StyleSheet")).toString();
    QCOMPARE(sheetName, QStringLiteral("skin.qss"));
    for (const QString& role : {QStringLiteral("Window"), QStringLiteral("Text"), QStringLiteral("Highlight")}) {
        QVERIFY2(QColor::isValidColorName(settings.value(QStringLiteral("Palette/") + role).toString()),
                 qPrintable(role));
    }
    QFile sheet(QFileInfo(ini).dir().filePath(sheetName));
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    const QString css = QString::fromUtf8(sheet.readAll());
    QVERIFY(css.contains(QStringLiteral("#startButton")));
    // Qt reports a sheet it cannot parse as a warning when a widget is polished with it.
    static QStringList warnings;
    warnings.clear();
    // The previous handler is put back once the button is gone, so warnings from the rest of the
    // run go where they did before.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            if (type == QtWarningMsg) {
                warnings.append(m);
            }
        });
    {
        // The scope destroys the button before the handler is restored. grab renders it once with
        // the sheet applied, so parse warnings are raised while the capture is in place.
        QPushButton button(QStringLiteral("开始&S"));
        button.setObjectName(QStringLiteral("startButton"));
        button.setStyleSheet(css);
        button.ensurePolished();
        button.grab();
    }
    qInstallMessageHandler(previous);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// Each row pairs a family name the program asks for with the face the shipped alias file must
// resolve it to.
void AssetsTest::fontAliases_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("expected");
    QTest::newRow("宋体 is a serif CJK face") << QStringLiteral("宋体") << QStringLiteral("Noto Serif CJK SC");
    QTest::newRow("华文行楷 is a brush face") << QStringLiteral("华文行楷") << QStringLiteral("AR PL UKai");
    QTest::newRow("Arial is a sans Latin face") << QStringLiteral("Arial") << QStringLiteral("Liberation Sans");
}

void AssetsTest::fontAliases() {
    QFETCH(QString, family);
    QFETCH(QString, expected);
    const QString aliases = bin_.filePath(QStringLiteral("lumora-fonts.conf"));
    QVERIFY2(QFileInfo::exists(aliases), qPrintable(aliases));
    const QString fcMatch = QStandardPaths::findExecutable(QStringLiteral("fc-match"));
    // Without fc-match the row is skipped rather than failed. The alias file's presence has
    // already been checked by then.
    if (fcMatch.isEmpty()) {
        QSKIP("fc-match is not installed");
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FONTCONFIG_FILE makes fontconfig read the shipped alias file in place of the system
    // configuration.
    env.insert(QStringLiteral("FONTCONFIG_FILE"), aliases);
    process.setProcessEnvironment(env);
    // -f %{family} prints only the matched family names, which may be several separated by commas,
    // hence contains below.
    process.start(fcMatch, {QStringLiteral("-f"), QStringLiteral("%{family}"), family});
    QVERIFY(process.waitForFinished(30000));
    const QString matched = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(matched.contains(expected), qPrintable(matched));
}

// The manual must mention each listed topic, and the icon must be 256 pixels square with an alpha
// channel.
void AssetsTest::manualAndIcon() {
    QFile manual(bin_.filePath(QStringLiteral("help.html")));
    QVERIFY(manual.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(manual.readAll());
    for (const char* topic : {"Enter", "空格", "选项", "获奖名单", "md.xlsx"}) {
        QVERIFY2(html.contains(QString::fromUtf8(topic)), topic);
    }
    const QImage icon(bin_.filePath(QStringLiteral("icons/lumora-256.png")));
    QCOMPARE(icon.size(), QSize(256, 256));
    QVERIFY(icon.hasAlphaChannel());
}

QTEST_MAIN(AssetsTest)
#include "assets_test.moc"
