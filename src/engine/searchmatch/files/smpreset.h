#pragma once

// Presets of SMParams (*.smp), which also hold the choice of databases and the names of the
// chemistry filter and the hit listing. A preset is the user's own or, failing that, one that comes with the program.

#include <QStringList>

#include <optional>
#include <span>

namespace kelo {

/// The shipped preset for a specimen of which nothing is known.
inline const QString UnknownSpecimenPreset = QStringLiteral("Unknown Specimen");

struct SMParamsRec;

/// A value that the set-up window would not accept gives way to its default. Returns the numbers of those fields, in
/// the record's order from 1.
QStringList RepairSMParams(SMParamsRec& params);

/// The user's presets and the shipped ones, sorted.
QStringList SMPresetNames();

/// What of a preset is taken over when it is read.
enum class PresetPart {
    All,
    /// The search flags of the databases alone, which the settings do not keep.
    Databases,
};

/// Reads a preset; RefDbPaths.SMPresetName is the caller's to set. A missing or damaged file changes nothing and gives
/// nothing, and only a damaged one is reported. A preset read gives what of it gave way, which the status line shows: a
/// value out of range to its default, a main database that is not installed or empty to another, a ticked database
/// that is not installed to none.
std::optional<QStringList> ReadSMPreset(const QString& name, PresetPart part = PresetPart::All);

/// An entry of the set-up window's list of databases.
struct SMDbChoice {
    int Db = 0; // a number of RefDB, or a MainDb
    bool Ticked = false;
};

/// Writes SMParams, the list and RefDbOptions.SMMainDb to the user's folder. A failure is reported.
bool SaveSMPreset(const QString& name, std::span<const SMDbChoice> databases);

} // namespace kelo
