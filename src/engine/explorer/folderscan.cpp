#include "engine/explorer/folderscan.h"

#include "engine/core/datetext.h"
#include "engine/explorer/strings.h"
#include "engine/explorer/typelist.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <ranges>

namespace kelo {
namespace {

/// A name with a line break would split its cache line in two, the second read as a folder of that name.
bool FitsOnALine(const QString& name)
{
    return !name.contains('\n') && !name.contains('\r');
}

/// A folder as it is walked, and where it lies with its links resolved.
struct WalkedFolder {
    QString Folder;
    QString Real;
};

class FolderScan {
public:
    FolderScan(const QString& mask, int typeCount, const ScanHooks& hooks, const std::vector<WalkedFolder>& places)
        : m_mask(mask), m_hooks(hooks), m_places(places)
    {
        m_totals.TypeCounts.assign(std::size_t(std::max(typeCount, 0)), 0);
    }

    /// `real` is where the folder lies with its links resolved; `linked` tells that a link led to it.
    void Visit(const QString& folder, const QString& real, bool linked = false)
    {
        if (m_totals.Stopped || m_skip || (linked && m_linked.contains(real)))
            return;
        if (linked)
            m_linked.insert(real);
        if (m_hooks.Visiting && !m_hooks.Visiting(folder)) {
            m_totals.Stopped = true;
            return;
        }
        ++m_totals.Folders;
        bool first = true;
        // The names are listed, and kept in the cache, as the disk has them, also where they are no UTF-8.
        for (const QString& name : ListFiles(folder)) {
            const int type = FitsOnALine(name) ? TypeIndexOf(name, m_mask) : -1;
            if (type >= 0 && std::size_t(type) < m_totals.TypeCounts.size()) {
                if (first)
                    m_cache += NativeName(folder) + "\r\n";
                first = false;
                ++m_totals.TypeCounts[std::size_t(type)];
                m_cache += "\t " + QByteArray::number(type) + ' ' + NativeName(name) + '\t' +
                           FileDateShort(folder + name).toUtf8() + "\r\n";
            }
            ++m_totals.Files;
            if (m_hooks.SkipRequested && m_hooks.SkipRequested() && m_depth > 0)
                m_skip = true;
            if (m_skip || m_totals.Stopped)
                break;
        }
        const QStringList subfolders = ListFolders(folder);
        if (subfolders.isEmpty())
            return;
        ++m_depth;
        for (const QString& sub : subfolders) {
            const QFileInfo info(folder + sub);
            const QString target = info.isSymLink() ? info.canonicalFilePath() : QString();
            const QString subReal = info.isSymLink() ? AddSlash(target) : real + sub + '/';
            if (FitsOnALine(sub) && (!info.isSymLink() || (!target.isEmpty() && Follows(subReal, real))))
                Visit(folder + sub + '/', subReal, linked || info.isSymLink());
            if (m_skip || m_totals.Stopped)
                break;
        }
        --m_depth;
        if (m_depth < 3)
            m_skip = false;
    }

    ScanTotals m_totals;
    QByteArray m_cache;

private:
    /// A link is followed to a folder apart from the places, neither in one nor holding one, and not one that the walk
    /// is in: the folders of the places are walked by their own paths, and those that links lead to once.
    bool Follows(const QString& target, const QString& from) const
    {
        return !from.startsWith(target) && std::ranges::none_of(m_places, [&](const WalkedFolder& place) {
            return target.startsWith(place.Real) || place.Real.startsWith(target);
        });
    }

    QString m_mask;
    const ScanHooks& m_hooks;
    const std::vector<WalkedFolder>& m_places;
    QSet<QString> m_linked; // where the folders that links led to lie
    int m_depth = 0;
    bool m_skip = false;
};

/// The places to walk, each once: a place that lies in another one, as a user's folder lies on its drive here, is
/// walked with that one, where its files would otherwise be counted and cached twice.
std::vector<WalkedFolder> OutermostPlaces(const QStringList& folders)
{
    std::vector<WalkedFolder> places;
    for (const QString& folder : folders) {
        const QFileInfo info(folder);
        if (info.isDir() && FitsOnALine(folder))
            places.push_back({AddSlash(folder), AddSlash(info.canonicalFilePath())});
    }
    std::vector<WalkedFolder> outermost;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const bool inAnother =
            std::ranges::any_of(std::views::iota(std::size_t(0), places.size()), [&](std::size_t other) {
                return other != i && places[i].Real.startsWith(places[other].Real) &&
                       (places[i].Real != places[other].Real || other < i);
            });
        if (!inAnother)
            outermost.push_back(places[i]);
    }
    return outermost;
}

} // namespace

ScanTotals ScanForTypes(const QStringList& folders, const QString& mask, int typeCount, const QString& cachePath,
                        const ScanHooks& hooks)
{
    const std::vector<WalkedFolder> places = OutermostPlaces(folders);
    FolderScan scan(mask, typeCount, hooks, places);
    for (const WalkedFolder& place : places) {
        scan.Visit(place.Folder, place.Real);
        if (scan.m_totals.Stopped)
            break;
    }
    SaveBytes(cachePath, scan.m_cache);
    return scan.m_totals;
}

QString ScanTotalsText(const ScanTotals& totals)
{
    return QString(Str::ScanTotals).arg(totals.Files).arg(totals.Folders);
}

} // namespace kelo
