#include "support/shareddata.h"

#include <QCoreApplication>
#include <QDir>

namespace kelo {

QString SharedData(const QString& name)
{
    // Test programs lie in <project>/<build folder>/bin.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../../../shared/data/" + name);
}

bool HasSharedData()
{
    return QDir(SharedData({})).exists();
}

} // namespace kelo
