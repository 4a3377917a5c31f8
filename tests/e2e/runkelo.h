#pragma once

#include <QStringList>

namespace kelo {

struct Ending {
    int Status = -1;
    QString Errors;
};

/// Runs the real program in the scratch folder, on a machine with no display unless one is named.
Ending RunKelo(const QStringList& arguments, const QString& platform = {}, const QString& display = {});
/// The same with the program at `path`, such as a copy of it.
Ending RunKeloAt(const QString& path, const QStringList& arguments, const QString& platform = {},
                 const QString& display = {});

} // namespace kelo
