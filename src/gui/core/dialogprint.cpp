/*
 * Prints a window as a picture on a page of its own. The command handler takes the picture with
 * PictureOf, and PrintPicture chooses the orientation, asks DialogImagePlace for the position and
 * ends the document. The handler then puts the printer's orientation back, whether or not the
 * printing succeeded.
 */
#include "gui/core/dialogprint.h"

#include "engine/core/errorhandler.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/graphics/page/printing.h"
#include "engine/surface/printer.h"
#include "engine/surface/surface.h"
#include "engine/surface/twips.h"
#include "gui/core/strings.h"
#include "gui/kit/windows/window.h"

#include <QPainter>

namespace kelo {
namespace {

constexpr double Margin = 900; // twips

/// The window under a title bar of our own, since the real one belongs to the desktop.
QImage PictureOf(QWidget& window)
{
    const QPixmap body = window.grab();
    const int barHeight =
        window.windowFlags().testFlag(Qt::FramelessWindowHint) ? 0 : window.fontMetrics().height() + 10;
    const QRect frame(0, 0, window.width(), window.height() + barHeight);
    // The image is sized in device pixels; with the ratio set, all drawing below can use the
    // window's own coordinates.
    QImage picture(frame.size() * body.devicePixelRatio(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(body.devicePixelRatio());
    picture.fill(window.palette().color(QPalette::Highlight));

    QPainter painter(&picture);
    painter.setFont(window.font());
    painter.setPen(window.palette().color(QPalette::HighlightedText));
    painter.drawText(QRect(8, 0, frame.width(), barHeight), Qt::AlignVCenter, window.windowTitle());
    painter.drawPixmap(0, barHeight, body);
    painter.setPen(Qt::darkGray);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    return picture;
}

/// Returns whether the page went out; the user may withdraw it, as a printout to a file whose name is not given.
bool PrintPicture(Printer& printer, const QImage& picture)
{
    const QSizeF size = ToTwips(picture.deviceIndependentSize());
    EndGraphPage();
    printer.SetOrientation(QPageLayout::Portrait);
    // Portrait was set first, so that the width is compared with an upright page. On one of 11906
    // by 16838 twips the room is 10106 wide: a picture of 12000 by 8000 turns the page, one of
    // 12000 by 14000 is shrunk instead.
    if (size.width() > printer.PageSize().width() - 2 * Margin && size.width() > size.height())
        printer.SetOrientation(QPageLayout::Landscape);
    printer.Page().PlotImage(DialogImagePlace(size, printer.PageSize()), picture);
    return printer.EndDoc();
}

void PrintDialogImage(QWidget& window)
{
    Printer* printer = CurrentPrinter();
    if (!printer)
        return ShowStatus(Status::Logged, Str::NoInstalledPrinter);

    const BusyCursor busy;
    const QPageLayout::Orientation usual = printer->Orientation();
    bool printed = false;
    // An error discards the document; a withdrawn printout is no error and just goes unreported.
    if (!Guarded("pdl", [&] { printed = PrintPicture(*printer, PictureOf(window)); }))
        printer->KillDoc();
    else if (printed)
        ShowStatus(Status::Logged, ResTextSub(Str::DialogPrinted, window.windowTitle()));
    printer->SetOrientation(usual);
}

const Registration registration{[] { Command::PrintDialogImage.Handle(PrintDialogImage); }};

} // namespace

QRectF DialogImagePlace(QSizeF image, QSizeF page)
{
    // On a page of 11906 by 16838 the room is 10106 by 15038. An image of 20212 by 8000 is halved
    // to 10106 by 4000 and placed at 900, 900.
    const QSizeF room = page - 2 * QSizeF(Margin, Margin);
    if (image.width() > room.width() || image.height() > room.height())
        image.scale(room, Qt::KeepAspectRatio);
    return {QPointF((page.width() - image.width()) / 2, Margin), image};
}

} // namespace kelo
