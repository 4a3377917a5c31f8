#pragma once

#include "engine/model/overlays.h"
#include "numlib/sorts.h"

namespace kelo {

enum class LineField { Position, Intensity, H, K, L };
enum class PositionUnit { DSpacing, TwoTheta };

/// The text of one field of a line; empty for a line without a position, and for the indices (000).
QString LineFieldText(LineRec line, LineField field, PositionUnit unit);
/// The line with a typed number in that field, or as it was when the number is out of range. A d-spacing is typed in
/// the unit that it is shown in.
LineRec WithTypedField(LineRec line, LineField field, PositionUnit unit, const QString& text);

/// A d-I list while it is edited. Its rows are numbered from 1, and there may be blank ones until CleanUpList.
class EditedList {
public:
    QString Name;
    float RIR = 0;

    void Load(const QString& name, float rir, std::vector<LineRec> lines);

    const std::vector<LineRec>& Lines() const { return m_lines; }
    int LineCount() const { return static_cast<int>(m_lines.size()); }
    /// Blank for a row below the list.
    LineRec Line(int row) const;
    /// Whether lines, the name or the RIR were changed since the list was loaded or passed on.
    bool Dirty() const { return m_dirty || Name.trimmed() != m_passedName || RIR != m_passedRIR; }

    /// A row below the list makes it that long.
    void SetLine(int row, const LineRec& line);
    /// Takes a line out, and keeps it for InsertLine.
    void DeleteLine(int row);
    void InsertLine(int row);
    void EraseLines(int first, int last);
    void Sort(LineOrder order) { SortLine(order, m_lines); }

    /// Drops the lines without a usable position, and orders the others by falling d. Returns whether any is left.
    bool CleanUpList();

    // These take a clean list, and report their failures.
    bool SaveEditList(const QString& path);
    bool DI2XML(const QString& path);
    bool AddAsOverlay();
    /// Lets the user describe the phase, and adds it to a user file.
    bool AddToUserFile();

private:
    OverlayRec AsOverlay() const;
    bool PassedOn(bool succeeded);

    std::vector<LineRec> m_lines;
    LineRec m_cut;
    bool m_dirty = false;
    QString m_passedName; // as the list was loaded or last passed on
    float m_passedRIR = 0;
};

} // namespace kelo
