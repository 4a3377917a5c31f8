/*
 * Reads and writes all of View3D as one binary file. XferView describes the layout once for both
 * directions: a Codec made from bytes fills the record, an empty one collects bytes from it.
 * Reading decodes into a separate record that replaces View3D only when complete. InitView3D and
 * KeepView3D do the same with the file named after the program.
 */
#include "engine/overlays/view3d/viewfile3d.h"

#include "engine/core/activitylog.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/graphics/page/pageitems.h"
#include "engine/overlays/strings.h"
#include "engine/overlays/view3d/settings3d.h"
#include "engine/services/formats/checks.h"
#include "engine/services/formats/pagelayouts.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "platform/text.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr const char* FileTag = "D3";
constexpr const char* Extension = "v3d";

/// Tags and lines are stored behind an unused item, unless there are none.
template <class Item, class Layout>
void XferPadded(Codec& c, NumberedList<Item>& items, int count, int itemBytes, Layout layout)
{
    // The count decides about the padding, so it must be known before the list is reached. An
    // empty list takes up no bytes at all.
    c.Pad(count != 0 ? itemBytes : 0).Items(items, count, layout);
}

/// A line's kind is stored as the number of the 3D view's tool that draws it.
void XferLine(Codec& c, ShapeItem& line)
{
    constexpr auto StoredArrow = ShapeKind(1);
    constexpr auto StoredLine = ShapeKind(2);
    // Works on a copy, because the stored number differs from the kind in memory. In writing, the
    // line ends up with the kind it had; in reading, any number but that of an arrow gives a line.
    ShapeItem stored = line;
    stored.Kind = line.Kind == ShapeKind::Arrow ? StoredArrow : StoredLine;
    Xfer(c, stored);
    line = stored;
    line.Kind = stored.Kind == StoredArrow ? ShapeKind::Arrow : ShapeKind::Line;
}

bool IsDrawable(const View3DRec& view)
{
    // Both comparisons are false for a NaN, so that is refused too.
    const auto isSound = [](float factor) { return factor >= 0 && factor <= 10; };
    return std::ranges::all_of(view.ViewScale3D, isSound) && isSound(view.PerspectiveFactor) &&
           isSound(view.WallHeight3D);
}

void XferView(Codec& c, View3DRec& v)
{
    // In writing, these carry the sizes of the lists; in reading, the file's numbers replace them
    // and tell how many items follow.
    int tags = v.Tags3D.Count();
    int lines = v.Shapes3D.Count();
    int texts = v.Texts3D.Count();
    int reversed = v.ReverseOrder3D ? 1 : 0;

    // The order and widths of these calls are the file format. Any change here makes existing
    // files unreadable, in both directions at once.
    c.Tag(FileTag).Pad(2).I16(v.ColorMode3D).Flag16(v.HideLines3D, v.Perspective3D, v.ShowFileID3D, v.ShowSerial3D);
    c.I16(v.TitlePlace3D, v.TitleSize3D).Flag16(v.WallGrid3D, v.ShowMaxScale3D, v.CenterTitle3D);
    c.I16(tags, lines, texts, v.TagSize3D, v.GridLines3D).Flag16(v.IgnoreOffsets3D, v.ColorFill3D);
    c.I32(v.OffsetX3D, v.OffsetY3D, v.TitleColor3D).Flag16(v.FadeBack3D, v.FadeHorizontal3D).I32(v.FadeColor3D);
    c.I16(reversed).Pad(2).F32(v.WallHeight3D).I16(v.RotAngle3D);
    for (auto* flags : {&v.WallOn3D, &v.WallFill3D})
        std::ranges::for_each(*flags, [&c](bool& flag) { c.Flag16(flag); });
    c.I32(v.WallColor3D, v.PlotColor3D).F32(v.ViewScale3D, v.PerspectiveFactor);
    c.Text(v.AxisTitle3D, View3DRec::TitleLength).Text(v.Title3D, View3DRec::TitleLength);
    // Only 1 means reversed; another number read from a file counts as not reversed.
    v.ReverseOrder3D = reversed == 1;
    // Checked after the fixed part and before the lists, in writing as well as in reading.
    Require(c, IsDrawable(v));

    XferPadded(c, v.Tags3D, tags, 12, [&c](NumberTag& tag) { Xfer(c, tag); });
    XferPadded(c, v.Shapes3D, lines, 28, [&c](ShapeItem& line) { XferLine(c, line); });
    c.Items(v.Texts3D, texts, [&c](TextLabel& text) { Xfer(c, text); });
}

View3DRec DecodeView(const QByteArray& bytes)
{
    View3DRec view;
    Codec in(bytes);
    XferView(in, view);
    // Values too small to use fall back to the built-in ones: a tag size of 3 becomes 9, and no
    // grid lines become 3.
    if (view.TagSize3D < 4)
        view.TagSize3D = Look3D().TagSize3D;
    if (view.GridLines3D < 1)
        view.GridLines3D = Look3D().GridLines3D;
    std::ranges::for_each(view.Texts3D, MeasureText);
    return view;
}

} // namespace

bool ReadView3D(const QString& path)
{
    const QString file = FindFile(SetFileExt(path, Extension));
    // The tag is tested before the guarded part, so a file of another kind never reaches the
    // decoder. The assignment comes last, after decoding has succeeded.
    return FileStartsWith(file, FileTag) && Guarded("s3d", [&file] { View3D = DecodeView(ReadBytes(file)); });
}

bool WriteView3D(const QString& path)
{
    return Guarded("s3d", [file = SetFileExt(path, Extension)] {
        Codec out;
        XferView(out, View3D);
        // The whole view is encoded in memory before the file is touched.
        SaveBytes(file, out.Bytes());
        WriteLog(Str::SettingsSaved, SpInBrackets(file));
    });
}

void InitView3D()
{
    // Reset first, since a failed read leaves View3D as it finds it.
    View3D = {};
    ReadView3D(ProgFileName(Extension));
}

void KeepView3D()
{
    WriteView3D(ProgFileName(Extension));
}

} // namespace kelo
