/*
 * Turns bitmaps into TGA bytes, in memory or straight into a file, and supplies the base answers
 * of the image service, mostly refusals. The 32-bit writers share one header and row form:
 * EncodeTga builds the file in a buffer, while WriteTgaFile streams it in pieces and falls back to
 * EncodeTga for pictures it cannot convert row by row. A separate run-length encoder works on
 * plain RGB or RGBA rows. The streaming and run-length writers open a temporary file, write, then
 * commit, and report success only after the commit. A per-thread flag selects scratch or durable
 * writing for the bitmap writers.
 */
#include "Service/Bitmap/BM_System.h"

#include "Platform/Files/PLF_Durable.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_StoredBitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <cctype>
#include <cstdio>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

BM_System* BM_System::m_impl = nullptr;

namespace {

constexpr std::size_t kTgaHeaderSize = 18;
// The header holds width and height in 16-bit fields, so this is the largest side it can express.
constexpr unsigned kTgaMaxSide = 65535;

// Storing byte by byte keeps the result independent of the processor's byte order and of
// alignment: 1920 (0x0780) becomes 0x80, 0x07. Bits above the sixteenth are dropped, so callers
// check the sides with FitsTga first.
void PutLE16(char* at, unsigned value)
{
    at[0] = char(value & 0xFF);
    at[1] = char((value >> 8) & 0xFF);
}

void PutTgaHeader(char* header, unsigned width, unsigned height)
{
    // The cleared descriptor byte also places the origin at the bottom left, which is why the row
    // loops count y downwards.
    std::memset(header, 0, kTgaHeaderSize);
    header[2] = 2;
    PutLE16(header + 12, width);
    PutLE16(header + 14, height);
    header[16] = 32;
}

// levels < 0: the BGRA bytes as they are; otherwise the red channel is a
// level index, written as its grey.
void PutTgaRow(char* to, const unsigned char* row, unsigned width, int levels)
{
    if (levels < 0) {
        std::memcpy(to, row, std::size_t(width) * 4);
        return;
    }
    // The division is whole: 4 levels give a step of 85 and greys 0, 85, 170, 255, while 3 levels
    // give 127 and end at 254. With 0 or 1 level the step is 255, which also avoids dividing by
    // zero.
    const unsigned step = levels > 1 ? 255u / unsigned(levels - 1) : 255u;
    for (unsigned x = 0; x < width; ++x) {
        // Red is byte 2 of a BGRA pixel. An index beyond the last level wraps in the low 8 bits:
        // with 4 levels, index 4 gives 340, stored as 84.
        const auto grey = char((row[4 * x + 2] * step) & 0xFF);
        to[4 * x] = to[4 * x + 1] = to[4 * x + 2] = grey;
        to[4 * x + 3] = char(row[4 * x + 3]);
    }
}

// The side limit alone is not enough, because the file size must also fit the 32-bit size of a
// BM_StoredBitmap. A 32768 x 32768 picture passes the side test, but its pixels take 4294967296
// bytes, one more than 32 bits can hold. The product is formed in 64 bits so that it cannot wrap
// before the comparison.
bool FitsTga(unsigned width, unsigned height)
{
    return width <= kTgaMaxSide && height <= kTgaMaxSide
           && kTgaHeaderSize + std::uint64_t(width) * height * 4 <= std::numeric_limits<std::uint32_t>::max();
}

bool EncodeTga(const BM_Bitmap& bitmap, int levels, BM_StoredBitmap& out)
{
    const unsigned width = bitmap.GetWidth();
    const unsigned height = bitmap.GetHeight();
    if (!FitsTga(width, height))
        return false;
    // A temporary that never enters the caches: this runs while the cache
    // writes an evicted bitmap out.
    BM_PixelMap<BM_PixelBgra32> converted(BM_OwnerPersData{true, true});
    // A picture that is already BGRA32 is read in place; only other types pay for a converted
    // copy.
    const auto* bgra = dynamic_cast<const BM_PixelMap<BM_PixelBgra32>*>(&bitmap);
    if (!bgra) {
        if (!BM_Util::Convert(converted, bitmap))
            return false;
        bgra = &converted;
    }
    const std::uint64_t size = kTgaHeaderSize + std::uint64_t(width) * height * 4;
    out.Allocate(std::uint32_t(size));
    // Allocate reports failure only through a size of 0, so comparing sizes is the test for it.
    if (out.GetBufferSize() != size)
        return false;
    char* header = out.GetBuffer();
    PutTgaHeader(header, width, height);
    // An empty picture is a valid result of 18 header bytes; returning here avoids asking for
    // pixels that do not exist.
    if (width == 0 || height == 0)
        return true;
    BM_Bitmap::BufferRef reference;
    // The reference is held until the function returns, so the base address and the row pointers
    // stay usable throughout the loop. If the address is null, out already contains a header, so
    // callers must go by the result and not by the buffer.
    bgra->GetPixelBuffer().GetRef(reference, true);
    if (!bgra->GetBaseAddr())
        return false;
    const std::size_t rowBytes = std::size_t(width) * 4;
    char* to = header + kTgaHeaderSize;
    for (unsigned y = height; y-- > 0; to += rowBytes)
        PutTgaRow(to, bgra->GetRow(y), width, levels);
    return true;
}

// The rows go out in pieces of about this size, so that a large picture
// needs neither a converted copy nor the whole file in memory.
constexpr std::size_t kTgaPieceBytes = 256 * 1024;

} // namespace

