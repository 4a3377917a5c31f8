/*
 * Turns a whole set-up of the fit into bytes and back, and lists and opens the files that hold it.
 * The same transfer functions serve both directions: they hand their fields to the Codec by
 * reference, and its mode decides whether a field is filled or written, so the order of the calls
 * is the layout of the file. The global record comes first because its counts size the lists after
 * it. On reading, start values are settled once both atom lists are in, and Plausible judges the
 * finished model.
 */
#include "engine/wholefit/controlfile.h"

#include "engine/core/messages.h"
#include "engine/model/cellcodec.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/services/formats/checks.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/readstate.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/strings.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "platform/text.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kelo {

namespace {

constexpr QByteArrayView CurrentTag = "Q6";
constexpr QByteArrayView EarlierTag = "N6";
// Bytes of one record in the file. The count checks made before a list is sized use them, so they
// must follow any change to the matching transfer function: a background point is four 32-bit
// integers and four floats, 32 bytes.
constexpr int AtomBytes = 108;
constexpr int AtomRefineBytes = 128;
constexpr int RefLineBytes = 20;
constexpr int BackPointBytes = 32;
constexpr int LargestIndex = 99;
constexpr float LargestKa2Extra = 0.5F; // a larger K-alpha-2 width term in a file is taken as 0

/// A counted string that reads as empty at the end of the file.
QString CountedText(Codec& c, QString text = {})
{
    // On writing, the text goes out and is returned as it was, so a caller can assign the result
    // to the same field in both directions.
    if (c.Reading() && c.AtEnd())
        return {};
    c.Text16(text);
    return text;
}

// A 16-bit count or flag that a file may lack: at the end of the bytes it is 0, so a file that
// stops early has no overlays and no background.
int CountAtEnd(Codec& c)
{
    return c.AtEnd() ? 0 : c.Read<std::int16_t>();
}

// Transfers the first `count` entries; on reading, the others keep the values they had. The
// earlier layout needs this for its six background coefficients and eight global parameters.
template <std::size_t N>
void Params(Codec& c, std::array<WPFParamRec, N>& params, int count = static_cast<int>(N))
{
    for (int i = 0; i < count; ++i)
        XferWPFParam(c, params[i]);
}

/// The global record of the earlier layout, 1414 bytes, converted field by field.
void XferEarlierGlobal(Codec& c, WPFGlobalRec& g, int& lastPhase, int& lastAtom, int& refLineCount)
{
    // The calls follow the record byte by byte, and Pad steps over stretches that have no field
    // here. Moving or dropping one call shifts everything read after it.
    c.F32(g.From2T, g.To2T, g.RangeStep, g.RFactor, g.ExpectedR, g.AmorphFraction, g.AmorphVariance);
    c.Pad(12);
    c.I16(g.OptAnomalous, lastPhase, lastAtom, g.OptIsoBOnly, g.BackOrder, g.BackPoly, g.OptToConvergence);
    c.I16(g.OptWeightSqrt, g.OptNegScale, g.OptNegB, g.OptDampShifts, g.OptCentroid, g.ShapeChoice, g.OptNegOcc);
    c.I16(g.StdOfMixture);
    c.Pad(12);
    c.I32(refLineCount).F32(g.GlobalParticleSize);
    c.I16(g.SizeMode, g.Brindley, g.SampleShape).F32(g.SampleRadius);
    for (ExclRegionRec& region : g.ExclRegion)
        c.F32(region.From, region.To);
    c.I16(g.AmorphShape).F32(g.AmorphSum);
    Params(c, g.BackCoef, 6);
    Params(c, g.GlobalParam, 8);
    Params(c, g.AmorphParam);
    Params(c, g.MixParam);
    Params(c, g.SkewParam);
    Params(c, g.SpareParam);
}

// Needs the global record taken first, as `to2T` comes from it. The structure header gets its atom
// count through a local, so the AtomCount of the phase record stands whatever the header says.
void XferPhaseBlock(Codec& c, WPFPhase& phase, bool current, float to2T)
{
    XferWPFPhaseRec(c, phase.Rec);
    XferCellRec(c, phase.Model.Cell);
    int atomCount = phase.Rec.AtomCount;
    XferStructHeader(c, phase.Model.Header, atomCount, true);
    WPFModelRec& m = phase.Model;
    // The earlier layout has no such figures at this place, and reading them would eat into the
    // name that follows. The scale becomes 100 and the line limit the end of the fitted range; the
    // other three keep what a new phase has.
    if (current) {
        c.I16(m.StrongLine, m.IScale).F32(m.MaxRef2T, m.MaxLineI, m.MaxLine2T);
    } else if (c.Reading()) {
        m.IScale = 100;
        m.MaxRef2T = to2T;
    }
    m.Name = CountedText(c, m.Name);
    m.Formula = CountedText(c, m.Formula);
    m.Reference = CountedText(c, m.Reference);
    m.Note = CountedText(c, m.Note);
    m.CardNumber = CountedText(c, m.CardNumber);
}

/// The background settings, 56 bytes; `lastPoint` is the number of the last point.
void XferBackSet(Codec& c, BackSetRec& b, int& lastPoint)
{
    // A slot of the record with no field in BackSetRec: written as 0, dropped on reading.
    int spare = 0;
    c.I16(b.BackPick, b.PurgeState, b.SamplingWidth, b.AutoThreshold, b.StripKa2, lastPoint, spare, b.BackFunction);
    c.F32(b.ThresholdSigma, b.DownShift, b.AreaRatio, b.RangeStart, b.RangeEnd, b.PolyCoef).I32(b.NetArea).Pad(4);
}

void XferBackPoint(Codec& c, BackgroundPoint& p)
{
    c.I32(p.FitCounts, p.Counts, p.MarkerX, p.MarkerY).F32(p.TwoTheta, p.Curvature, p.CurvatureStep, p.Slope);
}

/// The points, elements 0 to the last, after their settings; they must be as many as a pattern can have, in
/// ascending 2-theta.
PatternBackground ReadBackground(Codec& c)
{
    PatternBackground back;
    int lastPoint = 0;
    XferBackSet(c, back.Settings, lastPoint);
    // A damaged count has to fail here, before Resize works with it.
    Require(c,
            UpTo(lastPoint, MaxBackgroundPoints) && UpTo(back.Settings.BackFunction, BackgroundFunction::CubicSpline));
    // Element 0 is in the file too, so 20 points take 21 records, 672 bytes.
    c.CheckCount(lastPoint + 1, BackPointBytes);
    back.Points.Resize(lastPoint);
    for (BackgroundPoint& point : back.Points.All())
        XferBackPoint(c, point);
    // Starting at -1 lets a first point at 0 degrees pass. Equal angles are allowed, a step back
    // is not: 10, 10, 12 passes and 10, 9.9 fails.
    float previous = -1;
    for (const BackgroundPoint& point : back.Points) {
        Require(c, Finite(point.TwoTheta) && point.TwoTheta >= previous);
        previous = point.TwoTheta;
    }
    return back;
}

/// The checks of a file read whole: lines with indices, and counts that point inside the lists.
bool Plausible(const WPFModel& model)
{
    float strongest = 0;
    // Indices 0 0 0 name no reflection, and a magnitude above 99 counts as misread; one such line
    // rejects the whole file.
    for (const PhaseRefLineRec& line : model.RefLines) {
        const auto& hkl = line.Hkl;
        if ((hkl[0] == 0 && hkl[1] == 0 && hkl[2] == 0) || std::abs(hkl[0]) > LargestIndex ||
            std::abs(hkl[1]) > LargestIndex || std::abs(hkl[2]) > LargestIndex)
            return false;
        strongest = std::max(strongest, line.RefinedI);
    }
    // Only the largest intensity is judged. A maximum of 0 passes, as does one from 1 up; a
    // maximum of 0.4 rejects the file.
    if (strongest > 0 && strongest < 1)
        return false;
    for (const WPFPhase& phase : model.Phases) {
        const WPFPhaseRec& r = phase.Rec;
        if (r.FirstAtom < 0 || r.IFWCount < 0 || r.IFWCount > IFWMax)
            return false;
        // The sign of AtomCount chooses the list: positive, it counts atoms after FirstAtom;
        // negative, its magnitude counts reference lines. With FirstAtom 10, a count of 5 needs 15
        // atoms and a count of -5 needs 15 lines.
        if (r.AtomCount > 0 && r.FirstAtom + r.AtomCount > model.LastAtom())
            return false;
        if (r.AtomCount < 0 && r.FirstAtom - r.AtomCount > model.RefLineCount())
            return false;
    }
    return true;
}

} // namespace

