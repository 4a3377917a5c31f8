#include "engine/core/settings/displayfiles.h"

#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/settings/colorschemes.h"
#include "engine/core/settings/strings.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/colortables.h"
#include "engine/model/formplaces.h"
#include "engine/model/instrument.h"
#include "engine/model/openoptions.h"
#include "engine/model/recentfiles.h"
#include "platform/codec.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/safesave.h"
#include "platform/setlock.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kelo {
namespace {

constexpr const char* FileTag = "G6";
constexpr const char* ErrorTag = "r&w";
constexpr int CurveNameLength = 40;
constexpr int MaskLength = 5;

void Require(bool sound)
{
    if (!sound)
        ThrowBadData();
}

/// A 16-bit length and the text, in an encoding that loses no character of a path.
void XferText(Codec& c, QString& text)
{
    QByteArray bytes = EncodeText(text).left(std::numeric_limits<std::int16_t>::max());
    auto length = bytes.size();
    c.I16(length).Raw(bytes, length);
    if (c.Reading())
        text = DecodeText(bytes);
}

/// A curve's name in its fixed field: in ANSI where that holds it, else in UTF-8, cut before a character that does not
/// fit, so that Greek letters and subscripts come back as they were typed.
QByteArray CurveNameField(const QString& name)
{
    QByteArray bytes = EncodeText(name);
    if (bytes.size() > CurveNameLength && bytes != ToAnsi(name)) {
        qsizetype end = CurveNameLength;
        while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) // inside a character
            --end;
        bytes.truncate(end);
    }
    return bytes.leftJustified(CurveNameLength, ' ', true);
}

QString CurveNameOfField(QByteArray bytes)
{
    if (const qsizetype end = bytes.indexOf('\0'); end >= 0)
        bytes.truncate(end);
    while (bytes.endsWith(' '))
        bytes.chop(1);
    return DecodeText(bytes);
}

void XferName(Codec& c, QString& name)
{
    QByteArray bytes;
    if (!c.Reading())
        bytes = CurveNameField(name);
    c.Raw(bytes, CurveNameLength);
    if (c.Reading())
        name = CurveNameOfField(bytes);
}

/// The entries of `list` from `first` on, after the index of the last one. Those before `first` are not stored.
template <class Item, class XferItem>
void XferTail(Codec& c, List<Item>& list, int first, XferItem xferItem)
{
    int last = list.Count() - 1;
    c.I16(last);
    if (c.Reading()) {
        c.CheckCount(std::max(last + 1 - first, 0), 1);
        list.resize(std::max(last + 1, first));
    }
    std::for_each(list.begin() + first, list.end(), xferItem);
}

bool AllFinite(const std::array<float, 3>& coefficients)
{
    return std::ranges::all_of(coefficients, [](float value) { return std::isfinite(value); });
}

bool IsSoundAnode(const AnodeRec& anode)
{
    return std::ranges::all_of(std::array{anode.KAlpha, anode.KAlpha1, anode.KAlpha2, anode.KBeta},
                               [](float wavelength) { return wavelength > 0 && std::isfinite(wavelength); }) &&
           std::isfinite(anode.Ratio);
}

/// Another running copy may have written a record since this one last read or wrote the file: a record that this
/// copy left as it was takes what the file holds now; one that it changed is its own, the later change winning.
template <class Record>
void KeepTheirsUnlessChanged(Record& mine, const Record& before, const Record& theirs)
{
    if (mine == before)
        mine = theirs;
}

template <class Record, std::size_t Count>
void KeepTheirsUnlessChanged(std::array<Record, Count>& mine, const std::array<Record, Count>& before,
                             const std::array<Record, Count>& theirs)
{
    for (std::size_t i = 0; i < Count; ++i)
        KeepTheirsUnlessChanged(mine[i], before[i], theirs[i]);
}

// Each of these holds a copy of what its file stores, so that a file is read whole before anything changes.

