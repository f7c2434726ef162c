#pragma once

// The companion apps' projects as the bitmap system sees them: the records
// their readers hand over, and the reader interface the program installs
// at start-up (the readers live far above, in the GUI layer). Until one is
// installed, the reader answers false and 0 and appends nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "Service/Bitmap/BitmapFwd.h"

class PL_FileSpec;

// One per position that has a layer.
struct HWPI_DrawingInfo
{
    std::uint32_t position = 0;
    std::uint32_t drawingId = 0;  // of the position's first layer
    std::uint32_t modifCount = 0; // of the position's first layer
};

// One per layer (tablet app) or drawing (Wendrel) with a background image.
// data: width x height pixels of r, g, b, a bytes, allocated with new[]
// and owned by the caller, who frees it with delete[].
struct HWPI_BkgImageInfo
{
    std::uint32_t position = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t* data = nullptr;
};

struct WDK_BkgImageInfo
{
    std::uint32_t position = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t* data = nullptr;
};

// One per text graphic, placed and sized for this program.
struct HWPI_TextInfo
{
    struct Rgb
    {
        std::uint8_t r = 0;
        std::uint8_t g = 0;
        std::uint8_t b = 0;
    };
    std::uint32_t position = 0;
    std::string text; // the platform's default C-string encoding (UTF-8 here)
    Rgb color;
    float x = 0.0f;
    float y = 0.0f;
    std::uint32_t fontIndex = 33; // in the font manager's list; 33: not installed
    float size = 0.0f;
    std::int32_t align = 0; // 0 left, 1 centre, 2 right
};

class BM_CompanionProjectReader
{
public:
    virtual ~BM_CompanionProjectReader();

    // The installed reader, else one that answers false and 0.
    static BM_CompanionProjectReader& Installed();
    static bool IsInstalled();
    // Once at start-up (and in test mains); null puts the default back.
    static void Install(BM_CompanionProjectReader* reader);

    virtual bool LoadForHWPI(const PL_FileSpec& file, std::vector<BM_Bitmap*>& drawings,
                             std::vector<HWPI_DrawingInfo>& infos, int width, int height, float scale);
    virtual int GetTextForHWPI(const PL_FileSpec& file, std::vector<HWPI_TextInfo>& texts, int width, int height);
    virtual int GetBkgImagesForHWPI(const PL_FileSpec& file, std::vector<HWPI_BkgImageInfo>& images, int width,
                                    int height);
    virtual int GetTextAndBkgImagesForHWPI(const PL_FileSpec& file, std::vector<HWPI_TextInfo>& texts,
                                           std::vector<HWPI_BkgImageInfo>& images, int width, int height);
    virtual bool LoadForWDK(const PL_FileSpec& file, std::vector<BM_Bitmap*>& drawings, int width, int height,
                            float scale);
    virtual int GetBkgImagesForWDK(const PL_FileSpec& file, std::vector<WDK_BkgImageInfo>& images);
};
