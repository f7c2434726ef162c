#pragma once

// BM_System: the process-wide image-file service. It decodes files and
// encoded images in memory into bitmaps, encodes bitmaps into files and
// memory, answers whether an extension names a readable format and gives the
// import dialogs their extensions and filters. This class is the interface
// with do-nothing defaults, plus the few operations it implements once for
// every implementation: the format test, the copy of the importer table and
// the two TGA writers. The movie-media service installs the implementation
// (m_impl) at start-up.

#include "Service/Bitmap/BM_CompanionProjects.h"
#include "Service/Bitmap/BitmapFwd.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class BM_StoredBitmap;
class PL_FileSpec;

class BM_System
{
public:
    // Description of an importable format -> its extensions, without dots.
    using FormatTable = std::map<std::string, std::set<std::string>>;

    // The installed implementation, else a default instance; never owned by
    // the caller.
    static BM_System* GetInstance();
    // Set once by the implementation's installer; never reset.
    static BM_System* m_impl;

    // Every byte through tolower, in place.
    static void Sg_LowerCase(std::string& text);

    virtual ~BM_System();

    virtual bool Initialize();
    // A new bitmap owned by the caller, or null. Depth 0 asks for the natural
    // depth (32 when the image has 32 bits per pixel, else 24); 24 gives a
    // BM_PixelMap<BM_PixelRgb24>, anything else a BM_PixelMap<BM_PixelRgba32>.
    virtual BM_Bitmap* Load(const PL_FileSpec& file, unsigned int depth, bool persistent);
    virtual BM_Bitmap* Load(const BM_StoredBitmap& stored, unsigned int depth);
    virtual BM_Bitmap* LoadForTWAIN(void* picture);
    virtual bool LoadForWDK(const PL_FileSpec& file, std::vector<BM_Bitmap*>& drawings, int width, int height,
                            float scale);
    virtual int GetBkgImagesForWDK(const PL_FileSpec& file, std::vector<WDK_BkgImageInfo>& images);
    virtual bool LoadForHWPI(const PL_FileSpec& file, std::vector<BM_Bitmap*>& drawings,
                             std::vector<HWPI_DrawingInfo>& infos, int width, int height, float scale);
    virtual int GetTextForHWPI(const PL_FileSpec& file, std::vector<HWPI_TextInfo>& texts, int width, int height);
    virtual int GetBkgImagesForHWPI(const PL_FileSpec& file, std::vector<HWPI_BkgImageInfo>& images, int width,
                                    int height);
    virtual int GetTextAndBkgImagesForHWPI(const PL_FileSpec& file, std::vector<HWPI_TextInfo>& texts,
                                           std::vector<HWPI_BkgImageInfo>& images, int width, int height);
    // True only when the whole encoding reached the file.
    virtual bool Save(const PL_FileSpec& file, const BM_Bitmap& bitmap, const char* extension, unsigned long type);
    virtual bool Store(const BM_Bitmap& bitmap, unsigned int quality, BM_StoredBitmap& stored);
    // Whether an importer reads the extension (without the dot, any case).
    virtual bool IsFormatSupported(const UT_String& extension);
    virtual bool IsFormatSupported(const PL_FileSpec& file);
    virtual bool GetMimeTypeFromExtension(const std::string& extension, std::string& mimeType);
    // An uncompressed 32-bit TGA, bottom row first, each pixel B, G, R, A.
    // False, with the file left as it was, when a write fails or the bitmap
    // is wider or taller than the format's 65535 pixels.
    virtual bool SaveTGAForPelmar(const PL_FileSpec& file, const BM_Bitmap& bitmap);
    // The same, the red channel holding a level index from 0 to levels - 1
    // that is written as the grey index x (255 / (levels - 1)).
    virtual bool SaveQuantizedTGAForPelmar(const PL_FileSpec& file, const BM_Bitmap& bitmap, int levels);
    virtual bool GetExtensionAndFilterForImport(UT_String& extension, UT_String& filter);
    virtual bool GetExtensionAndFilterForImport(UT_String& extension, UT_String& filter,
                                                const std::vector<std::pair<std::string, std::string>>& extra);
    // Replaces the map with a copy of the importer table; true.
    virtual bool GetExtensionAndFilterForImport(FormatTable& formats);
    // The table of importable formats, built once.
    virtual FormatTable& Sg_FindGraphicsImporterFormat();

    // While one lives, the whole-file writes of this thread are scratch
    // writes: for the bitmap cache's own files, which die with the program,
    // so flushing each to the disk would only slow imports down.
    class ScratchWrites
    {
    public:
        ScratchWrites();
        ~ScratchWrites();
        ScratchWrites(const ScratchWrites&) = delete;
        ScratchWrites& operator=(const ScratchWrites&) = delete;

    private:
        bool m_previous;
    };

    // A scratch TGA file (see ScratchWrites) of 8-bit RGB or RGBA rows, top
    // row first, written bottom-up as 24- or 32-bit true colour, run-length
    // encoded when that is smaller: for pictures written away from the
    // caches, on any thread (it touches no bitmap and no cache). `scratch`
    // is the caller's memory for the encoded bytes, kept between calls.
    static bool WriteScratchTga(const std::string& path, const unsigned char* rows, unsigned width, unsigned height,
                                std::size_t rowBytes, bool rgba, std::vector<char>& scratch);

protected:
    // Replaces the file with the bytes, durably (unless scratch writes are
    // on); a failed write leaves the file as it was and nothing beside it.
    static bool WriteWholeFile(const PL_FileSpec& file, const char* bytes, std::size_t size);
    // Writes the TGA form of BM_EncodeTGA (levels < 0) or of the quantized
    // writer straight to the file, a piece of rows at a time, with the same
    // guarantees as WriteWholeFile.
    static bool WriteTgaFile(const PL_FileSpec& file, const BM_Bitmap& bitmap, int levels);
};

// Matches paths by whether their format is supported: with true a supported
// format matches, with false an unsupported one.
struct BM_SystemSupportedFormatPredicate
{
    bool supported;
    bool operator()(const UT_String& path) const;
};

// The TGA form the writers above produce, in memory: an 18-byte header (no
// identification, no colour map, uncompressed true colour, origin 0, 0,
// width and height little-endian, 32 bits per pixel, descriptor 0; the alpha
// is written although the descriptor declares none), then the rows bottom
// first, each pixel B, G, R, A. False for a bitmap that cannot be converted
// or exceeds 65535 pixels either way.
bool BM_EncodeTGA(const BM_Bitmap& bitmap, BM_StoredBitmap& out);
// The same with the red channel taken as a level index (see
// SaveQuantizedTGAForPelmar).
bool BM_EncodeQuantizedTGA(const BM_Bitmap& bitmap, int levels, BM_StoredBitmap& out);
