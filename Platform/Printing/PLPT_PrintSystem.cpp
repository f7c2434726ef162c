#include "Platform/Printing/PLPT_PrintSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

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

PLPT_PrintFile::PLPT_PrintFile(const QString& target)
    : m_target(target)
    , m_postScript(QFileInfo(target).suffix().compare(QLatin1String("ps"), Qt::CaseInsensitive) == 0)
{
}

PLPT_PrintFile::~PLPT_PrintFile()
{
    // A PDF written only to be converted never stays behind.
    if (m_postScript && !m_pdf.isEmpty() && m_pdf.endsWith(QLatin1String(".printing.pdf")))
        QFile::remove(m_pdf);
}

void PLPT_PrintFile::Begin(QPrinter& printer)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    if (!m_postScript) {
        printer.setOutputFileName(m_target);
        return;
    }
    m_pdf = m_target + QStringLiteral(".printing.pdf");
    printer.setOutputFileName(m_pdf);
}

PLPT_PrintFile::Result PLPT_PrintFile::Finish()
{
    if (!m_postScript)
        return eWritten;
    if (Ghostscript().isEmpty()) {
        const QFileInfo target(m_target);
        const QString kept = target.path() + QLatin1Char('/') + target.completeBaseName() + QStringLiteral(".pdf");
        QFile::remove(kept);
        if (QFile::rename(m_pdf, kept))
            m_pdf = kept;
        return ePostScriptNotAvailable;
    }
    const bool converted = ConvertToPostScript(m_pdf, m_target);
    QFile::remove(m_pdf);
    m_pdf.clear();
    return converted ? eWritten : eConversionFailed;
}

bool PLPT_PrintFile::ConvertToPostScript(const QString& pdf, const QString& postScript)
{
    const QString gs = Ghostscript();
    if (gs.isEmpty())
        return false;
    const QString partial = postScript + QStringLiteral(".partial");
    // Ghostscript reads "%d" in an output name as the page number.
    QString output = partial;
    output.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // An argument list, never a shell.
    QProcess process;
    process.setWorkingDirectory(QFileInfo(pdf).absolutePath());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(gs, {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                       QStringLiteral("-dQUIET"), QStringLiteral("-sDEVICE=ps2write"),
                       QStringLiteral("-sOutputFile=") + output, pdf});
    const bool finished = process.waitForStarted(30000) && process.waitForFinished(300000);
    if (!finished)
        process.kill();
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0
        || !QFileInfo(partial).isFile()) {
        QFile::remove(partial);
        return false;
    }
    QFile::remove(postScript);
    return QFile::rename(partial, postScript);
}

void PLPT_PrintFile::SetGhostscriptMissingForTesting(bool missing)
{
    GhostscriptMissing() = missing;
}
