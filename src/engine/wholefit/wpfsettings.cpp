/*
 * Carries the fitting window's options between the registry, the global record and the window's
 * own option struct. Loading puts the refinement flags into the record and returns the rest;
 * saving takes both back. The background and phase locks travel as one text each, built and parsed
 * by paired functions that must agree on the order of fields. A lock store is taken from a model
 * by one function and put back by three others, for a phase, the profile shape and the instrument
 * terms.
 */
#include "engine/wholefit/wpfsettings.h"

#include "engine/model/calibration.h"
#include "engine/model/prefs.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/wholefit.h"
#include "platform/numbertext.h"
#include "platform/registry.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace kelo {

namespace {

const QString Section = QStringLiteral("User");

/// The options of the global record that are saved as 0 or 1, with their keys and defaults.
struct SavedFlag {
    const char* Key;
    // A pointer to member, so that loading, saving and copying can reach the flag in whichever
    // record they are given.
    bool WPFGlobalRec::*Field;
    bool Default;
};
// A row added here is loaded, saved and copied with no further code. Its default counts only while
// the registry has no text for the key.
constexpr SavedFlag SavedFlags[] = {
    {"WGT", &WPFGlobalRec::OptWeightSqrt, false},  {"WST", &WPFGlobalRec::OptWeightSin, false},
    {"TOP", &WPFGlobalRec::OptCentroid, false},    {"NSF", &WPFGlobalRec::OptNegScale, false},
    {"NTF", &WPFGlobalRec::OptNegB, true},         {"NOC", &WPFGlobalRec::OptNegOcc, true},
    {"ADC", &WPFGlobalRec::OptAnomalous, true},    {"ISB", &WPFGlobalRec::OptIsoBOnly, false},
    {"DPS", &WPFGlobalRec::OptDampShifts, false},  {"R2C", &WPFGlobalRec::OptToConvergence, true},
    {"WIP", &WPFGlobalRec::OptFileWeights, false},
};

constexpr int InverseOrder1 = 9; // c-1 (entry 9) exists below this order
constexpr int InverseOrder2 = 8; // c-2 (entry 8)

// Takes both forms that saving writes, the words True and False and the digits 1 and 0. Only an
// empty text gives the fallback: any other text that is neither "True" nor a nonzero integer reads
// as false.
bool ReadBool(const char* key, bool fallback)
{
    const QString text = RegRead(Section, key).trimmed();
    if (text.isEmpty())
        return fallback;
    return text.compare("True", Qt::CaseInsensitive) == 0 || text.toInt() != 0;
}

/// The numbers of a saved lock, between tabs, blanks, commas or bars.
QStringList LockFields(const QString& text)
{
    // Empty parts are dropped, so "1| 3" gives two fields, and a text of separators alone gives
    // none, which the callers treat as empty.
    return text.split(QRegularExpression("[\\t ,|]"), Qt::SkipEmptyParts);
}

void WriteBool(const char* key, bool value)
{
    RegWrite(Section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

} // namespace

// The flags carry no labels, so the order tells the reader which ones follow. Order 7 writes both,
// order 8 only that of entry 9, and order 9 or above neither.
QString BackLockText(const WPFGlobalRec& global, bool locked)
{
    QStringList fields{QString::number(locked ? 1 : 0), QString::number(global.BackOrder)};
    if (global.BackOrder < InverseOrder1)
        fields << QString::number(global.BackCoef[9].Flag ? 1 : 0);
    if (global.BackOrder < InverseOrder2)
        fields << QString::number(global.BackCoef[8].Flag ? 1 : 0);
    return fields.join('|');
}

bool ApplyBackLockText(const QString& text, WPFGlobalRec& global, bool& locked)
{
    const QStringList fields = LockFields(text);
    if (fields.isEmpty())
        return false;
    locked = fields[0].toInt() != 0;
    // With the lock off, or no order given, only `locked` changes: "0|5" leaves the order and
    // flags of the record alone, yet still counts as applied.
    if (!locked || fields.size() < 2)
        return true;
    // Text that is not a number becomes order 0, and one that is too high the highest order
    // allowed.
    global.BackOrder = std::clamp(fields[1].toInt(), 0, BackCoefCount - 1);
    // Walks the optional flags by the same order tests as BackLockText, made on the clamped order.
    // "1|3|1|0" sets entry 9 on and entry 8 off; "1|8|1" sets entry 9 and leaves entry 8 as it
    // was. A flag missing from a short text also keeps its value.
    int next = 2;
    if (global.BackOrder < InverseOrder1 && next < fields.size())
        global.BackCoef[9].Flag = fields[next++].toInt() != 0;
    if (global.BackOrder < InverseOrder2 && next < fields.size())
        global.BackCoef[8].Flag = fields[next].toInt() != 0;
    return true;
}

LockStore TakeLockStore(const WPFModel& model, int phase)
{
    // Starts with every flag off, which is what the phase entries keep when `phase` is out of
    // range, such as -1.
    LockStore store{};
    const WPFGlobalRec& g = model.Global;
    store[Lock::Mix0] = g.MixParam[0].Flag;
    store[Lock::Skew0] = g.SkewParam[0].Flag;
    store[Lock::Mix1] = g.MixParam[1].Flag;
    store[Lock::Skew1] = g.SkewParam[1].Flag;
    // These entries start at 12 and the lattice is at 20, so more than eight terms would overwrite
    // it.
    for (int k = 0; k < RefinableGlobals; ++k)
        store[Lock::Instrument + k] = g.GlobalParam[k].Flag;
    store[Lock::Cylinder] = g.SampleShape[0];
    store[Lock::Sphere] = g.SampleShape[1];
    store[Lock::Weights] = g.OptFileWeights;
    if (phase >= 0 && phase <= model.LastPhase()) {
        const WPFPhaseRec& r = model.Phases[phase].Rec;
        for (int k = 0; k < 3; ++k)
            store[Lock::Fwhm + k] = r.FWHMParam[k].Flag;
        for (int k = 0; k < 5; ++k)
            store[Lock::Phase + k] = r.PhaseParam[k].Flag;
        // The first cell length speaks for the whole lattice; ApplyPhaseLock spreads this one flag
        // over all six constants.
        store[Lock::Lattice] = r.CellLengths[0].Flag;
    }
    return store;
}

// `phase` must be a valid index here, as it is not checked the way TakeLockStore checks it.
void ApplyPhaseLock(WPFModel& model, int phase, const LockStore& store)
{
    WPFPhaseRec& r = model.Phases[phase].Rec;
    for (int k = 0; k < 3; ++k)
        r.FWHMParam[k].Flag = store[Lock::Fwhm + k];
    for (int k = 0; k < 5; ++k)
        r.PhaseParam[k].Flag = store[Lock::Phase + k];
    // Only the constants that the cell leaves free follow the lattice's flag.
    for (int k = 0; k < 3; ++k) {
        // The store can only clear these flags, never set them. The free constants must therefore
        // be flagged before the call, and applying a store with the lattice on does not bring back
        // a flag cleared earlier.
        r.CellLengths[k].Flag = r.CellLengths[k].Flag && store[Lock::Lattice];
        r.CellAngles[k].Flag = r.CellAngles[k].Flag && store[Lock::Lattice];
    }
    // These two terms belong to the global record, so a later phase that joins leaves them as they
    // stand.
    if (phase == 0) {
        model.Global.GlobalParam[Displacement].Flag = store[Lock::Instrument + Displacement];
        model.Global.GlobalParam[Ka2Broadening].Flag = store[Lock::Instrument + Ka2Broadening];
    }
}

void ApplyShapeLock(WPFGlobalRec& g, const LockStore& store)
{
    // A Gaussian has no mixing to refine, so its mixing flags are left untouched, while the skew
    // flags below apply to every shape.
    if (g.ShapeChoice != WPFShape::Gaussian) {
        g.MixParam[0].Flag = store[Lock::Mix0];
        g.MixParam[1].Flag = store[Lock::Mix1];
    }
    g.SkewParam[0].Flag = store[Lock::Skew0];
    g.SkewParam[1].Flag = store[Lock::Skew1];
}

void ApplyInstrumentLock(WPFGlobalRec& g, const LockStore& store)
{
    for (int k = 0; k < RefinableGlobals; ++k)
        g.GlobalParam[k].Flag = store[Lock::Instrument + k];
    g.SampleShape[0] = store[Lock::Cylinder];
    g.SampleShape[1] = store[Lock::Sphere];
    g.OptFileWeights = store[Lock::Weights];
}

// With a store the text has 26 fields: lock, shape, then the 24 flags by index. Renumbering the
// Lock constants would change the meaning of texts already saved.
QString PhaseLockText(bool locked, WPFShape shape, const LockStore* store)
{
    QStringList fields{QString::number(locked ? 1 : 0), QString::number(int(shape))};
    if (store)
        for (const bool on : *store)
            fields << QString::number(on ? 1 : 0);
    return fields.join('|');
}

bool ApplyPhaseLockText(const QString& text, bool& locked, WPFShape& shape, LockStore& store)
{
    const QStringList fields = LockFields(text);
    if (fields.isEmpty())
        return false;
    // Unlike the background lock, the shape and flags are read even when the lock is off, so the
    // caller decides whether to use them.
    locked = fields[0].toInt() != 0;
    // Clamped before the cast, so that a damaged number still gives a shape of the enumeration.
    if (fields.size() > 1)
        shape = WPFShape(std::clamp(fields[1].toInt(), 0, int(WPFShape::Gaussian)));
    // A short text leaves the remaining flags as the caller passed them, and surplus fields are
    // ignored.
    for (int k = 0; k < int(store.size()) && k + 2 < fields.size(); ++k)
        store[static_cast<std::size_t>(k)] = fields[k + 2].toInt() != 0;
    return true;
}

// Moves only the flags of the table and the kind of Lorentz-polarisation geometry; the shape
// choice, background and parameters of `to` stay its own.
void CopyWPFOptions(const WPFGlobalRec& from, WPFGlobalRec& to)
{
    for (const SavedFlag& f : SavedFlags)
        to.*f.Field = from.*f.Field;
    to.LPKind = from.LPKind;
}

WPFWindowOptions LoadWPFSettings(WPFGlobalRec& global)
{
    WPFWindowOptions o;
    o.DisplayFlags = RegReadInt(Section, "LID", WPFDisplay::Default);
    for (const SavedFlag& f : SavedFlags)
        global.*f.Field = ReadBool(f.Key, f.Default);
    const int lp = RegReadInt(Section, "WLP", int(LPGeometry::Diffractometer));
    // A number outside the enumeration falls back to the diffractometer instead of the nearest
    // valid kind.
    global.LPKind = lp >= 0 && lp <= int(LPGeometry::FlatImagePlate) ? LPGeometry(lp) : LPGeometry::Diffractometer;
    // The struct's own initial values serve as the fallbacks here, so changing one there changes
    // the default of a first run.
    o.CorrelationCutoff = RegReadNumber(Section, "CRV", o.CorrelationCutoff);
    o.Eps = RegReadNumber(Section, "EPS", o.Eps);
    o.LatticeDrift = RegReadNumber(Section, "DLC", o.LatticeDrift);
    o.AtomShift = RegReadNumber(Section, "XYZ", o.AtomShift);
    o.InitBackground = ReadBool("IBG", true);
    o.InitScales = ReadBool("ISF", true);
    o.BackgroundInR = ReadBool("RBG", false);
    o.InstrumentCurve = ReadBool("IFC", false);
    o.PrintEsd = ReadBool("ESD", false);
    o.ReportParts = RegReadInt(Section, "WRO", o.ReportParts);
    o.GuinierAngle = RegReadNumber(Section, "Guinier", 0);
    o.PaneWidth = RegReadInt(Section, "FMW", o.PaneWidth);
    o.NotesHeight = RegReadInt(Section, "NLH", o.NotesHeight);
    // Kept in a variable outside both the record and the returned options, so loading changes it
    // as a side effect.
    WPFAmorphPen = RegReadInt(Section, "WAC", WPFAmorphPen);
    ApplyBackLockText(RegRead(Section, "BGR", "0"), global, o.BackLocked);
    // Parsed into a copy because the text's shape is read whether or not the lock is on; the
    // record takes it only when the phase model is locked.
    WPFShape shape = global.ShapeChoice;
    ApplyPhaseLockText(RegRead(Section, "PSF", "0"), o.PhaseLocked, shape, o.Locked);
    if (o.PhaseLocked)
        global.ShapeChoice = shape;
    return o;
}

WPFOptions SavedRunOptions(const WPFWindowOptions& settings, const WPFGlobalRec& global)
{
    WPFOptions options;
    options.Eps = settings.Eps;
    options.CorrelationCutoff = settings.CorrelationCutoff;
    options.DisplayFlags = settings.DisplayFlags;
    options.ShowShifts = (settings.DisplayFlags & WPFDisplay::ParameterShift) != 0;
    options.BackgroundInR = settings.BackgroundInR;
    // The program's setting alone is not enough: the slit applies only with diffractometer
    // geometry.
    options.ThetaSlit = Prefs.OverlayVariableSlit && global.LPKind == LPGeometry::Diffractometer;
    options.GuinierAngle = settings.GuinierAngle;
    options.InstrumentCurve = settings.InstrumentCurve;
    // Asking for the instrument curve does not make the widths follow it unless there is a curve
    // to follow, which a null result denies.
    options.WidthsFollowCurve = FollowedWidthCurve(settings.InstrumentCurve) != nullptr;
    options.PeakWindow = CalibSet.ErrorWindow;
    options.InitBackground = settings.InitBackground;
    options.InitScale = settings.InitScales;
    return options;
}

void SaveWPFSettings(const WPFGlobalRec& global, const WPFWindowOptions& o)
{
    RegWrite(Section, "LID", o.DisplayFlags);
    for (const SavedFlag& f : SavedFlags)
        RegWrite(Section, f.Key, global.*f.Field ? 1 : 0);
    RegWrite(Section, "WLP", int(global.LPKind));
    RegWrite(Section, "UVW", global.OptCaglioti ? 1 : 0);
    RegWrite(Section, "CRV", FormatNum(o.CorrelationCutoff, 2));
    RegWrite(Section, "EPS", FormatNum(o.Eps, 2));
    RegWrite(Section, "DLC", FormatNum(o.LatticeDrift, 2));
    RegWrite(Section, "XYZ", FormatNum(o.AtomShift, 2));
    WriteBool("IBG", o.InitBackground);
    WriteBool("ISF", o.InitScales);
    WriteBool("RBG", o.BackgroundInR);
    WriteBool("IFC", o.InstrumentCurve);
    RegWrite(Section, "ESD", o.PrintEsd ? 1 : 0);
    RegWrite(Section, "WRO", o.ReportParts);
    RegWrite(Section, "WAC", WPFAmorphPen);
    RegWrite(Section, "BGR", BackLockText(global, o.BackLocked));
    // The store is written even when unlocked, so its flags survive to the next load.
    RegWrite(Section, "PSF", PhaseLockText(o.PhaseLocked, global.ShapeChoice, &o.Locked));
    RegWrite(Section, "FMW", o.PaneWidth);
    RegWrite(Section, "NLH", o.NotesHeight);
}

} // namespace kelo
