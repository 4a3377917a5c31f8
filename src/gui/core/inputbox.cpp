#include "gui/core/inputbox.h"

#include "gui/core/strings.h"
#include "gui/kit/controls.h"

namespace kelo {
namespace {

constexpr int InputPlace = 32;
constexpr int NarrowestField = 16; // characters
constexpr int WidestField = 48;
constexpr int TitleBarButtons = 120; // pixels

} // namespace

xInput::xInput(const TextRequest& request)
    : Dialog(WindowId::xInput, request.Prompt, InputPlace), m_text(request.Text.left(request.MaxLength))
{
    auto& txtInput = TextBox("txtInput", m_text).MaxLength(request.MaxLength);
    Arrange(request.Prompt, txtInput, std::clamp(request.MaxLength, NarrowestField, WidestField), Str::Cancel);
    SetHelpTopic(request.HelpTopic);
}

xInput::xInput(const ChoiceRequest& request) : Dialog(WindowId::xInput, request.Prompt, InputPlace)
{
    auto& cList = Choice("cList", request.Entries, m_chosen);
    Arrange(request.Prompt, cList, WidestField, request.OffersAll ? Str::AllEntries : Str::Cancel);
    SetHelpTopic(0);
}

void xInput::Arrange(const QString& prompt, QWidget& entry, int characters, ResText refusal)
{
    auto& InputOK = OkButton("InputOK");
    auto& InputNo = CloseButton("InputNo", refusal);
    SetLayout(Row{Grow(entry), InputOK, InputNo});

    // The title bar must have room for the whole prompt.
    QFont title = font();
    title.setBold(true);
    const int besideEntry = InputOK.sizeHint().width() + InputNo.sizeHint().width();
    entry.setMinimumWidth(std::max(fontMetrics().horizontalAdvance(QString(characters, '0')),
                                   QFontMetrics(title).horizontalAdvance(prompt) + TitleBarButtons - besideEntry));
    entry.setAccessibleName(prompt);
    entry.setFocus(Qt::TabFocusReason);
}

} // namespace kelo
