#pragma once

// The comic-strip exporters: pages of frames laid out as comics or booklets
// (formats 516, 1028, 1029, 1031). The print commands recognise a comic-page
// exporter in the exporter list by its class and hand it the printer the
// user set up. The program's exporter list holds none, so the booklet, the
// JPEG comic pages and the current-page print find nothing to run.

#include "Service/Export/EX_ExporterBase.h"

#include <memory>

class QPrinter;

class EX_ComicsExporter : public EX_ExporterBase
{
public:
    ~EX_ComicsExporter() override;
};

class EX_ComicPageExporter : public EX_ComicsExporter
{
public:
    EX_ComicPageExporter();
    ~EX_ComicPageExporter() override;

    // Copies the source's paper size, full-page flag, copies, printer name,
    // output format and file, colour mode, duplex, orientation, page order,
    // page size, paper source, print range, resolution and from/to pages.
    void SetExportPrinter(QPrinter* source);
    QPrinter* GetPrinter() const { return m_printer.get(); }

private:
    std::unique_ptr<QPrinter> m_printer;
};
