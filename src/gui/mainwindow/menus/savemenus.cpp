// The submenus of the File menu that write files.

#include "engine/core/commands/preferences.h"
#include "engine/core/commands/xml.h"
#include "engine/core/folders.h"
#include "engine/core/settings/namedsettings.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/services/files/scanexport.h"
#include "engine/services/workfile/workfile.h"
#include "engine/workspace/commands/saving.h"
#include "engine/workspace/commands/zoomimage.h"
#include "engine/workspace/scans/scanarithmetic.h"
#include "gui/kit/windows/window.h"
#include "gui/mainwindow/framestate.h"
#include "gui/mainwindow/menus/mainmenus.h"
#include "gui/mainwindow/menus/menuitems.h"
#include "gui/mainwindow/menus/strings.h"

namespace kelo {
namespace {

constexpr int XmlHelpTopic = 43;

MenuItem& AddExport(Menu& menu, int number, ScanExport kind)
{
    // The caption is a function rather than a fixed text, so ScanExportCaption can be asked again
    // after the menu is built. Caption, action and enabled test all take the same `kind`, which
    // keeps the three in step.
    return menu
        .Add(
            Indexed("SaveScan", number), [kind] { return ScanExportCaption(kind); }, [kind] { ExportScanAs(kind); })
        .EnabledIf([kind] { return CanSave(kind); });
}

MenuItem& AddWork(Menu& menu, ResText caption, WorkKind kind)
{
    // The enum's value becomes part of the object name, so reordering WorkKind renames the items.
    // The image item in FillSaveMenu is named SaveItem(4) by hand, so no kind passed here may have
    // the value 4.
    return menu.Add(Indexed("SaveItem", int(kind)), caption, [kind] { SaveWorkAs(kind); }).EnabledIf([kind] {
        return CanSave(kind);
    });
}

MenuItem& AddShownCurve(Menu& menu, ResText caption, ShownCurve curve)
{
    // Named from the enum's value as well. SaveMisc 4, 5, 7 and 9 are given by hand in
    // FillSaveMenu and must stay free of ShownCurve values.
    return menu.Add(Indexed("SaveMisc", int(curve)), caption, [curve] { AdoptShownCurve(curve); }).EnabledIf([curve] {
        return IsCurveShown(curve);
    });
}

} // namespace

void FillSaveMenu(Menu& menu)
{
    AddExport(menu, 0, ScanExport::Dif).Key("Shift+F1");
    AddExport(menu, 1, ScanExport::Bin).Key("Shift+F2");
    AddExport(menu, 2, ScanExport::Background).Key("Shift+F3");
    // Number 5 stands before 4, since the numbers belong to the names and the order of the calls
    // makes the order on the menu.
    AddExport(menu, 5, ScanExport::FittedProfiles).Key("Shift+F4");
    menu.AddSeparator();
    AddExport(menu, 4, ScanExport::Ascii);
    // Has no condition, so the export can be set up while there is nothing to export.
    menu.Add("SaveScan(6)", Str::SetupAsciiExport, Command::SetUpAsciiExport);
    menu.AddSeparator();

    AddWork(menu, Str::WorkAsSav, WorkKind::Whole).Key("Ctrl+F1").WithIcon("save");
    AddWork(menu, Str::PeaksAsPks, WorkKind::Peaks).Key("Ctrl+F2");
    AddWork(menu, Str::OverlaysAsPdf, WorkKind::Overlays).Key("Ctrl+F3");
    AddWork(menu, Str::ProfilesAsPft, WorkKind::Fits).Key("Ctrl+F4");
    menu.Add("SaveItem(4)", Str::SaveZoomImage, SaveZoomImage).Key("Ctrl+F6");
    menu.AddSeparator();

    AddShownCurve(menu, Str::AdditionPattern, ShownCurve::Addition).Key("Ctrl+F7");
    AddShownCurve(menu, Str::SubtractionPattern, ShownCurve::Subtraction).Key("Ctrl+F8");
    AddShownCurve(menu, Str::DifferencePattern, ShownCurve::Difference).Key("Ctrl+F9");
    menu.AddSeparator();

    // Both curve items have their own tests, because IsCurveShown covers only the three curves
    // above.
    menu.Add("SaveMisc(4)", Str::ThetaCalibrationCurve, SaveLabelledThetaCurve)
        .Key("Ctrl+F11")
        .EnabledIf(CalibrationFitted);
    menu.Add("SaveMisc(5)", Str::FwhmCurveOfPeaks, SaveLabelledFWHMCurve).Key("Ctrl+F12").EnabledIf(CanSaveFWHMCurve);
    menu.AddSeparator();
    AddWindowItem(menu, "SaveMisc(7)", Str::CopyToFloppy, WindowId::xCopy).Key("Ctrl+B");
    menu.AddSeparator();
    // The lambda puts off reading ProgBaseName until the item is chosen.
    menu.Add("SaveMisc(9)", Str::ProgramSettings, [] { SaveSettingsAs(ProgBaseName); }).Key("Ctrl+A");
}

void FillXmlMenu(Menu& menu)
{
    // As a submenu the item asks "What's XML?". Popped up alone, the menu has no parent item to
    // name it, so the same item serves as its title. A click opens the help topic in both cases.
    const auto heading = [] { return GetResText(FrameState.MenuAlone ? Str::SaveInXml : Str::WhatsXml); };
    menu.Add("SaveXML(0)", heading, [] { Command::OpenHelpTopic(XmlHelpTopic); });
    menu.AddSeparator();

    // `add` may hold the menu by reference because it is used only within this function. The inner
    // lambdas outlive it, so they take `content` by value.
    const auto add = [&menu](ResText caption, XmlContent content) {
        // The heading already has the name SaveXML(0), so an XmlContent passed here must not have
        // the value 0.
        menu.Add(Indexed("SaveXML", int(content)), caption, [content] { SaveInXml(content); }).EnabledIf([content] {
            return CanSave(content);
        });
    };
    add(Str::PrimaryPattern, XmlContent::PrimaryPattern);
    add(Str::DerivedPattern, XmlContent::DerivedPattern);
    add(Str::BackgroundCurve, XmlContent::BackgroundCurve);
    add(Str::PatternOverlays, XmlContent::PatternOverlays);
    add(Str::FittedProfiles, XmlContent::FittedProfiles);
    add(Str::FittedPeaks, XmlContent::FittedPeaks);
    add(Str::MarkedPeaks, XmlContent::MarkedPeaks);
    add(Str::PaintedPeaks, XmlContent::PaintedPeaks);
    add(Str::PdfOverlays, XmlContent::ReferenceOverlays);
}

} // namespace kelo
