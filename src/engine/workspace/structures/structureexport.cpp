#include "engine/workspace/structures/structureexport.h"

#include "engine/core/clipboard.h"
#include "engine/core/errorhandler.h"
#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/files/textreports.h"
#include "engine/structures/files/cellcontentslisting.h"
#include "engine/structures/files/cifwriter.h"
#include "engine/structures/files/csfwriter.h"
#include "engine/structures/geometry/structuretext.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/reflections/xmlsections.h"
#include "engine/structures/structurefiles.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/workspace/strings.h"
#include "engine/xmlfiles/document.h"
#include "platform/paths.h"
#include "platform/textfile.h"

namespace kelo {
namespace {

enum class SaveGroup { Structure, Lists, Bonds };

SaveGroup GroupOf(StructurePage page)
{
    switch (page) {
    case StructurePage::Reflections:
    case StructurePage::Lines:
        return SaveGroup::Lists;
    case StructurePage::Bonds:
        return SaveGroup::Bonds;
    default:
        return SaveGroup::Structure;
    }
}

struct SaveKind {
    ResText Kind;
    const char* Mask;
};

std::vector<SaveKind> KindsOf(StructurePage page)
{
    switch (GroupOf(page)) {
    case SaveGroup::Structure:
        return {{Str::XmlDocument, "*.xml"},
                {Str::KindOwnStructure, "*.csf"},
                {Str::KindCif, "*.cif"},
                {Str::CellContentsKind, "*.ucc"},
                {Str::CellContentsKind, "*.xml"}};
    case SaveGroup::Lists:
        return {{Str::XmlDocument, "*.xml"},
                {Str::KindReflections, "*.hkl"},
                {Str::KindDList, "*.dsp"},
                {Str::KindDList, "*.aid"}};
    case SaveGroup::Bonds:
        return {{Str::XmlDocument, "*.xml"}, {Str::KindBonds, "*.dis"}};
    }
    return {};
}

CalcSettingsInfo SettingsInfo()
{
    const QStringList symbols = AnodeSymbols();
    return {.Wavelength = Lambda(), .AnodeSymbol = symbols.value(PlotState.AnodeIndex), .Unit = Prefs.DSpacingUnit};
}

StructureTexts TextsOf(const Structure& s)
{
    const QString label = StructureLabel(s.Header, "#", true);
    return {.Name = s.Name,
            .Formula = s.Formula,
            .Reference = s.Reference,
            .Note = s.Notes,
            .Comment = s.Editorial.trimmed(),
            .Source = label};
}

bool SaveXml(const QString& path, StructurePage page, int index, const BondTables& bonds)
{
    const Structure& s = CurrentStructure;
    const CalcResult& result = StructurePattern;
    if ((page == StructurePage::Reflections && result.Reflections.Empty()) ||
        (page == StructurePage::Lines && result.Lines.Empty()) ||
        (page == StructurePage::Bonds && bonds.Distances.RowCount() == 0))
        return false;
    if (GroupOf(page) == SaveGroup::Structure && SymOps.Entry != s.Cell.SpaceGroup && !LoadSymOps(s))
        return false;
    const bool saved = WriteIntoXml(path, [&](XmlNode& root) {
        XmlNode& phase = root.Add("Phase").SetAttr("id", s.Name.trimmed());
        // The lists are described with the settings that they were calculated with.
        Structure calculated;
        if (GroupOf(page) == SaveGroup::Lists) {
            calculated = s;
            calculated.Header = CalculatedSettings();
        }
        switch (page) {
        case StructurePage::Reflections:
            XmlSaveCalcPattern(phase, calculated, result.Reflections, true, {}, SettingsInfo());
            break;
        case StructurePage::Lines:
            XmlSaveReflections(phase, calculated, result.Lines, true, false, SettingsInfo());
            break;
        case StructurePage::Bonds:
            XmlSaveBonds(phase, s.Header, bonds, Prefs.DSpacingUnit);
            break;
        default:
            XmlSaveStructure(phase, s, SymOps, TextsOf(s), index == 1);
        }
    });
    if (saved) {
        RememberStructureFile(path);
        if (GroupOf(page) == SaveGroup::Structure)
            NoteNegativeBWritten(s);
    }
    return saved;
}

QString PageCaption(StructurePage page)
{
    switch (page) {
    case StructurePage::Reflections:
        return CalculatedSummaryText(false);
    case StructurePage::Lines:
        return CalculatedSummaryText(true);
    default:
        return Str::BondsHeader;
    }
}

/// The text listing of the page's list (and of the angles after the distances).
bool SaveListing(const QString& path, StructurePage page, const BondTables& bonds)
{
    const StructRec& h = CurrentStructure.Header;
    Table list;
    std::vector<const Table*> tables;
    if (page == StructurePage::Reflections && !StructurePattern.Reflections.Empty()) {
        list = StructureReflectionTable();
        tables.push_back(&list);
    } else if (page == StructurePage::Lines && !StructurePattern.Lines.Empty()) {
        list = StructureLineTable();
        tables.push_back(&list);
    } else if (page == StructurePage::Bonds && bonds.Distances.RowCount() > 0) {
        tables.push_back(&bonds.Distances);
        if (h.BondAngles && bonds.Angles.RowCount() > 0)
            tables.push_back(&bonds.Angles);
    }
    if (tables.empty())
        return false;
    const QString title = TitleHead(false, 0, CurrentStructure.Name, {});
    return SaveReport(path, title,
                      StructureListLines(CurrentStructure, page != StructurePage::Bonds, PageCaption(page), tables),
                      PatternLines::Without);
}

/// The merged lines as a d-I listing of the program's own kind or of the DUZO kind.
bool SaveLineListing(const QString& path, bool duzo)
{
    if (StructurePattern.Lines.Empty())
        return false;
    const OverlayRec overlay = StructureOverlay(CurrentStructure, StructurePattern);
    const bool written = duzo ? WriteAidFile(path, TitleHead(false, 0, CurrentStructure.Name, {}), overlay.Lines)
                              : WriteDListFile(path, overlay, overlay.Lines);
    if (written)
        NoteOverlayLinesLeftOut(StructurePattern);
    return written;
}

/// The rows of a list under the structure's title; the lists are the structure's, not those of the pattern shown.
bool CopyList(Table table)
{
    table.Title = TitleHead(false, 0, CurrentStructure.Name, {});
    CopyListToClipboard(table, {.Pattern = PatternLines::Without});
    return true;
}

} // namespace

QStringList StructureSaveFilters(StructurePage page)
{
    QStringList filters;
    for (const SaveKind& kind : KindsOf(page))
        filters << MakeFilter(kind.Kind, kind.Mask);
    return filters;
}

QString StructureSaveMask(StructurePage page, int index)
{
    const std::vector<SaveKind> kinds = KindsOf(page);
    return index >= 1 && index <= int(kinds.size()) ? QString(kinds.at(size_t(index - 1)).Mask) : QString("*.xml");
}

bool SaveStructurePage(const QString& path, StructurePage page, int index, const BondTables& bonds)
{
    if (path.endsWith("xml", Qt::CaseInsensitive))
        return SaveXml(path, page, index, bonds);
    switch (GroupOf(page)) {
    case SaveGroup::Structure:
        if (CurrentStructure.AtomCount() == 0)
            return false;
        if (index == 4)
            return Guarded("csw", [&path] { WriteCellContents(path, CurrentStructure); });
        return SaveStructureFile(path);
    case SaveGroup::Lists:
        if (index == 3 || index == 4)
            return SaveLineListing(path, index == 4);
        return SaveListing(path, page, {});
    case SaveGroup::Bonds:
        return SaveListing(path, page, bonds);
    }
    return false;
}

bool CopyStructurePage(StructurePage page, const BondTables& bonds)
{
    const Structure& s = CurrentStructure;
    switch (page) {
    case StructurePage::Phase:
        if (s.AtomCount() == 0)
            return false;
        CopyCsf(s);
        NoteNegativeBWritten(s);
        return true;
    case StructurePage::Atoms:
        return s.AtomCount() > 0 &&
               Guarded("csw", [&s] { ClipText(Str::DataCopied, JoinLines(CellContentsLines(s))); });
    case StructurePage::Reflections:
        return !StructurePattern.Reflections.Empty() && CopyList(StructureReflectionTable());
    case StructurePage::Lines:
        return !StructurePattern.Lines.Empty() && CopyList(StructureLineTable());
    case StructurePage::Bonds:
        return bonds.Distances.RowCount() > 0 && CopyList(bonds.Distances);
    case StructurePage::Calc:
        break;
    }
    return false;
}

} // namespace kelo
