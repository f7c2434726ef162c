// Bitmap importers: one delivers a 2 x 1 bitmap for ".tbmp", one throws
// for ".tthrow"; and a movie importer, which the program only keeps.

#include "Service/Import/SDK/SDK_Importer.h"

#include <stdexcept>

namespace {

class TwoPixels : public SDK_BitmapImporter
{
public:
    // Returns the number of bitmaps added. The pixels live on this call's stack, so the factory
    // has to copy whatever it keeps.
    int Import(const SDK_FileSpec& file, SDK_BitmapFactory& factory, bool, double aspect) override
    {
        const SDK_RGBA_Base<unsigned char> pixels[2] = {{255, 0, 0, 255}, {0, 0, 255, 128}};
        factory.AddBitmap(file.path, 2, 1, {0.0, 0.0, 1.0, 1.0}, true, pixels, aspect);
        return 1;
    }
    const char* GetFileDescription() override { return "Test Bitmap"; }
    int GetNumFileExtensions() override { return 1; }
    const char* GetExtension(int) override { return "tbmp"; }
};

// Its exception leaves through the interface into the program, which has to catch it.
class Thrower : public SDK_BitmapImporter
{
public:
    int Import(const SDK_FileSpec&, SDK_BitmapFactory&, bool, double) override
    {
        throw std::runtime_error("a plug-in's own failure");
    }
    const char* GetFileDescription() override { return "Throwing Bitmap"; }
    int GetNumFileExtensions() override { return 1; }
    const char* GetExtension(int) override { return "tthrow"; }
};

// Needs no body: the base class leaves nothing abstract, so an object of it can be registered.
class Movies : public SDK_MovieImporter
{
};

// The framework is given the bare addresses of these objects, so they are globals that last as
// long as the library stays loaded.
TwoPixels g_two;
Thrower g_thrower;
Movies g_movies;

} // namespace

SDK_EXPORT_IMPORTER_PLUGIN

SDK_PLUGIN_EXPORT void SDKImporterInit(SDK_Framework* framework)
{
    framework->RegisterBitmapImporter(&g_two);
    framework->RegisterBitmapImporter(&g_thrower);
    framework->RegisterMovieImporter(&g_movies);
}
