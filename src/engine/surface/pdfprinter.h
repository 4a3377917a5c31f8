#pragma once

// The printer that writes PDF files.

#include "engine/surface/printer.h"

#include <QBuffer>

class QPdfWriter;

namespace kelo {

/// The first document goes to the path given, later ones beside it with "-2", "-3" and so on added to the name.
class PdfPrinter : public Printer {
public:
    explicit PdfPrinter(QString path, const QPageSize& paper = QPageSize(QPageSize::A4));
    ~PdfPrinter() override;

    /// The file of the document under way, or of the next one.
    QString Name() const override;
    PrinterTraits Traits() const override;
    QPageLayout Paper() const override;

protected:
    /// Answers false when the user withdraws the document.
    virtual bool Deliver(const QByteArray& document);
    bool JoinsDocuments() const override { return true; }

private:
    QPagedPaintDevice& OpenDevice(int copies) override;
    bool CloseDevice(bool deliver) override;

    QString m_path;
    QPageSize m_paper;
    int m_printed = 0;
    QBuffer m_document;
    std::unique_ptr<QPdfWriter> m_writer;
};

} // namespace kelo
