/*
 * Reads and writes the definition files for the import and export of foreign ASCII patterns.
 * ReadAsciiDef hands the bytes to Decoded, which tells the form by its tag: "G5" is text, "G4" the
 * tagged binary form, and anything else is taken for the oldest one. WriteAsciiDef produces the
 * text form only, so TextForm and ReadTextForm must agree on keys, order and widths. LoadAsciiDefs
 * fills the import and export entries of AsciiDefs and reports unreadable files once both are in
 * place.
 */
#include "engine/services/asciidefs/asciideffile.h"

#include "engine/core/activitylog.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/model/filetypes.h"
#include "engine/model/openoptions.h"
#include "engine/services/asciidefs/strings.h"
#include "platform/codec.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QStringConverter>

namespace kelo {
namespace {

// Decoded refuses anything shorter, and LoadAsciiDefs uses the same limit to pass over a missing
// or stunted file in silence.
constexpr int ShortestFile = 81;
constexpr int FindWidth = 32;
constexpr int EndWidth = 16;
constexpr int MaskWidth = 5;

/// The numbers of the line "MISC=", in their order.
template <class Definition>
auto MiscFields(Definition& d)
{
    // The tie holds references, so reading and writing share this one order; moving a field would
    // make files already written load into the wrong fields.
    return std::tie(d.XUnit, d.RightJustify, d.VariableSteps, d.Delimiter, d.PointsPerLine, d.AngleOn,
                    d.IntensityFactor, d.DataCol, d.AngleCol, d.AngleFactor, d.DataWidth, d.AngleWidth, d.FixedStep);
}

/// The number at the front of a line's values, taken off with the separator after it and the blanks that follow.
/// Unlike a list of values alone, the text after the numbers of an item may hold tabs of its own.
double NextNumber(QString& list)
{
    const auto separates = [](QChar c) { return c == u' ' || c == u'\t' || c == u',' || c == u'|'; };
    // From "2,1,  40" the first call takes 2 and leaves "1,  40", the next takes 1 and leaves
    // "40". With no separator left, the cut starts past the end and the list becomes empty, which
    // TakeField treats as the end of the line.
    const qsizetype end = std::find_if(list.cbegin(), list.cend(), separates) - list.cbegin();
    const double number = Val(QStringView(list).left(end));
    qsizetype rest = end + 1;
    while (rest < list.size() && (list.at(rest) == u' ' || list.at(rest) == u'\t'))
        ++rest;
    list = list.mid(rest);
    return number;
}

/// A line that ends before the field's number, as one written by hand may, leaves the field as it was: a width or a
/// column of 0 would read no pattern that the file holds.
template <class Field>
void TakeField(QString& list, Field& field)
{
    if (list.isEmpty())
        return;
    const double number = NextNumber(list);
    if constexpr (std::is_floating_point_v<Field>)
        field = ToFloat(number);
    else
        field = Field(ToInt(number));
}

template <class Field>
QString FieldText(Field field)
{
    if constexpr (std::is_floating_point_v<Field>)
        return PrintNum(field);
    else
        return PrintNum(int(field));
}

// Cuts to the width first and then drops the blanks at the end; those in front stay as part of the
// text.
QString Unpadded(const QString& text, int width)
{
    QString cut = text.left(width);
    while (cut.endsWith(' '))
        cut.chop(1);
    return cut;
}

void ReadItemLine(QString list, AsciiDefRec& d)
{
    const int index = ToInt(NextNumber(list));
    // An item number outside the table is skipped, since it would index past d.Items.
    if (index < 0 || index >= AsciiItemCount)
        return;
    AsciiItemRec& item = d.Items[index];
    TakeField(list, item.ItemOn);
    TakeField(list, item.ItemCol);
    TakeField(list, item.ItemWidth);
    item.ItemFind = Unpadded(list, FindWidth);
}

void ReadTextForm(const QByteArray& bytes, AsciiDefRec& d)
{
    for (const QString& line : SplitLines(DecodeText(bytes))) {
        // The fifth character is passed over unchecked, and a line of six characters or fewer gets
        // no key and is ignored.
        const QString key = line.size() > 6 ? line.left(4) : QString();
        const QString value = line.mid(5);
        QString list = value.trimmed();
        if (key == "ITEM")
            ReadItemLine(list, d);
        else if (key == "MISC")
            std::apply([&](auto&... fields) { (TakeField(list, fields), ...); }, MiscFields(d));
        else if (key == "DATA")
            d.DataBegin = Unpadded(value, FindWidth);
        else if (key == "DONE")
            d.DataEnd = Unpadded(value, EndWidth);
        else if (key == "FILE")
            d.FileMask = Unpadded(value, MaskWidth);
    }
}

void ReadG4Form(Codec in, AsciiDefRec& d)
{
    // The order of these calls is the file's layout: one field for all items, then the next field,
    // not item by item.
    in.Tag("G4").I16(d.XUnit, d.RightJustify, d.VariableSteps, d.Delimiter);
    for (AsciiItemRec& item : d.Items)
        in.I16(item.ItemOn);
    for (AsciiItemRec& item : d.Items)
        in.I16(item.ItemCol);
    for (AsciiItemRec& item : d.Items)
        in.I16(item.ItemWidth);
    in.I16(d.PointsPerLine, d.DataCol, d.DataWidth, d.AngleOn, d.AngleCol, d.AngleWidth);
    in.F32(d.IntensityFactor, d.AngleFactor, d.FixedStep);
    for (AsciiItemRec& item : d.Items)
        in.Text(item.ItemFind, FindWidth);
    in.Text(d.DataBegin, FindWidth).Text(d.DataEnd, EndWidth).Pad(8).Text(d.FileMask, MaskWidth);
}

void ReadOldestForm(Codec in, AsciiDefRec& d)
{
    in.Pad(71).Text(d.FileMask, MaskWidth);
    for (AsciiItemRec& item : d.Items) {
        in.Text(item.ItemFind, FindWidth).I16(item.ItemCol, item.ItemWidth);
        // No flag is read for an item in this form, so one with a search text counts as on.
        item.ItemOn = !item.ItemFind.isEmpty();
    }
    QString delimiter;
    in.Text(d.DataBegin, FindWidth).Text(d.DataEnd, EndWidth).Pad(2);
    in.I16(d.PointsPerLine, d.DataCol, d.DataWidth, d.AngleOn, d.AngleCol, d.AngleWidth, d.RightJustify);
    in.Text(delimiter, 6).F32(d.IntensityFactor, d.AngleFactor, d.XUnit);
    // A comma wins over a caret: "^," gives Comma.
    d.Delimiter = delimiter.contains(',')   ? AsciiDelimiter::Comma
                  : delimiter.contains('^') ? AsciiDelimiter::Tab
                                            : AsciiDelimiter::None;
    // This form supplies neither value, and d came in with the caller's, so both are set here.
    d.VariableSteps = false;
    d.FixedStep = 0;
}

/// A text editor may have put the mark of its encoding before the tag.
bool IsTextForm(const QByteArray& bytes)
{
    return bytes.startsWith("G5") || (QStringConverter::encodingForData(bytes) && DecodeText(bytes).startsWith("G5"));
}

/// Starts from `d`, since the text form may leave fields out.
AsciiDefRec Decoded(const QByteArray& bytes, AsciiDefRec d)
{
    if (bytes.size() < ShortestFile)
        ThrowBadData();
    if (IsTextForm(bytes))
        ReadTextForm(bytes, d);
    else if (bytes.startsWith("G4"))
        ReadG4Form(Codec(bytes), d);
    else
        ReadOldestForm(Codec(bytes), d);
    // As unsigned, a negative value becomes huge, so one comparison for each field refuses both
    // ends of the range.
    if (unsigned(d.XUnit) > unsigned(AsciiUnit::Q) || unsigned(d.Delimiter) > unsigned(AsciiDelimiter::Comma))
        ThrowBadData();
    return d;
}

QStringList TextForm(const AsciiDefRec& d)
{
    // IsTextForm looks for the "G5"; the title after it is not read back.
    QStringList lines{"G5: " + GetResText(Str::ForeignAsciiTitle)};
    for (int i = 0; const AsciiItemRec& item : d.Items)
        lines << "ITEM=" + PrintNums(i++, int(item.ItemOn), item.ItemCol, item.ItemWidth) +
                     AlignText(item.ItemFind, FindWidth);
    lines << "MISC=" + std::apply([](auto... fields) { return (FieldText(fields) + ...); }, MiscFields(d));
    lines << "DATA=" + AlignText(d.DataBegin, FindWidth);
    lines << "DONE=" + AlignText(d.DataEnd, EndWidth);
    lines << "FILE=" + AlignText(d.FileMask, MaskWidth);
    return lines;
}

} // namespace

QString AsciiDefPath(const QString& name)
{
    return FolderPart(name).isEmpty() ? AllUsersDir + name : ForwardSlashes(name);
}

bool ReadAsciiDef(bool useDefaults, const QString& name, AsciiDefRec& definition)
{
    try {
        // Decoded works on a copy, so a file that throws halfway leaves the caller's definition as
        // it was.
        definition = Decoded(ReadBytes(AsciiDefPath(name)), definition);
        return true;
    } catch (const Error&) {
        if (useDefaults)
            definition = {};
        return false;
    }
}

bool WriteAsciiDef(const QString& name, const AsciiDefRec& definition)
{
    return Guarded("aff", [&] {
        SaveLines(AsciiDefPath(name), TextForm(definition));
        WriteLog(Str::OutputFile, SpInBrackets(AsciiDefPath(name)));
    });
}

void LoadAsciiDefs()
{
    // A file that is there but cannot be read would leave the imports to the built-in layout without a word.
    QStringList unreadable;
    for (const auto& [direction, name] :
         {std::pair{AsciiImport, DefinitionFiles.Import}, {AsciiExport, DefinitionFiles.Export}}) {
        if (!ReadAsciiDef(true, name, AsciiDefs.at(direction)) && SafeFileLen(AsciiDefPath(name)) >= ShortestFile)
            unreadable << AsciiDefPath(name);
    }
    // Set after the reads, so that a definition that fell back to the defaults supplies the mask
    // as well.
    FileTypes[FileTypeIndex(PatternFormat::ForeignAscii)].Mask = AsciiDefs[AsciiImport].FileMask;
    // Import and export may name the same file, which is then reported once.
    unreadable.removeDuplicates();
    for (const QString& path : std::as_const(unreadable)) {
        // Each error is thrown inside its own Guarded call, so reporting one path does not end the
        // loop before the next.
        Guarded("aff", [&path] { throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::AsciiDefUnreadable, path)); });
    }
}

} // namespace kelo