namespace {
// Being per thread, the flag set by one thread's import does not weaken the writes of another.
thread_local bool t_scratchWrites = false;
}

// Saving the earlier value lets these objects nest: when an inner one ends, the flag stays on for
// the outer one. They must end on the thread that created them, in reverse order of creation.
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

bool BM_System::WriteTgaFile(const PL_FileSpec& file, const BM_Bitmap& bitmap, int levels)
{
    const unsigned width = bitmap.GetWidth();
    const unsigned height = bitmap.GetHeight();
    const std::string path = file.GetUTF8Path();
    if (path.empty() || !FitsTga(width, height))
        return false;
    const auto* bgra = dynamic_cast<const BM_PixelMap<BM_PixelBgra32>*>(&bitmap);
    const auto* rows = dynamic_cast<const BM_UncompressedBitmap*>(&bitmap);
    std::vector<BM_PixelBgra32> converted;
    // Chosen once: looking the pixel type up costs more than a short row.
    BM_Util::RowToBgra toBgra = nullptr;
    // There are three routes: BGRA32 rows are used directly, other pixels of a byte or more go
    // through a one-row buffer, and the rest are encoded whole. Empty pictures skip the choice,
    // since only a header will be written.
    if (!bgra && width > 0 && height > 0) {
        converted.resize(width);
        // A non-null toBgra implies a non-null rows, and the row loop relies on this when it
        // dereferences rows.
        toBgra = rows ? BM_Util::RowToBgraFor(bitmap) : nullptr;
        BM_Bitmap::BufferRef probe;
        bitmap.GetPixelBuffer().GetRef(probe, true);
        if (!bitmap.GetBaseAddr() || !toBgra) {
            // Sub-byte and compressed pictures convert as a whole.
            BM_StoredBitmap bytes("tga", 0);
            return EncodeTga(bitmap, levels, bytes) && WriteWholeFile(file, bytes.GetBuffer(), bytes.GetBufferSize());
        }
    }
    PLF_Durable::TempFile out;
    if ((t_scratchWrites ? out.OpenScratch(path) : out.Open(path)) != 0)
        return false;
    const std::size_t rowBytes = std::size_t(width) * 4;
    // At a width of 1920 a row takes 7680 bytes, so a piece holds 262144 / 7680 = 34 rows. A zero
    // width would divide by zero, hence the test.
    const std::size_t rowsPerPiece = rowBytes ? std::max<std::size_t>(1, kTgaPieceBytes / rowBytes) : 1;
    // The extra 18 bytes let the header travel with the first rows. A short picture gets a buffer
    // of just its own height.
    std::vector<char> piece(kTgaHeaderSize + std::min<std::size_t>(rowsPerPiece, height) * rowBytes);
    PutTgaHeader(piece.data(), width, height);
    std::size_t filled = kTgaHeaderSize;
    if (width > 0 && height > 0) {
        BM_Bitmap::BufferRef reference;
        bitmap.GetPixelBuffer().GetRef(reference, true);
        if (!bitmap.GetBaseAddr())
            return false;
        for (unsigned y = height; y-- > 0;) {
            const unsigned char* row = nullptr;
            if (bgra) {
                row = bgra->GetRow(y);
            } else {
                toBgra(converted.data(), rows->GetRow(y), width);
                row = reinterpret_cast<const unsigned char*>(converted.data());
            }
            // Writes out the full piece before a row that would overrun it. The buffer has room
            // for at least one row when empty, so the row fits after the reset.
            if (filled + rowBytes > piece.size()) {
                if (out.Write(piece.data(), filled) != 0)
                    return false;
                filled = 0;
            }
            PutTgaRow(piece.data() + filled, row, width, levels);
            filled += rowBytes;
        }
    }
    // Sends the last, usually partial piece; for an empty picture this is the header alone.
    if (filled && out.Write(piece.data(), filled) != 0)
        return false;
    // The commit must match the way the file was opened. Nothing in between changes this thread's
    // flag, so both tests agree. Failures above return before any commit.
    return (t_scratchWrites ? out.CommitUnflushed() : out.Commit()) == 0;
}

