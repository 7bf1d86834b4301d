#pragma once

#include <QLabel>
#include <QObject>
#include <QSize>
#include <QString>
#include <array>

class QAction;
class QMenu;

namespace store {
class EventSettings;
}

namespace screen {

// One movable title: a single line of text over the background, sized to its text.
class TitleLabel : public QLabel {
    Q_OBJECT

public:
    TitleLabel(const QString& name, QWidget* parent);
    void setTextColour(const QColor& colour);
    QColor textColour() const;
    // Sizes the title to its text; a text wider than room is drawn smaller until it fits, the font itself
    // (what is saved and what the font dialog starts from) staying as chosen.
    void fitWidth(int room);
    qreal shownScale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal scale_ = 1.0;
};

// The main title and the two sub-titles of the draw screen, applied from and saved to their sections of
// prize.ini ("MainTitle", "ViceTitle1", "ViceTitle2"). Index 0 is the main title, 1 and 2 the sub-titles.
class Titles : public QObject {
    Q_OBJECT

public:
    static constexpr int kCount = 3;

    Titles(QWidget* screenArea, store::EventSettings& settings);

    TitleLabel* label(int index) const { return labels_.at(index); }
    // The title's font as chosen and saved: sized for a 1920 x 1080 screen. The label shows it scaled to
    // the screen's height.
    const QFont& chosenFont(int index) const { return chosen_.at(index); }

    // Text, visibility, font and place of every title from the settings file, on a screen of this size.
    void applySettings(const QSize& screen);
    // Hides the visible titles without saving anything (a roll is starting).
    void hideTitles();
    // Shows the titles saved as visible ("True" exactly) and hides the others.
    void restoreTitleVisibility();

    // The window menu's "显示主标题", "显示副标题1", "显示副标题2": show the title and save it as visible.
    void showTitle(int index);

    // Each title's own menu: "设置字体", "修改内容", "不显示". Every change is saved at once.
    QMenu* menu(int index) const { return menus_.at(index); }
    // The font dialog; confirmed or not, the title's font name, size and colour are saved.
    void setTitleFont(int index);
    // The input box with the title's text; cancelling keeps (and saves) the text as it was.
    void editTitle(int index);
    void hideTitle(int index);

    // Dragging with the mouse: the point grabbed stays under the pointer; releasing any button saves the
    // place, and releasing the right one opens the title's menu.
    void titlePressed(int index, const QPoint& pos);
    void titleDragged(int index, const QPoint& pos, Qt::MouseButtons buttons);
    void titleReleased(int index, Qt::MouseButton button, const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu(int index);
    void placeTitle(int index, const QSize& screen);
    void fitToScreen(int index);
    void showFont(int index);

    store::EventSettings& settings_;
    std::array<TitleLabel*, kCount> labels_;
    std::array<QMenu*, kCount> menus_{};
    std::array<QFont, kCount> chosen_;
    QPoint grabbed_;  // where the pointer grabbed the title being dragged
    QSize screen_;    // the screen the titles were last applied to
};

}  // namespace screen