struct DisplayFile {
    FixedList<AnodeRec, AnodeCount> Anodes = AnodeTable;
    List<InstrumentProfile> Profiles = InstrumentProfiles;
    List<CalibCurve> Curves = CalibCurves;

    void Xfer(Codec& c)
    {
        for (AnodeRec& anode : Anodes)
            c.F32(anode.KAlpha1, anode.KAlpha2, anode.KAlpha, anode.KBeta, anode.Ratio, anode.Extra);
        XferTail(c, Profiles, BuiltInProfileCount, [&c](InstrumentProfile& profile) {
            c.Bits16(profile.TanTheta, profile.IsBreadth).Flag16(profile.ProfileMarked);
            XferName(c.F32(profile.Coef), profile.ProfileName);
        });
        XferTail(c, Curves, 0, [&c](CalibCurve& curve) {
            XferName(c.I16(curve.CurveOrder).Flag16(curve.CurveShared).F32(curve.Coef), curve.CurveName);
        });
    }

    bool IsSound() const
    {
        return std::ranges::all_of(Anodes, IsSoundAnode) &&
               std::ranges::all_of(Profiles, AllFinite, &InstrumentProfile::Coef) &&
               std::ranges::all_of(Curves, [](const CalibCurve& curve) {
                   return curve.CurveOrder >= 0 && curve.CurveOrder <= 2 && AllFinite(curve.Coef);
               });
    }

    void Merge(const DisplayFile& before, const DisplayFile& theirs)
    {
        KeepTheirsUnlessChanged(Anodes, before.Anodes, theirs.Anodes);
        KeepTheirsUnlessChanged(Profiles, before.Profiles, theirs.Profiles);
        KeepTheirsUnlessChanged(Curves, before.Curves, theirs.Curves);
    }

    void Commit()
    {
        Require(IsSound());

        for (int i = 0; i < AnodeCount; ++i)
            if (!(Anodes[i].Extra <= 0.5f))
                Anodes[i].Extra = AnodeTable[i].Extra;
        AnodeTable = Anodes;
        // A file without curves of a kind leaves those that are there.
        if (Profiles.Count() > BuiltInProfileCount)
            InstrumentProfiles = Profiles;
        if (!Curves.empty())
            CalibCurves = Curves;
    }
};

struct PaletteFile {
    DisplayColorSet Screen = DisplayColors;
    PrintColorSet Paper = PrintColors;
    decltype(FormPlaces) Places = FormPlaces;

    void Xfer(Codec& c)
    {
        XferColors(c, Screen, Paper);
        for (FormPlace& place : Places)
            c.Pad(12).I32(place.WindowState, place.Left, place.Top, place.Width, place.Height);
    }

    void Merge(const PaletteFile& before, const PaletteFile& theirs)
    {
        KeepTheirsUnlessChanged(Screen, before.Screen, theirs.Screen);
        KeepTheirsUnlessChanged(Paper, before.Paper, theirs.Paper);
        KeepTheirsUnlessChanged(Places, before.Places, theirs.Places);
    }

    void Commit()
    {
        DisplayColors = Screen;
        PrintColors = Paper;
        FormPlaces = Places;
    }
};

struct HistoryFile {
    List<FileListEntry> Folders = FileListHistory;
    List<QString> Work{RecentWork.begin(), RecentWork.end()};
    List<RecentFileRec> Patterns = RecentFiles;
    List<FileTypeRec> Types{FileTypes.begin() + 1, FileTypes.end()};
    bool TypesHaveFlag = true; // an older layout does not say which types are offered

    void Xfer(Codec& c)
    {
        XferTail(c, Folders, 1, [&c](FileListEntry& entry) { XferText(c.I16(entry.Code), entry.Path); });
        c.Counted<std::int16_t>(Work, [&c](QString& path) { XferText(c, path); });
        c.Counted<std::int16_t>(Patterns, [&c](RecentFileRec& file) {
            c.I16(file.FormatCode).I32(file.FileSize).Date(file.LastRead);
            for (QString* text : {&file.Folder, &file.FileName, &file.Title})
                XferText(c, *text);
        });

        int signedCount = -Types.Count();
        c.I16(signedCount);
        TypesHaveFlag = signedCount < 0;
        c.Items(Types, std::abs(signedCount), [&](FileTypeRec& type) {
            c.I16(type.Code);
            if (TypesHaveFlag)
                c.I16(type.Enabled);
            c.Text(type.Mask, MaskLength);
        });
    }

