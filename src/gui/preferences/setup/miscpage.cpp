/*
 * Builds the preferences page for files and logs, general numbers, the institution's name and the
 * plotting font. The first groups bind their controls straight to the settings. The font takes a
 * longer way: it is chosen in a dialog or reset by a right click, written to the shared font
 * record, and then announced, upon which the sample boxes restyle themselves. An empty font name
 * stands for the face of the windows, and whatever reads the record here has to resolve that.
 */
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/prefs.h"
#include "engine/model/printlayout.h"
#include "engine/model/refdatabases.h"
#include "gui/preferences/setup/pages.h"
#include "gui/preferences/setup/strings.h"

#include <QApplication>
#include <QFontDialog>

namespace kelo {
namespace {

constexpr int LargestPlotFont = 12; // points

Item FileOptions()
{
    // The number in a row serves only to name its box, so rows may change places but must not
    // share a number. In the two lists below, the position of a text is what gets stored: a text
    // put in the middle would shift the meaning of settings already saved.
    return Column{
        OptionColumn("mCheck",
                     {
                         {0, Str::PromptBeforeSaving, Prefs.PromptSave},
                         {4, Str::PromptBeforeErasing, Prefs.ConfirmOption},
                         {1, Str::OutputToDataFolder, Prefs.OutputToDataFolder, Changed::Files},
                         {3, Str::SaveWorkOnExit, Prefs.SaveWorkOnExit},
                         {6, Str::WriteAssociatedFiles, Prefs.SaveCompanions},
                         {8, Str::SaveReportsOnPrint, Prefs.SaveReportOnPrint},
                         {7, Str::CopyNetworkFiles, Prefs.CopyNetworkFiles},
                         {10, Str::UseRecycleBin, Prefs.UseRecycleBin},
                         {2, Str::XmlAsciiData, Prefs.XmlAsciiData},
                         {5, Str::OmitTimeStamp, Prefs.LogNoTimeStamp},
                         {9, Str::OmitHourMinute, Prefs.LogDateOnly},
                     }),
        Choice("LogFile",
               {Str::LogKindOff, Str::LogKindPerUser, Str::LogKindPerPattern, Str::LogKindDaily, Str::LogKindWeekly,
                Str::LogKindMonthly, Str::LogKindYearly},
               Prefs.LogMode)
            .Notifies(Changed::Settings),
        Choice("AutoLoad", {Str::NoAutoLoad, Str::AutoLoadLast, Str::AutoLoadNewest}, Prefs.AutoLoadMode),
        Stretch{},
    };
}

Item Numbers()
{
    const auto clamped = [](const QString& name, float& value, double lowest, double highest,
                            int decimals) -> NumberField& {
        return Number(name, value).Range(lowest, highest).Clamp().StoreOnLeaving().Decimals(decimals);
    };
    // Whole-number fields round before the range is applied, so 50.4 passes as 50 in a field that
    // ends at 50, while 50.6 becomes 51 and is refused. Halves go to the even neighbour in the
    // usual rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return CaptionGap(
        Form{
            {Str::ErrorWindow, clamped("Err2T", CalibSet.ErrorWindow, 0.05, 2, 3).Tip(Str::ErrorWindowTip)},
            {Str::DeconvExponent, clamped("FWHMExp", FitSetup.FwhmExponent, 1, 3, 2)},
            {Str::NoiseSigmas, clamped("DataEdit", Prefs.NoiseSigma, 0, 99, 2).Tip(Str::NoiseSigmasTip)},
            {Str::LabelCutoff, Number("txtCut", RefDbOptions.StickLabelCut)
                                   .Range(0, 50)
                                   .PutBackRefused()
                                   .Parse(WholeNumber)
                                   .Notifies(Changed::Overlays)},
            {Str::ShortLabels, Number("Shorten", RefDbOptions.StickLabelChars)
                                   .PutBackRefused()
                                   .Parse(WholeNumber)
                                   .Range(0, 999)
                                   .Tip(Str::LabelLengthTip)
                                   .Notifies(Changed::Overlays)},
            {Str::MarkerHeight,
             Number("Marker", Prefs.MarkerHeight).Range(1, 50).PutBackRefused().Parse(WholeNumber).KeepTypedText()},
            {Str::XmlPointsPerTag,
             Number("txtNum", Prefs.XmlPointsPerTag).Range(0, 100).PutBackRefused().Parse(WholeNumber).KeepTypedText()},
        },
        2);
}

// Hands out the shared record itself, so assigning to the result changes the font of the reports.
PageFont& PlotFont()
{
    return FontSet[PageFontUse::Report];
}

/// "(Default)" follows the face of the windows also where it was chosen by name.
QString PlotFontText()
{
    const QString windows = QApplication::font().family();
    const QString face = PlotFont().Name.isEmpty() ? windows : PlotFont().Name;
    return face == windows ? face + Str::IsDefault : face;
}

// The size comes from the caller because the two uses differ: the samples take that of the
// window's font, the font dialog starts from Prefs.PlotFontSize.
QFont PlotFontAt(int points)
{
    const PageFont& font = PlotFont();
    return {font.Name.isEmpty() ? QApplication::font().family() : font.Name, points,
            font.Bold ? QFont::Bold : QFont::Normal, font.Italic};
}

/// Has a box show its text in the plotting font, at the size of the window's own.
class PlotFontSample : public QObject {
public:
    // The box becomes the QObject parent and deletes the sample with itself. MiscPage can
    // therefore create one with `new` and keep no pointer.
    explicit PlotFontSample(QWidget& box) : QObject(&box), m_box(box) { ShowPlotFont(); }

private:
    void ShowPlotFont() { m_box.setFont(PlotFontAt(QApplication::font().pointSize())); }

