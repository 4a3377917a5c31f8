/*
 * Carries printouts either to a printer of the system or into PDF files. SystemPrinter wraps a
 * QPrinter that it owns and hands it out for painting, while FilePrinter receives the finished
 * document as bytes and only then settles where it goes. That path is the one given at
 * construction for the first document, and afterwards one that is asked for or, in batch mode and
 * macros, the next free name.
 */
#include "gui/services/printing/printers.h"

#include "engine/core/commandline.h"
#include "engine/model/macros.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "gui/services/printing/strings.h"
#include "platform/files.h"
#include "platform/safesave.h"

#include <QPrinterInfo>
#include <QRegularExpression>

namespace kelo {
namespace {

// Characters that Windows forbids in file names become hyphens: "a/b: c" gives "a-b- c".
QString FileNameText(QString text)
{
    return text.replace(QRegularExpression(R"([\\/:*?"<>|])"), "-");
}

/// After the pattern, or what else the document is of, and the document: with the pattern's name alone it would be
/// that of its list of overlays.
QString PdfName(const QString& title, const QString& subject)
{
    // The title goes in before the last dot, so dots within the subject stay: "Scan 1.5" with the
    // title "Peaks" gives "Scan 1.5 - Peaks.pdf".
    const QString name = subject.isEmpty() ? CompanionName("pdf") : FileNameText(subject) + ".pdf";
    return QString(name).insert(name.lastIndexOf('.'),
                                " - " + (title.isEmpty() ? Str::UntitledPrintout : FileNameText(title)));
}

QString FreePdfPath(const QString& name)
{
    const QString first = InOutputFolder(name);
    QString path = first;
    // Each try starts from the first path, so numbers do not pile up: "a.pdf", "a-2.pdf",
    // "a-3.pdf".
    for (int number = 2; FileExists(path); ++number)
        path = QString(first).insert(first.lastIndexOf('.'), '-' + QString::number(number));
    return path;
}

std::optional<QString> ChoosePdfPath(const QString& name)
{
    // Batch runs and macros get a free name without a question; otherwise the user is asked and
    // may cancel, which gives no path.
    return IsBatchMode() || MacroRunning ? FreePdfPath(name) : AskFileName(name, Str::PdfFile);
}

} // namespace

QString PrintoutPath(const QString& title)
{
    return FreePdfPath(PdfName(title, {}));
}

SystemPrinter::SystemPrinter(std::unique_ptr<QPrinter> device) : m_device(std::move(device)) {}

SystemPrinter::~SystemPrinter()
{
    // Done here rather than left to the base class, while the device and this class's AbortDevice
    // still exist.
    KillDoc();
}

QString SystemPrinter::Name() const
{
    return m_device->printerName();
}

PrinterTraits SystemPrinter::Traits() const
{
    return {QPrinterInfo(*m_device).location(), m_device->resolution(), m_device->colorMode() == QPrinter::Color};
}

bool SystemPrinter::Reachable() const
{
    const QPrinterInfo info(*m_device);
    return !info.isNull() && info.state() != QPrinter::Error;
}

QPageLayout SystemPrinter::Paper() const
{
    QPageLayout paper = m_device->pageLayout();
    // Changes a copy, not the device: the paper is reported upright whatever orientation is set.
    paper.setOrientation(QPageLayout::Portrait);
    return paper;
}

QPagedPaintDevice& SystemPrinter::OpenDevice(int copies)
{
    // A count of 0 or less prints one copy.
    m_device->setCopyCount(std::max(copies, 1));
    m_device->setDocName(Title());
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

bool FilePrinter::Deliver(const QByteArray& document)
{
    const std::optional<QString> path =
        m_nextPath.isEmpty() ? ChoosePdfPath(PdfName(Title(), Subject())) : std::exchange(m_nextPath, {});
    // A cancelled question writes nothing and reports the document as not delivered.
    if (!path)
        return false;
    SaveBytes(*path, document);
    ShowOutputFile(*path);
    return true;
}

} // namespace kelo
