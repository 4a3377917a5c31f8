/*
 * Hands the header's three inline objects to one SettingsData and supplies the default watermark.
 */
#include "engine/model/printlayout.h"

#include "engine/model/globals.h"
#include "engine/model/strings.h"

namespace kelo {

const SettingsData resetPrintLayout{PrintLayout, PrintPage, FontSet};

QString DefaultPlotMark()
{
    return Str::DefaultPlotMark;
}

} // namespace kelo