    QWidget& m_box;
    // Being a member, the subscription lasts as long as the sample. It is declared after m_box,
    // which its handler uses.
    Subscription m_changes{Changed::Appearance, [this] { ShowPlotFont(); }};
};

void ChoosePlotFont()
{
    const QFont start = PlotFontAt(Prefs.PlotFontSize);
    bool accepted = false;
    const QFont chosen =
        QFontDialog::getFont(&accepted, start, QApplication::activeWindow(), {}, QFontDialog::ScalableFonts);
    if (!accepted)
        return;
    // Replaces the whole record, and the name is now filled in even if the face is that of the
    // windows.
    PlotFont() = {.Bold = chosen.bold(), .Italic = chosen.italic(), .Name = chosen.family()};
    // A size beyond the limit is passed over while face and style are still taken: choosing 14
    // points when 10 are set gives the new face at 10, and choosing 12 gives 12.
    if (chosen.pointSize() <= LargestPlotFont)
        Prefs.PlotFontSize = chosen.pointSize();
    Notify(Changed::Appearance | Changed::Layout);
}

void ResetPlotFont()
{
    // The empty record brings back the face of the windows. The size is read from a fresh
    // PrefsRec, so its default is written down in one place only.
    PlotFont() = {};
    Prefs.PlotFontSize = PrefsRec().PlotFontSize;
    Notify(Changed::Appearance | Changed::Layout);
}

} // namespace

Item MiscPage()
{
    auto& font = Button("SetFont", Str::ChangeFont, ChoosePlotFont).OnRightClick(ResetPlotFont).Tip(Str::ChangeFontTip);
    auto& Where = TextBox("Where", Prefs.SiteName).Notifies(Changed::Settings);
    auto& FontID = Label("FontID", PlotFontText).Framed();
    new PlotFontSample(Where);
    new PlotFontSample(FontID);
    return Row{
        FileOptions(),
        Grow(Column{Numbers(), Group{Str::InstitutionId, Where}, Group{Str::PlotFont, Row{Grow(FontID), font}},
                    Stretch{}}),
    };
}

} // namespace kelo
