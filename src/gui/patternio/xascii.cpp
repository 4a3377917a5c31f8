/*
 * Edits the definitions that tell how foreign ASCII pattern files are laid out, one for import and
 * one for export. The controls are bound to whichever definition the editor currently shows, so
 * changing the tab swaps the values and keeps the controls. Number boxes store their value when
 * they are left, which is why a typed value must be stored before the shown definition changes. A
 * sample file can be opened beside the dialog to set the columns there, and a callback brings such
 * changes back. On closing, the direction last shown is returned to the caller.
 */
#include "gui/patternio/xascii.h"

#include "engine/core/activitylog.h"
#include "engine/core/captions.h"
#include "engine/core/commands/preferences.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/patternio/importreport.h"
#include "engine/services/asciidefs/asciidefeditor.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"
#include "gui/patternio/importfields.h"
#include "gui/patternio/strings.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QTabBar>

namespace kelo {
namespace {

constexpr int AsciiDefsPlace = 20;
constexpr int LastColumn = 250;
// The message InvalidLineNumber quotes this limit.
constexpr int LastHeaderLine = 1000;
constexpr int LongestKeyword = 32;
constexpr int LongestMarker = 16;
constexpr int LongestSampleName = 24;
// A smaller step is stored as 0 and shown as automatic; a step above CoarsestStep is cut to it.
constexpr double FinestStep = 0.005;
constexpr double CoarsestStep = 0.1;

// One line of the header table; Widest is the upper limit of its width box.
struct HeaderItem {
    ResText Caption;
    int Widest;
};

// The position in this table is the index into the definition's Items, so reordering it would put
// captions on the wrong items.
constexpr std::array<HeaderItem, AsciiItemCount> HeaderItems{{
    {Str::ScanId, 80},
    {Str::StartAngle, 16},
    {Str::FinalAngle, 16},
    {Str::StepAngle, 16},
    {Str::ItemDwellTime, 16},
    {Str::ItemAnode, 16},
    {Str::WavelengthTitle, 16},
    {Str::ItemDataCount, 16},
    {Str::ItemDateTime, 32},
}};

// A box for a whole number held as a double. It is forced into its range, and it reaches the
// definition only when the box is left or StoreTypedValue is called.
NumberField& WholeNumber(const QString& name, Bound<double> value, int lowest, int highest)
{
    return Number(name, std::move(value)).Range(lowest, highest).Clamp().StoreOnLeaving().Width(3);
}

/// Passes what is entered through `adjust` before it is stored.
template <class T>
Bound<T> Adjusted(const Bound<T>& value, auto adjust)
{
    // Reading passes through untouched. Both lambdas hold copies, so the result may outlive the
    // binding it was made from.
    return {value.Get, [=](T entered) { value.Set(adjust(entered)); }};
}

class xAscii : public Dialog {
public:
    xAscii(AsciiDirection shown, QString sample)
        : Dialog(WindowId::xAscii, Str::ForeignAsciiTitle, AsciiDefsPlace), m_editor(shown), m_sample(std::move(sample))
    {
        SetLayout(Column{
            DirectionTabs(),
            SavedDefinitions(),
            Row{Column{Header(), Stretch{}}, Divider(), Column{Intensities(), Rule(), Angles(), Stretch{}}},
            Row{Button("ViewOK", BrowseCaption(), [this] { BrowseSample(); }),
                Button("ShowOK", Str::ViewWhatIsRead, [] { ViewFile(ImportReportFile()); }).EnabledIf([] {
                    return FileExists(ImportReportFile());
                }),
                Stretch{}, CloseButton("ExitOK"), HelpButton()},
        });
        WriteLog(GetResText(Str::ForeignAsciiTitle));
    }

