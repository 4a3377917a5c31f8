/*
 * Saves the colours in use to a numbered scheme file and loads them back, with one transfer
 * function for both directions.
 */
#include "engine/core/settings/colorschemes.h"

#include "engine/core/changes.h"
#include "engine/core/folders.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/safesave.h"

namespace kelo {
namespace {

constexpr char Tag[] = "G5";

QString ColorSchemeFile(int number)
{
    return ProgFileName("cs" + QString::number(number));
}

} // namespace

void XferColors(Codec& c, DisplayColorSet& screen, PrintColorSet& paper)
{
    // The order of these fields is the file layout, for writing and reading alike; changing it
    // makes stored schemes unreadable.
    c.U32(screen.Palette.Entries, screen.Scans.Entries, screen.Overlays.Entries);
    c.U32(paper.Color.Entries, paper.Grey.Entries, paper.Scans.Entries, paper.Overlays.Entries);
}

void SaveColorScheme(int number)
{
    Codec out;
    XferColors(out.Tag(Tag), DisplayColors, PrintColors);
    SaveBytes(ColorSchemeFile(number), out.Bytes());
}

bool LoadColorScheme(int number)
{
    if (!FileStartsWith(ColorSchemeFile(number), Tag))
        return false;
    // Decoding goes into local sets, so a read that throws halfway leaves the colours in use as
    // they were.
    DisplayColorSet screen;
    PrintColorSet paper;
    Codec in(ReadBytes(ColorSchemeFile(number)));
    XferColors(in.Tag(Tag), screen, paper);
    DisplayColors = screen;
    PrintColors = paper;
    Notify(Changed::Appearance | Changed::PrintSetup);
    return true;
}

} // namespace kelo
