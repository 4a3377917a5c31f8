/*
 * Holds the table that ties each pattern format to the reader that decodes it, and hands it out
 * through Readers. Where several formats share a reader, their rows carry a test of the first
 * bytes or of the detected format that tells them apart.
 */
#include "engine/patternio/readers/readers.h"

#include "engine/services/formats/scanfiles.h"

namespace kelo {
namespace {

using enum PatternFormat;

// The format is a template argument so that each instance is a plain function, which fits the
// pointer in ReaderEntry.
template <PatternFormat Format>
bool IsOwnFormat(std::string_view bytes)
{
    return ScanFileFormat(QByteArrayView(bytes.data(), qsizetype(bytes.size()))) == Format;
}

// The order of the rows is the order of trial. A format may have several rows, as ScintagAscii
// does with two readers. Each row refers to its reader and holds no copy.
const ReaderEntry Entries[] = {
    {QlvAscii, OwnFormatsReader, IsOwnFormat<QlvAscii>},
    {KeloAscii, OwnFormatsReader, IsOwnFormat<KeloAscii>},
    {KeloBackground, OwnFormatsReader, IsOwnFormat<KeloBackground>},
    {KeloBinary, OwnFormatsReader, IsOwnFormat<KeloBinary>},
    {Xml, XmlPatternReader},
    {PhilipsXml, XrdmlReader},
    {Rint2000, Rint2000Reader},
    {RintRaw, RintRawReader},
    {RintAscii, RintAsciiReader},
    {DiffracPlus, DiffracPlusReader},
    {DiffracAt2, DiffracAtReader, [](std::string_view bytes) { return bytes.starts_with("RAW "); }},
    {DiffracAt3, DiffracAtReader, [](std::string_view bytes) { return bytes.starts_with("RAW2"); }},
    {PhilipsRd, PhilipsApdReader, [](std::string_view bytes) { return bytes.starts_with("V3"); }},
    {PhilipsSd, PhilipsApdReader, [](std::string_view bytes) { return bytes.starts_with("V5"); }},
    {PhilipsAscii, PhilipsUdfReader},
    {Shimadzu, ShimadzuReader},
    {Sietronics, SietronicsReader},
    {JcampDx, JcampReader},
    {Pdf3, Pdf3Reader},
    {ScintagAscii, ScintagAsciiReader},
    {Cif, PowderCifReader},
    {ScintagAscii, ScintagNumericReader},
    {XYColumns, XYColumnsReader},
    {ForeignAscii, ForeignAsciiReader},
};

} // namespace

// The span points into a constant array that lasts as long as the program, so callers may keep it.
std::span<const ReaderEntry> Readers()
{
    return Entries;
}

} // namespace kelo
