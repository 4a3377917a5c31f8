/*
 * Pairs numbers with English texts about saving and reading settings; a "%1" or "%2" marks where a
 * caller's value goes.
 */
#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText DemoFolderName{1034, "demo"};
// Has the same words as EnterFileNameToSave, yet a number and a name of its own, since both
// constants belong to Str.
constexpr ResText EnterNameToSave{30147, "Enter File Name to Save"};
constexpr ResText SettingsSaved{30164, "Program Settings Saved"};
constexpr ResText SettingsOutOfRange{87608, "Settings Line %1: Value(s) %2 Out of Range, Left as They Were"};
constexpr ResText SettingsUnreadable{30267, "Unable to Read Program Settings!"};

constexpr ResText DamagedFileKept{41334, "The damaged file is kept as [%1]"};

} // namespace kelo::Str
