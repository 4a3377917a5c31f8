/*
 * Saves settings as small preset files and reads them back: peak search, background and simulation
 * as one line of text, "tag=values", and the fit as a binary record. For each text kind one
 * function ties the values together by reference, and the reader and the writer both use it, so
 * their order cannot drift apart. A reader works on a copy of the present settings, checks it, and
 * assigns the shared record as a late step. ReadPreset tests the tag beforehand and sends the
 * notice afterwards; writers end in WritePreset.
 */
#include "engine/services/files/presets.h"

#include "engine/core/changes.h"
#include "engine/core/folders.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/macros.h"
#include "engine/model/peaks.h"
#include "engine/model/simsettings.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/strings.h"
#include "engine/services/formats/checks.h"
#include "engine/services/formats/fitfile.h"
#include "engine/services/formats/valueline.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/safesave.h"
#include "platform/textfile.h"

#include <tuple>

namespace kelo {
namespace {

constexpr auto PeakTag = "G5PS";
constexpr auto BackTag = "G5BG";
constexpr auto SimTag = "G5SP";
constexpr float NarrowestRange = 0.1F; // degrees

// The values of each kind of preset, in the order of its one line.

auto PeakValues(PeakHeaderRec& h)
{
    // The place in this list is the place in the file, counted from 1 in the range checks: Filter
    // is 2, BGRange 5, TickHeight 15. A value put in between shifts both the files already stored
    // and those numbers.
    return std::tie(h.AutoFilter, h.Filter, h.FilterType, h.PeakLocation, h.BGRange, h.BGAverage, h.EraseExisting,
                    h.Sigmas, h.Cutoff, h.AreaScaling, h.LabelItems, h.LabelFontSize, h.Ka2Screen, h.OptionBits,
                    h.TickHeight, h.ColorPhases, h.ColorRows, h.MarkerScale, h.HeightOffset);
}

auto BackValues(BackSetRec& b, float& ratio)
{
    // The ratio is kept with the anode and not in the record, so the caller hands it in; it is the
    // seventh value.
    return std::tie(b.BackFunction, b.SamplingWidth, b.AutoThreshold, b.ThresholdSigma, b.DownShift, b.StripKa2, ratio);
}

auto SimValues(SimSettingsRec& s, int& reserved)
{
    // The fifth place is read and dropped, and written as 0. It has to stay, since CrystalSize is
    // counted as 6 and Strain as 15.
    return std::tie(s.Shape, s.Skewness, s.Exponent, s.Mixing, reserved, s.CrystalSize, s.NoiseLevel, s.AddBackground,
                    s.AddAmorphous, s.AmorphousPercent, s.AmorphousPeak, s.AmorphousWidth, s.AutoRange, s.MaxCounts,
                    s.Strain);
}

/// Read values that the preset's window would not take give way to those held before, place by place in the line.
class RangeCheck {
public:
    template <class T>
    RangeCheck& Within(int place, T& read, T held, double least, double most)
    {
        // The limits themselves are accepted. With limits of 1 and 7, a BGAverage of 9 goes back
        // to the value held, and place 6 is noted.
        if (read < least || read > most) {
            read = held;
            m_places << QString::number(place);
        }
        return *this;
    }