QByteArray WriteControlFile(const ControlFile& file)
{
    // The transfer functions want records they can change, so they get a copy and the caller's
    // set-up stays as it is.
    WPFModel model = file.Model;
    Codec c;
    c.Tag(CurrentTag);
    int lastPhase = model.LastPhase();
    int lastAtom = model.LastAtom();
    int refLines = model.RefLineCount();
    XferWPFGlobal(c, model.Global, lastPhase, lastAtom, refLines);
    for (WPFPhase& phase : model.Phases)
        XferPhaseBlock(c, phase, true, model.Global.To2T);
    // One atom count in the file serves both lists. A refinement list of another length would put
    // every later block out of place on reading.
    model.AtomRefine.Resize(lastAtom);
    for (AtomRec& atom : model.Atoms.All())
        XferAtom(c, atom, true);
    for (WPFAtomRec& atom : model.AtomRefine.All())
        XferWPFAtomRec(c, atom);
    for (PhaseRefLineRec& line : model.RefLines.All())
        XferPhaseRefLine(c, line);
    c.Text16(model.Title).Text16(model.Notes);
    c.Write<std::int16_t>(file.Overlays.size());
    for (auto [set, number] : file.Overlays)
        c.I16(set, number);
    // The flag is written even without a background. It precedes the last block, so a reader that
    // does not want the points can stop after it.
    c.Write<std::int16_t>(file.Background ? 1 : 0);
    if (file.Background) {
        PatternBackground back = *file.Background;
        int lastPoint = back.Points.Count();
        XferBackSet(c, back.Settings, lastPoint);
        for (BackgroundPoint& point : back.Points.All())
            XferBackPoint(c, point);
    }
    return c.Bytes();
}

