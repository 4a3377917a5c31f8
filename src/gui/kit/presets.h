#pragma once

#include "gui/kit/controls.h"

namespace kelo {

/// One kind of parameter file, such as the presets of the peak search.
struct PresetKind {
    QString Extension;  ///< "pkp"
    QString FirstEntry; ///< Stands for the parameters as they are, and loads nothing.
    std::function<bool(const QString& path)> Read;
    std::function<bool(const QString& path)> Write;
    std::function<void()> ChooseFirst = {}; ///< What picking the first entry does besides loading nothing.
    QString Chosen = {};                    ///< The preset that stands chosen at first, if it exists.
    bool SaveOverChosen = false;            ///< A chosen preset is saved over as it is, without asking for a name.
    /// The file of the program's own settings stands behind the first entry instead of in the list; a save or an
    /// erase, which goes unasked, leaves the first entry chosen, and the list is disabled while it has no other.
    bool OwnFileFirst = false;
    QString EraseCaption = {}; ///< In place of "&Erase", where that letter is another button's.
};

/// A drop-down list of the user's presets, which loads the one picked, with its buttons to save and to erase one.
/// As an item of a layout the three stand in a row; a window may also place them apart.
struct Presets {
    Presets(const QString& name, const PresetKind& kind, const QString& saveName = "SaveOK",
            const QString& eraseName = "EraseOK");

    operator Item() const { return Row{Grow(*Box), Save, Erase}; }

    ComboBox* Box;
    PushButton* Save;
    PushButton* Erase;
};

} // namespace kelo
