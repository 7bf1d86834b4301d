#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

class QLabel;
class QTimer;

namespace screen {

// The operator's small plate at the bottom of the stage in full screen, where a message box would stand over
// the audience's screen. A refusal or failure of the draw waits there, in the draw's own words, until Enter or
// Esc answers it (several in a row are kept together); a choice made from the keyboard ("二等奖 · 每次 3 人")
// shows for a moment and goes by itself. It takes no keyboard focus and keeps clear of the faces: it sits in
// the band below the photos.
class OperatorStrip : public QFrame {
    Q_OBJECT

public:
    explicit OperatorStrip(QWidget* stage);

    void showNotice(const QString& text);
    void showInfo(const QString& text);
    // A notice waits for the operator's answer.
    bool isWaiting() const { return !notices_.isEmpty(); }
    // Enter or Esc: the notices are read.
    void answer();
    // A roll started or the screen left full screen: what waited is no longer the question.
    void clear();
    QString text() const;

Q_SIGNALS:
    void waitingChanged(bool waiting);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void present(const QString& text, bool notice);
    void place();

    QLabel* label_ = nullptr;
    QLabel* hint_ = nullptr;
    QTimer* infoClock_ = nullptr;
    QStringList notices_;
};

}  // namespace screen
