// How many thumbnails go on a printed page, and with which labels. It is accepted when the printer is ready for them.

#include "engine/core/registration.h"
#include "engine/graphics/page/printing.h"
#include "engine/model/openoptions.h"
#include "engine/model/prefs.h"
#include "engine/surface/surface.h"
#include "gui/explorer/thumbnails/strings.h"
#include "gui/kit/plotpane.h"
#include "gui/kit/windows/window.h"

namespace kelo {
namespace {

constexpr int ThumbnailPageTopic = 1010;
constexpr int MostColumns = 4;
constexpr int FewestRows = 2;
constexpr int MostRows = 9;

/// In the order of the bits of PageIDFlags.
constexpr std::array LabelNames{Str::FileName,         Str::ScanId,    Str::ThumbScanSettings, Str::ThumbFileDate,
                                Str::ThumbAxisScaling, Str::ThumbNote, Str::ThumbInsideLabels};

// The stored index counts from 0, so index 0 means one column.
int Columns()
{
    return OpenOptions.PageColsIndex + 1;
}

// Index 0 means FewestRows, so 7 stands for nine rows.
int Rows()
{
    return OpenOptions.PageRowsIndex + FewestRows;
}

void DrawPagePreview(Surface& surface)
{
    constexpr double Gap = 60; // twips
    const QRectF page = surface.Bounds();
    // Each cell has its gap at the left and top, and one more gap is taken off for the right and
    // bottom edges. A page 3060 wide with 3 columns gives a pitch of 1000: the frames run from 60
    // to 1000, 1060 to 2000 and 2060 to 3000.
    const QSizeF pitch((page.width() - Gap) / Columns(), (page.height() - Gap) / Rows());
    surface.FillRect(page, Qt::white);
    for (int row = 0; row < Rows(); ++row) {
        for (int column = 0; column < Columns(); ++column) {
            const QRectF cell({column * pitch.width(), row * pitch.height()}, pitch);
            surface.FrameRect(cell.adjusted(Gap, Gap, 0, 0), {});
        }
    }
}

QStringList Numerals(int first, int last)
{
    QStringList numerals;
    for (int number = first; number <= last; ++number)
        numerals << QString::number(number);
    return numerals;
}

/// A page never has fewer rows than columns: the choice that was not touched gives way.
Item GridChoice()
{
    // Going to 4 columns with 3 rows set raises the rows to 4, which is index 2. The most columns
    // is less than the most rows, so the index stays within the choice.
    auto& PageCols = Options("PageCols", Numerals(1, MostColumns), OpenOptions.PageColsIndex).OnChange([] {
        OpenOptions.PageRowsIndex = std::max(Rows(), Columns()) - FewestRows;
    });
    // Going down to 2 rows with 4 columns set lowers the columns to 2, which is index 1.
    auto& PageRows = Options("PageRows", Numerals(FewestRows, MostRows), OpenOptions.PageRowsIndex).OnChange([] {
        OpenOptions.PageColsIndex = std::min(Rows(), Columns()) - 1;
    });
    // Both choices announce Changed::Settings, the change that the preview pane is made with.
    return Column{Group{Str::ThumbnailsPerRow, Row{PageCols.Across().Notifies(Changed::Settings), Stretch{}}},
                  Group{Str::ThumbnailsPerColumn, PageRows.Across().Notifies(Changed::Settings)}};
}

Item LabelChoice()
{
    std::vector<Item> boxes;
    // The place of a name in LabelNames decides its bit: the fourth box has the mask 8. Moving a
    // name would give stored flags another meaning.
    for (int bit = 0; bit < std::ssize(LabelNames); ++bit)
        boxes.emplace_back(Check(Indexed("PageID", bit), LabelNames[bit], Bit(OpenOptions.PageIDFlags, 1 << bit)));
    return Group{Str::ThumbnailLabeling, Grid(2, boxes)};
}

class xPage : public Dialog {
public:
    xPage();

private:
    void AcceptPrint(PrinterDialog dialog);
};

xPage::xPage() : Dialog(WindowId::xPage, Str::ThumbnailPrintOptions)
{
    // With no label chosen, the dialog opens with the default ones ticked.
    if (OpenOptions.PageIDFlags < 1)
        OpenOptions.PageIDFlags = OpenOptionsRec().PageIDFlags;

    auto* PicBox = new PlotPane("PicBox", Changed::Settings, DrawPagePreview);
    PicBox->setFixedSize(183, 265);
    auto& PagePrint = Button("PagePrint", Str::Print, [this] { AcceptPrint(PrinterDialog::Skipped); }).Default();
    // The right button does the same but has the printer dialog shown first.
    PagePrint.OnRightClick([this] { AcceptPrint(PrinterDialog::Shown); }).Tip(Str::SetupPrinterTip);

    SetLayout(Row{PicBox, Column{GridChoice(), LabelChoice(), Stretch{},
                                 Row{Stretch{}, PagePrint, CancelButton("PageQuit"), HelpButton()}}});
    SetHelpTopic(ThumbnailPageTopic);
}

void xPage::AcceptPrint(PrinterDialog dialog)
{
    // If the set-up gives false, the dialog stays open with its choices.
    if (PrinterSetup(dialog, Prefs.ReportOrientation))
        accept();
}

const Registration registration{[] { RegisterWindow<xPage>(WindowId::xPage); }};

} // namespace
} // namespace kelo
