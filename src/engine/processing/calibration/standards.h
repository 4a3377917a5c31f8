// The file of standard reference materials: for each a line "name: count", then that many d-spacings.
#pragma once

#include <QString>

#include <vector>

namespace kelo {

struct Standard {
    QString Name;
    std::vector<float> Spacings; // angstrom
    int Declared = 0;            // the count of spacings that its line gives
};

/// The user's own file if there is one, else the shipped one.
QString StandardsFile();

/// None when the file is missing. Throws Error when it cannot be read.
std::vector<Standard> ReadStandards();

} // namespace kelo
