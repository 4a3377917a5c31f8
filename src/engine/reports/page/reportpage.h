#pragma once

// The pages of a printed report: their area, font, colours and line metrics, and the job that prints them.
//
//     PrintReport({title, "tag"}, [](ReportPage& page) { ...; page.NewPrintPage(); ... });
//
// Positions are twips. For a table, see tablereport.h.

#include "engine/core/table.h"
#include "engine/model/notes.h"
#include "engine/surface/surface.h"

#include <functional>

namespace kelo {

/// From the widest spacing to the closest.
enum class ReportLine { Head, Title, Row, Note };

struct Lettering {
    Align Alignment = Align::Left;
    QColor Color = {}; ///< Counts only when reports are printed in colour.
    bool Bold = false;
    double Scale = 1; ///< Of the font's size.
};

/// Rather than lose its end, a line or a table is printed smaller, down to this scale.
constexpr double LeastTextScale = 0.75;
constexpr double TextScaleStep = 1.0 / 32;

/// The report font of the current page layout.
Font ReportFace();

class ReportPage {
public:
    /// `nextSheet` gives the first sheet, and then each further one.
    explicit ReportPage(std::function<Surface&()> nextSheet);

    Surface& Sheet() const { return *m_sheet; }
    /// Within the margins of the page layout.
    const QRectF& Area() const { return m_area; }
    /// A strip across that area.
    QRectF Band(double top, double height) const { return {m_area.left(), top, m_area.width(), height}; }

    /// Stamps the sheet, and begins the next one.
    void NewPrintPage();
    void PrintPageStamp() const;
    /// For a report that is not about the current pattern.
    void LeaveFolderUnstamped() { m_stampFolder = false; }

    Font Face; ///< The report font, unless a report changes it.
    double TextWidth(const QString& text, bool bold = false) const;
    double ReportLineHeight(ReportLine kind) const;
    /// Of the column for row numbers up to `count`.
    double NumColumnWidth(int count) const;

    /// One line, halfway up its box and shortened to the box's width.
    void PrintAt(const QRectF& box, const QString& text, const Lettering& lettering = {}) const;
    /// The scale at which a text fits into that width, or comes closest.
    double ScaleToFit(const QString& text, double width) const;
    /// Lines one below the other, an empty one taking half the room and one too long for the width going on below.
    /// Returns the row below the last.
    double PrintTextLines(const QStringList& lines, QRectF firstLine) const;
    /// At most 16 lines.
    QStringList WrapNote(const QString& text, double width) const;
    /// Texts printed whole, each wrapped to the area less `indent` on its left, one line below the other from `top`;
    /// where the next line would pass the bottom of the area, the rest goes on at the top of a new sheet. Returns the
    /// row below the last line.
    double PrintWrappedLines(const QStringList& texts, double top, double indent);
    /// The pattern's note, if it is wanted in that place.
    QStringList PrintNoteText(NotePlace place, double width) const;

    /// Of the frame and the rules across it, until a report sets another.
    LineStyle FrameStyle = LineStyle::Solid;
    Pen FramePen() const;
    /// Shades a band, if heads are shaded.
    void Shade(const QRectF& band) const;
    /// The thin line between two rows, if tables are ruled.
    void PrintRule(double y, double left, double right) const;
    /// A tick box in the square at the left end of a row.
    void PrintFlagBox(const QRectF& row, bool ticked) const;

private:
    void OpenPrintPage();

    std::function<Surface&()> m_nextSheet;
    Surface* m_sheet = nullptr;
    QRectF m_area;
    bool m_stampFolder = true;
};

/// Between a text and the line beside it.
constexpr double TextInset = 60;

inline QRectF Inset(const QRectF& box, double inset = TextInset)
{
    return box.adjusted(inset, 0, -inset, 0);
}

double ReportLineGap(ReportLine kind);

QColor PrintTextColor();
QColor PrintPaperColor();
QColor PrintShadeColor();

struct ReportJob {
    QString Title;
    const char* Tag; ///< For the error log.
    int Rows = 0;    ///< The user is asked before very many are printed.
    QString Subject; ///< What the pages are of, where that is not the current pattern; it names a PDF file.
};

/// Checks the printer, has `draw` fill the pages, stamps the last one and ends the job. After an error, which is
/// reported, the pages made so far are still printed. Returns whether all were.
bool PrintReport(const ReportJob& job, const std::function<void(ReportPage&)>& draw);

/// A report that the user chose not to print, at the question about its many pages, is told from one that failed.
enum class PrintOutcome { Printed, Declined, Failed };
PrintOutcome PrintReportOutcome(const ReportJob& job, const std::function<void(ReportPage&)>& draw);

/// For a print button, whose right click shows the printer's dialog first. Returns whether to go on.
bool SetUpReportPrinter(bool showDialog);

} // namespace kelo