    /// Says once, on the status line, which values of the file at `path` were left as they were, and gives that.
    QStringList Note(const QString& path) const
    {
        if (m_places.isEmpty())
            return {};
        const QString said = ResTextSub(Str::PresetOutOfRange, FilePart(path), m_places.join(", "));
        ShowStatus(Status::Logged, said);
        return {said};
    }

private:
    QStringList m_places;
};

void TakeMacroRange(QString& list, float& from, float& to)
{
    float start = 0;
    float end = 0;
    // Reads on where the preset's own values ended, since TakeValues takes what it reads off the
    // list; it must therefore be called after them.
    TakeValues(list, std::tie(start, end));
    // Outside a macro the two values are read and dropped. In one, 20 and 80 set the range, while
    // 0 and 0 leave it alone, as 0 + 0.1 is not below 0.
    if (MacroRunning && start + NarrowestRange < end)
        std::tie(from, to) = std::pair(start, end);
}

bool WritePresetLine(const QString& path, const QString& tag, const QString& values)
{
    return WritePreset(path, [&] { return JoinLines({tag + u'=' + values}).toLatin1(); });
}

bool ReadPreset(const char* place, const QString& path, const char* tag,
                const std::function<void(const QString&)>& read)
{
    // A file without the tag is turned down before ReadInput is called, and so without a message;
    // errors in a file of the right kind are reported there.
    if (!FileStartsWith(path, tag) || !ReadInput(place, path, read))
        return false;
    Notify(Changed::Settings);
    return true;
}

std::optional<QStringList> ReadPresetLine(const char* place, const QString& path, const char* tag,
                                          void (*take)(QString& list, RangeCheck& check))
{
    QStringList said;
    const bool read = ReadPreset(place, path, tag, [&](const QString& found) {
        // The tag has been found by now, so there is a first line. Only that line counts, from
        // behind its first equals sign.
        QString list = ReadLines(found).first().section(u'=', 1).trimmed();
        RangeCheck check;
        take(list, check);
        // Reached only when `take` accepted the line, so a file refused as a whole does not also
        // list single values.
        said = check.Note(found);
    });
    // An empty list means that every checked value was taken; no list at all means that the preset
    // was not read.
    return read ? std::optional(said) : std::nullopt;
}

/// The options of `stored` around the present fit.
FitSetupRec WithPresentFit(FitSetupRec stored)
{
    // The same tie serves as target and as source, so the assignment below copies these fourteen
    // members from FitSetup into the stored set-up. A member not named here comes from the preset,
    // which matters when one is added to the record.
    const auto fit = [](FitSetupRec& s) {
        return std::tie(s.FitControl, s.FitKa2, s.BackCoef, s.RangeFrom, s.RangeTo, s.FirstPoint, s.LastPoint,
                        s.MaxCount, s.RValue, s.FitGroups, s.OptionsHidden, s.SizeFitMode, s.ZeroXY, s.FwhmExponent);
    };
    fit(stored) = fit(FitSetup);
    return stored;
}

} // namespace

QStringList PresetNames(const QString& ext)
{
    const QString folder = FolderPart(DataFileName(ProgBaseName, ext));
    QStringList names = ListFiles(folder, "*." + ext);
    // The test needs the full path and the extension, so it comes before the names are stripped.
    names.removeIf([&](const QString& name) { return IsRegistryFile(folder + name); });
    std::ranges::transform(names, names.begin(), StripExt);
    return names;
}

bool WritePreset(const QString& path, const std::function<QByteArray()>& encode)
{
    // `encode` runs inside the guard of WriteQuietly, so an error while encoding is reported like
    // one while saving.
    if (!WriteQuietly(path, [&] { SaveBytes(path, encode()); }))
        return false;
    Notify(Changed::Presets);
    return true;
}

std::optional<QStringList> ReadPeakPreset(const QString& path)
{
    return ReadPresetLine("pkp", path, PeakTag, [](QString& list, RangeCheck& check) {
        // Starting from the present settings keeps what the line does not hold, such as the range
        // of the search.
        PeakHeaderRec h = PeakHeader;
        TakeValues(list, PeakValues(h));
        TakeMacroRange(list, h.RangeFrom, h.RangeTo);
        // These values spoil the whole file, unlike those checked below: a Filter of -1 refuses
        // the preset, while one of 50 merely goes back to the value held.
        if (h.Filter < 0 || !UpTo(h.FilterType, PeakFilterShape::Quartic) ||
            !UpTo(h.PeakLocation, PeakLocator::Parabola))
            ThrowBadData();
        const PeakHeaderRec& held = PeakHeader;
        check.Within(2, h.Filter, held.Filter, 0, 46)
            .Within(5, h.BGRange, held.BGRange, 0.5, 5)
            .Within(6, h.BGAverage, held.BGAverage, 1, 7)
            .Within(8, h.Sigmas, held.Sigmas, 0, 100)
            .Within(9, h.Cutoff, held.Cutoff, 0, 100)
            .Within(15, h.TickHeight, held.TickHeight, 0, 100);
        // Assigned last, because `held` refers to this very record and the checks need its former
        // values.
        PeakHeader = h;
    });
}

bool WritePeakPreset(const QString& path)
{
    return WritePresetLine(path, PeakTag, ValuesText(PeakValues(PeakHeader)));
}

std::optional<QStringList> ReadBackPreset(const QString& path)
{
    return ReadPresetLine("bgs", path, BackTag, [](QString& list, RangeCheck& check) {
        BackSetRec b = BackSet;
        float ratio = 0;
        TakeValues(list, BackValues(b, ratio));
        TakeMacroRange(list, b.RangeStart, b.RangeEnd);
        if (b.SamplingWidth < 0 || !UpTo(b.BackFunction, BackgroundFunction::CubicSpline))
            ThrowBadData();
        check.Within(2, b.SamplingWidth, BackSet.SamplingWidth, 0, 6)
            .Within(4, b.ThresholdSigma, BackSet.ThresholdSigma, 0, 99)
            .Within(5, b.DownShift, BackSet.DownShift, 0, 9);
        BackSet = b;
        // The ratio goes to the current anode, so it is taken apart from BackSet; a 0 leaves the
        // anode's own.
        if (ratio >= 1 && ratio <= 99)
            CurrentAnode().Ratio = ratio;
    });
}

bool WriteBackPreset(const QString& path)
{
    // The two zeros fill the places that TakeMacroRange reads, and as an empty range they change
    // nothing.
    return WritePresetLine(path, BackTag, ValuesText(BackValues(BackSet, CurrentAnode().Ratio)) + PrintNums(0, 0));
}

std::optional<QStringList> ReadSimPreset(const QString& path)
{
    return ReadPresetLine("sps", path, SimTag, [](QString& list, RangeCheck& check) {
        SimSettingsRec s = SimSettings;
        int reserved = 0;
        TakeValues(list, SimValues(s, reserved));
        // A size above 32767 refuses the file before anything is compared or assigned.
        if (!UpTo(s.CrystalSize, INT16_MAX))
            ThrowBadData();
        const SimSettingsRec& held = SimSettings;
        check.Within(2, s.Skewness, held.Skewness, -0.9, 0.9)
            .Within(3, s.Exponent, held.Exponent, 0.5, 4)
            .Within(4, s.Mixing, held.Mixing, 0, 1)
            .Within(7, s.NoiseLevel, held.NoiseLevel, 0, 9)
            .Within(10, s.AmorphousPercent, held.AmorphousPercent, 0, 99)
            .Within(11, s.AmorphousPeak, held.AmorphousPeak, 0, 180)
            .Within(12, s.AmorphousWidth, held.AmorphousWidth, 1, 50)
            .Within(14, s.MaxCounts, held.MaxCounts, 100, 100'000'000)
            .Within(15, s.Strain, held.Strain, 0, 25);
        if (s.Shape != ProfileShape::PearsonVII)
            s.Shape = ProfileShape::PseudoVoigt; // as every shape that is not Pearson VII is drawn
        SimSettings = s;
    });
}

bool WriteSimPreset(const QString& path)
{
    int reserved = 0;
    return WritePresetLine(path, SimTag, ValuesText(SimValues(SimSettings, reserved)));
}

bool ReadFitPreset(const QString& path)
{
    // Decoding ends before FitSetup is assigned, so a bad file changes nothing. The profiles,
    // which WriteFitPreset stores too, are left in the decoded record and go with it.
    return ReadPreset("pfp", path, "R5",
                      [](const QString& found) { FitSetup = WithPresentFit(Decode<FitFile>(ReadBytes(found)).Setup); });
}

bool WriteFitPreset(const QString& path)
{
    return WritePreset(path, [] { return Encode(FitFile{FitSetup, FitProfile}); });
}

} // namespace kelo
