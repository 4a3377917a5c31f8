// The installed reference databases, where their data lie, and the options of the card lists.
#pragma once

#include "platform/list.h"

#include <QString>

#include <array>
#include <cstdint>

namespace kelo {

/// Kind codes as stored in the index files. 1 to 19 are the subfiles of the PDF data file, numbered as Subfile.
namespace DbKind {
enum : int {
    UserFile = 0,
    Minerals = 3,
    AllPdf = 20,
    IcsdPatterns = 21,
    IcsdMinerals = 22,
    OwnPatterns = 25,
    OwnMinerals = 26,
    OwnPatterns2 = 27,
    OwnMinerals2 = 28,
    RdbAll = 41,
    RdbInorganics = 42,
    RdbOrganics = 43,
    RdbMinerals = 44,
    RdbMetallics = 45,
    RdbIcsdPatterns = 46,
    RdbIcsdMinerals = 47,
    CrystalInorganics = 50,
    CrystalOrganics = 51,
    CrystalMinerals = 52,
    CrystalMetallics = 53,
};
}

constexpr bool NotCrystalData(int kind)
{
    return kind < DbKind::CrystalInorganics || kind > DbKind::CrystalMetallics;
}

/// The program's own calculated patterns.
constexpr bool IsKind25To28(int kind)
{
    return kind >= DbKind::OwnPatterns && kind <= DbKind::OwnMinerals2;
}

constexpr bool IsLinkedKind(int kind)
{
    return kind >= DbKind::RdbAll && kind <= DbKind::RdbIcsdMinerals;
}

/// One database or subfile: a set of index files.
struct RefDBRec {
    QString Name; // base name of its files; with a folder when they lie outside the index folder
    int Kind = DbKind::UserFile;
    int Set = 0;   // its highest set; of a user file, the set of its own cards
    int Count = 0; // cards
    bool Complete = true;
    bool Search = false; // searched besides the main database
    int Order = 0;       // lists show the databases in rising order of this
};

/// Entry 0 is the default user file, which may be empty.
inline List<RefDBRec> RefDB{RefDBRec{.Name = QStringLiteral("USERFILE")}};

inline int RefDBCount()
{
    return RefDB.Count() - 1;
}

inline int CurrentUserDB = 0;     // the user file that takes new cards
inline bool IndexingBusy = false; // the index builder runs: no card may be read

/// The window that has taken the card list over from the main window.
enum class CardListOwner { UserFiles = -1, None = 0, SearchResults = 1, Literature = 2 };
inline CardListOwner SearchContext = CardListOwner::None;

struct RefDbPathsRec {
    QString CrystalFile;                           // NIST
    QString PdfSource;                             // PDF1: the data file, or "RDB-" and the name of a data source
    QString IndexFolder;                           // PDF2
    QString LastCard = QStringLiteral("00-0000");  // PDF3
    QString ChemFilterFile;                        // PDF4
    QString HitListName;                           // PDF5
    QString SMPresetName;                          // PDF6; empty for the defaults
    QString ListFile;                              // PDF7
    QString FluorFile;                             // PDF9
    QString IcsdPath;                              // ICSD
    QString GcsdFile = QStringLiteral("user.csd"); // GCSD
    QString CsdFolder;
    QString SharedCsdFolder; // the program's own: databases that the installation's owner made for every user
};
inline RefDbPathsRec RefDbPaths;

/// Whose mineral names are looked up.
enum class NameSource { Pdf, PdfIcsd, OwnIcsd, CrystalData };

/// Bits of RdbPhaseMask: the entries of a relational database that retrievals keep.
namespace RdbPhase {
enum : int { Ordinary = 1, Calculated = 2, Deleted = 4 };
}

/// Besides a number of RefDB, the main database of a search can be one of these groups.
namespace MainDb {
enum : int { AllSubfiles = -1, Inorganics = -2, Minerals = -3 };
}

/// The numbers are the places on the settings line "PDF#". 13 and 14 are RangeFilter.LineUnit and ThermalKind, 17
/// is indexing's SimilarCellPercent.
struct RefDbOptionsRec {
    int CurrentRefDB = 0;                                // 1: the database of retrievals
    bool VerticalStickLabels = false;                    // 2
    int StickFontSize = 8;                               // 3: points
    int StickLabelCut = 0;                               // 4: percent; weaker sticks get no label
    int StickLabelChars = 0;                             // 5: of the name; 0 all
    std::array<int, 3> CardPaneWidths{1800, 1800, 1800}; // 6, 7, 12: twips; card name, overlay name, formula
    bool CardSqrtScale = false;                          // 8
    int CardFontSize = 8;                                // 9: points
    bool FormulaMineralsOnly = false;                    // 10
    bool PDFNumLegends = false;                          // 11
    int FluorThreshold = 50;                             // 15: percent
    int SMMainDb = 0;                                    // 16: a number of RefDB, or a MainDb
    NameSource NameMode = NameSource::Pdf;               // 18
    bool ListColorKey = true;                            // 19
    bool OwnNames = false;                               // 20
    bool HideSummaryCols = false;                        // 21
    bool PartialList = true;                             // 22
    int HitProfileMode = 0;                              // 23: above 0 the selected card is drawn as a profile
    int FluorFileType = 0;                               // 24
    bool ListInMain = false;                             // 25: hits are shown in the main window
    bool PearsonHydrogens = false;                       // 26
    std::uint32_t HitColumnMask = 0x0FFFFFFF;            // 27
    int RdbPhaseMask = RdbPhase::Ordinary;               // 28
};
inline RefDbOptionsRec RefDbOptions;

} // namespace kelo
