#pragma once

// The columns of a Table on a page. Each is as wide as what it holds, and they share the room that is left. A table
// that is a little too wide is printed smaller; one that is wider still, smallest, closer together and with its
// longest words cut short, unless its texts are figures. Otherwise, or when its columns are to keep their widths, the
// first column that does not fit ends it, in the head and in every row alike.

#include "engine/reports/page/reportpage.h"

#include <map>

namespace kelo {

/// What a table wider than its room gives up.
enum class TableOverflow {
    Size,    ///< It is printed smaller, then closer together with its words cut; columns go only after that.
    Figures, ///< It is printed smaller, and columns go after that: its texts, figures though left-aligned, are never
             ///< cut.
    Columns, ///< Its columns keep their widths, and those that do not fit are left out.
};

class PageColumns {
public:
    /// From column `first` on, between `left` and `right`. `widthLimits` has, by column, where its texts are cut. From
    /// column `ruledFrom` on, the words of a column keep clear of the line at its left. `widths` has, by column, the
    /// room of the texts of a column that has that room whatever it holds; longer texts are cut.
    PageColumns(const ReportPage& page, const Table& table, int first, double left, double right,
                const QMap<int, double>& widthLimits = {}, std::optional<int> ruledFrom = {},
                TableOverflow overflow = TableOverflow::Size, const QMap<int, double>& widths = {});

    void PrintCaptions(const QRectF& line) const;
    void PrintRow(const QRectF& line, const TableRow& row) const;
    /// Whether a column that the page has room for holds a text of the row.
    bool Shows(const TableRow& row) const;

    /// The left edges of the columns from that one on.
    std::vector<double> EdgesFrom(int column) const;
    /// Of the font's size, below 1 when the table is printed smaller.
    double Scale() const { return m_scale; }
    /// The first column that the page has no room for; the table's column count where it has room for all.
    int FirstLeftOut() const { return m_places.empty() ? m_first : m_places.back().Column + 1; }

private:
    struct Place {
        int Column = 0;
        double Left = 0;
        double Width = 0;
        double Indent = 0;
    };

    /// Takes as many columns as fit into `room` at m_scale, and returns the room that is left.
    double TakeColumns(int first, double room, const QMap<int, double>& widthLimits);
    /// Takes them all at the smallest scale and padding, the words of each column cut to the longest width at which
    /// they fit, and never below the width of its caption while that leaves room for them all; takes them as
    /// TakeColumns does when words cut to the least width leave no room.
    double SqueezeColumns(int first, double room, const QMap<int, double>& widthLimits);
    /// Of the widest text of the column at m_scale, measured once for each scale.
    double NeededWidth(int column);
    double CaptionWidth(int column) const;
    /// At m_scale.
    double TextWidth(const QString& text) const;
    void PrintCell(const QRectF& line, const Place& place, const QString& text, const QColor& color = {}) const;

    const ReportPage& m_page;
    const Table& m_table;
    int m_first;
    std::optional<int> m_ruledFrom;
    QMap<int, double> m_widths; // of the columns of a set width
    double m_left;
    double m_scale = 1;
    double m_padding; // on each side of a cell
    std::vector<Place> m_places;
    std::map<int, double> m_needed; // by column, at m_measuredScale
    double m_measuredScale = 0;
};

} // namespace kelo
