/*
 * Routes every message box through one shared set of hooks. Each call is recorded, then answered
 * by a queued test answer, by its first button when automatic or without a presenter, or else by
 * the presenter.
 */
#include "platform/messages.h"

#include <QQueue>
#include <utility>

namespace platform {

namespace {

struct MessageHooks {
    MessagePresenter presenter;
    QQueue<Answer> answers;
    QList<RecordedMessage> recorded;
    bool automatic = false;
};

MessageHooks& hooks() {
    static MessageHooks instance;
    return instance;
}

Answer firstButton(Buttons buttons) {
    // YesNoDefaultNo answers Yes here too, so an unattended question is confirmed; Ok and OkCancel
    // answer Ok.
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo ? Answer::Yes : Answer::Ok;
}

}  // namespace

Answer Messages::show(BoxStyle style, MessageKind kind, const QString& text, Buttons buttons) {
    MessageHooks& h = hooks();
    // Recorded before answering, so boxes answered from the queue are listed as well.
    h.recorded.append({style, kind, buttons, text});
    if (!h.answers.isEmpty()) {
        return h.answers.dequeue();
    }
    if (h.automatic || !h.presenter) {
        return firstButton(buttons);
    }
    return h.presenter(style, kind, text, buttons);
}

void Messages::setPresenter(MessagePresenter presenter) {
    hooks().presenter = std::move(presenter);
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
    // Leftover queued answers are dropped too, so one test's answers cannot reach the next.
    hooks().answers.clear();
}

}  // namespace platform
