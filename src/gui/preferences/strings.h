/*
 * Holds the wording of the colour scheme editor, each text paired with its resource number; the
 * editor picks its title by whether it edits screen or page.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText ScreenColorSetting{40470, "Screen Color Setting"};
constexpr ResText PrintColorSetting{40471, "Print Color Setting"};
constexpr ResText PaletteButton{40472, "&Palette"};
constexpr ResText ColorDialogTip{2623, "Window's Common Color Dialog"};
constexpr ResText Undo{40473, "&Undo"};
constexpr ResText UndoTip{40474, "Undo the last color change"};
// The editor fills %1 with the scheme's number plus one, so number 0 reads "Default-1", and the
// ampersand makes that digit the access key.
constexpr ResText DefaultScheme{40475, "Default-&%1"};
constexpr ResText DefaultSchemeTip{40476, "Kelo's Default Color Scheme"};
constexpr ResText UserScheme{40477, "Setting-&%1"};
// L and R are the mouse buttons: a click loads the scheme, a right click saves it.
constexpr ResText UserSchemeTip{40478, "L>Load, R>Save Color Setting"};
constexpr ResText SaveScheme{40479, "Save the Current Color Setting?"};
constexpr ResText FadeInBackground{40398, "Fade in Background Color"};
constexpr ResText FadeInTopWindow{40480, "Fade in Top Window"};
constexpr ResText FadeInRibbons{40481, "Fade in Ribbon Plots"};
constexpr ResText HorizontalGradient{40399, "Horizontal Gradient Fill"};
constexpr ResText ColorAtTop{40400, "Color at Top or Left"};
constexpr ResText ColorAtBottom{40401, "Color at Bottom or Right"};
constexpr ResText SwapColorsTip{40482, "DblClick to Swap Colors"};
constexpr ResText SampleText{40483, "QLV Kelo"};

} // namespace kelo::Str