namespace {

// One row as TGA pixels (BGR or BGRA) from RGB or RGBA bytes.
template <std::size_t N>
char* PutSwappedRow(char* to, const unsigned char* row, unsigned width)
{
    // The returned position lets rows and packets be chained. The run-length writer also calls
    // this with a width of 1 to store a run's single pixel.
    for (unsigned x = 0; x < width; ++x, row += N, to += N) {
        to[0] = char(row[2]);
        to[1] = char(row[1]);
        to[2] = char(row[0]);
        if constexpr (N == 4)
            to[3] = char(row[3]);
    }
    return to;
}

// A pixel's bytes as one word to compare (composed from byte loads: a
// partial copy into a word stalls the load that follows it).
template <std::size_t N>
std::uint32_t PixelWord(const unsigned char* pixel)
{
    if constexpr (N == 4) {
        std::uint32_t word;
        std::memcpy(&word, pixel, 4);
        return word;
    } else {
        // The top byte stays zero, so two words are equal exactly when the three bytes are.
        return std::uint32_t(pixel[0]) | std::uint32_t(pixel[1]) << 8 | std::uint32_t(pixel[2]) << 16;
    }
}

// How many pixels from `at` on (at most `most`) equal the first: the bytes
// agree with themselves one pixel on, compared eight at a time.
template <std::size_t N>
unsigned RunAt(const unsigned char* at, unsigned most)
{
    // Needs most to be at least 1, or the span would wrap. Both reads stay inside the given
    // pixels, because next starts one pixel on and the span is one pixel shorter.
    const unsigned char* next = at + N;
    const std::size_t span = N * std::size_t(most - 1);
    std::size_t same = 0;
    for (; same + 8 <= span; same += 8) {
        std::uint64_t a = 0, b = 0;
        std::memcpy(&a, at + same, 8);
        std::memcpy(&b, next + same, 8);
        // On a little-endian machine the lowest set bit of the difference lies in the first
        // differing byte. With 3-byte pixels and a first difference at byte 4, the result is 1 + 4
        // / 3 = 2 equal pixels.
        if (a != b)
            return unsigned(1 + (same + std::size_t(std::countr_zero(a ^ b) / 8)) / N);
    }
    while (same < span && at[same] == next[same])
        ++same;
    return unsigned(1 + same / N);
}

// One row as TGA run-length packets (never across rows) from `to` on; null
// once the output would pass `end`.
template <std::size_t N>
char* PutRunLengthRow(char* to, const char* end, const unsigned char* row, unsigned width)
{
    unsigned x = 0;
    while (x < width) {
        const std::uint32_t first = PixelWord<N>(row + N * x);
        // A packet's count is stored less one in seven bits, so it covers at most 128 pixels;
        // longer runs continue in another packet. The pixels A A B C C become 0x81 A, 0x00 B, 0x81
        // C.
        const unsigned run = RunAt<N>(row + N * x, std::min(128u, width - x));
        if (run >= 2) {
            if (end - to < std::ptrdiff_t(1 + N))
                return nullptr;
            *to++ = char(0x80 | (run - 1));
            to = PutSwappedRow<N>(to, row + N * x, 1);
            x += run;
            continue;
        }
        // Literal pixels up to the next run of two.
        unsigned count = 0;
        std::uint32_t here = first;
        while (x + count < width && count < 128) {
            // Looks one pixel ahead and stops before a pair, leaving that pair to start its own
            // run packet. The last pixel of a row has no neighbour to read and simply joins the
            // literal.
            if (x + count + 1 < width) {
                const std::uint32_t next = PixelWord<N>(row + N * (x + count + 1));
                if (next == here)
                    break;
                here = next;
            }
            ++count;
        }
        if (count == 0)
            count = 1;
        if (end - to < std::ptrdiff_t(1 + N * count))
            return nullptr;
        *to++ = char(count - 1);
        to = PutSwappedRow<N>(to, row + N * x, count);
        x += count;
    }
    return to;
}

// The file's bytes at the start of `out` (kept at least as long as an
// uncompressed file, so that a picture of the same size writes into it
// again without a fill); their count.
template <std::size_t N>
std::size_t EncodeScratchTga(const unsigned char* rows, unsigned width, unsigned height, std::size_t rowBytes,
                             std::vector<char>& out)
{
    // The uncompressed size is also the packed form's limit: once packets would pass it,
    // PutRunLengthRow returns null and the row loop stops.
    const std::size_t raw = kTgaHeaderSize + std::size_t(width) * height * N;
    if (out.size() < raw)
        out.resize(raw);
    char* const base = out.data();
    const char* const end = base + raw;
    char* to = base + kTgaHeaderSize;
    for (unsigned y = height; y-- > 0 && to;)
        to = PutRunLengthRow<N>(to, end, rows + y * rowBytes, width);
    const bool packed = to != nullptr;
    if (!packed) {
        // Pictures with little repetition (camera footage) go uncompressed.
        to = base + kTgaHeaderSize;
        for (unsigned y = height; y-- > 0;)
            to = PutSwappedRow<N>(to, rows + y * rowBytes, width);
    }
    // The header comes last because its type byte depends on the outcome: 10 for run-length, 2 for
    // uncompressed. The descriptor declares 8 alpha bits for RGBA and none for RGB.
    std::memset(base, 0, kTgaHeaderSize);
    base[2] = char(packed ? 10 : 2);
    PutLE16(base + 12, width);
    PutLE16(base + 14, height);
    base[16] = char(8 * N);
    base[17] = char(N == 4 ? 8 : 0);
    return std::size_t(to - base);
}

} // namespace

