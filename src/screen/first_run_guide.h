#pragma once

#include <QWidget>
#include <array>

class QLabel;
class QPushButton;

namespace store {
class Connection;
}

namespace screen {

// The first-run guide on the stage of an event that is not ready yet: three steps, people → levels → full
// screen, each with the button that opens where it is done. It hides itself once the event has people and
// prize levels, and comes back if either is emptied.
class FirstRunGuide : public QWidget {
    Q_OBJECT

public:
    explicit FirstRunGuide(QWidget* parent = nullptr);

    // Counts the candidates of the draw mode and the prize levels; a database that cannot be read counts as
    // empty (the draw window tells its error elsewhere).
    void refresh(store::Connection& connection, bool textMode);
    void setCounts(int people, int levels, bool textMode);
    bool ready() const { return people_ > 0 && levels_ > 0; }
    bool hasPeople() const { return people_ > 0; }
    // "开始" before the event can draw: the step to do next is pointed at.
    void pointAtNextStep();
    QString nextStepText() const;
    // Centred on the stage's rectangle, its size following the stage's height.
    void place(const QRect& stage);

Q_SIGNALS:
    void peopleRequested();
    void levelsRequested();
    void fullScreenRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Step {
        QLabel* number = nullptr;
        QLabel* text = nullptr;
        QLabel* state = nullptr;
        QPushButton* button = nullptr;
    };
    void buildStep(int index, const QString& text, const QString& button);
    void showState();
    void applyScale(qreal scale);

    std::array<Step, 3> steps_;
    QLabel* heading_ = nullptr;
    QLabel* pointer_ = nullptr;
    QRect stage_;
    int people_ = 0;
    int levels_ = 0;
    bool textMode_ = false;
};

}  // namespace screen
