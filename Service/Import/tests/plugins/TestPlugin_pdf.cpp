// A drawing importer described as "PDF " for "pdf" and "ai"; it reads nothing.

#include "Service/Import/SDK/SDK_Importer.h"

namespace {

class PdfImporter : public SDK_DrawingImporter
{
public:
    void SetCancelled(bool cancelled) override { m_cancelled = cancelled; }
    int Import(const SDK_FileSpec&, SDK_DrawingFactory&) override { return -1; }
    const char* GetFileDescription() override { return "PDF "; }
    int GetNumFileExtensions() override { return 2; }
    const char* GetExtension(int index) override { return index == 0 ? "pdf" : "ai"; }

private:
    bool m_cancelled = false;
};

PdfImporter g_pdf;

} // namespace

SDK_EXPORT_IMPORTER_PLUGIN

SDK_PLUGIN_EXPORT void SDKImporterInit(SDK_Framework* framework)
{
    framework->RegisterDrawingImporter(&g_pdf);
}