    // Still valid after the dialog has closed; EditAsciiDefs returns it then.
    AsciiDirection Shown() const { return m_editor.Direction(); }

protected:
    // The bindings have already written the edits into the editor's definition, so closing has no
    // fields to collect.
    void Unloaded() override { m_editor.Finish(); }

private:
    /// A value of whichever definition is shown. `pick` is a member of the record, or a function of it.
    template <class T>
    Bound<T> Field(auto pick)
    {
        // The definition is looked up at each read and write, never kept, so one control serves
        // both tabs. Reading goes through Shown() and writing through Edited(), and the inner
        // Bound converts between the type of the member and T.
        return {[=, this] { return Bound<T>(std::invoke(pick, m_editor.Shown())).Get(); },
                [=, this](T value) { Bound<T>(std::invoke(pick, m_editor.Edited())).Set(value); }};
    }

    template <class T, class Member>
    Bound<T> ItemField(int item, Member AsciiItemRec::*member)
    {
        // The return type must stay a reference. With a plain deduced return the lambda would give
        // a copy, and a new value would be lost with it.
        return Field<T>([=](AsciiDefRec& definition) -> Member& { return definition.Items.at(item).*member; });
    }

    Item DirectionTabs()
    {
        auto* tabs = new QTabBar;
        tabs->setObjectName("Tabs");
        tabs->setExpanding(false);
        tabs->addTab(Str::ImportTab);
        tabs->addTab(Str::Export);
        // Set before the signal is connected, so that choosing the first tab does not run the
        // switching code. The position doubles as an AsciiDirection: import has to be 0 and export
        // 1, in the order the tabs were added.
        tabs->setCurrentIndex(Shown());
        connect(tabs, &QTabBar::currentChanged, [this](int tab) {
            StoreTypedValue(); // what a field holds belongs to the definition that is being left
            m_editor.Show(AsciiDirection(tab));
            RefreshControls(this);
        });
        // With two tabs, 1 minus the current position is the other one: 0 gives 1, and 1 gives 0.
        Key("Ctrl+Tab", [tabs] { tabs->setCurrentIndex(1 - tabs->currentIndex()); });
        return tabs;
    }

    Item SavedDefinitions()
    {
        // Choosing an entry loads it; the setter stores no number of its own.
        const Bound<int> position([this] { return m_editor.Position(); }, [this](int entry) { m_editor.Load(entry); });
        const auto isSaved = [this] { return m_editor.IsSaved(); };
        const auto save = [this] { m_editor.SaveAs(Str::EnterNameToSave, HelpTopic()); };
        // Shows the mask but accepts what the user types as an extension. If no mask can be made
        // of it, a message appears and the definition keeps its former mask.
        const Bound<QString> mask(Field<QString>(&AsciiDefRec::FileMask).Get, [this](const QString& typed) {
            if (const std::optional<QString> made = MaskFromExtension(typed))
                m_editor.Edited().FileMask = *made;
            else
                ShowMsg(Str::FileTypeRequired, Msg::Information);
        });
        auto& list = Choice(
            "FilterList", [this] { return m_editor.Entries(); }, position);
        // Five characters are room for "*." and an extension of three letters.
        auto& extension = WholeTextBox("FilterType", mask).MaxLength(5);
        extension.setMaximumWidth(fontMetrics().horizontalAdvance("*.WWWW"));

        return Row{
            Grow(list.Width(24).EnabledIf([this] { return m_editor.HasSaved(); })),
            Button("SaveOK", Str::Save, save),
            IconButton("KillOK", "erase", [this] { m_editor.Remove(); })
                .Tip(Str::RemoveDefinitionTip)
                .EnabledIf(isSaved),
            IconButton("HomeOK", "home",
                       [this] {
                           // A value still pending in a box would otherwise be stored after the
                           // reset and overwrite a default.
                           StoreTypedValue();
                           m_editor.Reset();
                       })
                .Tip(Str::DefaultDefinitionTip),
            Divider(),
            Str::AsciiExtension,
            extension,
        };
    }

