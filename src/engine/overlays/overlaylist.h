#pragma once

// The list of the reference overlays: what it shows, and what can be changed in it. Row n is overlay n.

#include "engine/core/table.h"

namespace kelo {

enum class OverlayColumn { Name, Formula, FileId, IScale, Shift, DRatio, Rir, WtPct, Tag, Size, Lines, Source };

Table OverlayListTable();

/// Stores what was typed into a cell. A number is held within the limits of its column, and an empty name is ignored.
void ApplyOverlayEdit(int overlay, OverlayColumn column, const QString& text);

void TickOverlay(int overlay, bool ticked);
/// Ticks the overlays that are not ticked, and the other way round.
void ToggleAllOverlayRows();

/// Whether the sticks of the selected overlay carry that StickLabel.
bool HasStickLabel(int label);
enum class OverlayScope { Selected, All };
/// Switches a StickLabel of the selected overlay. With `All`, every overlay then takes its set of labels.
void SetStickLabel(int label, bool on, OverlayScope scope);

/// Switches, for both overlay lists, whether the column "File ID" has the colours of the plot.
void ToggleColorText();

} // namespace kelo
