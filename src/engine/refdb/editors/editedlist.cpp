/*
 * Converts between the lines of a d-I list and the texts typed for them, and carries out the
 * editing, saving and handing on of the list. Typed fields are checked one at a time, while
 * CleanUpList makes the whole list fit for output and has to run before any of the output methods.
 * Those all end in PassedOn, which takes the present state as the new reference for Dirty, but
 * only on success.
 */
#include "engine/refdb/editors/editedlist.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/model/anodes.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/editors/strings.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/userfiles/userentries.h"
#include "engine/services/files/resultfiles.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/linecontent.h"
#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

constexpr double IntensityLimit = 32760; // the index files hold 16 bits
constexpr double IndexLimit = 100;

bool IsUsableSpacing(double d)
{
    // Both bounds are excluded. Typed positions and CleanUpList share this test, so an accepted
    // d-spacing isn't dropped later.
    return d > 0.5 && d < 999;
}

/// In angstrom; 0 for a number that is out of range.
double TypedSpacing(double number, PositionUnit unit)
{
    if (unit == PositionUnit::TwoTheta)
        return number > 0.1 && number < 179 ? TwoThetaToD(number) : 0;
    // With nanometres chosen, a typed 0.3343 becomes 3.343 angstrom before the range is checked.
    const double d = Prefs.DSpacingUnit == LengthUnit::Nanometre ? 10 * number : number;
    return IsUsableSpacing(d) ? d : 0;
}

int& WholeField(LineRec& line, LineField field)
{
    // Anything but H, K and L ends up at the intensity, so callers must deal with Position first.
    return field == LineField::H   ? line.H
           : field == LineField::K ? line.K
           : field == LineField::L ? line.L
                                   : line.Intensity;
}

} // namespace

QString LineFieldText(LineRec line, LineField field, PositionUnit unit)
{
    if (field == LineField::Position && line.D > 0)
        return unit == PositionUnit::DSpacing ? FormatDSpacing(line.D)
                                              : Format2Theta(SinToTwoTheta(HalfLambda() / line.D));
    // An intensity of 0 is shown if the line has a position. A Position that gets here has no d,
    // and stays empty.
    const bool shown = field == LineField::Intensity ? line.D > 0 || line.Intensity > 0
                                                     : field != LineField::Position && line.Hkl() != Miller{};
    return shown ? NumText(WholeField(line, field)) : QString();
}

LineRec WithTypedField(LineRec line, LineField field, PositionUnit unit, const QString& text)
{
    const double number = Val(text);
    // A position out of range comes back as 0 and leaves the line alone, whereas a typed 0 is a
    // valid intensity or index. Indices may be negative, and must lie strictly between -100 and
    // 100.
    if (field == LineField::Position) {
        if (const double d = TypedSpacing(number, unit); d > 0)
            line.D = float(d);
    } else if (field == LineField::Intensity ? number >= 0 && number < IntensityLimit : std::abs(number) < IndexLimit) {
        WholeField(line, field) = ToInt(number);
    }
    return line;
}

void EditedList::Load(const QString& name, float rir, std::vector<LineRec> lines)
{
    *this = {};
    // The name is stored trimmed because Dirty compares it trimmed; outer spaces alone are no
    // change.
    Name = m_passedName = name.trimmed();
    RIR = m_passedRIR = rir;
    m_lines = std::move(lines);
    // Lines beyond MaxCardLines are cut off.
    m_lines.resize(std::min(LineCount(), MaxCardLines));
}

LineRec EditedList::Line(int row) const
{
    // Rows count from 1; row 0 would make at() throw.
    return row <= LineCount() ? m_lines.at(row - 1) : LineRec();
}

void EditedList::SetLine(int row, const LineRec& line)
{
    // A blank line set below the list equals what Line returns there, so it neither lengthens the
    // list nor marks it as changed.
    if (line == Line(row))
        return;
    // Skipped rows become blank: setting row 6 of a list of three leaves rows 4 and 5 empty.
    m_lines.resize(std::max(LineCount(), row));
    m_lines.at(row - 1) = line;
    m_dirty = true;
}

void EditedList::DeleteLine(int row)
{
    if (row > LineCount())
        return;
    // The copy must be taken before the row is erased. EraseLines by itself leaves the kept line
    // as it was.
    m_cut = Line(row);
    EraseLines(row, row);
}

void EditedList::InsertLine(int row)
{
    // A blank line may be inserted between others, but not below the list, where it would only
    // lengthen it.
    if (LineCount() >= MaxCardLines || (row > LineCount() && m_cut == LineRec()))
        return;
    // A row far below the list appends: row 9 of a list of four becomes row 5. The kept line
    // remains, and can be inserted again.
    m_lines.insert(m_lines.begin() + std::min(row - 1, LineCount()), m_cut);
    m_dirty = true;
}

void EditedList::EraseLines(int first, int last)
{
    if (first > LineCount())
        return;
    // Both rows are included: 2 to 4 erases offsets 1 up to but not including 4. A last row past
    // the end is cut to the list.
    m_lines.erase(m_lines.begin() + first - 1, m_lines.begin() + std::min(last, LineCount()));
    m_dirty = true;
}

bool EditedList::CleanUpList()
{
    std::erase_if(m_lines, [](const LineRec& line) { return !IsUsableSpacing(line.D); });
    for (LineRec& line : m_lines)
        line.Intensity = std::max(line.Intensity, 1);
    Sort(LineOrder::FallingD);
    return !m_lines.empty();
}

OverlayRec EditedList::AsOverlay() const
{
    // The base is at least 100: a strongest line of 40 gives 100, one of 250 gives 250.
    return {.FileName = ResTextNum(Str::CountOfLines, LineCount()),
            .Name = Name.trimmed(),
            .Lines = m_lines,
            .HasHKL = std::ranges::any_of(m_lines, [](const LineRec& line) { return line.Hkl() != Miller{}; }),
            .ScaleBase = std::max(LargestIntensity(m_lines), 100),
            .RIR = RIR};
}

bool EditedList::PassedOn(bool succeeded)
{
    // After a failure the list still counts as changed.
    if (succeeded) {
        m_dirty = false;
        m_passedName = Name.trimmed();
        m_passedRIR = RIR;
    }
    return succeeded;
}

bool EditedList::SaveEditList(const QString& path)
{
    return PassedOn(WriteDListFile(path, AsOverlay(), m_lines));
}

bool EditedList::DI2XML(const QString& path)
{
    // A strongest line of 250 gives a scale of 0.4; lists that peak at 100 or less get 1.
    const DIListOptions options{.Label = Name, .Scale = 100.0F / float(AsOverlay().ScaleBase), .RIR = RIR};
    return PassedOn(WriteIntoXml(path, [&](XmlNode& root) { XmlSaveDIList(root, m_lines, options); }));
}

bool EditedList::AddAsOverlay()
{
    return PassedOn(AddOverlay(AsOverlay()));
}

bool EditedList::AddToUserFile()
{
    // Name and RIR are taken over from the entry before it is added, so that PassedOn records what
    // the user settled on.
    const auto add = [this](const ReferencePattern& entry) {
        Name = entry.Name;
        RIR = entry.Summary.RIR;
        return AutoAdd(CurrentUserDB, entry);
    };
    return PassedOn(Command::EditUserEntry({.Name = Name.trimmed(), .Summary = {.RIR = RIR}, .Lines = m_lines}, add));
}

} // namespace kelo
