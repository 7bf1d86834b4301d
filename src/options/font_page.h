#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace store {
class EventSettings;
}

namespace options {

// The page "抽奖文字字体设置": the text draw's font, shown on a sample text.
class FontPage : public QWidget {
    Q_OBJECT

public:
    // Starts with the font the program uses now.
    FontPage(const QString& fontName, int fontSize, int fontColor, QWidget* parent = nullptr);

    // Reads the font when the settings file exists. False when the size is no whole number (reported); a
    // colour that is none keeps the colour as it was.
    bool load(const store::EventSettings& settings);
    void showSample();

    const QString& fontName() const { return fontName_; }
    int fontSize() const { return fontSize_; }
    int fontColor() const { return fontColor_; }
    QLabel* sample() const { return sample_; }

    // Handler: the font dialog; a confirmed font goes to the sample.
    void chooseFont();

private:
    QString fontName_;
    int fontSize_;
    int fontColor_;
    QLabel* sample_;
    QPushButton* chooseFontButton_;
};

}  // namespace options
