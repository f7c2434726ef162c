#include "Service/Bitmap/BM_System.h"

#include "Platform/Files/PLF_Durable.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_StoredBitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

BM_System* BM_System::m_impl = nullptr;

namespace {

constexpr std::size_t kTgaHeaderSize = 18;
constexpr unsigned kTgaMaxSide = 65535;

void PutLE16(char* at, unsigned value)
{
    at[0] = char(value & 0xFF);
    at[1] = char((value >> 8) & 0xFF);
}

// levels < 0: colours as they are; otherwise the red channel is a level index.
bool EncodeTga(const BM_Bitmap& bitmap, int levels, BM_StoredBitmap& out)
{
    const unsigned width = bitmap.GetWidth();
    const unsigned height = bitmap.GetHeight();
    if (width > kTgaMaxSide || height > kTgaMaxSide)
        return false;
    // A temporary that never enters the caches: this runs while the cache
    // writes an evicted bitmap out.
    BM_PixelMap<BM_PixelBgra32> converted(BM_OwnerPersData{true, true});
    const auto* bgra = dynamic_cast<const BM_PixelMap<BM_PixelBgra32>*>(&bitmap);
    if (!bgra) {
        if (!BM_Util::Convert(converted, bitmap))
            return false;
        bgra = &converted;
    }
    const std::uint64_t size = kTgaHeaderSize + std::uint64_t(width) * height * 4;
    if (size > std::numeric_limits<std::uint32_t>::max())
        return false;
    out.Allocate(std::uint32_t(size));
    if (out.GetBufferSize() != size)
        return false;
    char* header = out.GetBuffer();
    std::memset(header, 0, kTgaHeaderSize);
    header[2] = 2;
    PutLE16(header + 12, width);
    PutLE16(header + 14, height);
    header[16] = 32;
    if (width == 0 || height == 0)
        return true;
    BM_Bitmap::BufferRef reference;
    bgra->GetPixelBuffer().GetRef(reference, true);
    if (!bgra->GetBaseAddr())
        return false;
    const std::size_t rowBytes = std::size_t(width) * 4;
    char* to = header + kTgaHeaderSize;
    const unsigned step = levels > 1 ? 255u / unsigned(levels - 1) : 255u;
    for (unsigned y = height; y-- > 0; to += rowBytes) {
        const unsigned char* row = bgra->GetRow(y);
        if (levels < 0) {
            std::memcpy(to, row, rowBytes);
            continue;
        }
        for (unsigned x = 0; x < width; ++x) {
            const auto grey = char((row[4 * x + 2] * step) & 0xFF);
            to[4 * x] = to[4 * x + 1] = to[4 * x + 2] = grey;
            to[4 * x + 3] = char(row[4 * x + 3]);
        }
    }
    return true;
}

} // namespace

namespace {
thread_local bool t_scratchWrites = false;
}

BM_System::ScratchWrites::ScratchWrites()
    : m_previous(t_scratchWrites)
{
    t_scratchWrites = true;
}

BM_System::ScratchWrites::~ScratchWrites()
{
    t_scratchWrites = m_previous;
}

bool BM_System::WriteWholeFile(const PL_FileSpec& file, const char* bytes, std::size_t size)
{
    const std::string path = file.GetUTF8Path();
    if (path.empty())
        return false;
    const int err = t_scratchWrites ? PLF_Durable::WriteScratchFile(path, bytes, size)
                                    : PLF_Durable::WriteFile(path, bytes, size);
    return err == 0;
}

bool BM_EncodeTGA(const BM_Bitmap& bitmap, BM_StoredBitmap& out)
{
    return EncodeTga(bitmap, -1, out);
}

bool BM_EncodeQuantizedTGA(const BM_Bitmap& bitmap, int levels, BM_StoredBitmap& out)
{
    return EncodeTga(bitmap, levels < 0 ? 0 : levels, out);
}

BM_System* BM_System::GetInstance()
{
    static BM_System defImpl;
    return m_impl ? m_impl : &defImpl;
}

