/*
 * Holds the messages, labels and line tags of the structure database code as constants that pair a
 * number with an English text. Callers fill the places %1, %2 and %3 by position, as
 * StructFileDisagreement does through ResTextSub, so the meaning of each place is an agreement
 * with the caller. Some tags are also file format: the structure file check recognises lines by
 * them, so rewording one changes what is read, not just what is shown.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText ErrorNotAPlainFile{41990, "Not a regular file, so a save leaves it as it is [%1]"};
// Also the message for a structure file that is there but cannot be read: CompareWithStructFile
// starts from Differs and changes that only when it has figures to compare.
constexpr ResText DiffersFromStructFile{88433, "%1 Differs from Its Structure File in Its Cell, Group or Atoms [%2] - the Database May Be Damaged, or the File Changed!"};
// Texts are compared before cell, group and atoms, so a record that differs in both its name and
// its atoms is reported with this message alone.
constexpr ResText TextsDifferFromStructFile{91351, "%1 Differs from Its Structure File in Its Name, Formula, Source or Note [%2] - the Database May Be Damaged, or the File Changed!"};
constexpr ResText InvalidGcsd{49246, "Invalid GCSD File! [%1]"};
constexpr ResText GcsdRecordsDamaged{88431, "Damaged Structure Database [%1]: %2 Record(s) Do Not Agree with Their Keys or Blocks (%3) - Compact It to Keep What Can Be Read!"};
constexpr ResText UnreadableLeftOut{88432, "%1 Damaged Records That Could Not Be Read Were Left Out, Their Structure Files Kept [%2]"};
constexpr ResText GcsdExists{49247, "File Already Exists with Given Name! [%1]"};
// The number of a place, not its position in the sentence, selects the argument: the bracketed %1
// stands last but takes the first one.
constexpr ResText GcsdInUse{86145, "Structure Database in Use by Another Copy of the Program (%2, through %3) - Please Try Again! [%1]"};
constexpr ResText HolderUnknown{86197, "Which Copy Is Not Known"};
constexpr ResText GcsdChangedMeanwhile{86181, "Structure Database Changed by Another Copy of the Program - Please Try Again! [%1]"};
constexpr ResText StructureAlreadyInDatabase{49248, "Structure Already in Database"};
constexpr ResText NegativeBStored{88650, "Negative B's Stored as Their Absolute Values [%1]"};
constexpr ResText AddedWithMarks{88882, "%1 Added to [%2] with '?' for the Characters %3, Which a Structure Database Cannot Hold"};
// The characters are %2 here but %3 in the texts for adding and replacing, which name both a
// structure and a database.
constexpr ResText NoticeWithMarks{88884, "Notice of [%1] Saved with '?' for the Characters %2, Which a Structure Database Cannot Hold"};
constexpr ResText ReplacedWithMarks{88883, "%1 Replaced in [%2] with '?' for the Characters %3, Which a Structure Database Cannot Hold"};
// The ampersand marks the letter after it as the keyboard shortcut and is not shown as such.
constexpr ResText Update{40515, "&Update"};
constexpr ResText Deleted{3535, "Deleted"};
constexpr ResText Undeleted{49249, "Undeleted"};
constexpr ResText RenumberedFrom{49250, "Renumber CSD# = %1"};
constexpr ResText DatabaseCompacted{49251, "Database Compacted"};
constexpr ResText UnableToMerge{49252, "Unable to Merge GCSD - %1"};
constexpr ResText TooManyEntries{49253, "Too Many Entries!"};
constexpr ResText InsufficientDiskSpace{30237, "Insufficient Disk Space to Proceed!"};

constexpr ResText UserfileCreated{49269, "PDF Userfile [%1] Created!"};
// In this text and the three after it %1 is the part and %2 the whole: 3 and 120 read "3 of Its
// 120 Structures". "Its" refers to a file named before, so they do not stand well alone.
constexpr ResText StructuresWithoutPattern{88612, "%1 of Its %2 Structures Left Out: No Reflections Could Be Calculated for Them (No Atoms, No Space Group, or None in the 2-Theta Range)"};
constexpr ResText StoppedAfterStructures{88613, "Stopped after %1 of Its %2 Structures: the Others Are Not in It"};
constexpr ResText InvalidTemperatureCalculated{88652, "%1 of Its %2 Structures Calculated with Invalid Temperature Factors Replaced by Their Biso (See the Database Log)"};
constexpr ResText UndefinedLpCalculated{96290, "%1 of Its %2 Structures Calculated with Reflections Given No Intensity, Where the LP Factor Has No Value (See the Database Log)"};
constexpr ResText NoStructureLines{59001, "No Reflections Calculated for [%1]"};

// The range 1-15 matches CategoryCount in rowcolors.cpp; a change to the number of categories has
// to reach both.
constexpr ResText CategoryTitle{49254, "Structure Categories (# = ID or #: ID, #=1-15)"};

constexpr ResText Primitive{3311, "Primitive"};
constexpr ResText NoneChosen{1580, "None"};

constexpr ResText KeloPrefix{831, "KELO: "};
constexpr ResText DateLabel{832, "DATE: "};
// ReadFigures stores the rest of such a line as the source, and joins following lines that begin
// with a blank to it, as it does for the note and the name.
constexpr ResText FileLabel{833, "FILE: "};
constexpr ResText NoteLabel{837, "NOTE: "};
// ReadFigures takes a line's value from its seventh character on, so this tag, like those for
// formula, source and note, must stay six characters long with its blank.
constexpr ResText NameTag{838, "NAME: "};
constexpr ResText FormulaTag{839, "FORM: "};
constexpr ResText VolumeLabel{3517, "Vol="};
// ReadFigures matches the group, cell and atom lines by literals of its own, so changing these
// three constants does not change what it accepts.
constexpr ResText SpaceGroupTag{7105, "SGRP: "};
constexpr ResText CellLabel{7106, "CELL: "};
constexpr ResText AtomTag{7107, "ATOM: "};
constexpr ResText StructureTypeListing{7085, "Structure Type Listing File"};

constexpr ResText Missing{30007, "Missing"};

constexpr ResText Inorganics{2901, "Inorganics"};
constexpr ResText Organics{2902, "Organics"};
constexpr ResText Minerals{2903, "Minerals"};
constexpr ResText Metallics{2904, "Metallics"};
constexpr ResText Cements{2905, "Cements"};
constexpr ResText NumbersPassLargest{93700, "Unable to Renumber - Numbers from %1 On Pass the Largest That [%2] Can Hold!"};
constexpr ResText ChargeNotKept{93750, "Structure Not Stored - Atom [%1] Has the Charge %2, beyond the Electrons of Its Element or -99 to 99!"};
constexpr ResText FigureNotKept{93751, "Structure Not Stored - [%1] Holds the Value %2, Which a Structure Database Cannot Keep!"};
constexpr ResText GcsdNameNotUtf8{92600, "The Name of [%1] Holds Bytes That Are Not UTF-8 - the Structure Database Can Be Read, but Changed Only Once It Is Renamed!"};

} // namespace kelo::Str
