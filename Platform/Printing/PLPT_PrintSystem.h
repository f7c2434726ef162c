#pragma once

// The print system: the printers it knows, its default, a job handed to a
// printer by name, the page set-up dialog and print files. Printers are
// CUPS queues through Qt Print Support (Qt's cups plugin); a machine
// without any lists none. Tests install a print system of their own.
//
// A print file is PDF or PostScript by its extension: Qt writes PDF only,
// so PostScript is converted from the PDF with Ghostscript (ps2write);
// without Ghostscript PostScript is not available.

#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;

class PLPT_PrintSystem
{
public:
    virtual ~PLPT_PrintSystem();

    virtual QStringList PrinterNames() const;
    // Empty when there is none.
    virtual QString DefaultPrinterName() const;
    // Points the printer at the named queue, and the name it is at.
    virtual void SelectPrinter(QPrinter& printer, const QString& name);
    virtual QString PrinterName(const QPrinter& printer) const;
    // Readies the printer's job just before painting starts: a native job
    // goes to the queue of the printer's name. Tests route it elsewhere.
    virtual void OpenJob(QPrinter& printer);

    // The installed print system, else the real one.
    static PLPT_PrintSystem& Get();
    // Tests replace the print system; null puts back the real one. Not
    // owned.
    static void SetForTesting(PLPT_PrintSystem* system);
};

namespace PLPT_PageSetup {
// The page set-up dialog for the printer; true when accepted. Tests
// install a runner that edits the printer in its place.
using Runner = std::function<bool(QPrinter& printer, QWidget* parent)>;
void SetRunner(Runner runner);
bool Run(QPrinter& printer, QWidget* parent);
} // namespace PLPT_PageSetup

// A print file being written. The pages are painted as PDF into a file the
// caller names (a temporary file beside the user's target, which the caller
// puts in place once whole); Finish then makes the kind of file the target's
// extension asks for: PostScript is converted from the pages by Ghostscript
// into a second file of the caller's. Nothing here touches the target or any
// other file.
class PLPT_PrintFile
{
public:
    enum Result {
        eWritten,
        // Ghostscript is missing: no PostScript was written.
        ePostScriptNotAvailable,
        eConversionFailed,
    };

    explicit PLPT_PrintFile(const QString& target);
    PLPT_PrintFile(const PLPT_PrintFile&) = delete;
    PLPT_PrintFile& operator=(const PLPT_PrintFile&) = delete;

    bool IsPostScript() const { return m_postScript; }
    // Points the printer at `pages`, as PDF.
    void Begin(QPrinter& printer, const QString& pages);
    // After the painter ended. A PDF target needs nothing more (its pages
    // are the file); PostScript is written into `postScript`.
    Result Finish(const QString& postScript);

    // Whether the pages painted into `pdf` make a whole PDF file (a full
    // disk leaves one cut short without the painter saying so).
    static bool IsWholePdf(const QString& pdf);
    // Whether PostScript files can be made (Ghostscript is installed).
    static bool PostScriptAvailable();
    // Ghostscript's ps2write over the PDF into `postScript` (written in
    // place: the caller owns the name); false on failure.
    static bool ConvertToPostScript(const QString& pdf, const QString& postScript);
    // Tests: treat Ghostscript as missing.
    static void SetGhostscriptMissingForTesting(bool missing);

private:
    QString m_target;
    QString m_pages;
    bool m_postScript = false;
};
