// What the task that characterises peaks measures and reports.

#include "engine/core/registration.h"
#include "engine/model/macros.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"
#include "gui/macros/strings.h"

#include <bit>

namespace kelo {
namespace {

constexpr int CharacterizationHelpTopic = 213;

// The position of the item's bit becomes the index in the control's name, so an item with the
// value 8 gets "pCheck" with index 3. An item must be a single bit: of two bits the lower one
// alone would give the index, and 0 would give 32.
CheckBox& ItemBox(int item, ResText caption)
{
    return Check(Indexed("pCheck", std::countr_zero(unsigned(item))), caption, Bit(PeakCharOptions.CharItems, item));
}

class xPaint : public Dialog {
public:
    xPaint() : Dialog(WindowId::xPaint, Str::CharacterizationOptions)
    {
        // A reference and not a copy, because the controls bind to these fields and go on using
        // them after the constructor has returned.
        PeakCharOptionsRec& options = PeakCharOptions;
        const Grid items(2, {ItemBox(CharItem::Area, Str::PeakArea), ItemBox(CharItem::Location, Str::PeakLocation),
                             ItemBox(CharItem::Height, Str::PeakHeight), ItemBox(CharItem::Fwhm, Str::PeakFwhm),
                             ItemBox(CharItem::Background, Str::Background),
                             ItemBox(CharItem::CrystalSize, Str::CharCrystalSize)});
        const Group intensity(Str::Intensity,
                              Options("IntPct", {Str::RawCounts, Str::IntensityPercent}, options.CharPercent));
        const Group location(Str::PeakLocation,
                             Options("Dsp2TT", {Str::TwoTheta, Str::DSpacing}, options.CharDSpacing));
        const Group results(Str::CharResults, Column{ItemBox(CharItem::ToPrinter, Str::CharToPrinter),
                                                     ItemBox(CharItem::ToClipboard, Str::CharToClipboard)});
        // Typing 0.25 passes through 0, which lies below the range of 0.1 to 9; the number is
        // therefore stored when the box is left, not at each key.
        auto& width = Number("RangeFix", options.CharRangeWidth).Range(0.1, 9).Clamp().Decimals(2).StoreOnLeaving();
        const Group marking(Str::CharMarking,
                            Column{Check("PFitOK", Str::CharProfileFit, options.CharProfileFit),
                                   Row{Check("FixRange", Str::CharFixedRange, options.CharFixedRange), width}});
        SetLayout(Column{items, Grid(2, {intensity, location, results, marking}),
                         Row{Stretch{}, CloseButton(), HelpButton()}});
        SetHelpTopic(CharacterizationHelpTopic);
    }

protected:
    /// Over the task-macro window, the two bottom edges in line.
    void Loaded() override
    {
        const Window* macro = FindWindow(WindowId::xMacro);
        if (!macro || !macro->isVisible())
            return;
        const QRect below = macro->frameGeometry();
        const QRect own = frameGeometry();
        // QRect::bottom() is top + height - 1, hence the + 1. With the lower window's top at 100
        // and a height of 400, bottom() is 499; a dialog 300 high goes to 499 - 300 + 1 = 200 and
        // ends at 499 too. Horizontally it is centred, and a wider dialog sticks out equally on
        // both sides.
        move(pos() + QPoint(below.left() + (below.width() - own.width()) / 2, below.bottom() - own.height() + 1) -
             own.topLeft());
    }
};

const Registration registration{[] { RegisterWindow<xPaint>(WindowId::xPaint); }};

} // namespace
} // namespace kelo
