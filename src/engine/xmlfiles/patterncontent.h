#pragma once

// The element "Pattern": a pattern's traces, and all the results that belong to it. It is known by its title and its
// type.

#include "engine/model/pattern.h"
#include "platform/xmlnode.h"

namespace kelo {

enum class PatternKind { Measured, Simulated, Derived, Background };

PatternKind CurrentPatternKind();

/// The element of the current pattern, made if need be, with its information brought up to date.
XmlNode& XmlCurrentPattern(XmlNode& root, PatternKind kind = CurrentPatternKind());

/// The element of the current pattern in a document that has been read; null when it has none.
const XmlNode* XmlFindPatternNode(const XmlNode& root);

/// A new element for a result of `count` items under the current pattern, in place of an earlier one of that name.
XmlNode& XmlAddPattern(XmlNode& root, const QString& name, int count);

/// Says on a result's element whether its intensities are counts or rates.
void XmlSetCountUnit(XmlNode& element);

/// Gives a trace its element "Data": Base64, or text if the preferences say so.
void XmlWriteData(XmlNode& trace, std::span<const int> counts, float start, float step,
                  std::span<const float> weights = {});

/// Saves counts over the points of the current pattern: its own, its undo copy or its background. Measured data that
/// are in the document already are replaced only if the user agrees.
bool XmlSavePattern(const QString& path, PatternKind kind, std::span<const int> counts,
                    std::span<const float> weights = {});

/// Saves all loaded scans with their display settings.
bool XmlSaveAllScans(const QString& path);

} // namespace kelo
