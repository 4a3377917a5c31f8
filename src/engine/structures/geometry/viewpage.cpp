/*
 * Builds an HTML page that hands a structure to an embedded 3D viewer as numbered text parameters.
 * The atoms are first expanded into one site for each equivalent position, the page lines are then
 * made from these sites, and finally the lines are saved. Without sites there are no lines, and
 * then nothing is written. Values stand in single quotes, so free text must be escaped before it
 * goes into a line.
 */
#include "engine/structures/geometry/viewpage.h"

#include "engine/core/settings/databasepaths.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/symmetry/positions.h"
#include "platform/textfile.h"

namespace kelo {

namespace {

/// " 8 ", "-2 ", " .25 ": a blank or the minus sign before, a blank after, and no zero before the point.
QString PageNumber(double value)
{
    // The sign is taken off first, so that the zero before the point is found in negative numbers
    // too: -0.5 becomes "-.5 ".
    QString text = QString::number(std::abs(value), 'g', 7);
    if (text.startsWith("0."))
        text.remove(0, 1);
    return (value < 0 ? "-" : " ") + text + " ";
}

/// For a page whose values stand in single quotes.
QString Escaped(const QString& text)
{
    // Qt's escaping leaves single quotes alone. They are replaced afterwards, since the "&" of
    // their entity would otherwise be escaped again.
    return text.toHtmlEscaped().replace('\'', "&#39;");
}

QString ParamName(int n)
{
    // Leaves the quote open; the line that uses it must end with "'>".
    return "p" + QString::number(n) + " value='";
}

QString CleanLabel(const QString& label)
{
    QString clean = label;
    clean.remove(' ').remove('"').remove('\'');
    return clean;
}

} // namespace

std::vector<ViewSite> ViewSites(const Structure& structure, const SymmetryOps& ops, const ViewRadii& radii, int atom)
{
    std::vector<ViewSite> sites;
    for (int i = 1; i <= structure.AtomCount(); ++i) {
        const AtomRec& a = structure.Atoms[i];
        // An atom asked for by number is shown even when it is excluded or has no multiplicity;
        // those tests apply only when all are shown.
        if (atom == 0 ? a.Multiplicity <= 0 || a.Excluded : i != atom)
            continue;
        const int z = std::abs(a.AtomicNumber);
        for (const FracXyz& p : EquivPositions(ops, a.Xyz)) {
            // Checked before each addition, so the list stops at the limit, possibly partway
            // through the positions of an atom.
            if (int(sites.size()) == MostCellSites)
                return sites;
            sites.push_back({CleanLabel(a.Label), z, a.Charge, ViewRadius(radii, z, a.Charge), p, i});
        }
    }
    return sites;
}

QStringList ViewPageLines(const Structure& structure, const std::vector<ViewSite>& sites, const QString& title,
                          const QString& codeBase)
{
    if (sites.empty())
        return {};
    const QString shownTitle = Escaped(title);
    QStringList lines{"<html>", "<center>"};
    lines << "<applet code='kelo3d.class' archive=kelo3d.jar codebase='file:///" + Escaped(codeBase) +
                 "' width='500' height='400'>";
    for (const char* param : {"mode value='2 1 0 1 0 0 1 3 0.1 0 1 0'>", "canvasColor value='255 255 225 0 0 0'>",
                              "cellColor value='125 125 125 225 225 225'>", "bondColor value='255 0 0 255 0 0'>",
                              "labelColor value='255 0 0'>", "rotate value='-5 -5 0'>", "bonds value='0.5 3.0'>"})
        lines << QString("<param name=") + param;
    lines << "<param name=title value='" + shownTitle + "'>";
    // Parameter 1 holds the number of sites and the cell, the sites follow from 2, and the space
    // group comes after the last. With 8 sites they are p2 to p9 and the group is p10.
    QString cell = "<param name=" + ParamName(1) + PageNumber(double(sites.size()));
    for (float v : structure.Cell.Lengths)
        cell += PageNumber(v);
    for (float v : structure.Cell.Angles)
        cell += PageNumber(v);
    lines << cell + "'>";
    for (std::size_t k = 0; k < sites.size(); ++k) {
        const ViewSite& s = sites[k];
        // The label is padded or cut to 4 characters before escaping, so that an entity is never
        // cut in two.
        lines << "<param name=" + ParamName(int(k) + 2) + Escaped(s.Label.leftJustified(4, ' ', true)) +
                     PageNumber(s.AtomicNumber) + PageNumber(s.Charge) + PageNumber(s.Radius) + PageNumber(s.Xyz[0]) +
                     PageNumber(s.Xyz[1]) + PageNumber(s.Xyz[2]) + "'>";
    }
    lines << "<param name=" + ParamName(int(sites.size()) + 2) +
                 Escaped(SpaceGroupName(true, structure.Cell.SpaceGroup)) + "'>";
    lines << "</applet>"
          << "</center><p>"
          << "<center><small>" + shownTitle + "  (space for menu)</small></center>"
          << "</html>";
    return lines;
}

QString Write3DPage(const Structure& structure, const SymmetryOps& ops, int atom, const QString& title)
{
    const QStringList lines =
        ViewPageLines(structure, ViewSites(structure, ops, ReadRadiiText(), atom), title, CsdFile(""));
    // A page from an earlier call stays on disk in this case.
    if (lines.isEmpty())
        return {};
    const QString path = CsdFile("kelo3d.htm");
    SaveLines(path, lines);
    return path;
}

} // namespace kelo
