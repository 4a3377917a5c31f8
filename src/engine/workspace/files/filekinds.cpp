#include "engine/workspace/files/filekinds.h"

#include "engine/core/changes.h"
#include "engine/core/commands/later.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/status.h"
#include "engine/fitting/fitresidual.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/patternio/datafolder.h"
#include "engine/patternio/filenames.h"
#include "engine/refdb/overlaystore.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/resultfiles.h"
#include "engine/workspace/commands/references.h"
#include "engine/workspace/files/workset.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QFileInfo>

#include <algorithm>

namespace kelo {
namespace {

bool ShowPeakFile(const QString& name)
{
    if (!ReadPeakFile(name))
        return false;
    PlotState.ShowLayers.Peaks = true;
    Notify(Changed::View);
    return true;
}

bool OverlayLineList(const QString& name)
{
    std::optional<OverlayRec> list = ReadDIFile(name);
    return list && AddOverlay(std::move(*list));
}

bool OpenAsStructure(const QString& path)
{
    return IsTextDocFile(path) && Command::ReadStructureFile(path);
}

/// Files that arrive together.
class FileBatch {
public:
    explicit FileBatch(Placement placement) : m_placement(placement) {}

    bool Opened() const { return m_opened; }

    void Open(QStringList names)
    {
        // The results of a pattern come after it, in whatever order a shell lists them, or they would be laid on the
        // pattern before it, or dropped while there is none yet.
        const auto results =
            std::ranges::stable_partition(names, [](const QString& name) { return !BelongsToPattern(name); });
        // The last of the other files is the one still to be tried by its kind when none opens.
        const qsizetype others = results.begin() - names.begin();
        const qsizetype fallback = others > 0 ? others - 1 : names.size() - 1;
        std::optional<bool> fallbackMissing; // set when that file was not read
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString path = QFileInfo(names[i]).absoluteFilePath();
            const QString found = FindFile(path);
            const bool known = DropFileNot(found);
            const bool endsList = known && FileKindOf(names[i]) == FileKind::WorkSet;
            if (i == fallback || endsList) {
                m_last = path;
                m_lastWasKnown = known;
            }
            // A file passed by is said, unless it is still to be tried by its kind.
            if (SafeFileLen(found) == 0 || !known) {
                if (i == fallback)
                    fallbackMissing = found.isEmpty();
                else
                    ReportUnread(path, found.isEmpty());
            }
            if (endsList)
                break;
        }
        if (fallbackMissing && m_opened)
            ReportUnread(m_last, *fallbackMissing);
    }

    bool OpenLastByKind() const
    {
        // A file of a known kind has had its message; only another reader can still help.
        return m_lastWasKnown ? OpenAsStructure(m_last) : OpenByKind(m_last, m_placement);
    }

private:
    static bool BelongsToPattern(const QString& name)
    {
        const std::optional<FileKind> kind = FileKindOf(name);
        return kind && kind != FileKind::WorkSet && !FileTypeFromExt(name);
    }

    static void ReportUnread(const QString& path, bool missing)
    {
        missing ? ShowCantFind(path) : ShowStatus(Status::Logged, UnableToReadText(path));
    }

    /// Returns whether the extension named a reader, which has then spoken for itself.
    bool DropFileNot(QString path)
    {
        if (FileExt(path) == "gip")
            path = PatternOfThumb(path);
        if (SafeFileLen(path) == 0)
            return false;
        if (IsStructureCif(path)) {
            m_opened |= OpenAsStructure(path);
            return true;
        }
        if (const std::optional<PatternFormat> format = FormatOf(path)) {
            OpenPattern({path, *format});
            return true;
        }
        const std::optional<FileKind> kind = FileKindOf(path);
        if (kind && (kind == FileKind::WorkSet || ScanCount() > 0))
            m_opened |= LoadFileByKind(*kind, path);
        return kind.has_value();
    }

    /// Several formats share an extension: the current pattern's is then the likeliest.
    static std::optional<PatternFormat> FormatOf(const QString& path)
    {
        const bool likeCurrent = ScanCount() > 0 && CurrentScan.FormatCode != PatternFormat::All &&
                                 ExtDotPos(path) >= 0 && FileExt(path) == FileExt(CurrentScan.FileName);
        return likeCurrent ? CurrentScan.FormatCode : FileTypeFromExt(path);
    }

    void OpenPattern(const PatternSource& file)
    {
        SelectFolderMask(file.Format, FolderPart(file.Path) + "*." + FileExt(file.Path));
        m_opened |= PlacePatternFile(file, m_placement);
        m_placement = Placement::Overlay;
    }

    Placement m_placement;
    QString m_last;
    bool m_lastWasKnown = false;
    bool m_opened = false;
};

} // namespace

// Other powder items than those of a pattern, such as the phase's name, make no pattern.
bool IsStructureCif(const QString& path)
{
    if (FileExt(path).toLower() != u"cif")
        return false;
    // In any encoding that the reader takes, UTF-16 too.
    const QString text = DecodeText(ReadBytes(path)).toLower();
    return text.contains(u"_atom_site_fract_") &&
           std::ranges::none_of(std::initializer_list<const char16_t*>{u"_pd_meas", u"_pd_proc", u"_pd_calc"},
                                [&](const char16_t* powder) { return text.contains(QStringView(powder)); });
}

std::optional<FileKind> FileKindOf(const QString& name)
{
    constexpr std::pair<const char*, FileKind> kinds[] = {
        {"*.sav", FileKind::WorkSet},  {"*.pks", FileKind::Peaks},
        {"*.dsp", FileKind::LineList}, {"*.pdf;*.plf;*.who;*.own", FileKind::References},
        {"*.pft", FileKind::Profiles},
    };
    for (const auto& [masks, kind] : kinds)
        if (MatchesMask(name, masks))
            return kind;
    return std::nullopt;
}

bool LoadFileByKind(FileKind kind, const QString& name)
{
    const BusyCursor busy;
    switch (kind) {
    case FileKind::WorkSet:
        return ReadSaveFile(InOutputFolder(name));
    case FileKind::Peaks:
        return ShowPeakFile(name);
    case FileKind::LineList:
        return OverlayLineList(name);
    case FileKind::References:
        return OverlayReferences(name) > 0;
    case FileKind::Profiles:
        if (!ReadProfileFile(name))
            return false;
        ShowReadFitDoubts();
        return true;
    }
    return false;
}

bool ReadDropFiles(const QStringList& paths, Placement placement)
{
    FileBatch batch(placement);
    batch.Open(paths);
    return batch.Opened() || (!paths.isEmpty() && batch.OpenLastByKind());
}

bool ReadDropFile(const QString& path, Placement placement, UnknownFiles unknown)
{
    FileBatch batch(placement);
    batch.Open({path});
    return batch.Opened() || (unknown == UnknownFiles::TryByContents && batch.OpenLastByKind());
}

bool OpenByKind(const QString& path, Placement placement)
{
    return OpenAsStructure(path) || PlacePatternFile({path, PatternFormat::All}, placement);
}

std::optional<QString> AskReadFile()
{
    return FileDialog({.Folder = PatternDataFolder(), .Extension = "*.*"});
}

void ReadAnyFile()
{
    while (const std::optional<QString> path = AskReadFile())
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the condition tests it
        if (ReadDropFile(*path, CtrlDown() ? Placement::Overlay : Placement::Replace))
            return;
}

} // namespace kelo
