/*
 * Holds the table of pattern file formats and answers lookups by format code. The lookups go
 * through FileTypeIndex, which turns a code into a table position, and then read the mask or
 * description there. The table can change at run time and LoadDefaults restores it, while a
 * constant copy keeps the masks as first written.
 */
#include "engine/model/filetypes.h"

#include "engine/model/builtinmasks.h"
#include "engine/model/globals.h"
#include "engine/model/strings.h"
#include "platform/text.h"

#include <algorithm>

namespace kelo {

using enum PatternFormat;

// Entry 0 is the catch-all and is not enabled, so it is not offered as a type. The array has room
// for exactly FileTypeCount + 1 entries, so a new format needs that constant raised too.
std::array<FileTypeRec, FileTypeCount + 1> FileTypes{{
    {All, Str::SamplePatternFiles, "*.*", false},
    {QlvAscii, Str::QlvAsciiFiles, "*.qlv"},
    {KeloAscii, Str::KeloAsciiFiles, "*.dif"},
    {KeloBackground, Str::KeloBackgroundFiles, "*.bkg"},
    {KeloBinary, Str::KeloBinaryFiles, "*.bin"},
    {ForeignAscii, Str::ForeignAsciiFiles, "*.txt"},
    {TessaroDump, Str::TessaroDumpFiles, "*.dbx"},
    {NimbrelAscii, Str::NimbrelAsciiFiles, "*.xda"},
    {PattsimBinary, Str::PattsimBinaryFiles, "*.cmb"},
    {Xml, Str::XmlFiles, "*.xml"},
    {Rint2000, Str::Rint2000Files, "*.raw"},
    {RintAscii, Str::RintAsciiFiles, "*.asc"},
    {RintRaw, Str::RintRawFiles, "*.raw"},
    {RigakuPc, Str::RigakuPcFiles, "*.raw"},
    {RigakuVax, Str::RigakuVaxFiles, "*.raw"},
    {DiffracPlus, Str::DiffracPlusFiles, "*.raw"},
    {SiemensVax, Str::SiemensVaxFiles, "*.raw"},
    {DiffracAt2, Str::DiffracAt2Files, "*.raw"},
    {DiffracAt3, Str::DiffracAt3Files, "*.raw"},
    {PhilipsXml, Str::PhilipsXmlFiles, "*.xrd"},
    {PhilipsRd, Str::PhilipsRdFiles, "*.rd"},
    {PhilipsSd, Str::PhilipsSdFiles, "*.sd"},
    {PhilipsAscii, Str::PhilipsAsciiFiles, "*.rd"},
    {Philips2D, Str::Philips2DFiles, "*.rd"},
    {Philips1710, Str::Philips1710Files, "*.raw"},
    {Philips1700, Str::Philips1700Files, "*.rd"},
    {PhilipsStress, Str::PhilipsStressFiles, "*.rsc"},
    {ScintagNt, Str::ScintagNtFiles, "*.raw"},
    {ScintagPc, Str::ScintagPcFiles, "*.rd"},
    {ScintagVax, Str::ScintagVaxFiles, "*.rd"},
    {ScintagAscii, Str::ScintagAsciiFiles, "*.rd"},
    {Pdf3, Str::Pdf3Files, "*.pd3"},
    {Cif, Str::CifFiles, "*.cif"},
    {Newmod, Str::NewmodFiles, "*.tru"},
    {JcampDx, Str::JcampDxFiles, "*.jdx"},
    {Shimadzu, Str::ShimadzuFiles, "*.raw"},
    {Sietronics, Str::SietronicsFiles, "*.cpi"},
    {XYColumns, Str::XYColumnsFiles, "*.xy"},
}};
// Must stand after FileTypes, since it copies the table as it is initialised, before anything can
// alter it.
const auto builtInTypes = FileTypes;
const SettingsData resetFileTypes{FileTypes};

// Searches by code, as the codes have gaps and cannot serve as positions: Rint2000 is 30031 but
// entry 10. An unknown code gives 0, the same as All, so the functions below then answer with the
// entry for all pattern files.
int FileTypeIndex(PatternFormat format)
{
    const auto type = std::ranges::find(FileTypes, format, &FileTypeRec::Code);
    return type == FileTypes.end() ? 0 : static_cast<int>(type - FileTypes.begin());
}

QString FileTypeMask(PatternFormat format)
{
    return FileTypes[FileTypeIndex(format)].Mask;
}

// The second extension is added to whatever mask the table holds now; with the built-in one,
// PhilipsXml gives "*.xrd;*.xrdml".
QString ListingMasks(PatternFormat format)
{
    const QString mask = FileTypeMask(format);
    if (format == PatternFormat::PhilipsXml)
        return mask + ";*.xrdml";
    return format == PatternFormat::PhilipsAscii ? mask + ";*.udf" : mask;
}

// Reads the constant copy, so a mask changed in FileTypes does not show here. The position found
// in one table fits the other only while the entries keep their order.
QString BuiltInMask(PatternFormat format)
{
    return builtInTypes[FileTypeIndex(format)].Mask;
}

QString FileTypeDescription(PatternFormat format)
{
    return FileTypes[FileTypeIndex(format)].Description;
}

QString FileTypeText(PatternFormat format)
{
    return FileTypeDescription(format) + AddParen(FileTypeMask(format));
}

} // namespace kelo
