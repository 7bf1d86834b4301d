/*
 * Routes the platform layer's message boxes and pickers to Qt's desktop dialogs.
 * installDesktopDialogs hands showMessageBox to platform::Messages and a DesktopPickers instance
 * to platform::setDialogPresenter. From then on, each box or picker the program asks for opens
 * modally over the active window and returns its answer. showMessageBox maps the platform's kind
 * and button set onto a QMessageBox and maps the pressed button back to an Answer. The pickers
 * write into the caller's value only when their dialog is accepted, and each dialog reads
 * platform::skinStyleSheet when it opens.
 */
#include "widgets/desktop_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <memory>

#include "platform/dialogs.h"
#include "platform/messages.h"

namespace widgets {

namespace {

using platform::Answer;
using platform::BoxStyle;
using platform::Buttons;
using platform::MessageKind;

// When no window of the program is active this is null, and the dialog opens without a parent.
QWidget* parentWindow() {
    return QApplication::activeWindow();
}

template <typename Dialog>
void skin(Dialog& dialog) {
    dialog.setStyleSheet(platform::skinStyleSheet());
}

// The switch names every MessageKind, so NoIcon is reached only for a value outside the
// enumeration.
QMessageBox::Icon iconFor(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Only BoxStyle::Skinned takes the skin's style sheet; other styles keep the desktop look. The
// box's title is the application's display name.
Answer showMessageBox(BoxStyle style, MessageKind kind, const QString& text, Buttons buttons) {
    QMessageBox box(iconFor(kind), QApplication::applicationDisplayName(), text, QMessageBox::NoButton, parentWindow());
    if (style == BoxStyle::Skinned) {
        skin(box);
    }
    // YesNo and YesNoDefaultNo differ only in which button Enter presses.
    switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case Buttons::YesNoDefaultNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::No);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        // A press of Ok also lands here, since Ok has no case of its own.
        default:
            // Closing a Yes/No box with Escape is a No, as the user did not agree.
            return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::No;
    }
}

class DesktopPickers : public platform::DialogPresenter {
public:
    // The text is both input and output: the dialog starts from *text and overwrites it only when
    // accepted, so a cancel leaves it unchanged.
    bool getText(const QString& caption, const QString& prompt, QString* text) override {
        QInputDialog dialog(parentWindow());
        skin(dialog);
        dialog.setWindowTitle(caption);
        dialog.setLabelText(prompt);
        dialog.setTextValue(*text);
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        *text = dialog.textValue();
        return true;
    }

    bool getFont(QFont* font, QColor* color, const QString& caption) override {
        QFontDialog dialog(*font, parentWindow());
        skin(dialog);
        if (!caption.isEmpty()) {
            dialog.setWindowTitle(caption);
        }
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        *font = dialog.selectedFont();
        // The font dialog has no colour; the colour dialog follows so that a title's colour can be chosen too.
        if (color) {
            // The colour dialog's result is not checked: cancelling it leaves *color as it was,
            // and the accepted font still makes this return true.
            getColor(color, QString());
        }
        return true;
    }

    bool getColor(QColor* color, const QString& caption) override {
        QColorDialog dialog(*color, parentWindow());
        skin(dialog);
        if (!caption.isEmpty()) {
            dialog.setWindowTitle(caption);
        }
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        *color = dialog.selectedColor();
        return true;
    }

    // The static file dialogs give an empty string when the user cancels.
    QString getOpenFileName(const QString& caption, const QString& folder, const QString& filter) override {
        return QFileDialog::getOpenFileName(parentWindow(), caption, folder, filter);
    }

    QString getSaveFileName(const QString& caption, const QString& proposed, const QString& filter) override {
        return QFileDialog::getSaveFileName(parentWindow(), caption, proposed, filter);
    }

    QString getExistingDirectory(const QString& caption, const QString& folder) override {
        return QFileDialog::getExistingDirectory(parentWindow(), caption, folder);
    }
};

}  // namespace

// Installing opens nothing, but the boxes and pickers are widgets, so they can only be shown once
// the QApplication exists.
void installDesktopDialogs() {
    platform::Messages::setPresenter(&showMessageBox);
    platform::setDialogPresenter(std::make_unique<DesktopPickers>());
}

}  // namespace widgets
