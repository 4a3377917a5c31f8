/*
 * Builds the card that is shown, from whichever source can supply it: the data file, a relational
 * database, the index files or a bare list of lines. Each path begins with a card made from the
 * lines alone, lets the source fill in its texts, and ends in Finished(), which cleans up the raw
 * texts and derives others. Afterwards the angles can be worked out again for another anode and
 * the lines sorted anew, both on the same card.
 */
#include "engine/refdb/card/formattedcard.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/overlays.h"
#include "engine/refdb/card/cardfields.h"
#include "engine/refdb/card/strings.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/sources/cardrecords.h"
#include "engine/refdb/sources/datafile.h"
#include "engine/structures/formula.h"
#include "platform/numbertext.h"
#include "platform/text.h"

namespace kelo {
namespace {

/// A card of which nothing is known but its lines.
FormattedCard CardOfLines(const QString& label, std::vector<LineRec> lines, int maxIntensity, int anode)
{
    FormattedCard card{.Text = {.CardLabel = label},
                       .Quality = QualityOfCode({}),
                       .Lines = std::move(lines),
                       .MaxIntensity = std::max(maxIntensity, 1)};
    card.Text.DMethodText = card.Text.IMethodText = card.Text.IntensityType = Str::Unknown;
    SortLine(card.Order, card.Lines);
    CalcLineAngles(card, anode);
    card.Text.StrongLines = StrongLinesText(card.Lines, card.MaxIntensity);
    return card;
}

// Must come after the source's fields, since those leave format codes in the name and formula and
// set the summary that the cell's text is made from.
FormattedCard Finished(FormattedCard card)
{
    card.Text.QualityText = card.Quality.Name;
    card.Text.CardName = StripFormatCodes(card.Text.CardName);
    card.Text.Formula = NormalizeFormula(StripFormatCodes(card.Text.Formula));
    card.Text.CellText = CardCellText(card.Card.Summary);
    return card;
}

FormattedCard FormatReadCard(const CardEntry& entry, int anode)
{
    CardOrigin origin = SelectPDFSource(entry);
    const std::optional<QStringList> records = origin == CardOrigin::DataFile ? ReadCardRecord(entry.Id) : std::nullopt;
    // If the card cannot be read from the data file, the index files take over, for its lines as
    // well as its texts. The branches further down go by this changed origin.
    if (origin == CardOrigin::DataFile && !records)
        origin = CardOrigin::IndexFiles;

    const std::vector<LineRec> lines = records ? ParseCardLines(*records) : ReadCardLines(entry);
    // Lines from the records are measured against their own largest intensity, those from
    // elsewhere against the maximum in the entry.
    FormattedCard card =
        CardOfLines(PDFNumText(entry.Id), lines, records ? LargestIntensity(lines) : entry.MaxIntensity, anode);
    // These three must be set before the fields are filled in, because DataFileCardFields() reads
    // the card's number and records from them.
    card.Card = entry;
    card.Origin = origin;
    card.Records = records.value_or(QStringList());

    if (origin == CardOrigin::DataFile)
        DataFileCardFields(card);
    else if (origin == CardOrigin::Relational)
        RDBCardFields(card);
    else
        IndexCardFields(card);
    // Looks at both references, so it waits until the source has filled them in.
    IbidReference(card.Text);
    return Finished(std::move(card));
}

FormattedCard FormatLineList(const OverlayRec& list, int anode)
{
    FormattedCard card = CardOfLines(RefOverlayLabel(list, OverlayLabel::Prefixed), list.Lines, list.ScaleBase, anode);
    card.Text.CardName = list.Name.trimmed();
    // A ratio of 0 or less means that none is known, and leaves the text empty.
    card.Text.RIRText = list.RIR > 0 ? FormatNum(list.RIR, 2) : QString();
    card.Text.DataRefAuthors = "d-I (*.dsp)" + QString(Str::FileWord);
    return Finished(std::move(card));
}

} // namespace

double FormattedCard::HalfWavelength() const
{
    // Halved because Bragg's law needs lambda / 2d: 1.5406 angstrom gives 0.7703.
    return AnodeTable[Anode].KAlpha1 / 2.0;
}

// Nothing is returned either when there is a note about the card, which goes to the status line,
// or when the card cannot be read.
std::optional<FormattedCard> FormatCard(CardEntry card, int anode)
{
    if (const QString note = NoteIfAnotherCard(card); !note.isEmpty()) {
        ShowStatus(Status::Logged, note);
        return std::nullopt;
    }
    return ReadCard(card) ? std::optional(FormatReadCard(card, anode)) : std::nullopt;
}

FormattedCard FormatOverlayCard(int overlay, int anode)
{
    const std::optional<CardEntry> entry = ReadOverlayCard(overlay);
    // An overlay that belongs to no card in the database is shown from its own lines.
    FormattedCard card = entry ? FormatReadCard(*entry, anode) : FormatLineList(RefOverlay[overlay], anode);
    // Lets HasOverlayCalculation() accept the card, and with it the replacing of the overlay's
    // spacings.
    card.OfOverlay = true;
    return card;
}

void CalcLineAngles(FormattedCard& card, int anode)
{
    // Set first, since HalfWavelength() goes by it. A card without lines takes the anode, too, but
    // keeps its range as it was.
    card.Anode = anode;
    if (card.Lines.empty())
        return;
    SetLineRec(card.Lines, card.MaxIntensity, card.HalfWavelength());
    // Lines beyond the reach of the wavelength stand at 180 degrees, where none lies.
    constexpr float Unreached = 180;
    std::vector<float> angles;
    // With 1.5406 angstrom, a line at d = 0.75 would need a sine of 0.7703 / 0.75 = 1.03, so it
    // has no angle and must not stretch the range to 180.
    for (const LineRec& line : card.Lines)
        if (line.TwoTheta < Unreached)
            angles.push_back(line.TwoTheta);
    const auto [first, last] = std::ranges::minmax_element(angles);
    // With no angles the two iterators point at the end and must not be read, hence the test for
    // an empty list before them.
    card.Text.TwoThetaRange = angles.empty() ? QString() : Format2Theta(*first) + '-' + Format2Theta(*last);
}

// Answers whether the lines were sorted anew. With fewer than two lines the order asked for is not
// noted either.
bool SortCardLines(FormattedCard& card, LineOrder order)
{
    if (card.LineCount() < 2 || order == card.Order)
        return false;
    card.Order = order;
    SortLine(order, card.Lines);
    return true;
}

QString CardTitle(const FormattedCard& card)
{
    return card.Text.CardLabel + (card.Origin == CardOrigin::Relational ? "(RDB)" : "") +
           (card.Text.Deleted ? Paren(Str::Deleted) : "");
}

QString CardHeaderLine(const FormattedCard& card)
{
    // The labels go on a copy; the title is made from the card itself. The result reads like
    // "PDF#05-0490: ...; d=Guinier; I=Densitometer".
    const CardTextRec text = LabelCardFields(card.Text);
    return CardTitle(card) + ": " + QStringList{text.QualityText, text.DMethodText, text.IMethodText}.join("; ");
}

} // namespace kelo
