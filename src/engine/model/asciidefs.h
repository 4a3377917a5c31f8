#pragma once

// Foreign-ASCII definitions: the layouts, described by the user, of the text pattern files of other programs.
// Character positions count from 1.

#include <QString>

#include <array>

namespace kelo {

enum class AsciiUnit { TwoTheta, EnergyKeV, InverseD, Q };

/// h c in keV times angstroms: the energy of a photon of 1 angstrom, by which energies of the angle column are read
/// and written alike.
constexpr double AsciiKeVAngstrom = 12.39842;
enum class AsciiDelimiter { None, Space, Tab, Comma };

/// Indexes AsciiDefRec::Items.
enum AsciiItem {
    ScanIdItem,
    StartAngleItem,
    FinalAngleItem,
    StepAngleItem,
    DwellTimeItem,
    AnodeItem,
    WavelengthItem,
    DataCountItem,
    DateTimeItem,
    AsciiItemCount
};

/// Where one value of the header stands.
struct AsciiItemRec {
    bool ItemOn = false;
    int ItemCol = 1; // on its line, or behind its keyword
    int ItemWidth = 8;
    QString ItemFind = "2"; // a line number, a keyword, or the value itself in double quotes

    bool operator==(const AsciiItemRec&) const = default;
};

struct AsciiDefRec {
    AsciiUnit XUnit = AsciiUnit::TwoTheta;
    bool RightJustify = false;  // of the export's columns
    bool VariableSteps = false; // every data line has its own angle
    AsciiDelimiter Delimiter = AsciiDelimiter::None;
    std::array<AsciiItemRec, AsciiItemCount> Items{AsciiItemRec{true, 1, 80, "1"}};
    int PointsPerLine = 1;
    int DataCol = 10;
    int DataWidth = 8;
    bool AngleOn = true;
    int AngleCol = 1;
    int AngleWidth = 8;
    float IntensityFactor = 1;
    float AngleFactor = 1;
    float FixedStep = 0;     // degrees; 0 leaves it to the importer
    QString DataBegin = "2"; // a line number or a keyword
    QString DataEnd;
    QString FileMask = "*.txt";

    bool operator==(const AsciiDefRec&) const = default;
};

enum AsciiDirection { AsciiImport, AsciiExport };

extern std::array<AsciiDefRec, 2> AsciiDefs;

/// A keyword or marker with "^I", "^Z" and the like turned into their control characters.
QString ExpandCarets(const QString& text);

/// The character of a delimiter; null for none.
QChar DelimiterChar(AsciiDelimiter delimiter);

} // namespace kelo
