/*
 * Writes reference cards into XML documents as a "PhaseListing" with one "Phase" element per card.
 * XmlSavePhaseList settles where the listing goes, under the current pattern or free under the
 * root with a label from the user, and AddPhase then fills it card by card. XmlAddCardSummary
 * appends the crystal data to whatever parent it is given, so other writers can use it too.
 */
#include "engine/xmlfiles/phasecontent.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/cardtexts/summarytexts.h"
#include "engine/core/folders.h"
#include "engine/core/prompts.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/patterncontent.h"
#include "engine/xmlfiles/strings.h"
#include "platform/convert.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

const QString Listing = "PhaseListing";
constexpr int LongestLabel = 64;

/// A listing that belongs to no pattern. It replaces those of its label; without a label, none.
XmlNode& FreeListing(XmlNode& root, const QString& label)
{
    if (const QString id = label.trimmed(); !id.isEmpty())
        root.RemoveAll(Listing, {"id", id});
    return root.Add(Listing);
}

void AddPhase(XmlNode& listing, const CardEntry& card, bool withScores)
{
    XmlNode& phase = listing.Add("Phase").SetAttr("id", card.Name);
    phase.Add("Formula", card.Formula);
    if (withScores) {
        // The share is rounded down, and below one percent the text says so instead of giving 0:
        // an IScale of 0.376 gives "37%", one of 0.004 gives "<1%".
        const int percent = FloorToInt(card.IScale * 100);
        // Dividing by 10.0 rather than 10 keeps the tenths of a whole number: 123 becomes 12.3.
        phase.Add("FOM", FormatNum(card.Fom / 10.0, 1));
        phase.Add("y-Scaling", (percent < 1 ? "<1" : NumText(percent)) + '%');
        phase.Add("d-Scaling", FormatNum(card.DRatio, 3));
        phase.Add("x-Offset", FormatNum(card.Shift2T, 3));
    }
    phase.Add("Card", CardPDFNum(card));
    phase.Add("d-I-LineCount", NumText(card.LineCount));
    phase.Add("QualityMark", CardQualityText(card));
    XmlAddCardSummary(phase, card.Summary, SummaryDetail::WithRirAndVolume);
    if (card.Id.HasStructure())
        phase.Add("CSD-Number", NumText(card.Id.Flags));
}

} // namespace

bool XmlSavePhaseList(const QString& path, std::span<const CardEntry> cards, PhaseListOptions options)
{
    // The label is asked for before the document is touched, so a cancelled prompt returns false
    // with nothing written. An attached listing gets an empty label here, which is still a value
    // and passes the check.
    const auto label = options.Attach ? QString() : InputText(Str::EnterListingLabel, UserBase, LongestLabel);
    if (!label)
        return false;
    return WriteIntoXml(path, "xhl", [&](XmlNode& root) {
        XmlNode& listing = options.Attach ? XmlCurrentPattern(root).Replace(Listing) : FreeListing(root, *label);
        listing.SetAttr("N", NumText(cards.size()));
        if (!options.Attach)
            listing.SetAttr("id", *label);
        listing.SetAttr("Date", XmlNow());
        for (const CardEntry& card : cards)
            AddPhase(listing, card, options.WithScores);
    });
}

void XmlAddCardSummary(XmlNode& parent, const CardSummary& summary, SummaryDetail detail)
{
    const bool full = detail == SummaryDetail::WithRirAndVolume;
    parent.Add("Source", SourceName(summary));
    parent.AddIfText("SpaceGroup", SumSGroup(summary));
    parent.AddIfText("PearsonSymbol", SumPearson(summary));
    if (full)
        parent.AddIfText("RIR", SumRIR(summary));
    parent.AddIfText("Density", SumDensity(summary));
    parent.AddIfText("FormulaUnits", SumZ(summary));
    // A first edge of 0 stands for a card without a cell, and then all six cell elements are left
    // out. The counter in each loop head pairs the element names with the array entries, so the
    // names must keep the order of Edge and Angle.
    if (summary.Edge[0] != 0) {
        for (int axis = 0; const char* edge : {"a", "b", "c"})
            parent.Add(edge, FormatNum(summary.Edge[axis++], 4));
        for (int axis = 0; const char* angle : {"Alpha", "Beta", "Gamma"})
            parent.Add(angle, FormatNum(summary.Angle[axis++], 3));
    }
    if (full)
        parent.AddIfText("Volume", SumVolume(summary));
}

} // namespace kelo
