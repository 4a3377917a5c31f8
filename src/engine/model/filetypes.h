// The formats of pattern files. Several share a mask, so a mask never identifies a format.
#pragma once

#include <QString>

#include <array>

namespace kelo {

/// A format's code is stored in files, and is the number of its description.
enum class PatternFormat {
    All = 30020,
    QlvAscii = 30021,
    KeloAscii = 30022,
    KeloBackground = 30023,
    KeloBinary = 30024,
    ForeignAscii = 30025,
    TessaroDump = 30026,
    NimbrelAscii = 30027,
    PattsimBinary = 30028,
    Xml = 30029,
    Rint2000 = 30031,
    RintAscii = 30032,
    RintRaw = 30033,
    RigakuPc = 30034,
    RigakuVax = 30035,
    DiffracPlus = 30041,
    SiemensVax = 30042,
    DiffracAt2 = 30043,
    DiffracAt3 = 30044,
    PhilipsXml = 30050,
    PhilipsRd = 30051,
    PhilipsSd = 30052,
    PhilipsAscii = 30053,
    Philips2D = 30054,
    Philips1710 = 30055,
    Philips1700 = 30056,
    PhilipsStress = 30057,
    ScintagNt = 30061,
    ScintagPc = 30062,
    ScintagVax = 30063,
    ScintagAscii = 30064,
    Pdf3 = 30070,
    Cif = 30071,
    Newmod = 30072,
    JcampDx = 30073,
    Shimadzu = 30074,
    Sietronics = 30075,
    XYColumns = 30076,
};

struct FileTypeRec {
    PatternFormat Code = PatternFormat::All;
    QString Description;
    QString Mask;
    bool Enabled = true; // offered in the lists of types

    bool operator==(const FileTypeRec&) const = default;
};

constexpr int FileTypeCount = 37;

/// Entry 0 stands for all pattern files; entries 1..FileTypeCount are the readable formats.
extern std::array<FileTypeRec, FileTypeCount + 1> FileTypes;

/// The entry of a format; 0 for a code that is no format.
int FileTypeIndex(PatternFormat format);
QString FileTypeMask(PatternFormat format);
/// The masks that a format's files are listed by: its own, and the extension that such files have today.
QString ListingMasks(PatternFormat format);
QString FileTypeDescription(PatternFormat format);
/// The description and, in parentheses, the mask.
QString FileTypeText(PatternFormat format);

} // namespace kelo
