/*
 * Turns the model, options and result of a whole pattern refinement into short strings, without
 * changing any of them. A parameter runs from ParamOf through ValueText and ReportEsdText into one
 * ParamLine; a weight fraction runs through WeightWithEsd and RirMarks into WeightPercentText or
 * ParamText, and from there into the status lines. The weight functions share one index
 * convention: 0 and up is a phase, -1 the amorphous part, and -2 and below an overlaid scan.
 * SynthesisStatusLines also reads the global OverlaidScans, whose places must match those of the
 * model's overlay phases.
 */
#include "engine/reports/wholefit/reporttexts.h"

#include "engine/core/quantities/formats.h"
#include "engine/model/scans.h"
#include "engine/reports/wholefit/strings.h"
#include "engine/services/files/reportlines.h"
#include "engine/wholefit/refineoptions.h"
#include "engine/wholefit/wholefit.h"
#include "platform/numbertext.h"
#include "platform/restext.h"
#include "platform/text.h"

#include <QFileInfo>

#include <cmath>

namespace kelo {

namespace {

constexpr int CaptionColumns = 3;

// Zero and negative `decimals` both leave the precision to FormatAuto; ParamLine gives the
// negative ones a further meaning, to append the description.
QString ValueText(double value, int decimals)
{
    return decimals > 0 ? FormatNum(value, decimals) : FormatAuto(value);
}

} // namespace

QString CheckText(bool flag)
{
    return flag ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
}

QString ReportEsdText(double variance, int width, int decimals)
{
    // The sign is tested before the root is taken, so a negative variance never reaches sqrt. A
    // variance of 0.0004 with 3 decimals is an ESD of 0.02, written with 4 decimals.
    const QString esd =
        variance < 0 ? QStringLiteral("?") : ValueText(std::sqrt(variance), decimals > 0 ? decimals + 1 : 0);
    return Paren(AlignText(esd, width - 1));
}

QString ParamLine(const WPFParamRec& p, int decimals, const QString& caption, const QString& description)
{
    const QString label = caption.size() < CaptionColumns ? AlignText(caption, CaptionColumns) : caption;
    // A caption over three characters takes a column from the value: 4 + 1 + 8 and 3 + 1 + 9 both
    // come to 13, so a four-character caption keeps the values aligned. Longer ones push the rest
    // to the right.
    const int width = label.size() > CaptionColumns ? 8 : 9;
    QString s = CheckText(p.Flag) + label + "=" + AlignText(ValueText(p.Value, decimals), -width);
    s += ReportEsdText(p.Variance, width, decimals) + " [" + QString::number(p.Round) + "]";
    if (decimals < 0)
        s += " " + description;
    return s;
}

QString ParamCaption(const WPFModel& model, const ParamDescRec& desc)
{
    // The window shows one amorphous profile and one scan at a time: their boxes carry no number.
    const QString label = ParamLabel(model, desc, 1);
    // Owner 0 also holds parameters with codes below ScanFirst, and these keep their label whole;
    // only those from ScanFirst on belong to a scan.
    const bool numbered =
        desc.Owner >= ParamCode::AmorphOwnerFirst || (desc.Owner == 0 && desc.Code >= ParamCode::ScanFirst);
    // Cuts at the first parenthesis, so a label such as "X(2)" becomes "X"; a label without one
    // comes back unchanged.
    return numbered ? label.section('(', 0, 0) : label;
}

QString ParamTip(const WPFModel& model, const ParamDescRec& desc)
{
    const QString tip = ParamDescription(model, desc);
    if (desc.Owner < ParamCode::AmorphOwnerFirst)
        return tip;
    // "Amorphous Peak (Height)": the box's own tip is the part in parentheses.
    const qsizetype open = tip.indexOf('(');
    // For "Amorphous Peak (Height)", mid() gives "Height)" and chopped() drops the last character.
    // A tip without an opening parenthesis, or not ending in a closing one, is returned whole.
    return open >= 0 && tip.endsWith(')') ? tip.mid(open + 1).chopped(1) : tip;
}

QString ParamLine(const WPFModel& model, const ParamDescRec& desc, int decimals)
{
    return ParamLine(ParamOf(model, desc), decimals, ParamCaption(model, desc), ParamTip(model, desc));
}

QString DotLabel(const QString& text, int width)
{
    QString s(width, '.');
    // Leaves room for the blank and at least two dots: at width 35 a text of 40 characters is cut
    // to 32. `width` has to be at least 3, since left() returns the whole text for a negative
    // count.
    const QString head = text.left(width - 3) + ' ';
    // Overwrites as many dots as `head` is long, so the row keeps its width. "ABC" at width 10
    // gives "ABC", a blank and six dots, before the closing blank.
    s.replace(0, head.size(), head);
    return s + ' ';
}

QString FitRangeText(const WPFGlobalRec& global)
{
    return QString(Str::RangeOfFit) + " " + FormatNum(global.From2T, 2) + " - " + FormatNum(global.To2T, 2);
}

QString RefineOptionText(const WPFOptionStates& states, int i)
{
    // Built at the first call and kept for the life of the program, so a later change in what
    // WPFOptionTexts returns does not show here.
    static const QStringList texts = WPFOptionTexts();
    // Places 12 and 13 become WPFOptionCount - 2 and WPFOptionCount - 1, which passes over any
    // options between the first twelve and the last two. `k` indexes both the states and the
    // texts, so the two must stay in the same order.
    const int k = i < 12 ? i : WPFOptionCount - 14 + i;
    return CheckText(states[static_cast<std::size_t>(k)]) + texts[k];
}

QString ShapeName(WPFShape shape)
{
    switch (shape) {
    case WPFShape::PearsonVII:
        return Str::PearsonVII;
    case WPFShape::Gaussian:
        return Str::GaussianShape;
    case WPFShape::PseudoVoigt:
        // Leaves the switch for the common return below, which also serves a value outside the
        // enumeration. Without a default label, compilers can warn when a new shape is not
        // handled.
        break;
    }
    return Str::PseudoVoigt;
}

QString ProfileShapeText(WPFShape shape)
{
    return QString(Str::ShapeForAllPhases) + ": " + ShapeName(shape);
}

QString GeometryText(LPGeometry geometry)
{
    switch (geometry) {
    case LPGeometry::None:
        return Str::OmitLp;
    case LPGeometry::Guinier:
        return Str::GuinierLp;
    case LPGeometry::FlatImagePlate:
        return Str::ImagePlateLp;
    // As in ShapeName, this case and any value outside the enumeration end at the return after the
    // switch.
    case LPGeometry::Diffractometer:
        break;
    }
    return Str::DiffractometerLp;
}

QStringList RefinementSetupLines(const WPFGlobalRec& global, const WPFOptionStates& states)
{
    QStringList lines{WavelengthText(), ProfileShapeText(global.ShapeChoice)};
    // The 14 is the number of places that RefineOptionText maps; change both together, or options
    // are left out or indexed out of range. With the two lines before and the one after, the block
    // has 17 lines.
    for (int j = 0; j < 14; ++j)
        lines << QStringLiteral("    ") + RefineOptionText(states, j);
    lines << QString(Str::BackgroundCurve) + ": " + GetResText(global.BackPoly ? Str::PolynomialBg : Str::FixedBg);
    return lines;
}

QString BackgroundName(const WPFGlobalRec& global)
{
    static constexpr ResText names[] = {Str::LevelBackground,  Str::LinearBackground,  Str::ParabolicBackground,
                                        Str::CubicBackground,  Str::QuarticBackground, Str::Order5Background,
                                        Str::Order6Background, Str::Order7Background,  Str::Order8Background,
                                        Str::Order9Background};
    if (!global.BackPoly)
        return Str::FixedBackground;
    // The order is the index, from 0 for level to 9 for the ninth order. The clamp keeps the read
    // inside the array, so an order of 12 is named as the ninth.
    return names[std::clamp(global.BackOrder, 0, 9)];
}

QString StatusRText(const WPFResult& result)
{
    return "R=" + Format(result.Pattern.Agreement.R, u"#0.0#%");
}

QString StatusEText(const WPFResult& result)
{
    return "E=" + Format(result.Pattern.Agreement.ExpectedR, u"#0.0#%");
}

QString StatusPText(const WPFResult& result)
{
    // Counted from the model at each call, so the figure follows the refine flags as they stand in
    // `result.Model`.
    return "P=" + QString::number(CountRefinedParams(result.Model, 0));
}

QString RefinementSummaryText(const WPFResult& result, bool withStatus)
{
    // Every end but Converged reads as halted here, a diverged or failed fit included; EndNotes is
    // what tells them apart.
    const ResText end = result.End == WPFEnd::Converged ? Str::FittingConverged : Str::FittingHalted;
    QString s = ResTextSub(end, QString::number(result.Iterations)) + ", " +
                ResTextSub(Str::Round, QString::number(result.CurrentRound));
    if (withStatus)
        s += ": " + StatusRText(result) + " (" + StatusEText(result) + ", " + StatusPText(result) +
             ", EPS=" + NumText(result.Eps) + ")";
    return s;
}

QStringList EndNotes(const WPFResult& result)
{
    // A page or report that left out what the window warned of would give the fit as a sound one.
    QStringList notes = result.UnsoundSigns;
    // Doubts take the place of the end message: two signs and one doubt give three lines, and
    // Message is left out even when the fit gave up.
    if (!result.Doubts.isEmpty())
        return notes + result.Doubts;
    // A fit that gave up says so: its summary alone reads as any halt, and its figures as those of a fit.
    const bool gaveUp =
        result.End == WPFEnd::Diverged || result.End == WPFEnd::SingularMatrix || result.End == WPFEnd::Failed;
    // An empty Message adds no blank line. A fit that simply converged, without doubts, gets only
    // its unsound signs, which may be none.
    if ((result.HaltedAtMinimum || gaveUp) && !result.Message.isEmpty())
        notes << result.Message;
    return notes;
}

QString SpecimenDensityText(double density, double lac)
{
    return ResTextSub(Str::SpecimenDensity, KnownFigureText(density, 4), KnownFigureText(lac, 1));
}

double ReportedDensity(const SpecimenDensity& specimen)
{
    // A partial sum would pass for the density of the whole specimen, so it is replaced by 0, the
    // value that stands for an unknown figure.
    return specimen.DensityPartial ? 0 : specimen.Density;
}

double ReportedLac(const SpecimenDensity& specimen)
{
    return specimen.LacPartial ? 0 : specimen.Lac;
}

QString SpecimenDensityText(const SpecimenDensity& specimen)
{
    return SpecimenDensityText(ReportedDensity(specimen), ReportedLac(specimen));
}

QString ParticleSizeText(const WPFModel& model, int phase)
{
    return FormatNum(BrindleyParticleSize(model.Global, model.Phases[phase].Rec), 2);
}

QString LACText(const WPFPhase& phase)
{
    // Mass absorption in cm^2/g times density in g/cm^3 gives 1/cm: 30 times 4 is 120. A zero in
    // either factor makes the product zero, so one check covers both.
    return KnownFigureText(phase.Model.Header.MassAbsorption * phase.Model.Header.Density, 1);
}

QString OrientationHKLText(const std::array<int, 3>& hkl)
{
    return MillerText({hkl[0], hkl[1], hkl[2]});
}

QString LogMenuCommand(const QString& menu, const QString& item)
{
    return StripAmpersand(menu) + " " + InBrackets(StripAmpersand(item));
}

namespace {

/// The weight fraction with its ESD; `ownVariance` takes a phase's ESD, `standard` marks the internal standard and
/// `none` says " (0.0)" where there is no ESD.
QString WeightWithEsd(const WPFModel& model, int index, bool ownVariance, bool standard, bool none)
{
    double w = 0, v = 0;
    // Stays null for the amorphous part and the scans, which keeps the internal standard's mark to
    // phases.
    const WPFPhaseRec* phase = nullptr;
    if (index <= -2) {
        // Index -2 is place 0 and -3 is place 1. The place is not checked here, so the caller must
        // pass an index that the model has.
        const OverlayPhaseRec& scan = model.OverlayPhases[-index - 2];
        w = scan.WtFraction;
        v = scan.WtVariance;
    } else if (index == -1) {
        w = model.Global.AmorphFraction;
        v = model.Global.AmorphVariance;
    } else {
        phase = &model.Phases[index].Rec;
        w = phase->WtFraction;
        // A zero variance suppresses the ESD below. `ownVariance` acts on phases alone: the
        // amorphous part and the scans show theirs in every mode.
        v = phase->IsStandard || !ownVariance ? 0 : phase->WtVariance;
    }
    QString t = FormatPercent(static_cast<float>(w));
    if (w > 0 && v > 0) {
        const double s = std::sqrt(v);
        // An ESD of a tenth or more, or one not smaller than the fraction itself, is shown as
        // "(?)". A fraction of 0.25 with variance 0.0004 prints its ESD of 0.02; a fraction of
        // 0.05 with an ESD of 0.06 does not.
        t += s < 0.1 && s < w ? " (" + FormatPercent(static_cast<float>(s)) + ")" : QStringLiteral("(?)");
    } else if (phase && phase->IsStandard && standard) {
        t += QStringLiteral(" (Std)");
    } else if (none) {
        t += QStringLiteral(" (0.0)");
    }
    return t;
}

/// " [rir=3.45(5%)]" of a phase, with "[*PS=..]" under the Brindley correction, or of an overlaid scan.
QString RirMarks(const WPFModel& model, int index, bool particleSize)
{
    if (index >= 0) {
        const WPFPhaseRec& phase = model.Phases[index].Rec;
        QString t = " [rir=" + PhaseRirText(phase) + "]";
        if (particleSize && model.Global.Brindley)
            t += "[*PS=" + ParticleSizeText(model, index) + "]";
        return t;
    }
    // A scan's RIR is written with an error of 0, so 2.5 gives " [rir=2.50(0%)]". The amorphous
    // part, index -1, matches neither test and gets no mark.
    if (index <= -2)
        return " [rir=" + RirText(model.OverlayPhases[-index - 2].RIR, 0) + "]";
    return {};
}

} // namespace

QString FormulaUnitsText(const StructRec& header)
{
    return header.FormulaUnits > 0 ? NumText(header.FormulaUnits) : QStringLiteral("?");
}

QString RirText(float rir, int errorPercent)
{
    return rir > 0 ? Format(rir, u"#0.00") + "(" + QString::number(errorPercent) + "%)" : QStringLiteral("?");
}

QString PhaseRirText(const WPFPhaseRec& phase)
{
    return RirText(phase.RIR, phase.RIRErrPct);
}

QString WeightPercentText(const WPFModel& model, int index, bool tags)
{
    // With `tags` the result equals ParamText in mode 2; without, it is that of mode 1 but never
    // with an RIR.
    const QString t = WeightWithEsd(model, index, true, true, tags);
    return tags ? t + RirMarks(model, index, true) : t;
}

QString ParamText(const WPFModel& model, int mode, int index)
{
    QString t = WeightWithEsd(model, index, mode != 0, mode >= 1, mode >= 2);
    if (mode == 1 || mode == 2) {
        // A negative AtomCount marks a structureless phase; zero does not. The index is tested
        // first because -1 and below are no places in Phases.
        const bool structureless = index >= 0 && model.Phases[index].Rec.AtomCount < 0;
        if (index <= -2 || mode == 2 || structureless)
            t += RirMarks(model, index, mode == 2);
    }
    return t;
}

QStringList SynthesisStatusLines(const WPFModel& model, const std::vector<int>& linesUsed)
{
    QStringList lines;
    // Scan and overlay phase are paired by place, and the shorter list ends the loop.
    for (int k = 0; k < model.OverlayPhases.Count() && k < OverlaidScans.Count(); ++k) {
        const OverlayPhaseRec& scan = model.OverlayPhases[k];
        if (!scan.PatternScale.Flag)
            continue;
        const Pattern& pattern = OverlaidScans[k];
        // -(k + 2) is the inverse of the index rule in WeightWithEsd: scan 0 is passed as -2.
        lines << QStringLiteral("    ") + InBrackets(QFileInfo(pattern.FileName.trimmed()).fileName()) + " " +
                     InBrackets("PS=" + FormatAuto(scan.PatternScale.Value) + ", " + GetResText(Str::ZeroShift) + "=" +
                                FormatAuto(pattern.ScanShift)) +
                     " Wt%=" + ParamText(model, 1, -(k + 2));
    }
    // LastPhase is itself a valid index, hence the <=.
    for (int i = 0; i <= model.LastPhase(); ++i) {
        const WPFPhase& phase = model.Phases[i];
        if (phase.Rec.Use == PhaseUse::Excluded)
            continue;
        // `linesUsed` counts excluded phases too, as `i` moves on past them; a list that is too
        // short gives "L=0" instead of a read past its end.
        const int used = i < static_cast<int>(linesUsed.size()) ? linesUsed[static_cast<std::size_t>(i)] : 0;
        QString line = QStringLiteral("    ") + PhaseTitle(phase) + " " + InBrackets("L=" + QString::number(used));
        if (phase.Rec.AtomCount > 0)
            line += InBrackets("A=" + QString::number(phase.Rec.AtomCount));
        lines << line + " Wt%=" + ParamText(model, 1, i);
    }
    return lines;
}

} // namespace kelo
