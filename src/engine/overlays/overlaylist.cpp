/*
 * Builds the table of the reference overlays and takes edits, ticks and stick labels back into
 * their records. CellsOf gives the text of a row both for display and for telling whether an edit
 * changed anything, so the two cannot drift apart. Overlays are numbered from 1, and OverlayIndex
 * is the selected one. Changes to the records are followed by a notice of changed overlays, while
 * the colour switch sends one of changed appearance.
 */
#include "engine/overlays/overlaylist.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/quantities/formats.h"
#include "engine/model/overlays.h"
#include "engine/model/refdatabases.h"
#include "engine/overlays/strings.h"
#include "engine/services/view/listentries.h"
#include "engine/simulation/phasesizes.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

#include <algorithm>

namespace kelo {
namespace {

// The cells stand in the order of OverlayColumn, by which ApplyOverlayEdit picks them.
// OverlayValueCells has to supply exactly three, for IScale, Shift and DRatio, or all later cells
// would be off their columns.
QStringList CellsOf(const OverlayRec& overlay)
{
    return QStringList{overlay.Name.trimmed() + KeptOverlayNote(overlay), overlay.Formula.trimmed(),
                       RefOverlayLabel(overlay)} +
           OverlayValueCells(overlay) +
           QStringList{overlay.RIR > 0 ? FormatRir(overlay.RIR) : "?",
                       FormatPercent(overlay.WtPct),
                       AmountTagText(overlay.Tag),
                       FormatSize(overlay.CrystalSize),
                       NumText(overlay.LineCount()),
                       CardSourceText(overlay.Id.Flags)};
}

/// The note of an overlay kept from another pattern stands after its name, and is no part of it.
QString NameTyped(const OverlayRec& overlay, const QString& text)
{
    // The note is trimmed before the comparison because the text is, and the name is trimmed again
    // to drop the gap that stood between them. A text that is only the note leaves an empty name,
    // which the caller ignores.
    QString name = text.trimmed();
    if (const QString note = KeptOverlayNote(overlay).trimmed(); !note.isEmpty() && name.endsWith(note))
        name.chop(note.size());
    return name.trimmed();
}

void SetTick(int overlay, bool ticked)
{
    // The selected overlay goes back to Current when unticked, the others to Hidden.
    const OverlayShown unticked = overlay == OverlayIndex ? OverlayShown::Current : OverlayShown::Hidden;
    RefOverlay[overlay].Shown = ticked ? OverlayShown::Ticked : unticked;
}

} // namespace

// The captions follow the same order as CellsOf and OverlayColumn; a column added to one has to be
// added to all three.
Table OverlayListTable()
{
    const auto number = [](const QString& caption) { return TableColumn{caption, Align::Right, true}; };
    Table table{Str::PdfOverlayList,
                {{OverlayListHeader(), Align::Left, true},
                 {Str::ChemicalFormula, Align::Left},
                 {Str::FileId, Align::Left},
                 number(Str::PercentScale),
                 number(Str::ZeroShift),
                 number(Str::DRatio),
                 number(Str::Rir),
                 number(Str::WeightPercent),
                 {Str::Tag, Align::Left},
                 number(SizeUnitCaption(true)),
                 {Str::LineCount},
                 {Str::CsdNumber}}};
    for (const OverlayRec& overlay : RefOverlay) {
        TableRow& row = table.AddRow(CellsOf(overlay));
        row.Checked = overlay.Shown == OverlayShown::Ticked;
        if (RefDbOptions.ListColorKey)
            row.CellColors[int(OverlayColumn::FileId)] = ToQColor(overlay.Color);
    }
    return table;
}

void ApplyOverlayEdit(int overlay, OverlayColumn column, const QString& text)
{
    OverlayRec& record = RefOverlay[overlay];
    // What a cell shows is rounded, so taking it back unchanged would lose digits.
    if (text.trimmed() == CellsOf(record).at(int(column)))
        return;

    // A text that begins with no number is no value, where it would read as 0.
    const std::optional<double> typed = TypedNumber(text);
    // Only a name may be without a number. The later uses of `typed` rely on this return.
    if (column != OverlayColumn::Name && !typed)
        return;
    // Clamps to the nearest limit instead of refusing: 950 typed as a scale becomes 900, and is
    // stored as the fraction 9.
    const auto within = [&typed](double lowest, double highest) { return float(std::clamp(*typed, lowest, highest)); };
    switch (column) {
    case OverlayColumn::Name:
        if (const QString name = NameTyped(record, text); !name.isEmpty())
            record.Name = name;
        break;
    case OverlayColumn::IScale:
        record.IScale = within(0.01, 900) / 100;
        break;
    case OverlayColumn::Shift:
        record.Shift2T = within(-10, 10);
        break;
    case OverlayColumn::DRatio:
        record.DRatio = within(0.5, 2);
        break;
    case OverlayColumn::Rir:
        record.RIR = within(0, 999);
        break;
    case OverlayColumn::WtPct:
        record.WtPct = within(0, 100) / 100;
        // The weight is now a typed one, so it no longer counts as computed.
        record.WtComputed = false;
        break;
    case OverlayColumn::Size:
        record.CrystalSize = TypedCrystalSize(*typed, LargestPhaseSize);
        break;
    // Columns with no case above are not edited, and leave without a notice.
    default:
        return;
    }
    Notify(Changed::Overlays);
}

void TickOverlay(int overlay, bool ticked)
{
    SetTick(overlay, ticked);
    Notify(Changed::Overlays);
}

void ToggleAllOverlayRows()
{
    // Each row is flipped by its own state, so a mixed list stays mixed. One notice follows for
    // all rows.
    for (int overlay = 1; overlay <= OverlayCount(); ++overlay)
        SetTick(overlay, RefOverlay[overlay].Shown != OverlayShown::Ticked);
    Notify(Changed::Overlays);
}

bool HasStickLabel(int label)
{
    return RefOverlay.Has(OverlayIndex) && (RefOverlay[OverlayIndex].LabelBits & label) != 0;
}

void SetStickLabel(int label, bool on, OverlayScope scope)
{
    if (!RefOverlay.Has(OverlayIndex))
        return;
    // A reference, so the record changes at once. With labels 5, switching 2 on gives 7, and
    // switching it off again gives 5.
    int& labels = RefOverlay[OverlayIndex].LabelBits;
    labels = on ? labels | label : labels & ~label;
    if (scope == OverlayScope::All) {
        // Copies the whole set, not just the switched bit: labels that differed before are lost on
        // the other overlays.
        for (OverlayRec& overlay : RefOverlay)
            overlay.LabelBits = labels;
    }
    Notify(Changed::Overlays);
}

void ToggleColorText()
{
    RefDbOptions.ListColorKey = !RefDbOptions.ListColorKey;
    Notify(Changed::Appearance);
}

} // namespace kelo