    void Merge(const HistoryFile& before, const HistoryFile& theirs)
    {
        KeepTheirsUnlessChanged(Folders, before.Folders, theirs.Folders);
        KeepTheirsUnlessChanged(Work, before.Work, theirs.Work);
        KeepTheirsUnlessChanged(Patterns, before.Patterns, theirs.Patterns);
        KeepTheirsUnlessChanged(Types, before.Types, theirs.Types);
    }

    void Commit()
    {
        CommitRecentFiles();
        CommitTypes();
        FileListHistory = Folders;
        if (Folders.Count() > 1 && ListFiles(FolderPart(Folders[1].Path), FilePart(Folders[1].Path)).isEmpty())
            UseDemoFolder();
    }

private:
    void CommitRecentFiles()
    {
        std::erase_if(Work, [](const QString& path) { return !FileExists(path); });
        RecentWork = QStringList(Work.begin(), Work.end()).mid(0, MaxRecentWork);

        constexpr int shortestPattern = 81; // bytes
        std::erase_if(Patterns, [](const RecentFileRec& file) {
            return file.Folder.isEmpty() || file.FileName.isEmpty() || SafeFileLen(file.Path()) < shortestPattern;
        });
        RecentFiles.assign(Patterns.end() - std::min(Patterns.Count(), MaxRecentFiles), Patterns.end());
    }

    void CommitTypes()
    {
        for (const FileTypeRec& stored : Types) {
            const int index = FileTypeIndex(stored.Code);
            if (index == 0)
                continue;
            if (stored.Code != PatternFormat::Xml)
                FileTypes[index].Mask = stored.Mask.toLower();
            if (TypesHaveFlag)
                FileTypes[index].Enabled = stored.Enabled;
        }
    }
};

template <class File>
QByteArray BytesOf()
{
    Codec out;
    File().Xfer(out.Tag(FileTag));
    return out.Bytes();
}

/// What this copy held of the file when it last read or wrote it.
template <class File>
struct Synced {
    QString Path;
    std::optional<File> Held;
};

template <class File>
Synced<File>& SyncedOf()
{
    static Synced<File> synced;
    return synced;
}

template <class File>
void NoteSynced(const QString& path)
{
    SyncedOf<File>() = {path, File()};
}

/// What the file holds now; none when it is missing or not sound.
template <class File>
std::optional<File> Decoded(const QString& path)
{
    if (!FileStartsWith(path, FileTag))
        return std::nullopt;
    try {
        Codec in(ReadBytes(path));
        File file;
        file.Xfer(in.Tag(FileTag));
        if constexpr (requires { file.IsSound(); }) {
            if (!file.IsSound())
                return std::nullopt;
        }
        return file;
    } catch (const Error&) {
        return std::nullopt; // written whole, as this copy holds it
    }
}

/// The records that this copy changed since it last read or wrote the file, and those of the file for the rest.
template <class File>
QByteArray MergedBytesOf(const QString& path)
{
    File mine;
    if (const Synced<File>& synced = SyncedOf<File>(); synced.Held && synced.Path == path) {
        if (const std::optional<File> theirs = Decoded<File>(path))
            mine.Merge(*synced.Held, *theirs);
    }
    Codec out;
    mine.Xfer(out.Tag(FileTag));
    return out.Bytes();
}

