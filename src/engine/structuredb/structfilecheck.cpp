#include "engine/structuredb/structfilecheck.h"

#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/strings.h"
#include "engine/structures/files/csfreader.h"
#include "engine/structures/spacegroups.h"
#include "platform/convert.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QDir>
#include <QRegularExpression>

#include <cmath>

namespace kelo {
namespace {

// The structure file gives cells and positions with four or five decimals.
constexpr double LengthTolerance = 5e-4; // Å
constexpr double AngleTolerance = 5e-3;  // degrees
constexpr double PositionTolerance = 2e-4;
constexpr double DensityTolerance = 2e-4; // g/cm³, given with four decimals
// An occupancy takes five columns, three decimals below 10 and one below 1000, and a displacement value eight, with at
// least three decimals below 10000: half of the last decimal kept, and a little for the rounding of a float. The file
// floors an occupancy at 0.001 and cuts a value too wide for its columns, an occupancy of 1000 or more to a whole
// number, so values below and beyond those are not compared.
constexpr double ValueTolerance = 6e-4;
constexpr float SmallestWrittenOccupancy = 0.001F;
constexpr float WidestOccupancy = 1000;
constexpr float WidestDisplacement = 1e6F;
constexpr int MostGroupNumber = 230;

/// What a structure file gives of a structure.
struct FileFigures {
    std::array<float, 3> Lengths{};
    std::array<float, 3> Angles{};
    bool HasCell = false;
    int Group = 0;  // the entry of the table that its group line names; 0 for none
    QString Symbol; // and the symbol and number of that group, as the file names it; empty for none
    int Number = 0;
    std::optional<double> Density;
    std::vector<AtomRec> Atoms;
    std::optional<QString> Name; // the phase ID, its lines joined
    std::optional<QString> Formula;
};

std::optional<FileFigures> ReadFigures(const QString& path)
{
    FileFigures figures;
    static const QRegularExpression entry(R"(\bJ=(\d+))");
    static const QRegularExpression density(R"(\bDx=([0-9.]+))");
    try {
        bool inName = false;
        for (const QString& line : SplitLines(DecodeText(ReadBytes(path)))) {
            const QString value = line.mid(6);
            // A long phase ID goes on in lines that begin with blanks.
            if (inName && line.startsWith(u' ')) {
                *figures.Name += u' ' + line.trimmed();
                continue;
            }
            inName = line.startsWith(QString(Str::NameTag));
            if (inName)
                figures.Name = value.trimmed();
            else if (line.startsWith(QString(Str::FormulaTag)))
                figures.Formula = value.trimmed();
            else if (line.startsWith(u"CELL: ")) {
                figures.HasCell = CsfCellValue(value, figures.Lengths.data(), figures.Angles.data());
            } else if (line.startsWith(u"SGRP: ")) {
                if (const qsizetype open = value.indexOf(u'('); open > 0) {
                    figures.Symbol = value.left(open).trimmed();
                    figures.Number = ClampToInt(Val(QStringView(value).mid(open + 1)), 0, MostGroupNumber);
                }
                if (const QRegularExpressionMatch match = entry.match(value); match.hasMatch())
                    figures.Group = match.captured(1).toInt();
                if (const QRegularExpressionMatch match = density.match(value); match.hasMatch())
                    figures.Density = match.captured(1).toDouble();
            } else if (line.startsWith(u"ATOM: ")) {
                AtomRec atom;
                ThermalKind kind = ThermalKind::Biso;
                if (!CsfAtomValue(false, value, atom, kind))
                    return std::nullopt;
                figures.Atoms.push_back(atom);
            }
        }
    } catch (const Error&) {
        return std::nullopt;
    }
    return figures;
}

bool Near(double a, double b, double tolerance)
{
    return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(b));
}

/// Whether a value of the record is the one that the file wrote for it, where the file can hold it.
bool Written(float stored, float written, float widest)
{
    return !(std::abs(stored) < widest) || Near(stored, written, ValueTolerance);
}

/// Whether the occupancy and the displacement values of an atom of the record are those that the file wrote.
bool ValuesAgree(const AtomRec& stored, const AtomRec& written)
{
    if (written.Occupancy > SmallestWrittenOccupancy && !Written(stored.Occupancy, written.Occupancy, WidestOccupancy))
        return false;
    if (written.IsIsotropic())
        return !written.BisoGiven || Written(stored.Biso, written.Biso, WidestDisplacement);
    for (std::size_t j = 0; j < stored.Aniso.size(); ++j)
        if (!Written(stored.Aniso[j], written.Aniso[j], WidestDisplacement))
            return false;
    return true;
}

/// Whether a text of the record is the one that the file wrote, as the text part keeps it: in single bytes, its blanks
/// as the file's lines leave them. A text that the part had to cut is not compared.
bool SameText(const std::optional<QString>& written, const QString& stored)
{
    if (!written)
        return true;
    const QByteArray bytes = StoredTextBytes(*written);
    return bytes.size() < ToAnsi(*written).size() || FromAnsi(bytes).simplified() == stored.simplified();
}

bool Agree(const FileFigures& file, const GcsdEntry& entry, const Structure& phase)
{
    for (std::size_t i = 0; i < 3; ++i)
        if (file.HasCell && (!Near(entry.Lengths[i], file.Lengths[i], LengthTolerance) ||
                             !Near(entry.Angles[i], file.Angles[i], AngleTolerance)))
            return false;
    if (file.Group != 0 && file.Group != entry.SpaceGroup)
        return false;
    // The entry still holds the group that it held when the file was written: deleting a user group moves those after
    // it, whose entries the record and the file then name alike.
    if (!file.Symbol.isEmpty() && SpaceGroupTable.Has(entry.SpaceGroup)) {
        const SpaceGroupRec& group = SpaceGroupTable[entry.SpaceGroup];
        if (group.GroupNumber != file.Number || !file.Symbol.startsWith(group.Symbol.trimmed()))
            return false;
    }
    if (file.Density && std::abs(*file.Density - entry.Density) > DensityTolerance)
        return false;
    if (int(file.Atoms.size()) != phase.AtomCount())
        return false;
    for (int i = 1; i <= phase.AtomCount(); ++i) {
        const AtomRec& stored = phase.Atoms[i];
        const AtomRec& written = file.Atoms[std::size_t(i - 1)];
        for (std::size_t k = 0; k < 3; ++k)
            if (std::abs(stored.Xyz[k] - written.Xyz[k]) > PositionTolerance)
                return false;
        if (!ValuesAgree(stored, written))
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> StructFileDisagreement(const QString& gcsdPath, const GcsdEntry& entry, const GcsdRecord& record)
{
    if (GcsdSourceOf(gcsdPath) != GcsdSource::User)
        return std::nullopt;
    const QString folder = CSDStructFolder(gcsdPath);
    const QString label = CSDNumberLabel(gcsdPath, entry.Number);
    const QStringList files = QDir(folder).entryList({label + "_*.csf"}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return std::nullopt;
    const std::optional<FileFigures> figures = ReadFigures(folder + files.front());
    if (figures &&
        (!SameText(figures->Name, record.Texts.PhaseId) || !SameText(figures->Formula, record.Texts.Formula)))
        return ResTextSub(Str::TextsDifferFromStructFile, label, files.front());
    if (figures && Agree(*figures, entry, record.Phase))
        return std::nullopt;
    return ResTextSub(Str::DiffersFromStructFile, label, files.front());
}

} // namespace kelo
