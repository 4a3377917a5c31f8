#pragma once

// The printer that reports and graphs go to. A PDF file counts as one.

#include "engine/surface/surface.h"

#include <QPageLayout>

#include <memory>

class QPagedPaintDevice;
class QPainter;

namespace kelo {

struct PrinterTraits {
    QString Port;
    int Resolution = 0; // dots per inch
    bool Color = true;  // else it prints shades of grey
};

/// A document begins with the first use of Page() and is printed by EndDoc().
class Printer {
public:
    Printer();
    virtual ~Printer();

    virtual QString Name() const = 0;
    virtual PrinterTraits Traits() const = 0;
    /// False when the printer does not answer.
    virtual bool Reachable() const { return true; }

    QPageLayout::Orientation Orientation() const { return m_orientation; }
    /// A change prints the document under way first.
    void SetOrientation(QPageLayout::Orientation orientation);

    /// These two take effect with the next document.
    void SetCopies(int copies) { m_copies = copies; }
    void SetZoom(int percent) { m_zoom = percent; }

    /// What the next document is, such as a report's title, and what it is of where that is not the current pattern,
    /// such as a macro's run over several patterns. They hold until that document ends; in a job, the first document
    /// names the whole.
    void SetTitle(const QString& title, const QString& subject = {})
    {
        if (m_jobs == 0 || !Printing()) {
            m_title = title;
            m_subject = subject;
        }
    }
    const QString& Title() const { return m_title; }
    /// Empty for the current pattern.
    const QString& Subject() const { return m_subject; }

    /// The paper and its unprintable margins, upright.
    virtual QPageLayout Paper() const = 0;
    /// The printable area in twips.
    QSizeF PageSize() const;

    /// The page being drawn; the reference holds until the document ends. Throws Error when none can be begun.
    Surface& Page();
    bool Printing() const { return m_painter != nullptr; }
    void NewPage();
    /// Prints the document, if there is one. Answers false when the user withdraws it, and throws Error when it
    /// cannot be delivered.
    bool EndDoc();
    /// Drops the document, if there is one.
    void KillDoc();

    /// Between these, what one command prints goes out as one document where the printer writes files: each document
    /// that ends there begins a new page of it instead. EndJob prints it, as EndDoc does.
    void BeginJob() { ++m_jobs; }
    bool EndJob();

protected:
    /// Whether one document can hold what several print, pages of either orientation included.
    virtual bool JoinsDocuments() const { return false; }

    virtual QPagedPaintDevice& OpenDevice(int copies) = 0;
    virtual void AbortDevice() {}
    /// The painter has left the device; `deliver` is false after an abort. Answers whether it was delivered.
    virtual bool CloseDevice(bool deliver) = 0;

private:
    QPageLayout OrientedPaper() const;
    bool EndPainting();
    void BeginSurface();

    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    int m_copies = 1;
    int m_zoom = 100;
    QString m_title;
    QString m_subject;
    int m_jobs = 0;
    bool m_pageDue = false; ///< The document of a job goes on with another one, on a page of its own.
    QPagedPaintDevice* m_device = nullptr;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<Surface> m_page;
};

/// The program's printer; null when there is none.
Printer* CurrentPrinter();
void UsePrinter(std::unique_ptr<Printer> printer);

/// Leaves the printer to be looked for (Command::ProbePrinter) when CurrentPrinter is first asked, for a run that may
/// print nothing and need not wait for the print system. A printer chosen before that is kept.
void ProbePrinterWhenNeeded();

/// One print command: what it prints is one document on a printer that writes files. Unless End() is called, what it
/// began is dropped.
class PrintJob {
public:
    explicit PrintJob(Printer* printer);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    /// Prints what the command has drawn. Answers as EndDoc does.
    bool End();

private:
    Printer* m_printer;
};

} // namespace kelo
