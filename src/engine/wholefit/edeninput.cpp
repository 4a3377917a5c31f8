#include "engine/wholefit/edeninput.h"

#include "engine/model/refdatabases.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/symmetry/operators.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <cmath>

namespace kelo {

namespace {

constexpr int LabelWidth = 5;
constexpr int OperatorTextStart = 4; // "01:  x,  y,  z": the operator from its fifth character

/// A number as the list output of the old runtime writes it: at most 7 significant digits, no zero before the
/// point, a blank before a number that is not negative and one after every number.
QString ListNumber(double value)
{
    QString text = QString::number(static_cast<float>(value), 'g', 7).toUpper();
    if (text.startsWith(QStringLiteral("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QStringLiteral("-0.")))
        text.remove(1, 1);
    return (value < 0 ? QString() : QStringLiteral(" ")) + text + QStringLiteral(" ");
}

} // namespace

QStringList EdenInputLines(const Structure& structure, const QString& title, double lambda, float* cutAtTwoTheta)
{
    const SymmetryOps ops = ReadSymmetryOps(structure.Cell.SpaceGroup);
    QStringList lines{QStringLiteral("titl ") + title, QString()};
    QString cell = QStringLiteral("cell");
    for (float v : structure.Cell.Lengths)
        cell += ListNumber(v);
    for (float v : structure.Cell.Angles)
        cell += ListNumber(v == 0 ? 90 : v);
    lines << cell << QString();
    for (const AtomRec& atom : structure.Atoms) {
        QString label = atom.Label;
        label.remove(u' ');
        lines << QStringLiteral("atom ") + label.leftJustified(LabelWidth, u' ', true) + ListNumber(atom.Xyz[0]) +
                     ListNumber(atom.Xyz[1]) + ListNumber(atom.Xyz[2]);
    }
    if (const QString axes = SettingSuffix(ops.AxisSetting); !axes.isEmpty())
        lines << QStringLiteral("axes ") + axes;
    lines << QString() << QStringLiteral("spgr ") + SpaceGroupName(true, structure.Cell.SpaceGroup) << QString();
    if (!ops.Centring.empty()) {
        const QString centring = CentringText(ops, QStringLiteral(" "), true);
        const auto open = centring.indexOf(u'(');
        if (open >= 0)
            lines << QStringLiteral("tran ") + centring.mid(open + 1, centring.indexOf(u')', open) - open - 1);
        lines << QString();
    }
    const std::vector<QString> operators = SymOpLines(ops);
    for (std::size_t i = 1; i < operators.size(); ++i)
        lines << QStringLiteral("symm ") + operators[i].mid(OperatorTextStart);
    // Every reflection of the range, the weak ones too: the structure's cut-off is one of its listed intensities.
    CalcOptions options;
    options.Purpose = CalcPurpose::Fitting;
    const CalcResult result = CalcPowderPattern(structure, ops, {lambda, 0}, options);
    if (cutAtTwoTheta)
        *cutAtTwoTheta = result.CutAtTwoTheta;
    if (result.Reflections.Empty())
        return lines;
    lines << QString() << QStringLiteral("hkl");
    for (const CalcReflRec& refl : result.Reflections) {
        const float f = std::hypot(refl.A, refl.B); // the calculation of fitting keeps |F|^2 times its scale in F
        lines << ListNumber(refl.H) + ListNumber(refl.K) + ListNumber(refl.L) + ListNumber(f) + ListNumber(f) +
                     ListNumber(PhaseAngle(refl));
    }
    return lines;
}

QString WriteEdenInput(const Structure& structure, const QString& title, double lambda, float* cutAtTwoTheta)
{
    // The title becomes a bare name, so that no character of it can lead the file out of the folder.
    const QString path = AddSlash(RefDbPaths.CsdFolder) + SetFileExt(CheckFileName(title), QStringLiteral("fin"));
    SaveBytes(path, (EdenInputLines(structure, title, lambda, cutAtTwoTheta).join(QStringLiteral("\r\n")) +
                     QStringLiteral("\r\n"))
                        .toLatin1());
    return path;
}

} // namespace kelo
