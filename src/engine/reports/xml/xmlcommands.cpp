// Saving each kind of content in an XML document, and loading results back from the current pattern's own.

#include "engine/core/commands/xml.h"
#include "engine/core/errorhandler.h"
#include "engine/core/registration.h"
#include "engine/model/background.h"
#include "engine/model/scans.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/xml/fitcontent.h"
#include "engine/reports/xml/overlaycontent.h"
#include "engine/reports/xml/peakcontent.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/linecontent.h"
#include "engine/xmlfiles/patterncontent.h"

namespace kelo {
namespace {

// Picks the writer for the content and passes its result on. The primary pattern asks for the
// current kind, while the derived one has a fixed kind and takes its counts and weights from the
// undo buffers.
bool SaveXmlFile(XmlContent content, const QString& path)
{
    switch (content) {
    case XmlContent::PrimaryPattern:
        return XmlSavePattern(path, CurrentPatternKind(), WorkCounts, CurrentScan.Weights);
    case XmlContent::DerivedPattern:
        return XmlSavePattern(path, PatternKind::Derived, UndoCounts, UndoWeights);
    case XmlContent::BackgroundCurve:
        return XmlSavePattern(path, PatternKind::Background, BackgroundCurve);
    case XmlContent::PatternOverlays:
        return XmlSaveAllScans(path);
    case XmlContent::FittedProfiles:
        return ExportFitTrace(path);
    case XmlContent::FittedPeaks:
        return XmlSaveProfileFit(path);
    case XmlContent::MarkedPeaks:
        return XmlSavePeaks(path, PeakContent::Search);
    case XmlContent::PaintedPeaks:
        return XmlSavePaintedPeaks(path);
    case XmlContent::ReferenceOverlays:
        return XmlSaveOverlays(path);
    }
    // Reached only by a value outside the cases above, which counts as not saved.
    return false;
}

// Peaks and fits need their own element under the pattern and give false without it; the overlay
// reader gets the whole pattern node. The line list is built as one overlay, then moved into
// AddOverlay, whose answer is the result.
bool LoadResults(XmlResults kind, const XmlNode& pattern, const QString& path)
{
    switch (kind) {
    case XmlResults::Peaks:
        return pattern.Find("PeakSearch") && ReadXmlPeakResults(*pattern.Find("PeakSearch"));
    case XmlResults::LineList:
        if (std::optional<OverlayRec> overlay = XmlDIOverlay(pattern, path))
            return AddOverlay(std::move(*overlay));
        return false;
    case XmlResults::Overlays:
        return XmlReadPhaseEntries(pattern, OverlayElement);
    case XmlResults::Fits:
        return pattern.Find("PeakFit") && LoadXmlProfileFits(*pattern.Find("PeakFit"));
    }
    return false;
}

// The root stays in a local because the pattern node is used by pointer while the results load.
// Success takes a document that opens, a pattern in it, a guarded run that succeeds and a reader
// that reports true. The && order matters: `loaded` is read only after the lambda has set it.
bool LoadXmlResults(XmlResults kind, const QString& path)
{
    const std::optional<XmlNode> root = OpenXmlDocument(path);
    const XmlNode* pattern = root ? XmlFindPatternNode(*root) : nullptr;
    bool loaded = false;
    return pattern && Guarded("xsd", [&] { loaded = LoadResults(kind, *pattern, path); }) && loaded;
}

// A namespace-scope object, so the handlers are handed over during static initialisation and
// nothing here calls them directly.
const Registration registration{[] {
    Command::SaveXmlFile.Handle(SaveXmlFile);
    Command::LoadXmlResults.Handle(LoadXmlResults);
}};

} // namespace
} // namespace kelo