bool BM_System::WriteScratchTga(const std::string& path, const unsigned char* rows, unsigned width, unsigned height,
                                std::size_t rowBytes, bool rgba, std::vector<char>& scratch)
{
    // Empty pictures are refused here, unlike in WriteTgaFile. FitsTga counts four bytes a pixel
    // even for RGB rows, so the sizes computed later stay within its limit.
    if (path.empty() || !rows || width == 0 || height == 0 || !FitsTga(width, height))
        return false;
    // The scratch vector may be longer than the file and hold bytes of an earlier picture, so only
    // the returned count is written. rowBytes is the distance between row starts, so padding after
    // the pixels is skipped.
    const std::size_t bytes = rgba ? EncodeScratchTga<4>(rows, width, height, rowBytes, scratch)
                                   : EncodeScratchTga<3>(rows, width, height, rowBytes, scratch);
    PLF_Durable::TempFile out;
    if (out.OpenScratch(path) != 0 || out.Write(scratch.data(), bytes) != 0)
        return false;
    return out.CommitUnflushed() == 0;
}

bool BM_EncodeTGA(const BM_Bitmap& bitmap, BM_StoredBitmap& out)
{
    return EncodeTga(bitmap, -1, out);
}

bool BM_EncodeQuantizedTGA(const BM_Bitmap& bitmap, int levels, BM_StoredBitmap& out)
{
    // A negative count would select the plain BGRA form in PutTgaRow, so it is raised to 0 to keep
    // the output grey.
    return EncodeTga(bitmap, levels < 0 ? 0 : levels, out);
}

BM_System* BM_System::GetInstance()
{
    static BM_System defImpl;
    // The pointer is read on each call, so a caller that kept the default instance from before the
    // installation goes on using the default.
    return m_impl ? m_impl : &defImpl;
}

void BM_System::Sg_LowerCase(std::string& text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
}

BM_System::~BM_System() = default;

// This refusal makes the default IsFormatSupported answer false without looking at the table.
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
    // Initialize runs before the table is read, so an implementation can fill the table there. The
    // lookup is exact after lower-casing the key, so the table's extensions must be in lower case
    // and without dots.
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
    // Calls the virtual text overload, so an implementation that replaces that one also changes
    // the answer for files.
    return IsFormatSupported(file.GetExtension());
}

bool BM_System::GetMimeTypeFromExtension(const std::string&, std::string&)
{
    return false;
}

bool BM_System::SaveTGAForPelmar(const PL_FileSpec& file, const BM_Bitmap& bitmap)
{
    return WriteTgaFile(file, bitmap, -1);
}

bool BM_System::SaveQuantizedTGAForPelmar(const PL_FileSpec& file, const BM_Bitmap& bitmap, int levels)
{
    return WriteTgaFile(file, bitmap, levels < 0 ? 0 : levels);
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
    // A caller may pass the table itself, obtained by reference; it then already has the contents
    // and no copy is made.
    if (&formats != &table)
        formats = table;
    return true;
}

BM_System::FormatTable& BM_System::Sg_FindGraphicsImporterFormat()
{
    // Created empty on the first call and shared by all callers through the reference, so a change
    // made by one is seen by the others.
    static FormatTable s_allData;
    return s_allData;
}

bool BM_SystemSupportedFormatPredicate::operator()(const UT_String& path) const
{
    // Asks the instance installed at the time of the call. With the default one no format is
    // supported, so a predicate with supported false matches every path.
    const bool answer = BM_System::GetInstance()->IsFormatSupported(PL_FileSpec(path));
    return supported ? answer : !answer;
}
