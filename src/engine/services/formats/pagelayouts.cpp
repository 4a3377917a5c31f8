/*
 * Moves each kind of page annotation to or from its fixed-size record, with one routine for both
 * directions, so the order of the calls is the layout. Reading refuses coordinates that are not
 * finite.
 */
#include "engine/services/formats/pagelayouts.h"

#include "engine/services/formats/checks.h"
#include "platform/codec.h"

namespace kelo {

void Xfer(Codec& c, ShapeItem& s)
{
    c.F32(s.X1, s.Y1, s.X2, s.Y2).I32(s.Marked).I16(s.LineStyle, s.Kind).I32(s.Color);
    Require(c, Finite(s.X1, s.Y1, s.X2, s.Y2));
}

void Xfer(Codec& c, NumberTag& tag)
{
    c.I16(tag.Number, tag.Radius).F32(tag.X, tag.Y);
    Require(c, Finite(tag.X, tag.Y));
}

void Xfer(Codec& c, TextLabel& t)
{
    c.F32(t.X, t.Y).I32(t.Color).I16(t.Size, t.Bold, t.Italic, t.Underline, t.Charset, t.Vertical);
    c.Text(t.FontName, 32).Text(t.Text, TextLabel::MaxLength);
    Require(c, Finite(t.X, t.Y));
}

} // namespace kelo
