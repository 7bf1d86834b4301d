#include "platform/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QQueue>

#include "platform/dialogs.h"

namespace platform {

namespace {

struct MessageHooks {
    QQueue<Answer> answers;
    QList<RecordedMessage> recorded;
    bool automatic = false;
};

MessageHooks& hooks() {
    static MessageHooks instance;
    return instance;
}

Answer firstButton(Buttons buttons) {
    return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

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

Answer runBox(BoxStyle style, MessageKind kind, const QString& text, Buttons buttons) {
    QMessageBox box(iconFor(kind), QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    if (style == BoxStyle::Skinned) {
        box.setStyleSheet(skinStyleSheet());
    }
    switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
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
        default:
            // Closing a Yes/No box with Escape is a No, as the user did not agree.
            return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
}

}  // namespace

Answer Messages::show(BoxStyle style, MessageKind kind, const QString& text, Buttons buttons) {
    MessageHooks& h = hooks();
    h.recorded.append({style, kind, buttons, text});
    if (!h.answers.isEmpty()) {
        return h.answers.dequeue();
    }
    if (h.automatic || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return firstButton(buttons);
    }
    return runBox(style, kind, text, buttons);
}

void Messages::setNextAnswer(Answer answer) {
    hooks().answers.enqueue(answer);
}
void Messages::setAutomatic(bool automatic) {
    hooks().automatic = automatic;
}
bool Messages::automatic() {
    return hooks().automatic;
}
const QList<RecordedMessage>& Messages::recorded() {
    return hooks().recorded;
}

QStringList Messages::recordedTexts() {
    QStringList texts;
    for (const RecordedMessage& m : hooks().recorded) {
        texts.append(m.text);
    }
    return texts;
}

void Messages::clearRecorded() {
    hooks().recorded.clear();
    hooks().answers.clear();
}

}  // namespace platform
