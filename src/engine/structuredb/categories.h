// The categories that the user gives structures: up to 15, named in one text file for every database.
#pragma once

#include <QString>

#include <vector>

namespace kelo {

constexpr int MostCategories = 15;

struct StructureCategory {
    int Id = 0; // 1 to 15: bit Id - 1 of a record's mask
    QString Name;
};

/// The file in the structure-database folder.
QString CategoryFile();

/// The lines after the title that have an ID of 1 to 15, a separator ("=", else ":", else a blank) and a name, in
/// file order, of its first megabyte. None when the file is missing or cannot be read.
std::vector<StructureCategory> ReadCategories(const QString& path);

/// Writes the title and the five categories of a new file. Throws Error.
void WriteDefaultCategories(const QString& path);

/// The bit of the category with this ID in a record's mask; 0 for an ID that no category can have.
int CategoryBit(int id);

} // namespace kelo
