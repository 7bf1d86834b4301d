#pragma once

#include <QFont>
#include <QList>
#include <QPen>
#include <QStringList>

class QPainter;
class QPrinter;
class QTableView;

namespace reports {

// Prints a grid as it is shown: its visible columns in screen order with their titles (in levels, "|"
// separating them) and widths, measured in millimetres. The heading and the titles repeat at the top of every
// page and each page carries its number. The columns keep their proportions and fill the paper's width: a
// narrow grid is widened, a wide one scaled down rather than cut. An empty grid prints its titles only.
class GridPrinter {
public:
    explicit GridPrinter(const QTableView& grid);

    // Lines above the grid on every page, the first one as the list's title.
    void setHeading(const QStringList& lines) { heading_ = lines; }

    // Lays out and prints every page. Returns the number of pages, 0 when the printer could not start.
    int print(QPrinter* printer);

    // Column widths in millimetres, as taken from the screen (before any scaling to the paper).
    const QList<double>& columnWidthsMm() const { return widthsMm_; }

private:
    struct Page {
        int firstRow;
        int endRow;  // one past the last
    };

    void layout(QPrinter* printer);
    void measurePage(QPrinter* printer);
    void scaleColumnsToPaper();
    void measureRows(QPrinter* printer);
    void paginate();
    double bodyHeight() const;  // the page's height between the titles and the footer
    void paintPage(QPainter& painter, const Page& page, int number, int pageCount) const;
    void paintTitles(QPainter& painter, double top) const;
    void paintHeading(QPainter& painter) const;

    const QTableView& grid_;
    QList<int> logical_;
    QList<QStringList> titles_;
    QList<double> widthsMm_;
    int levels_ = 1;
    QFont font_;
    QFont titleFont_;
    QFont headingFont_;
    QStringList heading_;

    // Device units, set by layout().
    double dotsPerMm_ = 1;
    double pageWidth_ = 0;
    double pageHeight_ = 0;
    double padding_ = 0;
    QPen linePen_;
    double lineHeight_ = 0;
    double titleLineHeight_ = 0;
    double titleHeight_ = 0;
    double headingHeight_ = 0;
    double footerHeight_ = 0;
    QList<double> widths_;
    QList<double> rowHeights_;
    QList<Page> pages_;
};

}  // namespace reports
