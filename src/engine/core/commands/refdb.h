#pragma once

// Reference databases, for the folders below engine/refdb; and the windows that engine/refdb needs.

#include "engine/core/command.h"
#include "engine/model/overlays.h"

#include <optional>

namespace kelo {

struct Credentials {
    QString User;
    QString Password;
};

} // namespace kelo

namespace kelo::Command {

/// Completes a card of which the number is known. False, with no message, when no database has it.
inline Query<bool, CardEntry&> ReadCard{"ReadCard"};
/// Appends an overlay that has its lines. One without a colour is given one.
inline Query<bool, const OverlayRec&> AddOverlay{"AddOverlay"};
/// Appends overlays of which only the card or d-I file and the settings are known.
inline Action<const std::vector<OverlayRec>&> OverlayPhaseList{"OverlayPhaseList"};

/// The phases of an XML document, as entries for OverlayPhaseList. Throws Error.
inline Query<std::vector<OverlayRec>, QString> ReadXmlPhaseList{"ReadXmlPhaseList"};
/// The cards of a phase list in an XML document, with the name, formula and Z that the list gave them. Throws Error.
inline Query<std::vector<CardEntry>, QString> ReadXmlCardList{"ReadXmlCardList"};

/// Opens the index builder.
inline Action<> ShowIndexer{"ShowIndexer"};
/// Opens the user-file manager, and afterwards runs the search that it may have asked for.
inline Action<> ManageUserfiles{"ManageUserfiles"};
/// Hands the marked cards of PhaseIdList to the user-file manager, which is opened if need be.
inline Action<> AddHitsToUserfile{"AddHitsToUserfile"};
/// Asks for the login of the named data source. Nothing when the user cancels.
inline Query<std::optional<Credentials>, QString> AskCredentials{"AskCredentials"};

} // namespace kelo::Command
