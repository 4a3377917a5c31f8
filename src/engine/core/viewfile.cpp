/*
 * Both functions turn a missing or empty file into a status message instead of opening it.
 * ViewFile has one message for either case; ViewFileAt tells them apart.
 */
#include "engine/core/viewfile.h"

#include "engine/core/commands/later.h"
#include "engine/core/status.h"
#include "engine/core/strings.h"
#include "platform/paths.h"

#include <QFileInfo>

namespace kelo {

void ViewFile(const QString& path, ViewMode mode)
{
    if (const QFileInfo file(path); !file.isFile() || file.size() == 0)
        ShowStatus(Status::Logged, ResTextSub(Str::MissingFile, path));
    else
        ViewFileAt({.Path = path, .Mode = mode});
}

// XML goes to the browser only for ByContent and while BrowseXmlFile is handled; asking for Text
// or Binary keeps it in the viewer.
void ViewFileAt(const ViewRequest& request)
{
    const QFileInfo file(request.Path);
    if (!file.isFile())
        ShowStatus(Status::Logged, ResTextSub(Str::CantFind, request.Path));
    else if (file.size() == 0)
        ShowStatus(Status::Logged, Str::FileIsEmpty);
    else if (request.Kind == ViewKind::ByContent && IsXmlFile(request.Path) && Command::BrowseXmlFile.Handled())
        Command::BrowseXmlFile(request.Path);
    else
        Command::ShowViewer(request);
}

} // namespace kelo
