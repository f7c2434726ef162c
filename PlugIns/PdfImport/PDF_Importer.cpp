// The PDF drawing importer: registered for "pdf" files, and for "ai" files,
// whose PDF-based kind the program's Illustrator reader hands over.

#include "PlugIns/PdfImport/PDF_Reader.h"

namespace {

class PdfDrawingImporter : public SDK_DrawingImporter
{
public:
    void SetCancelled(bool cancelled) override { m_cancelled = cancelled; }
    int Import(const SDK_FileSpec& file, SDK_DrawingFactory& factory) override
    {
        PDF_Reader reader(factory, &m_cancelled);
        return reader.ReadFile(PDF_PathOf(file));
    }
    const char* GetFileDescription() override { return "PDF"; }
    int GetNumFileExtensions() override { return 2; }
    const char* GetExtension(int index) override { return index == 0 ? "pdf" : index == 1 ? "ai" : nullptr; }

private:
    bool m_cancelled = false;
};

PdfDrawingImporter g_importer;

} // namespace

SDK_EXPORT_IMPORTER_PLUGIN

SDK_PLUGIN_EXPORT void SDKImporterInit(SDK_Framework* framework)
{
    if (framework)
        framework->RegisterDrawingImporter(&g_importer);
}
