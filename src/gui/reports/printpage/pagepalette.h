#pragma once

#include "engine/reports/printpage/pageeditor.h"
#include "gui/kit/layout.h"

namespace kelo {

class ColorStrip;

/// The colour tools of the print page: a list of what can be coloured, and a strip of colours for the selected item.
class PagePalette {
public:
    explicit PagePalette(PageEditor& editor) : m_editor(editor) {}

    // Its controls, for the window to place.
    Item Buttons();
    Item Strip();
    Item ItemList();

    bool Shown() const { return m_shown && HasColors(); }
    void Hide() { m_shown = false; }
    void SelectAnnotations() { m_selected = 0; }
    /// Selects the item that colours that scan or overlay: its own, or that of its group.
    void SelectItemOf(const ColorItem& thing);

private:
    static bool HasColors() { return PrintLayout.PrintColorMode != PrintColoring::BlackAndWhite; }
    ColorItem Selected() const;
    void ColorMode(PrintColoring mode);
    void TogglePalette();
    void ApplyPickedColor(ColorRef color);
    void PickColorDialog();
    void BlinkSelected() const;

    PageEditor& m_editor;
    ColorStrip* m_strip = nullptr;
    bool m_shown = false;
    bool m_listShown = false;
    int m_selected = 0;
};

} // namespace kelo
