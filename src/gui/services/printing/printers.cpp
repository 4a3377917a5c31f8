#include "gui/services/printing/printers.h"

#include "engine/core/commandline.h"
#include "engine/model/macros.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "gui/services/printing/strings.h"
#include "platform/files.h"
#include "platform/safesave.h"

#include <QPrinterInfo>

namespace kelo {
namespace {

QString FreePdfPath()
{
    const QString first = CompanionOutput("pdf");
    QString path = first;
    for (int number = 2; FileExists(path); ++number)
        path = QString(first).insert(first.lastIndexOf('.'), '-' + QString::number(number));
    return path;
}

std::optional<QString> ChoosePdfPath()
{
    return IsBatchMode() || MacroRunning ? FreePdfPath() : AskFileName("*.pdf", Str::PdfFile);
}

} // namespace

SystemPrinter::SystemPrinter(std::unique_ptr<QPrinter> device) : m_device(std::move(device)) {}

SystemPrinter::~SystemPrinter()
{
    KillDoc();
}

QString SystemPrinter::Name() const
{
    return m_device->printerName();
}

bool SystemPrinter::Reachable() const
{
    const QPrinterInfo info(*m_device);
    return !info.isNull() && info.state() != QPrinter::Error;
}

QPageLayout SystemPrinter::Paper() const
{
    QPageLayout paper = m_device->pageLayout();
    paper.setOrientation(QPageLayout::Portrait);
    return paper;
}

QPagedPaintDevice& SystemPrinter::OpenDevice(int copies)
{
    m_device->setCopyCount(std::max(copies, 1));
    return *m_device;
}

void SystemPrinter::AbortDevice()
{
    m_device->abort();
}

FilePrinter::FilePrinter(const QPageSize& paper, QString firstPath)
    : PdfPrinter({}, paper), m_nextPath(std::move(firstPath))
{
}

QString FilePrinter::Name() const
{
    return Str::PdfFile;
}

void FilePrinter::Deliver(const QByteArray& document)
{
    const std::optional<QString> path = m_nextPath.isEmpty() ? ChoosePdfPath() : std::exchange(m_nextPath, {});
    if (!path)
        return;
    SaveBytes(*path, document);
    ShowOutputFile(*path);
}

} // namespace kelo
