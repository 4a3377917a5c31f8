/*
 * Writes each document as PDF into a memory buffer that OpenDevice prepares; only when CloseDevice
 * is told to deliver it does Deliver save the bytes under Name().
 */
#include "engine/surface/pdfprinter.h"

#include "platform/safesave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>

namespace kelo {
namespace {

constexpr int Resolution = 1200; // dots per inch

} // namespace

PdfPrinter::PdfPrinter(QString path, const QPageSize& paper) : m_path(std::move(path)), m_paper(paper) {}

PdfPrinter::~PdfPrinter()
{
    KillDoc();
}

QString PdfPrinter::Name() const
{
    if (m_printed == 0)
        return m_path;
    const QFileInfo first(m_path);
    // With "plot.v2.pdf" and one document saved, the next is "plot.v2-2.pdf": completeBaseName
    // drops only the last suffix.
    return first.dir().filePath(first.completeBaseName() + '-' + QString::number(m_printed + 1) + '.' + first.suffix());
}

PrinterTraits PdfPrinter::Traits() const
{
    return {"FILE:", Resolution};
}

QPageLayout PdfPrinter::Paper() const
{
    constexpr double Margin = 18; // points; about what an office printer cannot reach
    return {m_paper, QPageLayout::Portrait, QMarginsF(Margin, Margin, Margin, Margin)};
}

QPagedPaintDevice& PdfPrinter::OpenDevice(int)
{
    m_document.open(QIODevice::WriteOnly | QIODevice::Truncate);
    m_writer = std::make_unique<QPdfWriter>(&m_document);
    m_writer->setResolution(Resolution);
    m_writer->setCreator(QCoreApplication::applicationName());
    m_writer->setTitle(Title());
    return *m_writer;
}

bool PdfPrinter::CloseDevice(bool deliver)
{
    // The writer goes first, as it still points at the buffer; the buffer keeps its bytes after
    // closing.
    m_writer.reset();
    m_document.close();
    return deliver && Deliver(m_document.data());
}

bool PdfPrinter::Deliver(const QByteArray& document)
{
    SaveBytes(Name(), document);
    // Name() depends on this count, so it rises only after the save.
    ++m_printed;
    return true;
}

} // namespace kelo
