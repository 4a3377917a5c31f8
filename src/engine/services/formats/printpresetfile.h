// The layouts of the print preset file (*.prn) and of the annotation file (*.box).
#pragma once

#include "engine/model/annotations.h"
#include "engine/model/colortables.h"
#include "engine/model/plotstate.h"

namespace kelo {

class Codec;

struct PrintPresetFile {
    int Lock = 0; // a RangeLock
    ViewRange View;
    PrintLayoutRec Layout;
    PrintColorSet Colors;
    PageAnnotationsRec Annotations;
    NumberedList<VipZoom> Vips;
    NumberedList<PipZoom> Pips;
};

struct AnnotationFile {
    PageAnnotationsRec Items;
};

void Xfer(Codec& c, PrintPresetFile& file); // 774 bytes, and the lists
void Xfer(Codec& c, AnnotationFile& file);

} // namespace kelo
