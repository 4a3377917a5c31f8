/*
 * Holds the texts that the XML document code shows or writes, each a number paired with its
 * English wording, where %1 and %2 mark places for values.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText DSpacingUnit{1242, "d-Spacing Unit:"};
// Besides SimulationFromStructure, this goes into the document itself, as the "Comment" of a
// simulated pattern, so a new wording changes saved files.
constexpr ResText SimulationTitle{4500, "Pattern Simulation from d-I Lists"};
constexpr ResText DocumentContents{6500, "XRD Powder Diffraction Data"};
constexpr ResText EnterListingLabel{6587, "Please Enter Listing Label"};
constexpr ResText OverwriteRawData{6588, "Overwrite Existing Raw Data in XML File?"};
constexpr ResText ForeignDocument{6589, "Existing XML Document Not Created by QLV!"};
constexpr ResText SimulationFromStructure{7000, "Calculate XRD Powder Pattern"};
constexpr ResText UnableToSave{30133, "Unable to Save - %1"};
constexpr ResText LinesBeyondLimit{88792, "%1 Line(s) Beyond the Limit of %2 not Read!"};
constexpr ResText LinesWithoutD{88898, "%1 Line(s) Without a d-Spacing not Read!"};
constexpr ResText LinesIntensityUnread{95302, "%1 Line(s) Whose Intensity Is No Number not Read!"};
constexpr ResText RirUnread{95311, "Its RIR [%1] Is No Number: not Read!"};
// This and the three texts after it can be joined with spaces into a single note once a document
// is saved, so each has to read as a sentence of its own.
constexpr ResText Ka2StrippedUnsaid{
    94650, "XML Document Cannot Say That K-alpha2 Was Stripped - Read Again, the Pattern Is Taken to Hold It!"};
constexpr ResText CountTimeUnsaid{
    94652, "XML Document Gives Counts per Second a Count Time of 1 s - Read Again, They Are Taken as Counted in 1 s!"};
constexpr ResText RemovalUnsaid{
    94655, "XML Document Cannot Say That the Background Was Removed - Read Again, the Counts Are Taken as Measured!"};
constexpr ResText SmoothingUnsaid{
    94658, "XML Document Cannot Say That the Pattern Was Smoothed - Read Again, It Is Searched as Measured!"};

} // namespace kelo::Str
