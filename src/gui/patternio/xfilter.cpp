/*
 * Builds the dialog that narrows the file listing, picks the file types and sets how patterns are
 * imported. Its controls are bound to the shared OpenOptions, FileTypes and file-type masks, so
 * edits go there and not to a copy. Controls that bear on the listing also run m_apply, which has
 * the browser load its list again; the import factors, the half step and the related-files mask
 * only store their value.
 */
#include "gui/patternio/xfilter.h"

#include "engine/core/datetext.h"
#include "engine/core/settings/settingstable.h"
#include "engine/patternio/listing/listfilter.h"
#include "engine/patternio/listing/patternbrowser.h"
#include "engine/patternio/listing/recentfolders.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/patternio/importfields.h"
#include "gui/patternio/strings.h"
#include "platform/dates.h"

#include <span>

namespace kelo {
namespace {

constexpr int ListFilterPlace = 64;

/// All types and the program's own text format are always offered.
std::span<FileTypeRec> OptionalTypes()
{
    // FileTypes needs at least three records: two are skipped here, and FlipFileTypes reads the
    // first of the rest.
    return std::span(FileTypes).subspan(2);
}

Table TypeTable()
{
    Table table{.Columns = {{{}, Align::Left}}};
    // Rows keep the order of OptionalTypes, by which the check handler in Types finds the record
    // of a row.
    for (const FileTypeRec& type : OptionalTypes())
        table.AddRow({FileTypeText(type.Code)}).Checked = type.Enabled;
    return table;
}

void FlipFileTypes()
{
    // The first type decides for all, so a mixed choice becomes uniform: with the first on and the
    // second off, both go off.
    const bool enabled = !OptionalTypes().front().Enabled;
    for (FileTypeRec& type : OptionalTypes())
        type.Enabled = enabled;
    // The list in Types follows Changed::Files, so this brings its check marks up to date.
    Notify(Changed::Files);
}

// The returned functions keep a reference to `date`, which must outlive the text box. An invalid
// date shows as empty text.
Bound<QString> AsText(QDateTime& date)
{
    const DateOrder order = DateFormat(false).startsWith('y') ? DateOrder::YearFirst : DateOrder::MonthFirst;
    return {[&date] { return date.isValid() ? DateText(date) : QString(); },
            [&date, order](const QString& text) { date = ParseDate(text, order); }};
}

NumberField& ImportScale(int index, float& factor)
{
    // A factor that the settings would not keep, as one below 0, would read every pattern where none lies.
    return MultiplierBox(Indexed("XYScale", index), factor).Accept([index](double typed) {
        return KeepsDataMultiplier(index, typed);
    });
}

class xFilter : public Dialog {
public:
    explicit xFilter(PatternBrowser& browser)
        : Dialog(WindowId::xFilter, Str::ListFewerFilesTip, ListFilterPlace), m_browser(browser)
    {
        SetLayout(Column{
            Wrap{Column{Trims(), Rule(), ImportSettings(), Stretch{}}, Grow(Group{Str::SelectFileTypes, Types()})},
            Row{Button("ResetOK", Str::Reset, [this] { Reset(); }), Stretch{},
                Button("ApplyOK", Str::Apply, m_apply).Default(), CloseButton("ExitOK"), HelpButton()},
        });
    }

private:
    Item Trims()
    {
        const auto trim = [this](ListTrim mode, ResText caption) -> Item {
            return Option(Indexed("TrimList", int(mode)), caption, Is(OpenOptions.ListTrimMode, mode))
                .OnChange(m_apply);
        };
        const auto name = [this](int end, ResText tip) -> Item {
            return WholeTextBox(Indexed("NameTrim", end), OpenOptions.ListNameRange.at(end), m_apply).Tip(tip);
        };
        const auto date = [this](int end, ResText tip) -> Item {
            auto& box = WholeTextBox(Indexed("DateTrim", end), AsText(OpenOptions.ListDateRange.at(end)), m_apply);
            box.setPlaceholderText("...");
            return box.Tip(tip);
        };
        // The filter is emptied and its old text tested in one step, so clicking the label of an
        // already empty filter causes no new listing.
        const auto clearSize = [this] {
            if (!std::exchange(OpenOptions.ListSizeFilter, {}).isEmpty())
                m_apply();
        };
        return Grid{
            {trim(ListTrim::All, Str::ListAllFiles)},
            {trim(ListTrim::NameRange, Str::ListNamedFrom), name(0, Str::FilenameStarts), name(1, Str::FilenameEnds)},
            {trim(ListTrim::DateRange, Str::ListDatedFrom), date(0, Str::FileDateStarts), date(1, Str::FileDateEnds)},
            {Column{trim(ListTrim::DatedSince, Str::ListDatedSince), Stretch{}}, Periods()},
            {Label("lbFSize", Str::FileSizeInKB).OnClick(clearSize),
             WholeTextBox("SizeOK", OpenOptions.ListSizeFilter, m_apply),
             {}},
        };
    }

