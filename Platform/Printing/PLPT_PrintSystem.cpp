/*
 * Answers printer questions through Qt, shows the page set-up dialog and turns painted pages into
 * a print file. The replaceable parts (print system, dialog runner, the switch that hides
 * Ghostscript) sit in function-local statics that are looked up on every call, so a change takes
 * effect at once. For a print file the order is Begin, painting, then Finish, which converts the
 * PDF only when the target's extension asks for PostScript.
 */
#include "Platform/Printing/PLPT_PrintSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace {

PLPT_PrintSystem*& Installed()
{
    static PLPT_PrintSystem* system = nullptr;
    return system;
}

PLPT_PageSetup::Runner& SetupRunner()
{
    static PLPT_PageSetup::Runner runner;
    return runner;
}

bool& GhostscriptMissing()
{
    static bool missing = false;
    return missing;
}

QString Ghostscript()
{
    // Looked up anew each time, so Ghostscript installed while the program runs is found.
    return GhostscriptMissing() ? QString() : QStandardPaths::findExecutable(QStringLiteral("gs"));
}

} // namespace

PLPT_PrintSystem::~PLPT_PrintSystem() = default;

QStringList PLPT_PrintSystem::PrinterNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString PLPT_PrintSystem::DefaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

void PLPT_PrintSystem::SelectPrinter(QPrinter& printer, const QString& name)
{
    printer.setPrinterName(name);
}

QString PLPT_PrintSystem::PrinterName(const QPrinter& printer) const
{
    return printer.printerName();
}

void PLPT_PrintSystem::OpenJob(QPrinter&) {}

PLPT_PrintSystem& PLPT_PrintSystem::Get()
{
    static PLPT_PrintSystem real;
    return Installed() ? *Installed() : real;
}

void PLPT_PrintSystem::SetForTesting(PLPT_PrintSystem* system)
{
    Installed() = system;
}

void PLPT_PageSetup::SetRunner(Runner runner)
{
    SetupRunner() = std::move(runner);
}

bool PLPT_PageSetup::Run(QPrinter& printer, QWidget* parent)
{
    if (SetupRunner())
        return SetupRunner()(printer, parent);
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// Only the last extension counts, in either case: "Out.PS" is PostScript, "a.ps.pdf" is not.
PLPT_PrintFile::PLPT_PrintFile(const QString& target)
    : m_target(target)
    , m_postScript(QFileInfo(target).suffix().compare(QLatin1String("ps"), Qt::CaseInsensitive) == 0)
{
}

void PLPT_PrintFile::Begin(QPrinter& printer, const QString& pages)
{
    m_pages = pages;
    // Set explicitly because the caller's temporary name need not end in ".pdf".
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pages);
}

PLPT_PrintFile::Result PLPT_PrintFile::Finish(const QString& postScript)
{
    if (!m_postScript)
        return eWritten;
    // Asked first so that a missing Ghostscript is told apart from a failed conversion;
    // ConvertToPostScript answers false for both.
    if (!PostScriptAvailable())
        return ePostScriptNotAvailable;
    return ConvertToPostScript(m_pages, postScript) ? eWritten : eConversionFailed;
}

bool PLPT_PrintFile::IsWholePdf(const QString& pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16 || file.read(5) != "%PDF-")
        return false;
    // The file ends with its end-of-file marker (and at most a line break
    // or two of white space after it).
    const qint64 tail = std::min<qint64>(file.size(), 64);
    // A file of 5000 bytes is read from 4936 on; one shorter than 64 bytes is read again from its
    // start.
    if (!file.seek(file.size() - tail))
        return false;
    return file.read(tail).trimmed().endsWith("%%EOF");
}

bool PLPT_PrintFile::PostScriptAvailable()
{
    return !Ghostscript().isEmpty();
}

bool PLPT_PrintFile::ConvertToPostScript(const QString& pdf, const QString& postScript)
{
    const QString gs = Ghostscript();
    if (gs.isEmpty())
        return false;
    // Ghostscript reads "%d" in an output name as the page number.
    QString output = postScript;
    // "50%d.ps" is passed as "50%%d.ps"; the size check at the end uses the unescaped name, which
    // is the file's real one.
    output.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // An argument list, never a shell.
    QProcess process;
    process.setWorkingDirectory(QFileInfo(pdf).absolutePath());
    process.setProcessChannelMode(QProcess::MergedChannels);
    // With no input to read, and with -dBATCH and -dNOPAUSE, Ghostscript cannot sit waiting at a
    // prompt.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(gs, {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                       QStringLiteral("-dQUIET"), QStringLiteral("-sDEVICE=ps2write"),
                       QStringLiteral("-sOutputFile=") + output, pdf});
    // Blocks the caller for up to 30 seconds for the start and five minutes for the conversion.
    const bool finished = process.waitForStarted(30000) && process.waitForFinished(300000);
    if (!finished)
        process.kill();
    // The exit code means something only after a normal exit, and an empty output file counts as a
    // failure too.
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
           && QFileInfo(postScript).size() > 0;
}

void PLPT_PrintFile::SetGhostscriptMissingForTesting(bool missing)
{
    GhostscriptMissing() = missing;
}
