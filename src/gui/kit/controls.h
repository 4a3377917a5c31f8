#pragma once

// All that a window's constructor is written in: the controls, the layouts and the everyday captions.

#include "engine/core/commonstrings.h"
#include "gui/kit/controls/buttons.h"
#include "gui/kit/controls/choices.h"
#include "gui/kit/controls/fields.h"
#include "gui/kit/controls/menu.h"
#include "gui/kit/layout.h"
