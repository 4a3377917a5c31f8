/*
 * Runs a printed document from its first page to its delivery, and keeps the program's one
 * printer. The first Page() opens the device, starts a painter on it and wraps that in a surface;
 * while the painter exists, a document is under way. EndDoc() ends the painter and then closes the
 * device. In a job on a printer that joins documents, it only marks a page as due, which the next
 * Page() or NewPage() begins, and the last EndJob() prints the whole.
 */
#include "engine/surface/printer.h"

#include "engine/core/commands/startup.h"
#include "engine/surface/paintersurface.h"
#include "engine/surface/strings.h"
#include "platform/error.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QScopeGuard>

namespace kelo {
namespace {

std::unique_ptr<Printer> ThePrinter;
bool probeDue = false; // the print system is asked for the printer when one is first needed

} // namespace

Printer::Printer() = default;
Printer::~Printer() = default;

void Printer::SetOrientation(QPageLayout::Orientation orientation)
{
    if (orientation == m_orientation)
        return;
    EndDoc();
    m_orientation = orientation;
}

QSizeF Printer::PageSize() const
{
    return OrientedPaper().paintRect(QPageLayout::Point).size() * TwipsPerPoint;
}

Surface& Printer::Page()
{
    // The mark is cleared before NewPage(), which would otherwise call Page() again without end.
    // The layout comes first, so that the new page takes an orientation changed since the last
    // one.
    if (Printing() && m_pageDue) {
        m_pageDue = false;
        m_device->setPageLayout(OrientedPaper());
        NewPage();
        BeginSurface();
    }
    if (Printing())
        return *m_page;

    m_device = &OpenDevice(m_copies);
    m_device->setPageLayout(OrientedPaper());
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_device)) {
        m_painter.reset();
        CloseDevice(false);
        throw Error(ErrorNumber::DeviceIO, ResTextSub(Str::CannotPrintTo, Name()));
    }
    BeginSurface();
    return *m_page;
}

void Printer::BeginSurface()
{
    // Twips become device pixels, then the zoom applies: 11520 twips at 600 dots per inch are 4800
    // pixels, or 2400 at a zoom of 50.
    const QSizeF target = PageSize() * m_device->logicalDpiX() / TwipsPerInch * m_zoom / 100;
    m_page = std::make_unique<PainterSurface>(*m_painter, PageSize(), QRectF(QPointF(), target));
}

void Printer::NewPage()
{
    if (m_pageDue) { // the next document of a job begins on a page of its own already
        Page();
        return;
    }
    if (Printing() && !m_device->newPage())
        throw Error(ErrorNumber::DeviceIO, ResTextSub(Str::CannotPrintTo, Name()));
}

bool Printer::EndDoc()
{
    if (!Printing())
        return true;
    if (m_jobs > 0 && JoinsDocuments()) {
        m_pageDue = true;
        return true;
    }
    m_pageDue = false;
    const auto forgetTitle = qScopeGuard([this] {
        m_title.clear();
        m_subject.clear();
    });
    const bool ended = EndPainting();
    const bool delivered = CloseDevice(ended);
    if (!ended)
        throw Error(ErrorNumber::DeviceIO, ResTextSub(Str::CannotPrintTo, Name()));
    return delivered;
}

bool Printer::EndJob()
{
    // Lowered before EndDoc(), which at a count of 0 prints instead of marking another page as
    // due.
    m_jobs = std::max(m_jobs - 1, 0);
    return m_jobs > 0 || EndDoc();
}

void Printer::KillDoc()
{
    m_pageDue = false;
    if (!Printing())
        return;
    AbortDevice();
    EndPainting();
    CloseDevice(false);
    m_title.clear();
    m_subject.clear();
}

QPageLayout Printer::OrientedPaper() const
{
    QPageLayout paper = Paper();
    paper.setOrientation(m_orientation);
    return paper;
}

bool Printer::EndPainting()
{
    // The surface draws through the painter by reference, so it goes first.
    m_page.reset();
    const bool ended = m_painter->end();
    m_painter.reset();
    return ended;
}

Printer* CurrentPrinter()
{
    if (std::exchange(probeDue, false))
        Command::ProbePrinter();
    return ThePrinter.get();
}

void UsePrinter(std::unique_ptr<Printer> printer)
{
    probeDue = false;
    ThePrinter = std::move(printer);
}

void ProbePrinterWhenNeeded()
{
    probeDue = true;
}

PrintJob::PrintJob(Printer* printer) : m_printer(printer)
{
    if (m_printer)
        m_printer->BeginJob();
}

PrintJob::~PrintJob()
{
    // A command that has not come to its end prints nothing of what it began.
    if (m_printer) {
        // Dropped first, so that EndJob() finds no document to print and only lowers the count.
        m_printer->KillDoc();
        m_printer->EndJob();
    }
}

bool PrintJob::End()
{
    Printer* printer = std::exchange(m_printer, nullptr);
    return !printer || printer->EndJob();
}

} // namespace kelo
