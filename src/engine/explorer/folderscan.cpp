#include "engine/explorer/folderscan.h"

#include "engine/core/datetext.h"
#include "engine/explorer/strings.h"
#include "engine/explorer/typelist.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <QDir>

#include <algorithm>
#include <ranges>

namespace kelo {
namespace {

/// A name with a line break would split its cache line in two, the second read as a folder of that name.
bool FitsOnALine(const QString& name)
{
    return !name.contains('\n') && !name.contains('\r');
}

class FolderScan {
public:
    FolderScan(const QString& mask, int typeCount, const ScanHooks& hooks) : m_mask(mask), m_hooks(hooks)
    {
        m_totals.TypeCounts.assign(std::size_t(std::max(typeCount, 0)), 0);
    }

    void Visit(const QString& folder)
    {
        if (m_totals.Stopped || m_skip)
            return;
        if (m_hooks.Visiting && !m_hooks.Visiting(folder)) {
            m_totals.Stopped = true;
            return;
        }
        ++m_totals.Folders;
        const QDir dir(folder);
        bool first = true;
        for (const QString& name : dir.entryList(QDir::Files, QDir::NoSort)) {
            const int type = FitsOnALine(name) ? TypeIndexOf(name, m_mask) : -1;
            if (type >= 0 && std::size_t(type) < m_totals.TypeCounts.size()) {
                if (first)
                    m_cache += (folder + "\r\n").toUtf8();
                first = false;
                ++m_totals.TypeCounts[std::size_t(type)];
                m_cache += ("\t " + QString::number(type) + ' ' + name + '\t' + FileDateShort(folder + name) + "\r\n")
                               .toUtf8();
            }
            ++m_totals.Files;
            if (m_hooks.SkipRequested && m_hooks.SkipRequested() && m_depth > 0)
                m_skip = true;
            if (m_skip || m_totals.Stopped)
                break;
        }
        const QStringList subfolders =
            dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
        if (subfolders.isEmpty())
            return;
        ++m_depth;
        for (const QString& sub : subfolders) {
            if (FitsOnALine(sub))
                Visit(folder + sub + '/');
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
    QString m_mask;
    const ScanHooks& m_hooks;
    int m_depth = 0;
    bool m_skip = false;
};

/// The places to walk, each once: a place that lies in another one, as a user's folder lies on its drive here, is
/// walked with that one, where its files would otherwise be counted and cached twice.
QStringList OutermostPlaces(const QStringList& folders)
{
    QStringList places;
    QStringList real; // where each lies, with its links resolved
    for (const QString& folder : folders) {
        const QFileInfo info(folder);
        if (!info.isDir() || !FitsOnALine(folder))
            continue;
        places << AddSlash(folder);
        real << AddSlash(info.canonicalFilePath());
    }
    QStringList outermost;
    for (int i = 0; i < places.size(); ++i) {
        const bool inAnother = std::ranges::any_of(std::views::iota(0, int(places.size())), [&](int other) {
            return other != i && real[i].startsWith(real[other]) && (real[i] != real[other] || other < i);
        });
        if (!inAnother)
            outermost << places[i];
    }
    return outermost;
}

} // namespace

ScanTotals ScanForTypes(const QStringList& folders, const QString& mask, int typeCount, const QString& cachePath,
                        const ScanHooks& hooks)
{
    FolderScan scan(mask, typeCount, hooks);
    for (const QString& folder : OutermostPlaces(folders)) {
        scan.Visit(folder);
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
