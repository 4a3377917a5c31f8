#pragma once

// d-I lists in XML documents.

#include "engine/model/overlays.h"
#include "engine/model/reflections.h"
#include "platform/xmlnode.h"

#include <span>

namespace kelo {

struct DIListOptions {
    QString Label;
    float Scale = 1; ///< Turns the lines' intensities into percent.
    float RIR = 0;
    /// Takes the place of the parent's list, whatever its label. Otherwise only a list of the same label is replaced.
    bool Replace = false;
    /// What the lines are not, as a "Note" before them, which readers of the lines pass over.
    QString Note = {};
};

void XmlSaveDIList(XmlNode& parent, std::span<const LineRec> lines, const DIListOptions& options);

/// Lines that have been read, by falling d and with their angles.
struct XmlLineList {
    static constexpr int Top = 10000; ///< The intensity that stands for 100 %.

    std::vector<LineRec> Lines;
    QString Label; ///< Its own, or that of the nearest element above it that has one.
    float RIR = 0;
    QString Element;         ///< The name of the element that held it.
    int Beyond = 0;          ///< The lines past the MaxCardLines that a list holds, which were not read.
    int WithoutD = 0;        ///< The lines whose d-spacing is not a number above 0, which were not read.
    int IntensityUnread = 0; ///< The lines whose intensity is written in a text that is no number, not read.
    QString RirUnread;       ///< The list's RIR where it is written in a text that is no number, which is not read.
};

/// A value of a line or peak as the lists write it: a number, perhaps a percentage, that may stand before its share or
/// its ESD in brackets ("800 (100.0%)", "28.442(3)"); NaN for one written otherwise, as "12,5%" in another locale's
/// digits, which is no value of 12. An empty text is 0.
double XmlWrittenNumber(const QString& text);

/// All the lists below `node` that can be taken as lines: "d-I-List", "PeakSearch", "MergedLines" and "Reflections".
std::vector<XmlLineList> ReadXmlLineLists(const XmlNode& node, const QString& inheritedLabel = {});

/// How many lines of the list were not read, and why; empty when none was left out.
QString LinesNotReadText(const XmlLineList& list);

/// Says on the status line how many lines of the list were not read, and why, if any were left out.
void TellLinesNotRead(const XmlLineList& list);

/// The overlay of the "d-I-List" of a pattern's element in the document at `path`, which is its d-I file; none when
/// the element holds no list of lines.
std::optional<OverlayRec> XmlDIOverlay(const XmlNode& pattern, const QString& path);

/// The overlay of the d-I list of a pattern in the document `root`, read from `path`, that is labelled `name`: an
/// overlay saved from such a list is read again so. A document that holds one list only gives that list whatever
/// the name, as a renamed overlay's. None when no list has that label among several: the list of another pattern is
/// not that overlay's. What of the list was not read is added to `notes`, to be said when the loading has ended.
std::optional<OverlayRec> ReadXmlDIOverlay(const XmlNode& root, const QString& path, const QString& name,
                                           QStringList& notes);

} // namespace kelo
