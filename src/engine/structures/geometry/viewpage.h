// The page that shows a structure in 3D: its cell, every atom position of the cell with its sphere radius, and the
// space group, as parameters of the viewer that the page embeds.
#pragma once

#include "engine/model/structure.h"
#include "engine/structures/geometry/radii.h"
#include "engine/structures/symmetry/operators.h"

#include <QString>

#include <vector>

namespace kelo {

/// One sphere of the view.
struct ViewSite {
    QString Label; // without blanks and quotes
    int AtomicNumber = 0;
    int Charge = 0;
    float Radius = 0; // angstrom
    FracXyz Xyz{};
    int Atom = 0; // of the structure
};

/// The positions of every atom whose multiplicity is above 0 (or of the one atom asked for), with their radii.
std::vector<ViewSite> ViewSites(const Structure& structure, const SymmetryOps& ops, const ViewRadii& radii,
                                int atom = 0);

/// The lines of the page (the title escaped for HTML); empty when there is no site.
QStringList ViewPageLines(const Structure& structure, const std::vector<ViewSite>& sites, const QString& title,
                          const QString& codeBase);

/// Writes the page into the structure-database folder and returns its path; empty when there is no site.
/// Throws Error.
QString Write3DPage(const Structure& structure, const SymmetryOps& ops, int atom, const QString& title);

} // namespace kelo