    Item Header()
    {
        // The first cell is empty because the check boxes below it carry their own captions.
        std::vector<std::vector<Item>> rows{{{}, Str::FromLineOrKeyword, Str::CharacterNumber, Str::FieldWidth}};
        for (int i = 0; i < AsciiItemCount; ++i) {
            const Bound<bool> on = ItemField<bool>(i, &AsciiItemRec::ItemOn);
            const Bound<QString> find = ItemField<QString>(i, &AsciiItemRec::ItemFind);
            // Lets a line number or a keyword through: "1000" is stored, while "1001" is refused
            // with a status message and leaves the old text in the definition. A keyword passes
            // unless Val reads a number above the limit from it.
            const Bound<QString> line(find.Get, [find](const QString& text) {
                Val(text) > LastHeaderLine ? ShowStatus(Status::Held, Str::InvalidLineNumber) : find.Set(text);
            });
            const Bound<double> column = ItemField<double>(i, &AsciiItemRec::ItemCol);
            const Bound<double> width = ItemField<double>(i, &AsciiItemRec::ItemWidth);
            // Unticking an item disables its boxes but does not clear them, so ticking it again
            // brings the old settings back.
            rows.push_back({
                Check(Indexed("Headers", i), HeaderItems.at(i).Caption, on),
                WholeTextBox(Indexed("FilterLine", i), line).MaxLength(LongestKeyword).EnabledIf(on.Get),
                WholeNumber(Indexed("FilterCols", i), column, 1, LastColumn).EnabledIf(on.Get),
                WholeNumber(Indexed("FilterWide", i), width, 2, HeaderItems.at(i).Widest).EnabledIf(on.Get),
            });
        }
        return Grid(rows);
    }

    Item Intensities()
    {
        // The definition stores the position in this list, so the order is part of the stored
        // value: 0 is none, 1 space, 2 tab and 3 comma.
        const QStringList delimiters{Str::NoneChosen, Str::SpaceDelimiter, Str::TabDelimiter, Str::CommaDelimiter};
        return Form{
            {Str::DataStartsAt,
             WholeTextBox("FilterBOD", Field<QString>(&AsciiDefRec::DataBegin)).MaxLength(LongestKeyword)},
            {Str::EndOfDataMarker,
             WholeTextBox("FilterEOD", Field<QString>(&AsciiDefRec::DataEnd)).MaxLength(LongestMarker)},
            {Str::DataPointsPerLine, WholeNumber("DataLine", Field<double>(&AsciiDefRec::PointsPerLine), 1, 99)},
            {Str::CharacterAndWidth, Row{WholeNumber("DataCols", Field<double>(&AsciiDefRec::DataCol), 1, LastColumn),
                                         WholeNumber("DataWide", Field<double>(&AsciiDefRec::DataWidth), 3, 32)}},
            {Str::ColumnDelimiter, Choice("FilterTab", delimiters, Field<int>(&AsciiDefRec::Delimiter))},
            {Str::ImportIntensityFactor, Factor("iScaling", &AsciiDefRec::IntensityFactor)},
            Check("cJustify", Str::ColumnRightJustify, Field<bool>(&AsciiDefRec::RightJustify)).EnabledIf([this] {
                // Justifying concerns the columns that are written, so it can be set on the Export
                // tab alone.
                return Shown() == AsciiExport;
            }),
        };
    }

