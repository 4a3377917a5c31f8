#include "engine/structuredb/gcsdseal.h"

#include "engine/structures/database/gcsd.h"
#include "platform/files.h"

#include <QFile>
#include <QHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace kelo {
namespace {

constexpr std::array Kinds{GcsdPart::Directory, GcsdPart::Atoms, GcsdPart::Texts, GcsdPart::Keys};

qint64 Ns(const timespec& t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

qint64 ClockNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Ns(now);
}

QByteArray NameOf(const QString& gcsdPath, GcsdPart kind)
{
    return QFile::encodeName(CSDPartPath(gcsdPath, int(kind)));
}

/// The seals by the path of the directory part. Only the thread of the windows changes databases.
QHash<QString, GcsdPartsState>& Seals()
{
    static QHash<QString, GcsdPartsState> seals;
    return seals;
}

QString KeyOf(const QString& gcsdPath)
{
    return CSDPartPath(gcsdPath, int(GcsdPart::Directory));
}

} // namespace

std::optional<GcsdPartsState> GcsdPartsNow(const QString& gcsdPath)
{
    GcsdPartsState state;
    state.Seen = ClockNs();
    for (std::size_t i = 0; i < Kinds.size(); ++i) {
        const QByteArray name = NameOf(gcsdPath, Kinds[i]);
        struct stat s {};
        // Only a file system of this computer's own keeps a time of each file's last change that the system alone sets.
        if (::stat(name.constData(), &s) != 0 || !S_ISREG(s.st_mode) || !OnLocalDisk(name.constData()))
            return std::nullopt;
        state.Parts[i] = {quint64(s.st_dev), quint64(s.st_ino), qint64(s.st_size), Ns(s.st_mtim), Ns(s.st_ctim)};
    }
    return state;
}

bool GcsdSealHolds(const QString& gcsdPath, const std::optional<GcsdPartsState>& now)
{
    const auto seal = Seals().constFind(KeyOf(gcsdPath));
    return now && seal != Seals().constEnd() && seal->SameParts(*now);
}

void BreakGcsdSeal(const QString& gcsdPath)
{
    Seals().remove(KeyOf(gcsdPath));
}

void SealCheckedGcsd(const QString& gcsdPath, const GcsdPartsState& before)
{
    const auto now = GcsdPartsNow(gcsdPath);
    if (!now || !now->SameParts(before))
        return;
    const qint64 settled = before.Seen - qint64(GcsdSettledMs) * 1'000'000;
    for (const GcsdPartState& part : before.Parts)
        if (part.Written > settled || part.Changed > settled)
            return;
    Seals().insert(KeyOf(gcsdPath), before);
}

void SealWrittenGcsd(const QString& gcsdPath, const GcsdPartsState& left)
{
    BreakGcsdSeal(gcsdPath);
    // The system gives a write the time of the last tick of its clock, which the precise time of this moment is not:
    // a later write, even within the same tick, leaves a time other than this one.
    timespec stamp{};
    ::clock_gettime(CLOCK_REALTIME, &stamp);
    const std::array<timespec, 2> times{timespec{0, UTIME_OMIT}, stamp};
    for (const GcsdPart kind : Kinds)
        if (::utimensat(AT_FDCWD, NameOf(gcsdPath, kind).constData(), times.data(), 0) != 0)
            return;
    const auto now = GcsdPartsNow(gcsdPath);
    if (!now)
        return;
    for (std::size_t i = 0; i < Kinds.size(); ++i) {
        const GcsdPartState& part = now->Parts[i];
        const GcsdPartState& expected = left.Parts[i];
        if (part.Device != expected.Device || part.File != expected.File || part.Size != expected.Size ||
            part.Written != Ns(stamp) || part.Changed == Ns(stamp))
            return;
    }
    Seals().insert(KeyOf(gcsdPath), *now);
}

} // namespace kelo
