#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <memory>

namespace platform {

// The desktop's modal pickers, registered by the program at start (see setDialogPresenter).
class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;
    // Each returns false when cancelled and then leaves its result alone.
    virtual bool getText(const QString& caption, const QString& prompt, QString* text) = 0;
    virtual bool getFont(QFont* font, QColor* color, const QString& caption) = 0;
    virtual bool getColor(QColor* color, const QString& caption) = 0;
    // An empty result means the user cancelled.
    virtual QString getOpenFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString getSaveFileName(const QString& caption, const QString& proposed, const QString& filter) = 0;
    virtual QString getExistingDirectory(const QString& caption, const QString& folder) = 0;
};

// Without a presenter (tests, tools) nothing is shown and every picker answers as if cancelled.
void setDialogPresenter(std::unique_ptr<DialogPresenter> presenter);

// Modal pickers. Each has a "next result" hook for tests; with Messages::automatic() on and nothing queued
// they return what cancelling would return, without showing anything.
class InputBox {
public:
    // Like a classic input box: the default comes back when the user cancels.
    static QString getText(const QString& caption, const QString& prompt, const QString& defaultText);
    static void setNextText(const QString& text);
    static void setNextCancel();
};

class FontDialogs {
public:
    // Returns false when cancelled; *font is changed only on OK.
    static bool getFont(QFont* font, QColor* color, const QString& caption = {});
    static void setNextFont(const QFont& font, const QColor& color);
};

class ColorDialogs {
public:
    static bool getColor(QColor* color, const QString& caption = {});
    static void setNextColor(const QColor& color);
};

class FileDialogs {
public:
    // An empty result means the user cancelled.
    static QString getOpenFileName(const QString& caption, const QString& folder, const QString& filter);
    static QString getSaveFileName(const QString& caption, const QString& proposed, const QString& filter);
    static QString getExistingDirectory(const QString& caption, const QString& folder);
    // Queued results answer the next calls of any of the three, in order; an empty name cancels.
    static void setNextFileName(const QString& path);
};

class Shell {
public:
    // Opens a document with the desktop's associated program. Returns false when nothing could open it.
    static bool open(const QString& path);
    // Test hook: in automatic mode nothing is launched; the paths are recorded instead.
    static QStringList opened();
    static void clearOpened();
    // Test hook: the next open finds no program for the document (as on a desktop without a browser).
    static void setNextOpenFails();
};

// Shows the hourglass for the lifetime of the object.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The skin's style sheet, applied to skinned boxes and dialogs. Empty means the plain look.
void setSkinStyleSheet(const QString& styleSheet);
QString skinStyleSheet();

}  // namespace platform
