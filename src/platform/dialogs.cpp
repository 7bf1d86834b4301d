/*
 * Routes dialogs, file opening, the busy cursor and the skin style sheet through one process-wide
 * DialogHooks. Each dialog call first takes an answer queued by a setNext… call. Failing that, it
 * returns a fixed default when headless, and otherwise asks the presenter installed with
 * setDialogPresenter. When headless, Shell::open records paths instead of launching them;
 * otherwise, on Unix, it asks the xdg tools whether anything could open the file.
 */
#include "platform/dialogs.h"

#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QQueue>
#include <QStandardPaths>
#include <QUrl>
#include <optional>
#include <utility>

#include "platform/messages.h"

namespace platform {

namespace {

struct DialogHooks {
    std::unique_ptr<DialogPresenter> presenter;
    QQueue<std::optional<QString>> texts;  // nullopt = cancel
    QQueue<std::pair<QFont, QColor>> fonts;
    QQueue<QColor> colors;
    QQueue<QString> fileNames;
    QStringList opened;
    bool nextOpenFails = false;
    QString styleSheet;
};

// A function-local static, built on first use and shared by every caller in the process.
DialogHooks& hooks() {
    static DialogHooks instance;
    return instance;
}

// True when no real dialog may be shown: tests in automatic mode, or no desktop dialogs registered.
bool headless() {
    return Messages::automatic() || !hooks().presenter;
}

}  // namespace

QString InputBox::getText(const QString& caption, const QString& prompt, const QString& defaultText) {
    DialogHooks& h = hooks();
    if (!h.texts.isEmpty()) {
        std::optional<QString> next = h.texts.dequeue();
        // A queued cancel returns defaultText, as a cancelled real dialog does.
        return next ? *next : defaultText;
    }
    if (headless()) {
        return defaultText;
    }
    QString text = defaultText;
    // text starts as defaultText so the presenter shows it; a false return discards whatever was
    // typed.
    return h.presenter->getText(caption, prompt, &text) ? text : defaultText;
}

void InputBox::setNextText(const QString& text) {
    hooks().texts.enqueue(text);
}
void InputBox::setNextCancel() {
    hooks().texts.enqueue(std::nullopt);
}

bool FontDialogs::getFont(QFont* font, QColor* color, const QString& caption) {
    DialogHooks& h = hooks();
    if (!h.fonts.isEmpty()) {
        // A queued font sets both the font and the colour and counts as accepted.
        std::tie(*font, *color) = h.fonts.dequeue();
        return true;
    }
    if (headless()) {
        return false;
    }
    return h.presenter->getFont(font, color, caption);
}

void FontDialogs::setNextFont(const QFont& font, const QColor& color) {
    hooks().fonts.enqueue({font, color});
}

bool ColorDialogs::getColor(QColor* color, const QString& caption) {
    DialogHooks& h = hooks();
    if (!h.colors.isEmpty()) {
        *color = h.colors.dequeue();
        return true;
    }
    if (headless()) {
        return false;
    }
    return h.presenter->getColor(color, caption);
}

void ColorDialogs::setNextColor(const QColor& color) {
    hooks().colors.enqueue(color);
}

namespace {

// nullopt means "ask the presenter", and headless gives an empty name, as a cancel does. The one
// queue serves all three file dialogs in call order.
std::optional<QString> queuedFileName() {
    DialogHooks& h = hooks();
    if (!h.fileNames.isEmpty()) {
        return h.fileNames.dequeue();
    }
    if (headless()) {
        return QString();
    }
    return std::nullopt;
}

}  // namespace

QString FileDialogs::getOpenFileName(const QString& caption, const QString& folder, const QString& filter) {
    if (std::optional<QString> queued = queuedFileName()) {
        return *queued;
    }
    // queuedFileName returns nullopt only when not headless, which means a presenter is installed.
    return hooks().presenter->getOpenFileName(caption, folder, filter);
}

QString FileDialogs::getSaveFileName(const QString& caption, const QString& proposed, const QString& filter) {
    if (std::optional<QString> queued = queuedFileName()) {
        return *queued;
    }
    return hooks().presenter->getSaveFileName(caption, proposed, filter);
}

QString FileDialogs::getExistingDirectory(const QString& caption, const QString& folder) {
    if (std::optional<QString> queued = queuedFileName()) {
        return *queued;
    }
    return hooks().presenter->getExistingDirectory(caption, folder);
}

void FileDialogs::setNextFileName(const QString& path) {
    hooks().fileNames.enqueue(path);
}

namespace {

QString askXdgMime(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdg-mime"), arguments);
    // The tool gets 3 seconds. On a timeout or a failed start the process is killed, given up to 1
    // second more, and the answer is empty.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The desktop launcher starts even where no program takes the document, and then fails out of sight; so
// ask first whether one is there.
bool desktopCanOpen(const QString& path) {
#ifdef Q_OS_UNIX
    // Without xdg-open nothing can be launched. A question that cannot be answered (no xdg-mime,
    // no file type) lets the launcher try. A type without a default program still passes when a
    // listed browser or a BROWSER variable is found.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
        return false;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty()) {
        return true;  // nothing to ask: let the launcher try
    }
    const QString type = askXdgMime({QStringLiteral("query"), QStringLiteral("filetype"), path});
    if (type.isEmpty()) {
        return true;
    }
    if (!askXdgMime({QStringLiteral("query"), QStringLiteral("default"), type}).isEmpty()) {
        return true;
    }
    // Without a registered program, the launcher still finds a browser through these.
    for (const char* browser : {"x-www-browser", "sensible-browser", "firefox", "chromium", "epiphany"}) {
        if (!QStandardPaths::findExecutable(QString::fromLatin1(browser)).isEmpty()) {
            return true;
        }
    }
    return !qEnvironmentVariableIsEmpty("BROWSER");
#else
    Q_UNUSED(path);
    return true;
#endif
}

}  // namespace

bool Shell::open(const QString& path) {
    // exchange clears the flag as it reads it, so setNextOpenFails makes exactly one call fail,
    // headless or not.
    if (std::exchange(hooks().nextOpenFails, false)) {
        return false;
    }
    if (headless()) {
        // When headless, the path is only recorded for opened(), and the call succeeds.
        hooks().opened.append(path);
        return true;
    }
    return desktopCanOpen(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void Shell::setNextOpenFails() {
    hooks().nextOpenFails = true;
}

QStringList Shell::opened() {
    return hooks().opened;
}
void Shell::clearOpened() {
    hooks().opened.clear();
    // Also drops a failure armed by setNextOpenFails that no call has used.
    hooks().nextOpenFails = false;
}

void setDialogPresenter(std::unique_ptr<DialogPresenter> presenter) {
    hooks().presenter = std::move(presenter);
}

namespace {
bool haveGui() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
}  // namespace

BusyCursor::BusyCursor() {
    // Without a QGuiApplication, as in a console-only process, both the set and the restore are
    // skipped, so they stay paired.
    if (haveGui()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

BusyCursor::~BusyCursor() {
    if (haveGui()) {
        QGuiApplication::restoreOverrideCursor();
    }
}

void setSkinStyleSheet(const QString& styleSheet) {
    // Only stored here; nothing in this code applies it.
    hooks().styleSheet = styleSheet;
}
QString skinStyleSheet() {
    return hooks().styleSheet;
}

}  // namespace platform
