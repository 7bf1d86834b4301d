#pragma once

#include <QFrame>
#include <QList>
#include <QString>
#include <utility>

class QLabel;

namespace screen {

// The keys of the draw window, on a calm plate in the middle of the stage: F1 (or "?" in full screen) shows it
// and hides it again, Enter or Esc closes it. It takes no keyboard focus, so the draw keys keep working.
class KeyHelpOverlay : public QFrame {
    Q_OBJECT

public:
    explicit KeyHelpOverlay(QWidget* stage);

    // The keys and what they do, in the order the plate shows them.
    static QList<std::pair<QString, QString>> keys();

    void toggle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QLabel* title_ = nullptr;
    QList<QLabel*> labels_;
};

}  // namespace screen