namespace {

/// A B that a fit refined from the default B is the atom's own, and the file keeps it as given; which atoms started
/// from the default it does not keep. The phase's note, as its structure's read left it, names the atoms that took the
/// default B: those whose B starts from it start from the default again, so that a reset takes them back to it.
void TakeStartDefaultBs(WPFModel& model)
{
    for (const WPFPhase& phase : model.Phases) {
        const WPFPhaseRec& r = phase.Rec;
        const int count = std::min(r.AtomCount, model.LastAtom() - r.FirstAtom);
        // A negative AtomCount stands for reference lines, so such a phase has no atoms to mark.
        if (count <= 0)
            continue;
        // A scratch structure lets TakeDefaultBOfNotes judge the atoms by their start B instead of
        // the refined one, without touching the model's atoms.
        Structure started;
        started.Header.DefaultB = phase.Model.Header.DefaultB;
        started.Notes = phase.Model.Note;
        for (int j = 1; j <= count; ++j) {
            AtomRec atom = model.Atoms[r.FirstAtom + j];
            atom.Biso = model.AtomRefine[r.FirstAtom + j].AtomParam[AtomB].Start;
            // Every atom goes in marked as given; those that come back without the mark are the
            // ones that started from the default.
            atom.BisoGiven = true;
            started.Atoms.Add(atom);
        }
        TakeDefaultBOfNotes(started);
        for (int j = 1; j <= count; ++j)
            if (!started.Atoms[j].BisoGiven)
                model.AtomRefine[r.FirstAtom + j].StartBDefault = true;
    }
}

} // namespace

