#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace store {
struct ProgramValues;
}

namespace screen {

// "Version" followed by the program's four-part version, e.g. "3.5.0.0".
QString VersionText();

// The About box: the program's icon, name, version and maker, shown modally.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    TAboutBox(const store::ProgramValues& values, QWidget* parent = nullptr);

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QPlainTextEdit* Comments;
    QPushButton* OKButton;
};

}  // namespace screen
