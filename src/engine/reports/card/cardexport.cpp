/*
 * Writes one formatted card as lines of text followed by its line table, or as an XML element.
 * BuildCardText serves both the clipboard and the text file, and works on fields that
 * LabelCardFields has labelled. The XML functions take the fields of card.Text as they are, since
 * the element names say what each value is. SaveCard chooses between the two forms by the path
 * alone, so SaveCardAs only has to obtain one.
 */
#include "engine/reports/card/cardexport.h"

#include "engine/reports/card/cardlinetable.h"
#include "engine/reports/card/strings.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/textreports.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/linecontent.h"
#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/textfile.h"

namespace kelo {
namespace {

QStringList Sentences(QString comments)
{
    // The full stop stays with its sentence: "Gray powder. Annealed." becomes "Gray powder." and
    // "Annealed.". The parameter is a copy because replace changes it in place.
    return SplitLines(comments.replace(". ", ".\n"));
}

/// "CAS#:7440-21-3" of a data file's card gives its number as "CAS#7440-21-3" of a relational database's card does.
QString CasNumber(const QString& text)
{
    const QString value = SplitNameValue(text).Value;
    // For "CAS#7440-21-3" no value is split off, so the four characters of "CAS#" are cut away.
    // Text of neither form gives an empty result, and the caller then adds no element.
    return value.isEmpty() && text.startsWith("CAS#") ? text.mid(4).trimmed() : value;
}

void AddUnitCell(XmlNode& parent, const FormattedCard& card)
{
    const CardTextRec& text = card.Text;
    // The text before the first " - " is the system and all that follows is the source: "Cubic -
    // Single Crystal" gives "Cubic" and "Single Crystal". Without the separator the whole text is
    // the system and the source is empty.
    XmlNode& cell = parent.Add("UnitCell").SetAttr("System", text.SystemText.section(" - ", 0, 0));
    cell.AddIfText("Source", text.SystemText.section(" - ", 1));
    cell.AddIfText("SpaceGroup", text.SpaceGroup);
    // Takes one text for each name, so CellConstantTexts has to return at least six, in this
    // order; takeFirst must not be called on an empty list.
    for (QStringList constants = CellConstantTexts(card.Card.Summary);
         const char* name : {"a", "b", "c", "Alpha", "Beta", "Gamma"})
        cell.Add(name, constants.takeFirst());
    cell.AddIfText("Volume", text.VolumeText);
    cell.AddIfText("FormulaUnits", text.ZText);
    cell.AddIfText("PearsonSymbol", text.PearsonText);
    cell.AddIfText("CalculatedDensity", text.DensityCalc);
    cell.AddIfText("MeasuredDensity", text.DensityMeas);
    cell.AddIfText("MolecularWeight", text.MolWeight);
    cell.AddIfText("MeltingPoint", text.MeltingPoint);
    cell.Add("SmithSnyder-FOM", text.FOMText);
    // Trimming removes the joining space when authors or citation are missing, and leaves an empty
    // text when both are.
    cell.AddIfText("Reference", (text.CellRefAuthors + ' ' + text.CellRefCitation).trimmed());
}

void AddDescription(XmlNode& element, const CardTextRec& text)
{
    element.SetAttr("QM", text.QualityText).SetAttr("d", text.DMethodText).SetAttr("I", text.IMethodText);
    // The time of writing, not a date of the card.
    element.Add("Date", XmlNow());
    element.Add("Name", text.CardName);
    element.Add("Formula", text.Formula);
    element.AddIfText("ChemicalClass", text.ChemClass);
    element.AddIfText("CAS-Number", CasNumber(text.CASText));
    element.Add("Wavelength", text.Lambda).SetAttr("Source", text.Radiation);
    element.AddIfText("Filter", text.FilterText);
    element.AddIfText("Calibration", text.Calibration);
    element.AddIfText("AngleLimit", text.TwoThetaRange);
    element.AddIfText("Color", text.ColorText);
    element.AddIfText("Reference", (text.DataRefAuthors + ' ' + text.DataRefCitation).trimmed());
    element.AddIfText("Comment", BareComments(text));
    element.AddIfText("StrongLines", text.StrongLines);
}

void SaveCardXml(XmlNode& root, const FormattedCard& card)
{
    const CardTextRec& text = card.Text;
    const QString title = CardTitle(card);
    // "PDF#27-1402" gives the number "27-1402"; a title without that prefix identifies the card as
    // a whole.
    const XmlAttribute id{"PDF", title.startsWith("PDF#") ? title.section('#', 1) : title};
    // Must come before the new element is added, or that would be removed too. Cards with other
    // numbers stay in the document.
    root.RemoveAll("Card", id);

    XmlNode& element = root.Add("Card").SetAttr(id.Name, id.Value);
    AddDescription(element, text);
    // A card without cell text gets no "UnitCell" at all, rather than one with blank constants.
    if (!text.CellText.isEmpty())
        AddUnitCell(element, card);
    // The scale brings the strongest line to 100: with a maximum of 1000 it is 0.1, so an
    // intensity of 250 is written as 25.
    if (!card.Lines.empty())
        XmlSaveDIList(element, card.Lines,
                      {.Label = text.Formula.isEmpty() ? text.CardName : text.CardName + ", " + text.Formula,
                       .Scale = 100.0F / float(card.MaxIntensity),
                       .RIR = ToFloat(Val(text.RIRText)),
                       .Replace = true});
}

} // namespace

QStringList BuildCardText(const FormattedCard& card)
{
    const CardTextRec text = LabelCardFields(card.Text);
    const auto tabbed = [](const QStringList& items) { return items.join('\t'); };
    // Empty fields keep their line and their tabs, so each item is found at the same place for
    // every card. Only the sentences at the end vary in number.
    return QStringList{text.CardName,
                       tabbed({text.Formula, text.ColorText}),
                       tabbed({text.Radiation, text.Lambda, text.FilterText}),
                       tabbed({text.Calibration, text.TwoThetaRange, text.RIRText}),
                       text.DataRefAuthors,
                       text.DataRefCitation,
                       tabbed({SymmetryText(text), text.ZText, text.MeltingPoint}),
                       tabbed({text.CellText, text.PearsonText}),
                       tabbed({text.DensityCalc, text.DensityMeas, text.MolWeight, text.VolumeText, text.FOMText}),
                       text.CellRefAuthors,
                       text.CellRefCitation,
                       text.StrongLines} +
           Sentences(text.Comments);
}

void CopyCard(const FormattedCard& card)
{
    CopyListToClipboard(CardLineTable(card),
                        {.Pattern = PatternLines::Without, .Note = JoinLines(BuildCardText(card)), .FirstColumn = 1});
}

bool SaveCard(const QString& path, const FormattedCard& card)
{
    if (IsXmlFile(path))
        return WriteIntoXml(path, [&](XmlNode& root) { SaveCardXml(root, card); });
    // The table is made before the output begins, and its title becomes the first line of the
    // file.
    const Table lines = CardLineTable(card);
    return WriteOutput(path, [&] {
        // QStringList(QString()) is a list with one empty text, which gives the blank line between
        // card and table; an empty list would add nothing.
        SaveLines(path, QStringList(lines.Title) + BuildCardText(card) + QStringList(QString()) + TableLines(lines));
    });
}

void SaveCardAs(const FormattedCard& card)
{
    // The label may hold characters that a file name cannot, so it is passed through CheckFileName
    // before it is proposed.
    const QString name = SetFileExt(CheckFileName(card.Text.CardLabel), "txt");
    // Without a path nothing is saved. The result of SaveCard can be ignored, as it reports a
    // failure itself.
    if (const auto path = AskFileName(name, Str::PdfCard, XmlChoice::Offered))
        SaveCard(*path, card);
}

} // namespace kelo