/// A damaged file would be replaced by the defaults at the end: it is kept beside, with ".bad" added to its name.
template <class File>
bool Load(const QString& path)
{
    if (!FileExists(path))
        return true;
    const bool read = Guarded(ErrorTag, [&path] {
        try {
            if (!FileStartsWith(path, FileTag))
                ThrowBadData();
            Codec in(ReadBytes(path));
            File file;
            file.Xfer(in.Tag(FileTag));
            file.Commit();
        } catch (const Error& error) {
            const QString kept = path + ".bad";
            QFile::remove(kept);
            // A copy that the disk cannot take is not said to be kept.
            const bool copied = QFile::copy(path, kept);
            throw Error(error.Number(), error.Description() + SpInBrackets(path) +
                                            (copied ? u'\n' + ResTextSub(Str::DamagedFileKept, kept) : QString()));
        }
    });
    return read;
}

/// The settings file holds indices into lists that only these files bring.
void CheckListIndices()
{
    if (!InstrumentProfiles.Has(FwhmCurveIndex))
        FwhmCurveIndex = 0;
    if (!CalibCurves.Has(CalibSet.CurveSel))
        CalibSet.CurveSel = -1;
    if (!FileListHistory.Has(FileListIndex))
        FileListIndex = 0;
}

} // namespace

QString StoredCurveName(const QString& name)
{
    return CurveNameOfField(CurveNameField(name));
}

void ReadDisplayFiles()
{
    const QString display = DefFileName("did");
    const QString palette = ProgFileName("pal");
    const QString history = ProgFileName("dat");
    Load<DisplayFile>(display);
    Load<PaletteFile>(palette);
    Load<HistoryFile>(history);
    CheckListIndices();
    NoteSynced<DisplayFile>(display);
    NoteSynced<PaletteFile>(palette);
    NoteSynced<HistoryFile>(history);
}

void WriteDisplayFiles()
{
    const InstrumentAnodeInUse instrument;
    Guarded(ErrorTag, [] {
        const QString display = DefFileName("did");
        const QString palette = ProgFileName("pal");
        const QString history = ProgFileName("dat");
        // No other running copy writes them between their reading and their writing: the locks are those of the
        // swaps, the display file's first.
        const SetLock sharedLock(display);
        const SetLock ownLock(palette);
        // A project's own files lie below the definitions that all projects share; each folder is swapped whole.
        FileSwap shared;
        FileSwap own;
        // A file that holds what it would get stays as it is.
        const auto add = [](FileSwap& swap, const QString& path, const QByteArray& bytes) {
            if (!HoldsBytes(path, bytes))
                swap.Add(path, bytes);
        };
        add(FolderPart(display) == FolderPart(palette) ? own : shared, display, MergedBytesOf<DisplayFile>(display));
        add(own, palette, MergedBytesOf<PaletteFile>(palette));
        add(own, history, MergedBytesOf<HistoryFile>(history));
        shared.Commit();
        own.Commit();
        NoteSynced<DisplayFile>(display);
        NoteSynced<PaletteFile>(palette);
        NoteSynced<HistoryFile>(history);
    });
}

bool ReadDisplayFiles(const QString& path)
{
    const bool display = Load<DisplayFile>(SetFileExt(path, "did"));
    const bool palette = Load<PaletteFile>(SetFileExt(path, "pal"));
    CheckListIndices();
    return display && palette;
}

void AddDisplayFiles(FileSwap& files, const QString& path)
{
    files.Add(SetFileExt(path, "did"), BytesOf<DisplayFile>());
    files.Add(SetFileExt(path, "pal"), BytesOf<PaletteFile>());
}

void UseDemoFolder()
{
    if (FileListHistory.Count() < 2) {
        FileListHistory.resize(2);
        FileListIndex = 1;
    }
    OpenOptions.ShowScanID = true;
    OpenOptions.ShowSizeDate = true;

    const QString mask = FileTypeMask(PatternFormat::QlvAscii);
    const QString demo = AddSlash(ShippedFile(Str::DemoFolderName));
    const QString folder = !ListFiles(demo, mask).isEmpty() ? demo : AddSlash(QDir::currentPath());
    FileListHistory[1] = {folder + mask, PatternFormat::QlvAscii};
}

} // namespace kelo
