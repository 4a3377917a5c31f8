#include "gui/core/inputbox.h"

#include "engine/surface/twips.h"
#include "gui/core/strings.h"
#include "gui/kit/controls.h"
#include "platform/convert.h"

#include <cmath>

namespace kelo {
namespace {

constexpr int InputPlace = 32;

// Widths in twips.
constexpr int TwipsPerCharacter = 150;
constexpr int LongestCountedField = 32; // characters; longer fields grow with the square root
constexpr int WidestField = 6000;
constexpr int ListWidth = 4500;
constexpr int NarrowestWindow = 3000;

/// A field for `maxLength` characters.
int FieldTwips(int maxLength)
{
    const int wanted =
        maxLength <= LongestCountedField ? TwipsPerCharacter * maxLength : ToInt(800 * std::sqrt(double(maxLength)));
    return std::min(wanted, WidestField);
}

/// The width in twips of a box with a title bar and a field of those widths.
int BoxTwips(int titleTwips, int fieldTwips)
{
    return std::max({NarrowestWindow, titleTwips, fieldTwips});
}

} // namespace

xInput::xInput(const TextRequest& request)
    : Dialog(WindowId::xInput, request.Prompt, InputPlace), m_text(request.Text.left(request.MaxLength))
{
    auto& txtInput = TextBox("txtInput", m_text).MaxLength(request.MaxLength);
    Arrange(request.Prompt, txtInput, FieldTwips(request.MaxLength), Str::Cancel);
    SetHelpTopic(request.HelpTopic);
}

xInput::xInput(const ChoiceRequest& request) : Dialog(WindowId::xInput, request.Prompt, InputPlace)
{
    auto& cList = Choice("cList", request.Entries, m_chosen);
    Arrange(request.Prompt, cList, ListWidth, request.OffersAll ? Str::All : Str::Cancel);
    SetHelpTopic(0);
}

void xInput::Arrange(const QString& prompt, QWidget& entry, int fieldTwips, ResText refusal)
{
    auto& InputOK = OkButton("InputOK");
    auto& InputNo = CloseButton("InputNo", refusal);
    SetLayout(Row{Grow(entry), InputOK, InputNo});

    // The title bar must have room for the whole prompt.
    const int titleTwips = ToInt(ToTwips(TitleBarWidth(*this, prompt)));
    // The entry takes what the buttons leave, with the captions and the style that they are shown in.
    RefreshControls(this);
    ensurePolished();
    const int missing = ToInt(ToPixels(BoxTwips(titleTwips, fieldTwips))) - sizeHint().width();
    entry.setFixedWidth(std::max(entry.sizeHint().width() + missing, entry.minimumSizeHint().width()));
    entry.setAccessibleName(prompt);
    entry.setFocus(Qt::TabFocusReason);
}

} // namespace kelo
