#include "engine/services/formats/dlistfile.h"

#include "engine/core/quantities/angles.h"
#include "engine/model/anodes.h"
#include "platform/codec.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <QRegularExpression>

namespace kelo {
namespace {

constexpr int FullScale = 10000;
constexpr double LargestD = 1000;

/// A line as the file has it, before its intensity is scaled to a whole number.
struct ListedLine {
    LineRec Line;
    double Intensity = 0;
};

QString Caption(const OverlayRec& list)
{
    QStringList parts{list.Name.trimmed(), list.Formula.trimmed()};
    parts.removeIf([](const QString& part) { return part.isEmpty() || part == u"?"; });
    return parts.join(" - ");
}

/// Right-aligned, and apart from the column before even when it is too wide.
QString Column(const QString& text, int width)
{
    return u' ' + PadLeft(text, width - 1);
}

/// One decimal; a line too weak for it, which a reader would drop as 0.0, shows its first digit, and so keeps to
/// its column.
QString PercentText(double percent)
{
    const QString text = FormatNum(percent, 1);
    if (percent <= 0 || Val(text) != 0)
        return text;
    return FormatNum(percent, static_cast<int>(std::floor(-std::log10(percent))) + 1);
}

QString IndexColumns(const LineRec& line)
{
    return Column(NumText(line.H), 5) + Column(NumText(line.K), 4) + Column(NumText(line.L), 4);
}

/// Lines of equal d become one, which has the indices of the stronger.
void AddOrMerge(std::vector<ListedLine>& lines, const ListedLine& next)
{
    if (lines.empty() || lines.back().Line.D != next.Line.D) {
        lines.push_back(next);
        return;
    }
    if (next.Intensity > lines.back().Intensity)
        lines.back().Line = next.Line;
    lines.back().Intensity += next.Intensity;
}

std::vector<ListedLine> ParseLines(const QStringList& rows, bool byDSpacing, bool withIndices, int& unread)
{
    std::vector<ListedLine> lines;
    for (const QString& row : rows) {
        std::vector<double> values = LeadingNumbers(row);
        const bool hasIntensity = values.size() > 1;
        values.resize(5);
        const double d = byDSpacing ? values[0] : TwoThetaToD(values[0]);
        if (d <= 0 || d >= LargestD)
            continue;
        // One of 0 is as weak as it says; one that is no number, such as "vs", is none that the file gives.
        if (!hasIntensity) {
            ++unread;
            continue;
        }
        LineRec line{.D = static_cast<float>(d), .TwoTheta = SinToTwoTheta(HalfLambda() / d)};
        if (withIndices)
            std::tie(line.H, line.K, line.L) = std::tuple(ToInt(values[2]), ToInt(values[3]), ToInt(values[4]));
        AddOrMerge(lines, {line, values[1]});
    }
    return lines;
}

std::vector<LineRec> Scaled(const std::vector<ListedLine>& listed)
{
    double strongest = 100;
    for (const ListedLine& entry : listed)
        strongest = std::max(strongest, entry.Intensity);

    // A line that the file gives an intensity keeps one, however weak: one below half a step of the scale is written
    // with the digits that it needs, "0.003".
    std::vector<LineRec> lines;
    for (auto [line, intensity] : listed) {
        line.Intensity = intensity > 0 ? std::max(ClampToInt(intensity * FullScale / strongest, 0), 1) : 0;
        if (line.Intensity > 0)
            lines.push_back(line);
    }
    std::ranges::stable_sort(lines, std::greater(), &LineRec::D);
    return lines;
}

} // namespace

QStringList EncodeDList(const OverlayRec& list, std::span<const LineRec> lines)
{
    QStringList text{Caption(list), PrintNum(lines.size()) + "DSPACE" + PrintNum(Lambda()) +
                                        (list.HasHKL ? "HKL " : "") + CurrentAnode().Symbol +
                                        " RIR=" + PrintNum(list.RIR)};
    for (const LineRec& line : lines) {
        const double percent = line.Intensity * 100.0 / std::max(list.ScaleBase, 1);
        text << PadLeft(Format(line.D, "#0.00000"), 9) + Column(PercentText(percent), 8) +
                    (list.HasHKL ? IndexColumns(line) : QString());
    }
    return text;
}

OverlayRec DecodeDList(const QStringList& text, DListLeftOut& leftOut)
{
    const QString head = text.value(1).trimmed().toUpper();
    const int stated = ClampToInt(Val(head.section(u' ', 0, 0)), 0);
    const int count = std::min(stated, MaxCardLines);
    leftOut.Beyond = std::max(0, std::min(stated, int(text.size()) - 2) - count);

    OverlayRec list;
    list.Name = text.value(0).trimmed();
    list.HasHKL = head.contains(u"HKL");
    list.RIR = ToFloat(Val(head.section("RIR=", 1)));
    list.ScaleBase = FullScale;
    list.Lines = Scaled(ParseLines(text.mid(2, count), head.contains(u"DSP"), list.HasHKL, leftOut.UnreadIntensities));
    if (list.Lines.empty())
        ThrowBadData();
    return list;
}

bool IsDList(const QString& secondLine)
{
    static const QRegularExpression head(R"(^\s*(\d+\s*DSPACE|DUZO ))", QRegularExpression::CaseInsensitiveOption);
    return head.match(secondLine).hasMatch();
}

QStringList EncodeAidList(const QString& title, std::span<const LineRec> lines, int fullScale)
{
    int strongest = 1;
    for (const LineRec& line : lines)
        strongest = std::max(strongest, line.Intensity);

    QStringList rows;
    for (const LineRec& line : lines) {
        const int intensity = std::max(1, ToInt(static_cast<double>(line.Intensity) * fullScale / strongest));
        const bool indexed = line.Hkl() != Miller{};
        rows << PadLeft(Format(line.D, "#0.00000"), 9) + Column(NumText(intensity), 5) +
                    (indexed ? IndexColumns(line) : QString());
    }
    const QString head =
        QStringList{"DUZO", NumText(rows.size()), CurrentAnode().Symbol, NumText(Lambda()), NumText(fullScale)}.join(
            u' ');
    return QStringList{title, head} + rows;
}

} // namespace kelo