    Item Periods()
    {
        // Picking a period also switches the trim to DatedSince, so that option need not be chosen
        // first.
        const auto listSince = [this] {
            OpenOptions.ListTrimMode = ListTrim::DatedSince;
            m_apply();
        };
        std::vector<Item> options;
        for (const ResText caption :
             {Str::SinceToday, Str::SinceYesterday, Str::SinceThisWeek, Str::SinceLastWeek, Str::SinceThisMonth,
              Str::SinceLastMonth, Str::SinceThisYear, Str::SinceLastYear}) {
            // The place in the caption list is cast to ListSince, so the captions must keep the
            // order of its values: SinceToday gives 0, SinceLastYear 7.
            const int period = int(options.size());
            const Bound<bool> chosen = Is(OpenOptions.ListSinceMode, ListSince(period));
            options.emplace_back(Option(Indexed("DateOpts", period), caption, chosen).OnChange(listSince));
        }
        return Panel("Periods", Grid(2, options));
    }

    Item ImportSettings()
    {
        // Read once, so the mask, its buttons and the start line stay tied to the format that was
        // current when the dialog was built.
        const PatternFormat format = m_browser.Format();
        const auto changeable = [format] { return CanChangeMask(format); };
        const Bound<QString> mask([format] { return FileTypeMask(format); },
                                  [format](const QString& typed) { SetFileTypeMask(format, typed); });
        const auto restoreMasks = [this, mask] {
            // The mask of this format is compared before and after, so the files are listed again
            // only if it really changed.
            const QString before = mask.Get();
            RestoreFileTypeMasks();
            if (mask.Get() != before)
                m_apply();
        };
        auto& startLine = Number("txtXYC", OpenOptions.XYStartLine).Range(1, 99).Spin(1).Width(2);
        startLine.Tip(Str::XYStartLineTip).EnabledIf([format] { return format == PatternFormat::XYColumns; });
        const QStringList halfSteps{Str::NoneChosen, Str::AddHalfStep, Str::SubtractHalfStep};

        return Column{
            Row{Str::ExtensionOfCurrentType, WholeTextBox("WildCard", mask, m_apply).EnabledIf(changeable), startLine},
            Row{Stretch{}, Button("ResetExt", Str::DefaultExtensions, restoreMasks).EnabledIf(changeable)},
            Form{
                {Str::ImportAngleFactor, ImportScale(0, OpenOptions.AngleMultiplier)},
                {Str::ImportIntensityFactor, ImportScale(1, OpenOptions.IntensityMultiplier)},
                {Str::HalfStepCorrection, Options("HalfStep", halfSteps, OpenOptions.HalfStepMode).Across()},
                {Str::RelatedPatternFiles, WholeTextBox("AutoRead", OpenOptions.ReadMask)},
            },
        };
    }

    static Item Types()
    {
        // Rows count from 1 here: row 1 is OptionalTypes()[0], which is FileTypes[2].
        const auto enable = [](int row, bool on) { OptionalTypes()[std::size_t(row - 1)].Enabled = on; };
        auto& list = ListView("fList", {.Fill = TypeTable, .Follows = Changed::Files, .OnCheck = enable});
        list.WithoutHeader().setMinimumWidth(list.WidthOfColumns());
        return Column{Grow(list),
                      Row{IconButton("FlipOK", "all-types", FlipFileTypes).Tip(Str::FlipFileTypesTip), Stretch{}}};
    }

    void Reset()
    {
        OpenOptions.HalfStepMode = HalfStep::None;
        OpenOptions.AngleMultiplier = OpenOptions.IntensityMultiplier = 1;
        OpenOptions.ListNameRange = {};
        OpenOptions.ListDateRange = {};
        OpenOptions.ListSinceMode = ListSince::Today;
        // Comes after the ranges and the period are back at their defaults, so that a new listing
        // is made with those.
        if (ClearListFilter())
            m_apply();
    }

    // Both date trims must compare as DateRange or higher in ListTrim. ShowSizeDate is only
    // switched on here, never off again, and it is set before the list is loaded.
    void Apply()
    {
        // The user sees what the files are chosen by.
        if (OpenOptions.ListTrimMode >= ListTrim::DateRange || !OpenOptions.ListSizeFilter.isEmpty())
            OpenOptions.ShowSizeDate = true;
        m_browser.LoadFileList();
    }

    PatternBrowser& m_browser;
    // Holds `this`, so the dialog must stay at its address. As a member initialiser it is ready
    // before the constructor body hands it to the controls.
    const std::function<void()> m_apply = [this] { Apply(); };
};

} // namespace

void ShowListFilter(PatternBrowser& browser)
{
    xFilter(browser).Open();
}

} // namespace kelo
