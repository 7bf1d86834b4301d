#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace store {
struct ProgramValues;
}

namespace screen {

// The program's four-part version, e.g. "3.5.0.0", shown as "版本 3.5.0.0".
QString versionText();

// The About box: the program's icon, name, version and maker, shown modally.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    AboutBox(const store::ProgramValues& values, QWidget* parent = nullptr);

    QLabel* iconLabel() const { return iconLabel_; }
    QLabel* productLabel() const { return productLabel_; }
    QLabel* versionLabel() const { return versionLabel_; }

private:
    QLabel* iconLabel_;
    QLabel* productLabel_;
    QLabel* versionLabel_;
    QLabel* copyrightLabel_;
    QPlainTextEdit* commentsBox_;
    QPushButton* okButton_;
};

}  // namespace screen
