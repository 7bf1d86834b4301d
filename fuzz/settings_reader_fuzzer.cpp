// prize.ini as anyone may have edited it: any bytes read without harm; writing one key afterwards reads
// back as written and leaves another key's value as it was.

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

#include "fuzz_check.h"
#include "store/event_settings.h"
#include "store/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prize.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 0;
        }
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    platform::MessageDesk desk;
    store::EventSettings settings(dir.path(), desk);
    const QString title = settings.value(store::setting::title(0, store::setting::TitleField::Content));
    static_cast<void>(settings.number(store::setting::photoNumber));
    static_cast<void>(settings.isOn(store::setting::showWinner));
    static_cast<void>(settings.value(store::setting::databasePassword));

    const store::IniFile ini(path);
    const QString value = QStringLiteral("测试 'O''Neil' = ;#[x]");
    if (ini.write(QStringLiteral("Fuzz"), QStringLiteral("Key"), value)) {
        FUZZ_CHECK(ini.read(QStringLiteral("Fuzz"), QStringLiteral("Key"), QString()) == value);
        FUZZ_CHECK(settings.value(store::setting::title(0, store::setting::TitleField::Content)) == title);
    }
    return 0;
}
