/*
 * Writes the place or text of a mark in a sample file into an AsciiDefRec. A header item or the
 * start of the data can be given by keyword or by line number, and IsKeyword decides which. The
 * other setters take the line, column and width from the mark, or count the numbers in it. Where
 * nothing is selected, a width falls back to a default or stays as it was.
 */
#include "engine/services/viewer/samplesetup.h"

#include "engine/core/keystate.h"
#include "engine/core/status.h"
#include "engine/services/viewer/strings.h"
#include "platform/numberparse.h"

namespace kelo {
namespace {

constexpr int WidestSelection = 1024;
constexpr int LastHeaderLine = 1000;
constexpr int ShortestKeyword = 3;
constexpr int LongestKeyword = 32;
constexpr int MostPointsPerLine = 998;
// Indexed by AsciiItem, so the order must follow that enum.
constexpr std::array<int, AsciiItemCount> DefaultWidths{80, 8, 8, 8, 8, 2, 8, 8, 32};

bool IsKeyword(const SampleMark& mark)
{
    // Numbers are turned down, so that a keyword is not mistaken for a line number, which is kept
    // in the same string.
    return mark.Width() >= ShortestKeyword && mark.Width() <= LongestKeyword && !IsNumericLine(mark.Selected);
}

} // namespace

int SampleMark::Width() const
{
    return int(std::min<qsizetype>(Selected.size(), WidestSelection));
}

QString CursorInfo(const SampleMark& mark)
{
    return QString("  @L#=%1, C#=%2, W#=%3").arg(mark.Line).arg(mark.Column).arg(mark.Width());
}

void SetHeaderItem(AsciiDefRec& definition, AsciiItem item, const SampleMark& mark)
{
    if (mark.Line > LastHeaderLine)
        return ShowStatus(Status::Logged, Str::InvalidLineNumber);
    const int usualWidth = DefaultWidths.at(item);
    if (IsKeyword(mark) && (item != ScanIdItem || CtrlDown()))
        definition.Items.at(item) = {true, 1, usualWidth, mark.Selected.trimmed()};
    else
        definition.Items.at(item) = {true, mark.Column, mark.Width() > 0 ? mark.Width() : usualWidth,
                                     QString::number(mark.Line)};
}

void SetDataStart(AsciiDefRec& definition, const SampleMark& mark)
{
    definition.DataBegin = IsKeyword(mark) ? mark.Selected.trimmed() : QString::number(mark.Line);
}

void SetFirstDataPoint(AsciiDefRec& definition, const SampleMark& mark)
{
    definition.DataBegin = QString::number(mark.Line);
    definition.DataCol = mark.Column;
    if (mark.Width() > 0)
        definition.DataWidth = mark.Width();
}

void SetPointsPerLine(AsciiDefRec& definition, const SampleMark& mark)
{
    int count = 0;
    // NextListItem takes one number off the front each time, so "10 20 30" gives 3.
    for (QString numbers = mark.Selected.left(mark.Width()).trimmed(); !numbers.isEmpty(); ++count)
        NextListItem(numbers);
    // An empty or overlong list leaves the old value standing.
    if (count >= 1 && count <= MostPointsPerLine)
        definition.PointsPerLine = count;
}

void SetThetaField(AsciiDefRec& definition, const SampleMark& mark)
{
    definition.AngleOn = true;
    definition.AngleCol = mark.Column;
    if (mark.Width() > 0)
        definition.AngleWidth = mark.Width();
}

} // namespace kelo
