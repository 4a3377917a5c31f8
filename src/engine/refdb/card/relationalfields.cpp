// The texts of a card of the relational database.

#include "engine/core/cardtexts/summarytexts.h"
#include "engine/core/status.h"
#include "engine/refdb/card/cardfields.h"
#include "engine/refdb/sources/relational.h"
#include "platform/convert.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <QVariant>

namespace kelo {
namespace {

/// A card's row of one table. A null value, like a missing row, is an empty text.
class CardRow {
public:
    // Runs the query at once and keeps only the first row. The columns are parted by single
    // blanks; when no row is found, the record stays empty and each column reads as an empty text.
    CardRow(const QString& key, const QString& table, const QString& columns)
    {
        if (const auto rows = QueryRDB(columns.split(' '), table, key); !rows.empty())
            m_row = rows.front();
    }

    QString operator[](const char* column) const
    {
        const QVariant value = m_row.isEmpty() ? QVariant() : m_row.value(column);
        if (value.isNull())
            return {};
        // A double is narrowed to float before it becomes text, so digits beyond float precision
        // are dropped; values of other types are turned into text and trimmed.
        return value.typeId() == QMetaType::Double ? NumText(ToFloat(value.toDouble())) : value.toString().trimmed();
    }

    float Number(const char* column) const { return ToFloat(Val((*this)[column])); }

private:
    QSqlRecord m_row;
};

// Replaces the whole summary, not just the cell: members not named here, such as Z, RIR and the
// group number, fall back to their defaults. It must run before TakeCrystal, which appends to the
// space group set here.
void TakeCell(const QString& key, FormattedCard& card)
{
    const CardRow row(key, "Cellpar", "XTSLSYS DBCODE A B C ALPHA BETA GAMMA SPGR UCSOURCE DM DX");
    CardSummary& summary = card.Card.Summary;
    summary = {.System = SystemName(row["XTSLSYS"]),
               .Edge = {row.Number("A"), row.Number("B"), row.Number("C")},
               .Angle = {row.Number("ALPHA"), row.Number("BETA"), row.Number("GAMMA")}};
    card.Text.SystemText = CellType(summary.System) + " - " + DataKindName(row["UCSOURCE"]);
    card.Text.SpaceGroup = row["SPGR"];
    card.Text.Deleted = row["DBCODE"] == "D";
    card.Text.DensityMeas = row["DM"];
    card.Text.DensityCalc = row["DX"];
}

void TakeCrystal(const QString& key, CardTextRec& text)
{
    const CardRow row(key, "Xtlpar", "XTLASPECTN XTLZ XTLVOL XTLMOLWT SSFOM AVGERR2T NUMOBSLINE NPOSS NUMUNIND");
    if (!row["XTLASPECTN"].isEmpty())
        text.SpaceGroup += AddParen(row["XTLASPECTN"]);
    text.ZText = row["XTLZ"];
    text.VolumeText = row["XTLVOL"];
    text.MolWeight = row["XTLMOLWT"];
    text.FOMText = MeritText({row["SSFOM"], row["NUMOBSLINE"], row["AVGERR2T"], row["NPOSS"], row["NUMUNIND"]});
}

void TakeMeasurement(const QString& key, FormattedCard& card)
{
    const CardRow row(key, "Measpar",
                      "PATRAD LAMBDA FILTTYP IE DIAMETER STDCMPD PKINT INTENSOURC IIC INST QUALFINAL PEARSON PHASE");
    CardTextRec& text = card.Text;
    // A row with a radiation but no wavelength keeps the wavelength that the text had before; a
    // row without a radiation leaves both as they are.
    if (!row["PATRAD"].isEmpty()) {
        text.Radiation = row["PATRAD"];
        text.Lambda = row["LAMBDA"].isEmpty() ? text.Lambda : row["LAMBDA"];
    }
    text.FilterText = row["FILTTYP"];
    // STDCMPD only adds to what IE says: when IE is empty, it is ignored and the calibration keeps
    // its former text.
    if (!row["IE"].isEmpty())
        text.Calibration = StandardName(row["IE"]) + (row["STDCMPD"].isEmpty() ? "" : Paren(row["STDCMPD"]));
    text.DMethodText =
        DSpacingMethodName(row["INST"]) + (row["DIAMETER"].isEmpty() ? "" : Paren(row["DIAMETER"] + "mm"));
    text.IMethodText = IntensityMethodName(row["INTENSOURC"]);
    text.IntensityType = IntensityTypeName(row["PKINT"]);
    text.RIRText = row["IIC"];
    if (!row["PEARSON"].isEmpty())
        text.PearsonText = row["PEARSON"] + (row["PHASE"].isEmpty() ? "" : AddParen(row["PHASE"]));
    card.Quality = QualityOfCode(row["QUALFINAL"]);
}

/// Returns whether the reference has authors.
bool ReadRDBReference(const QString& key, const QString& table, QString& authors, QString& citation)
{
    const CardRow row(key, table, "Coden Vol Page Year Author");
    authors = row["Author"];
    // The citation is written only when the journal code is given and CodenKey finds a key for it;
    // otherwise the caller's text stays as it was, while the authors are overwritten in either
    // case.
    if (const auto journal = row["Coden"].isEmpty() ? std::nullopt : CodenKey(row["Coden"]))
        citation = CitationText({*journal, row["Vol"], row["Page"], row["Year"]});
    return !authors.isEmpty();
}

// The authors decide which table counts. When the primary reference has none, LitRef_PF_ST fills
// the same two texts and no reference for the cell is looked up. When it has them, the cell's
// reference comes from LitRef_Structure or, if that has no authors, from LitRef_Unit_Cell.
void TakeReferences(const QString& key, CardTextRec& text)
{
    if (!ReadRDBReference(key, "LitRef_Primary_Reference", text.DataRefAuthors, text.DataRefCitation))
        ReadRDBReference(key, "LitRef_PF_ST", text.DataRefAuthors, text.DataRefCitation);
    else if (!ReadRDBReference(key, "LitRef_Structure", text.CellRefAuthors, text.CellRefCitation))
        ReadRDBReference(key, "LitRef_Unit_Cell", text.CellRefAuthors, text.CellRefCitation);
}

} // namespace

void RDBCardFields(FormattedCard& card)
{
    const BusyCursor busy;
    const QString key = RDBCardId(card.Card);
    // Each call is a query of its own. The column serves both as the list to ask for and as the
    // name to read, so it must be a single name without blanks.
    const auto value = [&](const char* column, const char* table) { return CardRow(key, table, column)[column]; };

    CardTextRec& text = card.Text;
    text.Formula = value("ChemicalFormula", "Chemical_Formula");
    text.CardName = value("MineralName", "Mineral_Name");
    if (text.CardName.isEmpty())
        text.CardName = value("CompoundName", "Compound_Name");
    text.ColorText = value("PDF_Color", "Colors");
    text.MeltingPoint = value("MPLow", "Comments_Melting_Point");
    text.Comments = value("FullComment", "Full_Comments");
    if (const QString number = value("CAS", "LitRef_PF_ST"); !number.isEmpty())
        text.CASText = "CAS#" + number;

    TakeCell(key, card);
    TakeCrystal(key, text);
    TakeMeasurement(key, card);
    TakeReferences(key, text);
}

} // namespace kelo
