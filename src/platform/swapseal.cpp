// The program's key, and the seals that it puts on the names of staged files and journals and on the texts of
// journals: what proves a file left by a killed save to be the program's own.

#include "platform/paths.h"
#include "platform/places.h"
#include "platform/swapsteps.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo::swapsteps {

namespace {

constexpr int KeyBytes = 32;
constexpr int TagHalf = 16; // hexadecimal digits of the random part of a tag, and of its seal

QByteArray RandomBytes(int count)
{
    QByteArray bytes(count, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(bytes.data()),
                                         reinterpret_cast<quint32*>(bytes.data() + count));
    return bytes;
}

/// The key of this user's copies of the program, kept in the profile where only the user may read it: what proves a
/// name or a journal to be the program's own. It is made once, under another name first, so that a kill leaves
/// either none or a whole one. Where none can be kept, the run has a key of its own, and trusts nothing older.
QByteArray MakeKey()
{
    const QString path = ProfileFolder() + "swap.key";
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
            struct stat status {};
            QByteArray key(KeyBytes + 1, '\0');
            const bool own = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
                             (status.st_mode & 077) == 0;
            const ssize_t size = own ? ::read(fd, key.data(), std::size_t(key.size())) : -1;
            ::close(fd);
            if (size == KeyBytes)
                return key.left(KeyBytes);
        }
        QDir().mkpath(ProfileFolder());
        const QByteArray made = QFile::encodeName(path + '.' + QString::number(::getpid()));
        const int fd = ::open(made.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            break;
        const QByteArray key = RandomBytes(KeyBytes);
        const bool written = ::write(fd, key.constData(), KeyBytes) == KeyBytes && ::fsync(fd) == 0;
        ::close(fd);
        // A key that another copy made meanwhile stays; one that still cannot be read, or that others may read, is
        // replaced.
        if (written && ::link(made.constData(), name.constData()) != 0 && (errno != EEXIST || attempt > 0))
            ::rename(made.constData(), name.constData());
        ::unlink(made.constData());
    }
    return RandomBytes(KeyBytes);
}

const QByteArray& ProgramKey()
{
    static const QByteArray key = MakeKey();
    return key;
}

QByteArray Mac(QByteArrayView purpose, QByteArrayView text)
{
    QMessageAuthenticationCode code(QCryptographicHash::Sha256, ProgramKey());
    code.addData(purpose.data(), purpose.size());
    code.addData(text.data(), text.size());
    return code.result();
}

} // namespace

QString SealedTag()
{
    const QByteArray random = RandomBytes(TagHalf / 2).toHex();
    return QString::fromLatin1(random + Mac("tag:", random).left(TagHalf / 2).toHex());
}

bool IsSealedTag(QStringView tag)
{
    const QByteArray bytes = tag.toLatin1();
    return bytes.size() == 2 * TagHalf &&
           std::ranges::all_of(bytes, [](char c) { return std::isxdigit(c) && !std::isupper(c); }) &&
           Mac("tag:", bytes.left(TagHalf)).left(TagHalf / 2).toHex() == bytes.mid(TagHalf);
}

QByteArray JournalSeal(const QString& journal, QByteArrayView text)
{
    return Mac("journal:" + QFile::encodeName(FilePart(journal)) + '\n', text).toHex();
}

} // namespace kelo::swapsteps
