#pragma once

// PSD_DrawingImporter: the program's own reader of Photoshop documents
// ("8BPS"), a bitmap importer like those of the plug-ins. It reads 8-bit
// grayscale, RGB and multichannel documents into 8-bit RGBA bitmaps, one
// per layer with its placement and visibility, or the merged image, and
// hands them to the factory. Damaged input never writes outside an image
// and never allocates an image at or above the size limit; reading stops
// where the data ends.

#include "Service/Import/SDK/SDK_Importer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PSD_DrawingImporter : public SDK_BitmapImporter
{
public:
    static constexpr int ScaleOffsetValueNumber = 4;

    enum Mode : std::uint16_t {
        eBitmap = 0,
        eGrayscale = 1,
        eIndexed = 2,
        eRGB = 3,
        eCMYK = 4,
        eMultichannel = 7,
        eDuotone = 8,
        eLab = 9
    };

    struct Header
    {
        std::uint32_t signature = 0x38425053; // "8BPS"
        std::uint16_t version = 1;
        std::uint16_t channels = 0;
        std::uint32_t rows = 0;
        std::uint32_t columns = 0;
        std::uint16_t depth = 0;
        std::uint16_t mode = 0;
    };

    struct Channel
    {
        std::int16_t id = 0; // 0 to 3 (alpha), -1 skipped
        std::uint32_t length = 0;
    };

    struct Layer
    {
        std::int32_t top = 0;
        std::int32_t left = 0;
        std::int32_t bottom = 0;
        std::int32_t right = 0;
        std::vector<Channel> channels;
        std::uint32_t blendSignature = 0;
        std::uint32_t blendKey = 0;
        std::uint8_t opacity = 255;
        std::uint8_t clipping = 0;
        std::uint8_t flags = 0;
        std::string name;
        // The name in full from the 'luni' block, when the file has one.
        std::u16string unicodeName;
        int divider = 0; // a section divider's type, 0 when none
    };
    // The layer's name as the user gave it: the Unicode one, else the
    // short one (UTF-8 when it reads as such, else Latin-1).
    static std::u16string NameOf(const Layer& layer);

    using Image = SDK_Image_Base<unsigned char>;

    struct Bitmap
    {
        std::unique_ptr<Image> image; // none when at or above the size limit
        double placement[ScaleOffsetValueNumber] = {0.0, 0.0, 0.0, 0.0};
        bool visible = true;
        int width = 0;
        int height = 0;
        // The layer's name; empty for the merged image.
        std::u16string name;
    };

    // Images at or above `sizeLimit` bytes (width x height x 4) are neither
    // made nor handed over.
    explicit PSD_DrawingImporter(unsigned long sizeLimit);
    ~PSD_DrawingImporter() override;

    // The number of bitmaps read (those over the limit included), or 0.
    int Import(const SDK_FileSpec& file, SDK_BitmapFactory& factory, bool keepLayers, double aspect) override;
    // The same over a document in memory; `name` is the path handed on.
    int Import(const char* data, std::size_t size, const unsigned short* name, SDK_BitmapFactory& factory,
               bool keepLayers, double aspect);
    const char* GetFileDescription() override { return "PSD File"; }
    int GetNumFileExtensions() override { return 1; }
    const char* GetExtension(int) override { return "psd"; }

    // Whether the document can be imported: an accepted mode and depth
    // (`supportedMode`) and a size below the limit.
    bool IsSizeOkAndSupportedMode(const SDK_FileSpec& file, bool& supportedMode);
    // Whether the file starts as a Photoshop document does ("8BPS").
    static bool IsPhotoshopDocument(const SDK_FileSpec& file);

    void ClearBitmapList() { m_bitmaps.clear(); }

    // Of the last document read.
    unsigned GetDocumentWidth() const { return m_width; }
    unsigned GetDocumentHeight() const { return m_height; }
    const std::vector<Layer>& GetLayers() const { return m_layers; }

private:
    int ImportBytes(const unsigned char* data, std::size_t size, const unsigned short* name,
                    SDK_BitmapFactory& factory, bool keepLayers, double aspect);
    bool Read(const unsigned char* data, std::size_t size, bool keepLayers);

    SDK_BitmapFactory* m_factory = nullptr;
    std::vector<Bitmap> m_bitmaps;
    std::vector<Layer> m_layers;
    unsigned m_width = 0;
    unsigned m_height = 0;
    unsigned long m_sizeLimit;
};