void BM_System::Sg_LowerCase(std::string& text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
}

BM_System::~BM_System() = default;

bool BM_System::Initialize()
{
    return false;
}

BM_Bitmap* BM_System::Load(const PL_FileSpec&, unsigned int, bool)
{
    return nullptr;
}

BM_Bitmap* BM_System::Load(const BM_StoredBitmap&, unsigned int)
{
    return nullptr;
}

BM_Bitmap* BM_System::LoadForTWAIN(void*)
{
    return nullptr;
}

bool BM_System::LoadForWDK(const PL_FileSpec&, std::vector<BM_Bitmap*>&, int, int, float)
{
    return false;
}

int BM_System::GetBkgImagesForWDK(const PL_FileSpec&, std::vector<WDK_BkgImageInfo>&)
{
    return 0;
}

bool BM_System::LoadForHWPI(const PL_FileSpec&, std::vector<BM_Bitmap*>&, std::vector<HWPI_DrawingInfo>&, int, int,
                            float)
{
    return false;
}

int BM_System::GetTextForHWPI(const PL_FileSpec&, std::vector<HWPI_TextInfo>&, int, int)
{
    return 0;
}

int BM_System::GetBkgImagesForHWPI(const PL_FileSpec&, std::vector<HWPI_BkgImageInfo>&, int, int)
{
    return 0;
}

int BM_System::GetTextAndBkgImagesForHWPI(const PL_FileSpec&, std::vector<HWPI_TextInfo>&,
                                          std::vector<HWPI_BkgImageInfo>&, int, int)
{
    return 0;
}

bool BM_System::Save(const PL_FileSpec&, const BM_Bitmap&, const char*, unsigned long)
{
    return false;
}

bool BM_System::Store(const BM_Bitmap&, unsigned int, BM_StoredBitmap&)
{
    return false;
}

bool BM_System::IsFormatSupported(const UT_String& extension)
{
    if (!Initialize())
        return false;
    std::string key = UT_W2S(extension);
    Sg_LowerCase(key);
    for (const auto& [description, extensions] : Sg_FindGraphicsImporterFormat())
        if (extensions.count(key))
            return true;
    return false;
}

bool BM_System::IsFormatSupported(const PL_FileSpec& file)
{
    return IsFormatSupported(file.GetExtension());
}

bool BM_System::GetMimeTypeFromExtension(const std::string&, std::string&)
{
    return false;
}

bool BM_System::SaveTGAForPelmar(const PL_FileSpec& file, const BM_Bitmap& bitmap)
{
    BM_StoredBitmap bytes("tga", 0);
    return BM_EncodeTGA(bitmap, bytes) && WriteWholeFile(file, bytes.GetBuffer(), bytes.GetBufferSize());
}

bool BM_System::SaveQuantizedTGAForPelmar(const PL_FileSpec& file, const BM_Bitmap& bitmap, int levels)
{
    BM_StoredBitmap bytes("tga", 0);
    return BM_EncodeQuantizedTGA(bitmap, levels, bytes)
           && WriteWholeFile(file, bytes.GetBuffer(), bytes.GetBufferSize());
}

bool BM_System::GetExtensionAndFilterForImport(UT_String&, UT_String&)
{
    return false;
}

bool BM_System::GetExtensionAndFilterForImport(UT_String&, UT_String&,
                                               const std::vector<std::pair<std::string, std::string>>&)
{
    return false;
}

bool BM_System::GetExtensionAndFilterForImport(FormatTable& formats)
{
    FormatTable& table = Sg_FindGraphicsImporterFormat();
    if (&formats != &table)
        formats = table;
    return true;
}

BM_System::FormatTable& BM_System::Sg_FindGraphicsImporterFormat()
{
    static FormatTable s_allData;
    return s_allData;
}

bool BM_SystemSupportedFormatPredicate::operator()(const UT_String& path) const
{
    const bool answer = BM_System::GetInstance()->IsFormatSupported(PL_FileSpec(path));
    return supported ? answer : !answer;
}
