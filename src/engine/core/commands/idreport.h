#pragma once

// The phase-ID report. The first two are for LoadReport and SaveReportFile, and take the path of an XML document.

#include "engine/core/command.h"

#include <QString>

namespace kelo::Command {

/// Answers whether the document holds a report of the current pattern.
inline Query<bool, QString> ReadXmlIDReport{"ReadXmlIDReport"};

/// Answers whether it was written.
inline Query<bool, QString> XmlSaveIDReport{"XmlSaveIDReport"};

/// Loads the report of the pattern at that path, and shows it in the report dialog, where it cannot be printed.
inline Action<QString> ShowStoredReport{"ShowStoredReport"};

} // namespace kelo::Command
