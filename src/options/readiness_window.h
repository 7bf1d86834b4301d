#pragma once

#include <QDialog>
#include <QString>

#include "venue/readiness_check.h"

class QLabel;
class QPushButton;
class QTextBrowser;

namespace options {

// The readiness check as a window: one line per check, green, amber or red, with what to do. Shown when the
// program starts on an event before its first draw, and from the options menu.
class ReadinessWindow : public QDialog {
    Q_OBJECT

public:
    ReadinessWindow(const QString& eventFolder, bool lockedByThisProgram, QWidget* parent = nullptr);

    // Runs the check again and shows it.
    void recheck();
    const venue::ReadinessReport& report() const { return report_; }

    // The report as the window shows it (rich text), for the window and its tests.
    static QString reportHtml(const venue::ReadinessReport& report);

private:
    QString eventFolder_;
    bool lockedByThisProgram_;
    venue::ReadinessReport report_;
    QLabel* verdictLabel_;
    QTextBrowser* reportView_;
    QPushButton* recheckButton_;
    QPushButton* closeButton_;
};

}  // namespace options
