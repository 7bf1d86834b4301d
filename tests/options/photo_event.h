#pragma once

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <memory>

#include "options/options_dialog.h"
#include "options/photo_list.h"
#include "options/photo_page.h"
#include "pool/photo_import.h"
#include "support/fake_media_player.h"
#include "support/photos.h"
#include "support/temp_event.h"
#include "widgets/sound.h"

namespace testing {

// An event folder with the options dialog open on it, for the photo page's import, list and presets.
struct PhotoEvent : TempEvent {
    static std::unique_ptr<platform::MediaPlayer> player() { return std::make_unique<FakeMediaPlayer>(); }

    PhotoEvent() { dialog = std::make_unique<options::OptionsDialog>(values, data, settings, sound); }

    options::PhotoPage* page() const { return dialog->photoPage(); }
    options::PhotoList* list() const { return page()->photoList(); }
    pool::PhotoImport* import() const { return page()->photoImport(); }
    template <typename T>
    T* child(const char* name) const {
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            qFatal("no control named %s", name);
        }
        return found;
    }

    // A folder inside the event folder (made when missing), ending in "/".
    QString folder(const QString& name) const {
        QDir().mkpath(file(name));
        return file(name) + QLatin1Char('/');
    }

    // Imports the folder typed into the box; false when the import did not start or did not finish.
    bool runImport(const QString& folderText, bool compress = true) const {
        child<QLineEdit>("photoFolderEdit")->setText(folderText);
        child<QCheckBox>("autoCompressCheck")->setChecked(compress);
        QSignalSpy finished(import(), &pool::PhotoImport::finished);
        child<QPushButton>("importPhotosButton")->click();
        return import()->isRunning() && finished.wait(120000);
    }

    QList<QVariantList> photoRows() { return rows(QStringLiteral("select xm,filename,class from photo order by id")); }
    QStringList copies() const {
        return QDir(file(QStringLiteral("TempPhoto"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    widgets::Sound sound{player(), nullptr};
    std::unique_ptr<options::OptionsDialog> dialog;
};

}  // namespace testing
