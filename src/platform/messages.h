#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace platform {

// Plain boxes are the system's own look; skinned ones carry the current skin's style sheet.
enum class BoxStyle { Plain, Skinned };
enum class MessageKind { Information, Warning, Error, Question };
// YesNoDefaultNo: for a question whose "是" cannot be undone, so a hasty Enter answers "否".
enum class Buttons { Ok, YesNo, OkCancel, YesNoDefaultNo };
enum class Answer { Ok, Yes, No, Cancel };

struct RecordedMessage {
    BoxStyle style;
    MessageKind kind;
    Buttons buttons;
    QString text;
};

// What a lower layer has to say to the operator: it decides the words, the window layer shows them.
struct Notice {
    BoxStyle style = BoxStyle::Plain;
    MessageKind kind = MessageKind::Information;
    QString text;
    Buttons buttons = Buttons::Ok;

    static Notice plain(const QString& text) { return {BoxStyle::Plain, MessageKind::Information, text}; }
    static Notice skinned(MessageKind kind, const QString& text) { return {BoxStyle::Skinned, kind, text}; }
    static Notice question(BoxStyle style, const QString& text, Buttons buttons = Buttons::YesNo) {
        return {style, MessageKind::Question, text, buttons};
    }
    bool operator==(const Notice&) const = default;
};

// Shows one box and returns the button pressed; the desktop's boxes are registered by the program at start.
using MessagePresenter = std::function<Answer(BoxStyle, MessageKind, const QString&, Buttons)>;

// Every message box of the program goes through here, so tests can answer them and read what was shown.
class Messages {
public:
    // Without a presenter (tests, tools) every box takes its first button without being shown.
    static void setPresenter(MessagePresenter presenter);

    static Answer show(BoxStyle style, MessageKind kind, const QString& text, Buttons buttons = Buttons::Ok);

    static Answer show(const Notice& notice) { return show(notice.style, notice.kind, notice.text, notice.buttons); }
    // Each in turn, as a lower layer handed them over.
    static void showAll(const QList<Notice>& notices) {
        for (const Notice& notice : notices) {
            show(notice);
        }
    }
    // The plain information box with an OK button.
    static void showPlain(const QString& text) { show(BoxStyle::Plain, MessageKind::Information, text); }
    static void showSkinned(MessageKind kind, const QString& text) { show(BoxStyle::Skinned, kind, text); }
    static bool askYesNo(BoxStyle style, const QString& text) {
        return show(style, MessageKind::Question, text, Buttons::YesNo) == Answer::Yes;
    }
    // A question whose default answer is "否".
    static bool askYesDefaultNo(BoxStyle style, const QString& text) {
        return show(style, MessageKind::Question, text, Buttons::YesNoDefaultNo) == Answer::Yes;
    }

    // Test hooks. Queued answers are used first; in automatic mode an unanswered box takes its first
    // button (OK or Yes) without being shown.
    static void setNextAnswer(Answer answer);
    static void setAutomatic(bool automatic);
    static bool automatic();
    static const QList<RecordedMessage>& recorded();
    static QStringList recordedTexts();
    static void clearRecorded();
};

// Where a lower layer's words and questions reach the operator. The lower layer decides what to say and
// what to do with the answer; whoever hands it a desk decides how it is shown.
class OperatorDesk {
public:
    virtual ~OperatorDesk() = default;
    virtual void tell(const Notice& notice) = 0;
    virtual bool confirm(const Notice& question) = 0;  // true when the answer is "是"
    void tellAll(const QList<Notice>& notices) {
        for (const Notice& notice : notices) {
            tell(notice);
        }
    }
};

// The desk of the program's message boxes.
class MessageDesk : public OperatorDesk {
public:
    void tell(const Notice& notice) override { Messages::show(notice); }
    bool confirm(const Notice& question) override { return Messages::show(question) == Answer::Yes; }
};

}  // namespace platform