std::optional<ControlFile> ReadControlFile(const QByteArray& bytes, const QString& name, QString& fault,
                                           bool withBackground)
{
    Codec c(bytes);
    const bool current = c.TakeTag(CurrentTag);
    if (!current && !c.TakeTag(EarlierTag)) {
        fault = ResTextSub(Str::InvalidOrObsolete, name);
        return std::nullopt;
    }
    ControlFile file;
    file.EarlierLayout = !current;
    // Fields that the earlier layout does not carry keep the values of a new model.
    file.Model = NewWPFModel();
    WPFModel& model = file.Model;
    // An Error thrown anywhere in this block, by the checks or by the Codec, drops the partly
    // filled set-up and becomes one message for the user.
    try {
        int lastPhase = 0, lastAtom = 0, refLines = 0;
        if (current)
            XferWPFGlobal(c, model.Global, lastPhase, lastAtom, refLines);
        else
            XferEarlierGlobal(c, model.Global, lastPhase, lastAtom, refLines);
        // Phases are numbered from 0, so -1 means none and MaxWPFPhases - 1 is the highest last
        // phase.
        if (lastPhase < -1 || lastPhase >= MaxWPFPhases)
            throw Error(ErrorNumber::BadFileFormat, {});
        WPFGlobalRec& g = model.Global;
        // An analysis the window does not know is the size alone.
        if (g.SizeMode < SizeStrainMode::SizeOnly || g.SizeMode > SizeStrainMode::SizeAndStrain)
            g.SizeMode = SizeStrainMode::SizeOnly;
        if (g.GlobalParam[Ka2Broadening].Value > LargestKa2Extra)
            g.GlobalParam[Ka2Broadening].Value = 0;
        for (int i = 0; i <= lastPhase; ++i) {
            WPFPhase phase;
            XferPhaseBlock(c, phase, current, g.To2T);
            model.Phases.push_back(phase);
        }
        // One check covers both lists before either is sized. A last atom of 3 means 4 records in
        // each, 4 x 236 = 944 bytes.
        c.CheckCount(lastAtom + 1, AtomBytes + AtomRefineBytes);
        model.Atoms.Resize(lastAtom);
        model.AtomRefine.Resize(lastAtom);
        for (AtomRec& atom : model.Atoms.All())
            XferAtom(c, atom, true);
        for (WPFAtomRec& atom : model.AtomRefine.All())
            XferWPFAtomRec(c, atom);
        for (int i = 0; i <= lastAtom; ++i)
            RestoreRefinedB(model.Atoms[i], model.AtomRefine[i]);
        for (int i = 1; i <= lastAtom; ++i) {
            WPFAtomRec& refine = model.AtomRefine[i];
            TakeAtomStart(model.Atoms[i], refine);
            // A start ESD survives only where the value still equals its start; a parameter that
            // has moved away from it gets 0.
            for (int c = 0; c < AtomParamsEach; ++c)
                if (refine.AtomParam[c].Value != refine.AtomParam[c].Start)
                    refine.StartEsd[std::size_t(c)] = 0;
        }
        // Reads the start values of B, so it has to follow the loop above.
        TakeStartDefaultBs(model);
        for (AtomRec& atom : model.Atoms.Items())
            FindStoredScatFactors(atom);
        c.CheckCount(refLines + 1, RefLineBytes);
        model.RefLines.Resize(refLines);
        for (PhaseRefLineRec& line : model.RefLines.All())
            XferPhaseRefLine(c, line);
        model.Title = CountedText(c);
        model.Notes = CountedText(c);
        const int overlays = CountAtEnd(c);
        c.CheckCount(overlays, 4);
        for (int k = 0; k < overlays; ++k) {
            // The set is read in a statement of its own because C++ leaves the order of evaluating
            // arguments open: two reads in one call could swap set and number.
            const int set = c.Read<std::int16_t>();
            file.Overlays.emplace_back(set, c.Read<std::int16_t>());
        }
        // A background that follows belongs to the pattern whose file this is.
        if (CountAtEnd(c) == 1 && withBackground)
            file.Background = ReadBackground(c);
    } catch (const Error&) {
        fault = ResTextSub(Str::InvalidControlFile, name);
        return std::nullopt;
    }
    // Possible only now, as the phases point into reference lines that come later in the file.
    if (!Plausible(model)) {
        fault = ResTextSub(Str::InvalidControlFile, name);
        return std::nullopt;
    }
    return file;
}

