#include "support/shareddata.h"

#include "support/sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelo {

QString SharedData(const QString& name)
{
    // KELO_SHARED_DATA names a copy of the folder, so that a run can show that no test writes into it.
    const QString copy = qEnvironmentVariable("KELO_SHARED_DATA");
    if (!copy.isEmpty())
        return QDir::cleanPath(copy + '/' + name);
    // Test programs lie in <project>/<build folder>/bin.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../../../shared/data/" + name);
}

bool HasSharedData()
{
    return QDir(SharedData({})).exists();
}

QString CopyOfSharedData(const QString& name)
{
    const QString copy = Scratch(QFileInfo(name).fileName());
    QFile::remove(copy);
    if (!QFile::copy(SharedData(name), copy))
        return {};
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

} // namespace kelo
