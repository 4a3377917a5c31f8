// The texts of the ICSD entry file: remarks by code or key, journal titles by CODEN, and reference numbers.
#pragma once

#include "engine/model/structure.h"

#include <QString>

#include <optional>

namespace kelo {

/// The remark of a numeric code from the remarks file of the structure-database folder; "Code=" and the number
/// without it.
QString RemarkText(int code);

/// The remark that a short text stands for, or the text itself. A remark of a pressure above 1 or a temperature above
/// 100 marks the structure as not measured at ambient conditions.
QString RemarkByText(const QString& text, StructRec& header);

/// The title of the journal of this CODEN, from "coden.rez" beside the ICSD file.
std::optional<QString> LookupCodenFile(const QString& icsdPath, const QString& coden);

/// "v12 (1985) 100-105"; raises `entryYear` to the year offset.
QString ReferenceNumbers(int yearOffset, int volume, int firstPage, int lastPage, int& entryYear);

/// Without the format codes "$/", "$%" and "$(" of the ICSD.
QString StripFormatCodes(QString text);

} // namespace kelo
