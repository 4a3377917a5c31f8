/*
 * Writes a text log of a conversion run and keeps the tally of its findings. LogIcsdEntry is
 * called with 0 to start a run, with a positive number for each line about an entry, and with the
 * negated number of entries to finish. The calls share the global IcsdCheckCounts: the start
 * clears it, the entry lines raise it, and the end prints it. CountedFindings ties each counter to
 * its code and title by position.
 */
#include "engine/structures/icsd/icsdlog.h"

#include "engine/core/datetext.h"
#include "engine/model/refdatabases.h"
#include "engine/structures/reflections/merging.h"
#include "engine/structures/strings.h"
#include "platform/error.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QFile>

namespace kelo {

namespace {

/// The codes that are counted, in the order of their counters, with the titles of their count lines.
struct CountedFinding {
    // Compared by its Id with the code that a caller logs.
    ResText Code;
    // Shown in the closing summary; it differs from the code only where the code's own text would
    // not suit a count line.
    ResText Title;
};

// The position of a row is the index of its counter in IcsdCheckCounts, so both need the same
// size. The summary also uses indices 2, 3 and 4 directly, so moving those rows means changing it
// too.
const std::array<CountedFinding, 12>& CountedFindings()
{
    static const std::array<CountedFinding, 12> findings{{
        {Str::InvalidTF, Str::InvalidTemperatureFactor},
        {Str::BetaCrossHalf, Str::BetaCrossHalf},
        {Str::UnknownSpaceGroup, Str::UnknownSpaceGroup},
        {Str::AtomListMissing, Str::AtomListMissing},
        {Str::LatticeConstantsMissing, Str::LatticeConstantsMissing},
        {Str::NoReflectionInRange, Str::NoReflectionInRange},
        {Str::KindChangedByKelo, Str::KindChangedByKelo},
        {Str::NonPositiveB, Str::NonPositiveB},
        {Str::ResetOxidationStates, Str::ResetOxidationStates},
        {Str::InvalidLatticeConstants, Str::InvalidLatticeConstants},
        {Str::FormulaAtomMissing, Str::FormulaAtomMissing},
        {Str::DefaultOxidationStates, Str::DefaultOxidationStates},
    }};
    return findings;
}

// Adds lines to the end of the log and swallows the platform's errors, so a conversion goes on
// without a log.
void Append(const QStringList& lines)
{
    try {
        AppendLines(IcsdLogPath(), lines);
    } catch (const Error&) {
        // The log is a help, not a result: a folder that is missing writes nothing.
    }
}

QString Stamped(const QString& text)
{
    return text + QStringLiteral(" @") + SystemDateTimeText();
}

// The text of a code with its placeholders filled where they are the same for every call; other
// codes pass through unchanged.
QString LineText(ResText code)
{
    if (code.Id == Str::CreatingGcsd.Id)
        return ResTextSub(Str::CreatingGcsd, Str::IcsdAll, Str::IcsdMin);
    return code;
}

} // namespace

QString IcsdAllName(const QString& suffix)
{
    return QString(Str::IcsdAll) + suffix;
}

QString IcsdMinName(const QString& suffix)
{
    return QString(Str::IcsdMin) + suffix;
}

// Built anew at each call, so it follows a change of the database folder.
QString IcsdLogPath()
{
    return AddSlash(RefDbPaths.CsdFolder) + IcsdAllName(QStringLiteral(".log"));
}

// The sign of `entry` selects the branch: one line, the start of a run, or its summary. Counters
// are raised before the line is written, so the summary's counts hold even when the log cannot be
// written.
void LogIcsdEntry(int entry, ResText code, int extra, const StructureReadState& state, const StructRec& header,
                  const IcsdAgreement& agreement)
{
    // The default wording, which the codes with values of their own replace or extend below.
    QString text = LineText(code);
    if (entry > 0) {
        const QString symbol = state.OriginalSGText.isEmpty() ? QStringLiteral("???") : state.OriginalSGText;
        // Padded to fixed widths of 7, 14 and 4, so that the lines of a run stand in columns.
        QString line = QStringLiteral("FIZ=") + AlignText(QString::number(entry), 7) + AlignText(symbol, 14) +
                       AlignText(QString::number(state.SGNumberIn), 4);
        // The agreement line is a result and no finding, so it passes by the counters.
        if (code.Id == Str::CalculateRFactor.Id) {
            line += QStringLiteral("<R%>");
            if (agreement.EnoughPoints) {
                if (agreement.Factors) {
                    const QString thermal =
                        header.ThermalMode != ThermalMode::AsRead
                            ? QStringLiteral("Biso") + (header.ThermalMode == ThermalMode::DefaultB
                                                            ? QStringLiteral("=") + NumText(header.DefaultB)
                                                            : QString())
                            : ThermalLabel(header.ThermalKind);
                    line += PadLeft(FormatNum(agreement.Factors->first, 1), 7) +
                            PadLeft(FormatNum(agreement.Factors->second, 1), 6) + u' ' + InBrackets(thermal);
                } else {
                    line += QStringLiteral(" ???");
                }
            }
        } else {
            if (code.Id == Str::InvalidTF.Id)
                text += QStringLiteral(" - ") + ThermalLabel(header.ThermalKind);
            else if (code.Id == Str::KindChangedByKelo.Id)
                text = ResTextSub(code, ThermalLabel(ThermalKind(extra)), ThermalLabel(header.ThermalKind));
            else if (code.Id == Str::FormulaAtomMissing.Id)
                text = ResTextSub(code, QString::number(extra));
            else if (code.Id == Str::AtomsBeyondLimit.Id)
                text = ResTextSub(code, QString::number(MaxAtoms), QString::number(extra));
            // A code without a row, such as AtomsBeyondLimit, is logged but not counted. An entry
            // with two findings raises two counters, so the counts are of findings, not of
            // entries.
            const auto& findings = CountedFindings();
            for (std::size_t i = 0; i < findings.size(); ++i)
                if (findings[i].Code.Id == code.Id)
                    ++IcsdCheckCounts[i];
            line += u'<' + text + u'>';
        }
        Append({line});
    } else if (entry == 0) {
        // Without this the counts of an earlier run in the same process would carry over.
        IcsdCheckCounts.fill(0);
        // Decides the blank lines: a log with content gets one before the heading, to part the
        // runs, while an empty log gets one after it.
        const bool empty = QFile(IcsdLogPath()).size() == 0;
        QStringList lines;
        if (!empty)
            lines << QString();
        lines << Stamped(text);
        if (empty)
            lines << QString();
        Append(lines);
    } else {
        QStringList lines{QString(), Stamped(text), QString()};
        const auto& findings = CountedFindings();
        for (std::size_t i = 0; i < findings.size(); ++i)
            if (IcsdCheckCounts[i] != 0)
                // The count first, so that the placeholders of a title stand as they are.
                lines << QString(Str::CheckCountLine)
                             .replace(QStringLiteral("%2"), QString::number(IcsdCheckCounts[i]))
                             .replace(QStringLiteral("%1"), QString(findings[i].Title));
        const int total = -entry;
        // The second number leaves out the unknown space groups, missing atom lists and missing
        // lattice constants: 5000 entries with counts of 10, 5 and 1 give 4984.
        lines << QString()
              << ResTextSub(Str::TotalStructures, QString::number(total),
                            QString::number(total - IcsdCheckCounts[2] - IcsdCheckCounts[3] - IcsdCheckCounts[4]));
        Append(lines);
    }
}

} // namespace kelo
