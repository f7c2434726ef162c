#pragma once

// PDFExport: one vector drawing written as a one-page PDF through the
// loaded PDF writer (PDF_Framework): its painted regions (the islands in
// them as holes), with solid colours or gradients defined once per file,
// then its visible lines, on a page sized to the drawing and the camera
// field. The file is written beside its target and put in place only when
// whole, so a failure leaves an older file as it was.

#include "Service/Persistence/AS_DopeSheetId.h"

#include <QString>

#include <memory>

class CM_PaletteList;
class GR_VectorDrawingObj;
class PDFExportInternal;

class PDFExport
{
public:
    PDFExport();
    ~PDFExport();
    PDFExport(const PDFExport&) = delete;
    PDFExport& operator=(const PDFExport&) = delete;

    void setPaletteList(CM_PaletteList* palettes);
    void setSceneId(AS_DopeSheetId const& scene);
    // False at once without the writer; otherwise whether the drawing went
    // into the file. fieldSize is the camera field (12: a frame 12 inches
    // wide).
    bool ExportPXD(GR_VectorDrawingObj* drawing, QString const& path, double fieldSize);

private:
    std::unique_ptr<PDFExportInternal> m_internal;
};
