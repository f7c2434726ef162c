#pragma once

// MMX_BitmapSystemQT: the bitmap file system over the platform's still-image
// codecs (Qt's image readers and writers, our TGA reader and writer).
// Start-up, and tests that decode or encode images, install it with
// Install(); until then BM_System::GetInstance() is the do-nothing default.
//
// Decoded images larger than the maximum single bitmap size (checked on the
// header, before decoding) are refused with a message in the database
// manager's error log.

#include "Service/Bitmap/BM_System.h"

class MMX_BitmapSystemQT : public BM_System
{
public:
    // Makes the one instance the installed bitmap file system.
    static void Install();

    bool Initialize() override;
    BM_Bitmap* Load(const PL_FileSpec& file, unsigned int depth, bool persistent) override;
    BM_Bitmap* Load(const BM_StoredBitmap& stored, unsigned int depth) override;
    BM_Bitmap* LoadForTWAIN(void* picture) override;
    // The companion apps' projects, through the installed reader.
    bool LoadForWDK(const PL_FileSpec& file, std::vector<BM_Bitmap*>& drawings, int width, int height,
                    float scale) override;
    int GetBkgImagesForWDK(const PL_FileSpec& file, std::vector<WDK_BkgImageInfo>& images) override;
    bool LoadForHWPI(const PL_FileSpec& file, std::vector<BM_Bitmap*>& drawings, std::vector<HWPI_DrawingInfo>& infos,
                     int width, int height, float scale) override;
    int GetTextForHWPI(const PL_FileSpec& file, std::vector<HWPI_TextInfo>& texts, int width, int height) override;
    int GetBkgImagesForHWPI(const PL_FileSpec& file, std::vector<HWPI_BkgImageInfo>& images, int width,
                            int height) override;
    int GetTextAndBkgImagesForHWPI(const PL_FileSpec& file, std::vector<HWPI_TextInfo>& texts,
                                   std::vector<HWPI_BkgImageInfo>& images, int width, int height) override;
    bool Save(const PL_FileSpec& file, const BM_Bitmap& bitmap, const char* extension, unsigned long type) override;
    bool Store(const BM_Bitmap& bitmap, unsigned int quality, BM_StoredBitmap& stored) override;
    bool GetMimeTypeFromExtension(const std::string& extension, std::string& mimeType) override;
    bool GetExtensionAndFilterForImport(UT_String& extension, UT_String& filter) override;
    bool GetExtensionAndFilterForImport(UT_String& extension, UT_String& filter,
                                        const std::vector<std::pair<std::string, std::string>>& extra) override;
    using BM_System::GetExtensionAndFilterForImport;
    // The import filter of a format table and extra (description,
    // extension) formats: one group of every extension, one group a
    // format, then all files. False, the filter left alone, when there is
    // no format at all.
    static bool BuildImportFilter(const FormatTable& formats,
                                  const std::vector<std::pair<std::string, std::string>>& extra, UT_String& extension,
                                  UT_String& filter);
    FormatTable& Sg_FindGraphicsImporterFormat() override;
    bool IsFormatSupported(const UT_String& extension) override;
    using BM_System::IsFormatSupported;

    // Decodes encoded bytes of the format (an extension) at the depth; the
    // name is the one the size-limit message gives.
    virtual BM_Bitmap* LoadBitmapFromHandle(const char* bytes, std::size_t size, const std::string& format,
                                            const UT_String& name, unsigned int depth, bool persistent);
};
