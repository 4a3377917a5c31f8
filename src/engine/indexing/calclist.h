// The reflection calculator's lines: they outlive its window, for the main window's side list, and go to the clipboard,
// a d-I list file, a listing and the reference overlays.
#pragma once

#include "engine/core/table.h"
#include "engine/indexing/reflectioncalc.h"
#include "engine/model/overlays.h"
#include "engine/reports/page/reportpage.h"
#include "numlib/lines/linerec.h"

#include <QString>

#include <vector>

namespace kelo {

struct CalcListRec {
    std::vector<LineRec> Lines; // of the last calculation that found any, by falling d
    bool Cut = false;           // the range holds more, of higher 2-theta
    bool NoneInRange = false;   // the last calculation found none: the lines are those of the one before
    CellRec Cell;               // whose lines they are, with their range
    CentringCode Centring = CentringCode::Primitive;
    QString FileId;   // the list's name: the cell text or what the user typed
    QString FileBase; // the label of the overlay whose cell was taken, for the names of files
};

inline CalcListRec CalcList;

/// Calculates the lines of `cell` with the centring, the 10000 of lowest 2-theta; where there are any, they become the
/// list's. Returns whether there were, and sets `NoneInRange` to the contrary.
bool CalculateCalcList(CentringCode centring, CellRec& cell);

/// Whether a calculation found lines: the list follows their cell and range, also while the wavelength reaches none.
bool CalcListFollows();

/// The list's lines as the current wavelength puts them: calculated again for their cell and range. Returns whether
/// the range still holds any; where it holds none the list keeps those of its lines that the wavelength reaches, at
/// their angles at this wavelength, and leaves out those whose d is below half the wavelength.
bool CalcListAtWavelength();

/// Whether the sticks shown are the list's lines, those that the list put there and no other cell's since.
bool ReflHoldsCalcList();

/// " #", d, h k l, 2-theta, the multiplicity p, and "m" for merged lines.
Table CalcLineTable();

/// The file ID and, when that is not a cell text, the cell text in parentheses.
QString CalcListTitle();

/// The cell text, its space group and system or its system and centring, its volume and, where known, Z and the
/// density.
QString CalcCellInfoText();

/// "%1 Lines in Range (p - Line Multiplicity, m - Merged Reflections)"; for a list cut short, up to which 2-theta.
QString CalcLinesInRangeText();

/// The lines as a reference overlay: at most 999, labelled by the file ID or, while that is the cell text, by their
/// count.
OverlayRec CalcOverlay();

/// A proposed name of an output file: the overlay's label with that extension, else "*." and the extension.
QString CalcListFile(const QString& extension);

/// The d-I list file; an XML name gets a d-I list element. Returns whether it was saved.
bool SaveCalcDIList(const QString& path);

/// The reflection listing: a report head, the title, the count and the list; or, for an XML name, as SaveCalcDIList.
bool SaveCalcListing(const QString& path);

/// Two blocks of rows side by side on each page, under the file ID and the cell's line; the merged mark is left out.
void DrawCalcLines(ReportPage& page);
/// Returns whether it printed.
bool PrintCalcLines();

} // namespace kelo
