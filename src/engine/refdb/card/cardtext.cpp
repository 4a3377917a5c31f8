/*
 * Turns the values of a card into the short strings that are shown for it. Cell constants go
 * through BuildCardCell() first, so that those fixed by symmetry appear too, and the strongest
 * lines are picked from a sorted copy. Labels are added in a separate last step on a copy of the
 * texts, which leaves the card's own texts bare for other uses.
 */
#include "engine/refdb/card/cardtext.h"

#include "engine/core/quantities/overlaylines.h"
#include "engine/refdb/card/cardspacings.h"
#include "engine/refdb/card/strings.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <QStringList>

#include <algorithm>

namespace kelo {

// To be applied once only, as a second pass would put every label there twice. A label is added
// even to an empty text, except for the 2-theta range.
CardTextRec LabelCardFields(CardTextRec text)
{
    text.QualityText.prepend(QString(Str::QualityLabel) + '=');
    text.DMethodText.prepend("d=");
    text.IMethodText.prepend("I=");
    text.Radiation.prepend(Str::RadiationLabel);
    text.Lambda.prepend(Str::LambdaLabel);
    text.FilterText.prepend(QString(Str::FilterLabel) + '=');
    text.Calibration.prepend(Str::CalibrationLabel);
    text.RIRText.prepend(Str::RirLabel);
    text.DataRefAuthors.prepend(Str::ReferenceLabel);
    text.PearsonText.prepend("P.S=");
    text.ZText.prepend("Z=");
    text.MeltingPoint.prepend(Str::MeltingPointLabel);
    text.DensityCalc.prepend(Str::DensityCalcLabel);
    text.DensityMeas.prepend(Str::DensityMeasLabel);
    text.MolWeight.prepend(Str::MolWeightLabel);
    text.VolumeText.prepend(Str::VolumeLabel);
    text.CellRefAuthors.prepend(Str::ReferenceLabel);
    text.StrongLines.prepend(Str::StrongLinesLabel);
    if (!text.TwoThetaRange.isEmpty())
        text.TwoThetaRange.prepend("2T=");
    return text;
}

QString SymmetryText(const CardTextRec& text)
{
    return text.SpaceGroup.isEmpty() ? text.SystemText : text.SystemText + ",  " + text.SpaceGroup;
}

QString BareComments(const CardTextRec& text)
{
    const QString label = Str::NoteLabel;
    return text.Comments.mid(text.Comments.startsWith(label) ? label.size() : 0).trimmed();
}

// The three edges come first and then the three angles; CardCellText() splits the list by that
// order.
QStringList CellConstantTexts(const CardSummary& summary)
{
    const CellRec cell = BuildCardCell(summary);
    QStringList texts;
    for (const float edge : cell.Lengths)
        texts << FormatNum(edge, 5);
    for (const float angle : cell.Angles)
        texts << FormatNum(angle, 3);
    return texts;
}

QString CardCellText(const CardSummary& summary)
{
    // An edge of 0 stands for a card without a cell.
    if (summary.Edge[0] == 0)
        return {};
    const QStringList texts = CellConstantTexts(summary);
    return Str::CellLabel + texts.first(3).join(" x ") + SpInAngles(texts.last(3).join(" x "));
}

QString StrongLinesText(std::span<const LineRec> lines, int maxIntensity)
{
    constexpr int MostListed = 8;
    std::vector strongest(lines.begin(), lines.end());
    // The sort is stable, so lines of equal intensity stay in the order in which they were given.
    std::ranges::stable_sort(strongest, std::greater(), LineIntensity);

    QStringList entries;
    for (const LineRec& line : strongest) {
        // With a maximum of 100, an intensity of 60 gives 6 tenths, so a line at 1.92 is listed as
        // "1.92/6"; the strongest gives 10, written "X". Lines of less than a tenth are left out,
        // even if fewer than eight are listed. `maxIntensity` must not be 0, which CardOfLines()
        // sees to.
        const int tenths = ToInt(10.0 * LineIntensity(line) / maxIntensity);
        if (tenths >= 1 && entries.size() < MostListed)
            entries << Format(line.D, "#0.00") + '/' + (tenths >= 10 ? "X" : NumText(tenths));
    }
    return entries.join("  ");
}

} // namespace kelo