    Item Angles()
    {
        const Bound<bool> on = Field<bool>(&AsciiDefRec::AngleOn);
        auto& column = WholeNumber("ThetaCols", Field<double>(&AsciiDefRec::AngleCol), 1, LastColumn);
        auto& width = WholeNumber("ThetaWide", Field<double>(&AsciiDefRec::AngleWidth), 4, 32);

        // Variable and fixed steps are open to editing only when an angle column is read from a
        // file being imported.
        const auto importsAngles = [this, on] { return on.Get() && Shown() == AsciiImport; };
        auto& variable = Check("StepSize", Str::VariableAngularSteps, Field<bool>(&AsciiDefRec::VariableSteps));
        // Uneven steps need an angle for every intensity, so a line can hold one point only. A
        // setting of 8 points becomes 1 when the box is ticked, and unticking it does not bring
        // the 8 back.
        variable.EnabledIf(importsAngles).OnChange([this] {
            if (m_editor.Shown().VariableSteps)
                m_editor.Edited().PointsPerLine = 1;
        });
        // Zero stands for an automatic step. A typed 0.003 becomes 0, 0.02 is kept, and 0.5
        // becomes 0.1.
        const auto usableStep = [](double step) { return step < FinestStep ? 0 : std::min(step, CoarsestStep); };
        auto& step = Number("NewStep", Adjusted(Field<double>(&AsciiDefRec::FixedStep), usableStep)).StoreOnLeaving();
        step.Format([](double size) {
            // Compared as floats on purpose of the limit itself: 0.005 held as a float is slightly
            // less than the double 0.005, and would show as automatic if the two were compared as
            // doubles.
            return float(size) < float(FinestStep) ? GetResText(Str::AutoFixedStep) : FormatNum(float(size), 4);
        });

        // The position chosen here is what XUnit holds, so the order must not change.
        const QStringList units{Str::TwoThetaTitle, Str::EnergyTitle, Str::InverseDTitle, Str::TwoPiOverDTitle};
        return Form{
            {Check("ThetaRead", Str::AngleColumnOn, on),
             Row{column.Tip(Str::CharacterNumber).EnabledIf(on.Get), width.Tip(Str::FieldWidth).EnabledIf(on.Get)}},
            {variable, step.Tip(Str::FixedStepTip).EnabledIf(importsAngles)},
            {Str::ImportAngleFactor, Factor("dScaling", &AsciiDefRec::AngleFactor)},
            Options("DataType", units, Field<int>(&AsciiDefRec::XUnit)).Across(),
        };
    }

    // A factor of 0 would wipe out the values it multiplies, so it is stored as 1, which leaves
    // them as they are.
    NumberField& Factor(const QString& name, float AsciiDefRec::*factor)
    {
        return MultiplierBox(name,
                             Adjusted(Field<double>(factor), [](double typed) { return typed == 0 ? 1 : typed; }));
    }

    QString BrowseCaption() const
    {
        // The name is cut before its ampersands are doubled. The other way round, the cut could
        // split a pair and turn the rest into an access key.
        const QString name = CutText(FilePart(m_sample), LongestSampleName).replace("&", "&&");
        return GetResText(Str::Browse) + (name.isEmpty() ? QString() : SpInBrackets(name));
    }

    // Gives no value when the user cancels. The first filter follows the mask of the definition on
    // the current tab.
    std::optional<QString> AskSample()
    {
        const QString mask = m_editor.Shown().FileMask;
        return FileDialog({.Folder = OutputFolder(),
                           .Title = Str::SelectSampleFile,
                           .Filters = {MakeFilter(Str::SamplePatternFiles, mask), MakeFilter(Str::AllFiles, "*.*")}});
    }

    void BrowseSample()
    {
        // A sample given at the start is used at each click. A path the user picks is not kept, so
        // without a sample the question comes again the next time.
        const std::optional<QString> path = m_sample.isEmpty() ? AskSample() : m_sample;
        if (!path)
            return;
        // Run by the viewer when columns are set there. Such a change bypasses the bindings of
        // this dialog, so the editor has to be told of it and the controls read anew. The callback
        // holds this dialog, which must exist as long as the viewer may call it.
        const auto follow = [this] {
            m_editor.MarkChanged();
            RefreshControls(this);
        };
        ViewFileAt({.Path = *path,
                    .Kind = IsBinaryFile(*path) ? ViewKind::Binary : ViewKind::AsciiSetup,
                    .Definition = Shown(),
                    .DefinitionChanged = follow});
    }

    AsciiDefEditor m_editor;
    QString m_sample;
};

// The export command drops the returned direction, and neither of the two ways brings a sample.
const Registration registration{[] {
    Command::SetUpAsciiExport.Handle([] { EditAsciiDefs(AsciiExport); });
    RegisterWindow(WindowId::xAscii, [] { return xAscii(AsciiImport, {}).Open(); });
}};

} // namespace

// Returns the tab shown at closing, which may differ from the one asked for. The open dialog
// relies on this to tell whether to list the imported type.
AsciiDirection EditAsciiDefs(AsciiDirection shown, const QString& sample)
{
    xAscii dialog(shown, sample);
    dialog.Open();
    return dialog.Shown();
}

} // namespace kelo
