// A drawing importer described as "PDF " for "pdf" and "ai". A file whose
// name ends in "-fails.pdf" fails; any other makes one page of two layers,
// "A" a red square and "B" a blue one, through the factory and the palette
// manager (palette "PDF test").

#include "Service/Import/SDK/SDK_Importer.h"

namespace {

// Counts the path's units up to the first zero or kUnits, so a path without a terminator is not
// read past its end. A tail longer than the path is turned away first, because n - t would
// otherwise be a negative index.
bool EndsWith(const SDK_FileSpec& file, const char* tail)
{
    int n = 0;
    while (n < SDK_FileSpec::kUnits && file.path[n])
        ++n;
    int t = 0;
    while (tail[t])
        ++t;
    if (t > n)
        return false;
    for (int i = 0; i < t; ++i)
        if (file.path[n - t + i] != (unsigned short)tail[i])
            return false;
    return true;
}

class PdfImporter : public SDK_DrawingImporter
{
public:
    void SetCancelled(bool cancelled) override { m_cancelled = cancelled; }
    // Returns 0 for success and -1 for failure, not a count as the bitmap importers do. The
    // failing name is tested before BeginDrawing, so a failure leaves no drawing open. The layers
    // have to come between BeginDrawing and EndDrawing, and the page gets its name at the end.
    int Import(const SDK_FileSpec& file, SDK_DrawingFactory& factory) override
    {
        if (EndsWith(file, "-fails.pdf"))
            return -1;
        SDK_PaletteManager* palettes = factory.GetFramework()->GetPaletteManager();
        SDK_Palette* palette = palettes ? palettes->FindOrAddPalette("PDF test") : nullptr;
        factory.BeginDrawing();
        Layer(factory, palettes, palette, 255, 0, 0, 0.0f, u"A");
        Layer(factory, palettes, palette, 0, 0, 255, 600.0f, u"B");
        factory.EndDrawing(reinterpret_cast<const unsigned short*>(u"Page 1"));
        return 0;
    }
    const char* GetFileDescription() override { return "PDF "; }
    int GetNumFileExtensions() override { return 2; }
    const char* GetExtension(int index) override { return index == 0 ? "pdf" : "ai"; }

private:
    void Layer(SDK_DrawingFactory& factory, SDK_PaletteManager* palettes, SDK_Palette* palette, unsigned char r,
               unsigned char g, unsigned char b, float x, const char16_t* name)
    {
        factory.BeginLayer();
        factory.beginOperations();
        SDK_LayerID* layer = factory.createLayerAbove(0);
        SDK_RGBA_Base<unsigned char> rgba;
        rgba.r = r, rgba.g = g, rgba.b = b, rgba.a = 255;
        // Without a palette manager the palette is null too, and the stroke is drawn with a null
        // colour.
        factory.SetCurrentColor(SDK_DrawingFactory::eSide0, palettes ? palettes->FindOrAddColor(palette, rgba) : nullptr);
        factory.SetCurrentStrokeStyle(SDK_DrawingFactory::eStyle0);
        // The fifth point repeats the first to close the square, 400 on a side. "A" spans x from 0
        // to 400 and "B" from 600 to 1000, so the two do not touch.
        SDK_Point points[5] = {{x, 0}, {x + 400, 0}, {x + 400, 400}, {x, 400}, {x, 0}};
        const int ends[5] = {0, 1, 2, 3, 4};
        factory.AddStroke(layer, 5, ends, points);
        factory.endOperations();
        factory.EndLayer(reinterpret_cast<const unsigned short*>(name));
    }

    bool m_cancelled = false;
};

// Registered by address, so it has to outlive the call to SDKImporterInit.
PdfImporter g_pdf;

} // namespace

SDK_EXPORT_IMPORTER_PLUGIN

SDK_PLUGIN_EXPORT void SDKImporterInit(SDK_Framework* framework)
{
    framework->RegisterDrawingImporter(&g_pdf);
}
