// Reference patterns calculated from the structures of a database, as a user reference file that search/match reads.
#pragma once

#include "engine/structures/database/gcsd.h"
#include "engine/structures/database/icsdconversion.h"

#include <QString>

#include <functional>

namespace kelo {

struct ReferenceFileResult {
    int Structures = 0; // not marked deleted
    int Written = 0;
    int Skipped = 0;            // structures whose pattern could not be calculated
    int InvalidTemperature = 0; // written with the isotropic B of atoms whose anisotropic values no crystal has
    int UndefinedLp = 0;        // written with reflections given no intensity, where the LP factor has no value
    bool Stopped = false;
};

/// The note that a user file was made, with the structures that it lacks: those left out for want of a pattern, and
/// those not reached when the run was stopped; and with those calculated with invalid temperature factors or with
/// reflections where the LP factor has no value, which the database's log names.
QString ReferenceFileNote(const QString& fileName, const ReferenceFileResult& result);

/// The set number that a new user file is offered: the highest of 99 down to 90 that no user file takes, else 0.
int FreeUserSet();

/// Whether a set number may be given to a user file: 0, or 90 to 99.
bool ValidUserSet(int set);

/// Calculates the pattern of every structure of the database that is not marked deleted, with the program's
/// radiation and the structure window's calculation settings, and makes them the user file `name`, replacing one of
/// that name, with those settings in its "xrd" file. The patterns are numbered in `set` by their structure numbers, or
/// by their records when numbers pass 9999. `proceed` is asked with the share done. Throws Error; the file is then as
/// it was.
ReferenceFileResult CreateReferenceFile(const QString& gcsdPath, const QString& name, int set,
                                        const std::function<bool(double)>& proceed = {});

/// Calculates the pattern of one stored structure as above and appends it to the user file `db` with the file's next
/// number. False, and the file as it was, when it has no lines or cannot be written; either is reported.
bool AddStructureToUserfile(const QString& gcsdPath, const GcsdEntry& entry, int db);

/// Without a range of its own, a calculation goes from 2 degrees to where d is 0.85 angstrom.
void SetReferenceRange(StructRec& header);

} // namespace kelo
