/*
 * Turns a Drawing into a metafile, SVG or bitmap and puts it on the clipboard, into a file or into
 * an XML document. GraphPicture wraps the content with ground, frame and stamp; each format then
 * runs the finished Drawing again on a surface of its own. MetafileSize sets the size for the
 * clipboard and files alike. CopyGraph and SaveGraph produce their pictures under Guarded and
 * report failure as false.
 */
#include "engine/graphics/page/export.h"

#include "engine/core/errorhandler.h"
#include "engine/core/prompts.h"
#include "engine/core/status.h"
#include "engine/graphics/page/stamp.h"
#include "engine/graphics/page/strings.h"
#include "engine/model/macros.h"
#include "engine/services/files/outputfiles.h"
#include "engine/surface/metafilesurface.h"
#include "engine/surface/paintersurface.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/patterncontent.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>

namespace kelo {
namespace {

// `size` is in twips and is mapped onto its equivalent in pixels. The painter ends when this
// returns, which callers need: the SVG generator completes its output only then, and the bitmap is
// altered afterwards.
void Paint(QPaintDevice& device, const Drawing& picture, QSizeF size)
{
    QPainter painter(&device);
    PainterSurface surface(painter, size, {QPointF(), ToPixels(size)});
    picture(surface);
}

std::unique_ptr<QMimeData> ClipboardForms(const Drawing& picture)
{
    constexpr double Density = 3; // about the resolution of a print
    auto forms = std::make_unique<QMimeData>();
    forms->setImageData(BitmapOf(picture, MetafileSize(), Density));
    forms->setData("image/svg+xml", SvgOf(picture));
    forms->setData("image/x-wmf", MetafileOf(picture));
    return forms;
}

void StoreMetafile(XmlNode& element, const QByteArray& metafile)
{
    element.SetAttr("type", "wmf").SetAttr("dt:dt", "bin.base64").Text = metafile.toBase64();
}

// Cancelling the prompt returns false before the file is touched and leaves `title` as it was. An
// empty answer is no cancel: the graph is then stored without an "id". A running macro is not
// asked and uses the trimmed proposal.
bool SaveIntoXml(const QString& path, const QByteArray& metafile, QString& title)
{
    constexpr int LongestTitle = 80;
    const auto entered =
        MacroRunning ? title.trimmed() : InputText(Str::EnterGraphTitle, title.trimmed(), LongestTitle);
    if (!entered)
        return false;
    title = *entered;
    return WriteIntoXml(path, [&](XmlNode& root) {
        XmlNode& graph = XmlCurrentPattern(root).Add("Graph");
        if (!title.isEmpty())
            graph.SetAttr("id", title);
        graph.Add("Date", XmlNow());
        StoreMetafile(graph.Add("Data"), metafile);
    });
}

} // namespace

QSize MetafileSize()
{
    constexpr QSize Smallest(5000, 2500);
    constexpr QSize Largest(MetafileSurface::LargestSide, MetafileSurface::LargestSide);
    // Each side is limited on its own, so the proportions can change: 3000 by 4000 is first raised
    // to 5000 by 4000 and then capped at LargestSide.
    return QSize(PrintPage.MetaWidth, PrintPage.MetaHeight).expandedTo(Smallest).boundedTo(Largest);
}

Drawing GraphPicture(Drawing content, const QColor& ground)
{
    // The content is moved in and the ground copied, but the print settings are read each time the
    // picture is drawn, not when it is put together.
    return [content = std::move(content), ground](Surface& surface) {
        const PlotInk ink = PlotInk::Page();
        // A page fade on colour output wins over a given ground.
        if (ground.isValid() && !(PrintLayout.PrintFade && ink.ColorOutput()))
            surface.FillRect(surface.Bounds(), ground);
        else
            PaintPageBack(surface, ink);
        content(surface);
        if (PrintPage.MetaFrameOn) {
            // Half a dot inwards, so that the whole width of the line lies on the surface.
            const double inset = surface.DotSize() / 2;
            surface.FrameRect(surface.Bounds().adjusted(inset, inset, -inset, -inset), {ink[PlotColor::Foreground]});
        }
        if (PrintPage.MetaFootnoteOn)
            DrawPlotStamp(surface, ink);
    };
}

Drawing HardCopyPicture(const PageExtras& extras)
{
    // Holds its own copy of the extras, so the picture can outlive the caller's.
    return GraphPicture([extras](Surface& surface) { DrawHardCopy(surface, extras); });
}

QByteArray MetafileOf(const Drawing& picture)
{
    MetafileSurface surface(MetafileSize());
    picture(surface);
    return surface.Bytes();
}

QByteArray SvgOf(const Drawing& picture)
{
    const QSizeF pixels = ToPixels(QSizeF(MetafileSize()));
    QBuffer buffer;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // Matches the pixels per inch that ToPixels uses, so that the lengths in the picture agree
    // with its size and view box.
    generator.setResolution(static_cast<int>(ToPixels(TwipsPerInch)));
    generator.setSize(pixels.toSize());
    generator.setViewBox(QRectF(QPointF(), pixels));
    Paint(generator, picture, MetafileSize());
    return buffer.data();
}

QImage BitmapOf(const Drawing& picture, QSizeF size, double density)
{
    constexpr double InchesPerMetre = 39.37;
    QImage image((ToPixels(size) * density).toSize(), QImage::Format_RGB32);
    // A new QImage has undefined contents, so what the picture leaves open has to be set first.
    image.fill(Qt::white);
    // Lets the painter work in logical pixels while the image holds `density` times as many each
    // way.
    image.setDevicePixelRatio(density);
    Paint(image, picture, size);

    // From here on it is a picture of that many dots per inch, and no longer a part of a screen.
    image.setDevicePixelRatio(1);
    // If an inch has 96 logical pixels, a density of 3 gives 288 dots per inch, or 11339 per
    // metre.
    image.setDotsPerMeterX(qRound(ToPixels(TwipsPerInch) * density * InchesPerMetre));
    image.setDotsPerMeterY(image.dotsPerMeterX());
    return image;
}

void GraphToXml(XmlNode& parent, const Drawing& picture, const QString& id)
{
    // "type" comes first, for a reader takes the element for a picture only then.
    XmlNode& graph = parent.Add("Graph").SetAttr("type", "wmf");
    if (!id.isEmpty())
        graph.SetAttr("id", id);
    StoreMetafile(graph, MetafileOf(picture));
}

bool CopyGraph(const Drawing& picture)
{
    const bool copied = Guarded("wmf", [&] {
        const BusyCursor busy;
        // The clipboard takes ownership of the data, hence release().
        QGuiApplication::clipboard()->setMimeData(ClipboardForms(picture).release());
    });
    if (copied)
        ShowStatus(Status::Held, Str::ImageCopied);
    return copied;
}

bool SaveGraph(const QString& path, const Drawing& picture, QString& title)
{
    QByteArray metafile;
    // The picture is complete before a title is asked for or a file is opened, so a drawing that
    // fails leaves an existing file as it was.
    if (!Guarded("wmf", [&] { metafile = MetafileOf(picture); }))
        return false;
    return IsXmlFile(path) ? SaveIntoXml(path, metafile, title) : WriteOutput(path, [&] { SaveBytes(path, metafile); });
}

} // namespace kelo
