#pragma once

// The phase-ID report inside an XML document, for LoadReport and SaveReportFile. Each takes the document's path.

#include "engine/core/command.h"

#include <QString>

namespace kelo::Command {

/// Answers whether the document holds a report of the current pattern.
inline Query<bool, QString> ReadXmlIDReport{"ReadXmlIDReport"};

/// Answers whether it was written.
inline Query<bool, QString> XmlSaveIDReport{"XmlSaveIDReport"};

} // namespace kelo::Command
