#include "engine/core/viewfile.h"

#include "engine/core/status.h"
#include "engine/core/strings.h"

#include <QFileInfo>

namespace kelo {

void ViewFile(const QString& path, ViewMode mode)
{
    if (const QFileInfo file(path); !file.isFile() || file.size() == 0)
        ShowStatus(Status::Logged, ResTextSub(Str::MissingFile, path));
    else
        ViewFileAt({.Path = path, .Mode = mode});
}

void ViewFileAt(const ViewRequest& request)
{
    const QFileInfo file(request.Path);
    if (!file.isFile())
        ShowStatus(Status::Logged, ResTextSub(Str::CantFind, request.Path));
    else if (file.size() == 0)
        ShowStatus(Status::Logged, Str::FileIsEmpty);
    else
        Command::ShowViewer(request);
}

} // namespace kelo
