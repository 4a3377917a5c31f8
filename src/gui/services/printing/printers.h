#pragma once

// The two kinds of printer that the user can choose.

#include "engine/surface/pdfprinter.h"

#include <QPrinter>

namespace kelo {

/// One that is installed on the system.
class SystemPrinter final : public Printer {
public:
    explicit SystemPrinter(std::unique_ptr<QPrinter> device);
    ~SystemPrinter() override;

    QString Name() const override;
    PrinterTraits Traits() const override;
    bool Reachable() const override;
    QPageLayout Paper() const override;

private:
    QPagedPaintDevice& OpenDevice(int copies) override;
    void AbortDevice() override;
    bool CloseDevice(bool deliver) override { return deliver; }

    std::unique_ptr<QPrinter> m_device;
};

/// Asks where each document is to be saved. Without a user to ask, it goes to the output folder under a free name.
/// A free name in the output folder for a printout of the pattern: never that of the pattern's list of overlays.
QString PrintoutPath(const QString& title = {});

class FilePrinter final : public PdfPrinter {
public:
    /// `firstPath`, if given, is where the first document goes unasked.
    explicit FilePrinter(const QPageSize& paper, QString firstPath = {});

    QString Name() const override;

private:
    bool Deliver(const QByteArray& document) override;

    QString m_nextPath;
};

} // namespace kelo
