/*
 * Gives each comic-page exporter a high-resolution printer of its own and copies a user's settings
 * into it one by one, since a QPrinter cannot be copied whole.
 */
#include "Service/Export/EX_ComicsExporter.h"

#include <QPrinter>

EX_ComicsExporter::~EX_ComicsExporter() = default;

EX_ComicPageExporter::EX_ComicPageExporter()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

// Defined here, where QPrinter is a complete type; the header only declares it, and unique_ptr
// needs the full class to delete it.
EX_ComicPageExporter::~EX_ComicPageExporter() = default;

void EX_ComicPageExporter::SetExportPrinter(QPrinter* source)
{
    // Without a source the printer keeps its present settings.
    if (!source)
        return;
    QPrinter& target = *m_printer;
    target.setPageSize(source->pageLayout().pageSize());
    target.setFullPage(source->fullPage());
    target.setCopyCount(source->copyCount());
    target.setPrinterName(source->printerName());
    target.setOutputFormat(source->outputFormat());
    target.setOutputFileName(source->outputFileName());
    target.setColorMode(source->colorMode());
    target.setDuplex(source->duplex());
    target.setPageOrientation(source->pageLayout().orientation());
    target.setPageOrder(source->pageOrder());
    target.setPaperSource(source->paperSource());
    target.setPrintRange(source->printRange());
    target.setResolution(source->resolution());
    target.setFromTo(source->fromPage(), source->toPage());
}
