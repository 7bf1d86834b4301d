#pragma once

#include <QLabel>
#include <QObject>
#include <QSize>
#include <QString>
#include <array>

namespace store {
struct ProgramValues;
}

namespace screen {

// One movable title: a single line of text over the background, sized to its text.
class TitleLabel : public QLabel {
    Q_OBJECT

public:
    TitleLabel(const QString& name, QWidget* parent);
    void setTextColour(const QColor& colour);
    QColor textColour() const;
};

// The main title and the two sub-titles of the draw screen, applied from and saved to their sections of
// prize.ini ("MainTitle", "ViceTitle1", "ViceTitle2").
class Titles : public QObject {
    Q_OBJECT

public:
    static constexpr int kCount = 3;

    Titles(QWidget* screenArea, const store::ProgramValues& values);

    TitleLabel* LabeMainlTitle;
    TitleLabel* LabelViceTitle1;
    TitleLabel* LabelViceTitle2;

    TitleLabel* label(int index) const { return labels_.at(index); }
    static QString section(int index);
    static int defaultFontSize(int index);

    // Text, visibility, font and place of every title from the settings file, on a screen of this size.
    void applySettings(const QSize& screen);
    // Hides the visible titles without saving anything (a roll is starting).
    void HideTitles();
    // Shows the titles saved as visible ("True" exactly) and hides the others.
    void RestoreTitleVisibility();

    // The window menu's "显示主标题", "显示副标题1", "显示副标题2": show the title and save it as visible.
    void ActionShowMainTitleExecute() { showTitle(0); }
    void ActionShowViceTitle1Execute() { showTitle(1); }
    void ActionShowViceTitle2Execute() { showTitle(2); }
    void showTitle(int index);

private:
    QString read(int index, const QString& key, const QString& defaultValue) const;
    void write(int index, const QString& key, const QString& value) const;

    const store::ProgramValues& values_;
    std::array<TitleLabel*, kCount> labels_;
};

}  // namespace screen