void SaveControlFile(const QString& path, const ControlFile& file)
{
    SaveBytes(path, WriteControlFile(file));
}

// A file that cannot be opened is reported with its full path, a bad one with its file name alone.
std::optional<ControlFile> LoadControlFile(const QString& path, QString& fault, bool withBackground)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fault = ResTextSub(Str::MissingFile, path);
        return std::nullopt;
    }
    return ReadControlFile(f.readAll(), QFileInfo(path).fileName(), fault, withBackground);
}

std::optional<PatternBackground> BackgroundToSave(const WPFGlobalRec& global)
{
    // With BackPoly the background is a polynomial whose coefficients travel in the global record,
    // so no points are needed.
    if (global.BackPoly || !HasBackground())
        return std::nullopt;
    return PatternBackground{.Settings = BackSet, .Points = BackgroundPoints};
}

std::vector<ControlFileEntry> ListControlFiles(const QString& patternBase, const QString& outputFolder,
                                               const QString& userFolder)
{
    std::vector<ControlFileEntry> entries;
    const QString own = patternBase + ".wpf";
    QString ownFound;
    // Every name starts with an empty text, so without a pattern the whole output folder would be
    // listed.
    if (!patternBase.isEmpty())
        for (const QString& name : ListFiles(outputFolder, "*.wpf")) {
            if (name.compare(own, Qt::CaseInsensitive) == 0)
                ownFound = name;
            else if (name.startsWith(patternBase, Qt::CaseInsensitive))
                entries.push_back({.Text = name, .InOutput = true});
        }
    // The pattern's own file was held back in the loop so that it can go first. For "quartz",
    // quartz.wpf and quartz-2.wpf give two entries in that order, while quartz.wpf alone gives
    // none.
    if (!entries.empty() && !ownFound.isEmpty())
        entries.insert(entries.begin(), {.Text = ownFound, .InOutput = true});
    for (const QString& name : ListFiles(userFolder, "*.wpf"))
        entries.push_back({.Text = StripExt(name), .InOutput = false});
    return entries;
}

// Entries of the user's folder lost their extension when listed, so it is put back here.
QString ControlFilePath(const ControlFileEntry& entry, const QString& outputFolder, const QString& userFolder)
{
    return entry.InOutput ? AddSlash(outputFolder) + entry.Text : AddSlash(userFolder) + entry.Text + ".wpf";
}

QString WPFTitle(const QString& controlFile)
{
    const QString name = QFileInfo(controlFile).fileName();
    return name.isEmpty() ? GetResText(Str::ReportTitle) : GetResText(Str::ReportTitle) + " " + InBrackets(name);
}

QString ControlFileDialogTitle()
{
    return Str::ExistingControlFiles;
}

// With no overlays, or more than a set-up has phases, the answer is no and the question is not
// asked.
bool AskSaveOverlays(int shownOverlays)
{
    return shownOverlays >= 1 && shownOverlays <= MaxWPFPhases && AskYesNo(Str::SaveOverlaysQuestion) == Answer::Yes;
}

} // namespace kelo
