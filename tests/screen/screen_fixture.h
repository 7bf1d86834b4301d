#pragma once

// What the draw window's tests share: an event to draw on, the window's parts found by their names, and a draw
// driven through the draw session's public interface.

#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>
#include <source_location>
#include <type_traits>

#include "draw/draw_session.h"
#include "screen/big_label.h"
#include "screen/stage.h"
#include "screen/stage_picture.h"
#include "support/photos.h"
#include "support/temp_event.h"
#include "widgets/modal.h"

namespace testing {

// An event with photo candidates "人0" …, three levels (the first with firstPlaces places, 0 for no limit),
// the fallback background bg.jpg, a result sound and the given settings (none for a null ini).
struct ScreenEvent {
    explicit ScreenEvent(const QByteArray& ini = "[prize]\nmode=0\nPhotoNumber=2\n", int photos = 6,
                         int firstPlaces = 0) {
        event.addPhotoCandidates(photos);
        event.exec(QStringLiteral("insert into jxmc(name,amount) values('一等奖',?),('二等奖',0),('三等奖',0)"),
                   {firstPlaces});
        writePhoto(event.file(QStringLiteral("bg.jpg")), QColor(150, 20, 20), QSize(160, 90));
        writeBytes(event.file(QStringLiteral("result.wav")), "RIFF");
        if (!ini.isNull()) {
            event.writeIni(ini);
        }
    }
    // The settings with the result sound set.
    void withResultSound(const QByteArray& ini) const {
        event.writeIni(ini + "BackGroundSound2=" + event.file(QStringLiteral("result.wav")).toUtf8() + "\n");
    }

    TempEvent event;
};

// The boxes answer through their hooks and modal windows return at once.
inline void resetScreenTest() {
    resetDialogs();
    widgets::setModalRunner([](QDialog&) {});
}

namespace detail {

// What stands in for a missing part, so that the test that asked for it fails and runs to its end without the
// whole executable going down: a fresh hidden one of its type under the root, gone with it. The window's parts
// that are no widgets (the session, the reveal, the titles) cannot be made on their own: a renamed one is still
// found by its type.
template <typename T>
T* standIn(const QObject& root) {
    QWidget* parent = qobject_cast<QWidget*>(const_cast<QObject*>(&root));
    T* made = nullptr;
    if constexpr (std::is_constructible_v<T, QWidget*>) {
        made = new T(parent);
    } else if constexpr (std::is_constructible_v<T, QString, screen::StagePicture::Fit, QWidget*>) {
        made = new T(QString(), screen::StagePicture::Fit::Proportional, parent);
    } else {
        return root.findChild<T*>();
    }
    if constexpr (std::is_base_of_v<QWidget, T>) {
        made->hide();
    }
    return made;
}

}  // namespace detail

// The part of the window of type T with that object name (any name when empty). A missing part fails the calling
// test with its type and name, at the caller's line.
template <typename T>
T& part(const QObject& root, const QString& name = {}, std::source_location where = std::source_location::current()) {
    if (T* found = root.findChild<T*>(name)) {
        return *found;
    }
    const QString missing =
        QStringLiteral("no %1 \"%2\" in %3")
            .arg(QLatin1String(T::staticMetaObject.className()), name, QLatin1String(root.metaObject()->className()));
    QTest::qFail(qPrintable(missing), where.file_name(), static_cast<int>(where.line()));
    T* standIn = detail::standIn<T>(root);
    if (!standIn) {
        qFatal("%s, and none of its type to go on with", qPrintable(missing));
    }
    return *standIn;
}

inline draw::DrawSession& sessionOf(const QWidget& window) {
    return part<draw::DrawSession>(window, QStringLiteral("drawSession"));
}
inline screen::Stage& stageOf(const QWidget& window) {
    return part<screen::Stage>(window, QStringLiteral("stage"));
}
inline screen::BigLabel& linesOf(const QWidget& window) {
    return part<screen::BigLabel>(window, QStringLiteral("bigLabel"));
}
inline screen::StagePicture* tileOf(const QWidget& window, int number) {
    return window.findChild<screen::StagePicture*>(QStringLiteral("tile%1").arg(number));
}
// The file a tile's picture was decoded from.
inline QString sourceOf(const QWidget& window, int tile) {
    const screen::StagePicture* picture = tileOf(window, tile);
    return picture ? picture->picture().text(draw::PhotoCache::kSourceKey) : QString();  // no tile: no file
}

inline void press(const QWidget& window, draw::DrawKey key) {
    sessionOf(window).cycle.handleKey(key);
}

// Who is on the stage, as the window's title names them.
inline QStringList namesOnScreen(const QWidget& window) {
    QCoreApplication::processEvents();
    return window.windowTitle().split(QStringLiteral("、"), Qt::SkipEmptyParts);
}

// Enter, Space, one roll step: the draw stands rolling with a step's candidates on screen once the display's
// frame has shown them. False when no set came to the screen.
inline bool armAndRoll(const QWidget& window) {
    draw::DrawSession& session = sessionOf(window);
    press(window, draw::DrawKey::Next);
    press(window, draw::DrawKey::StartStop);
    session.pacer.stepNow();
    return QTest::qWaitFor([&] {
        const draw::PhotoSet& shown = session.photos.photoRoll().shown();
        return !shown.isEmpty() && namesOnScreen(window) == shown.names;
    });
}

// A whole draw up to its stop.
inline bool drawOnce(const QWidget& window) {
    const bool rolled = armAndRoll(window);
    press(window, draw::DrawKey::StartStop);
    return rolled;
}

// Sizes are given for a 1920 x 1080 screen and shown in proportion to the screen's height.
inline qreal onScreen(const QWidget& window, qreal designSize) {
    return designSize * stageOf(window).screenSize().height() / 1080.0;
}

}  // namespace testing
