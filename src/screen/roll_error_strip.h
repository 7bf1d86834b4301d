#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QToolButton;

namespace screen {

// A thin strip along the bottom of the stage that tells the operator why the roll stopped changing. It
// covers no face (the tiles keep clear of the bottom band), takes no keyboard focus, so Enter and Space
// still drive the draw, and can be closed; the next good roll step takes it away by itself.
class RollErrorStrip : public QFrame {
    Q_OBJECT

public:
    explicit RollErrorStrip(QWidget* stage);

    void showError(const QString& text);
    void clearError();
    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void dismiss();

    QLabel* label_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    QString dismissed_;  // closed by the operator: the same error does not come back every step
};

}  // namespace screen
