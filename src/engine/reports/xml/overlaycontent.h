#pragma once

// The reference overlays, alone or as the phases of the phase-identification report, in XML documents.

#include "platform/xmlnode.h"

namespace kelo {

bool XmlSaveOverlays(const QString& path);

/// Adds the children of that name as overlays. Returns whether one was added.
bool XmlReadPhaseEntries(const XmlNode& parent, const QString& name);

inline const QString OverlayElement = "d-I-Overlay";

} // namespace kelo
