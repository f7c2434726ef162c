#include "Service/Bitmap/BM_RLECompressedGray8Bitmap.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QDebug>

#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr unsigned kLengthStep = 240;
// The fixed size in which the decoder copies short literal runs.
constexpr unsigned kBlock = 32;
constexpr unsigned kMaxLengthByte = 255;

void WriteLength(unsigned length, std::vector<unsigned char>& output)
{
    unsigned steps = length / kLengthStep;
    while (steps > kMaxLengthByte - kLengthStep) {
        output.push_back(static_cast<unsigned char>(kMaxLengthByte));
        steps -= kMaxLengthByte - kLengthStep;
    }
    if (steps)
        output.push_back(static_cast<unsigned char>(kLengthStep + steps));
    output.push_back(static_cast<unsigned char>(length % kLengthStep));
}

} // namespace

BM_RLECompressedGray8Bitmap::BM_RLECompressedGray8Bitmap(const unsigned char* encoded, std::uint32_t size,
                                                         unsigned width, unsigned height, unsigned rowBytes,
                                                         std::vector<std::uint32_t> rowOffsets)
    : BM_Bitmap(size, width, height, true, false)
    , m_rowBytes(rowBytes)
    , m_rowOffsets(std::move(rowOffsets))
{
    if (size) {
        BufferRef reference;
        GetPixelBuffer().GetRef(reference, true);
        std::memcpy(GetBaseAddr(), encoded, size);
    }
}

BM_RLECompressedGray8Bitmap::BM_RLECompressedGray8Bitmap(const BM_RLECompressedGray8Bitmap& source)
    : BM_Bitmap(false)
    , m_rowBytes(source.m_rowBytes)
    , m_rowOffsets(source.m_rowOffsets)
{
    BM_Bitmap::operator=(source);
    SetPixelSize(source.GetPixelSize());
}

BM_RLECompressedGray8Bitmap* BM_RLECompressedGray8Bitmap::Compress(const BM_PixelMap<BM_PixelGray8>& source)
{
    const unsigned width = source.GetWidth();
    const unsigned height = source.GetHeight();
    std::vector<unsigned char> encoded;
    std::vector<std::uint32_t> offsets;
    offsets.reserve(height);
    if (width && height) {
        BufferRef reference;
        source.GetPixelBuffer().GetRef(reference, true);
        for (unsigned y = 0; y < height; ++y) {
            if (encoded.size() > std::numeric_limits<std::uint32_t>::max())
                throw std::bad_alloc();
            offsets.push_back(static_cast<std::uint32_t>(encoded.size()));
            Sg_RleEncode(source.GetRow(y), width, encoded);
        }
    } else {
        offsets.assign(height, 0);
    }
    if (encoded.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    return new BM_RLECompressedGray8Bitmap(encoded.data(), static_cast<std::uint32_t>(encoded.size()), width, height,
                                           width, std::move(offsets));
}

void BM_RLECompressedGray8Bitmap::Sg_RleEncode(const unsigned char* row, unsigned count,
                                               std::vector<unsigned char>& output)
{
    unsigned x = 0;
    while (x < count) {
        unsigned zeros = 0;
        while (x + zeros < count && row[x + zeros] == 0)
            ++zeros;
        WriteLength(zeros, output);
        x += zeros;
        if (x == count)
            break;
        unsigned literal = 0;
        while (x + literal < count && row[x + literal] != 0)
            ++literal;
        WriteLength(literal, output);
        output.insert(output.end(), row + x, row + x + literal);
        x += literal;
    }
}

namespace {

// Reads a run's length; false when the data ends first or the length passes
// count.
[[gnu::always_inline]] inline bool ReadLength(const unsigned char*& input, const unsigned char* inputEnd,
                                              unsigned count, std::uint64_t& length)
{
    if (input < inputEnd && *input < kLengthStep) [[likely]] {
        length = *input++;
        return true;
    }
    length = 0;
    for (;;) {
        if (input >= inputEnd)
            return false;
        const unsigned byte = *input++;
        if (byte < kLengthStep) {
            length += byte;
            return true;
        }
        length += std::uint64_t(byte - kLengthStep) * kLengthStep;
        if (length > count)
            return false;
    }
}

// A short literal run, where the row and the data leave room, is one copy of
// a fixed size with no loop to mispredict. The bytes it writes past the run
// lie in the runs that follow, which write over them: a zero run writes its
// zeros, or, when the output already holds zeros and zero runs are skipped,
// a second fixed store puts them back. Each turn takes a zero run and the
// literal run after it.
template <bool Zeroed>
const unsigned char* Decode(unsigned count, unsigned char* output, const unsigned char* input,
                            const unsigned char* inputEnd)
{
    unsigned produced = 0;
    while (produced < count) {
        std::uint64_t length = 0;
        if (!ReadLength(input, inputEnd, count, length) || length > count - produced)
            return nullptr;
        if constexpr (!Zeroed)
            std::memset(output + produced, 0, static_cast<unsigned>(length));
        produced += static_cast<unsigned>(length);
        if (produced >= count)
            break;
        if (!ReadLength(input, inputEnd, count, length) || length > count - produced)
            return nullptr;
        const auto run = static_cast<unsigned>(length);
        const auto left = std::uint64_t(inputEnd - input);
        if (left < run)
            return nullptr;
        const unsigned room = Zeroed ? run + kBlock : kBlock;
        if (run <= kBlock && room <= count - produced && kBlock <= left) {
            std::memcpy(output + produced, input, kBlock);
            if constexpr (Zeroed) {
                static constexpr unsigned char kZeros[kBlock] = {};
                std::memcpy(output + produced + run, kZeros, kBlock);
            }
        } else {
            std::memcpy(output + produced, input, run);
        }
        input += run;
        produced += run;
    }
    return input;
}

} // namespace

const unsigned char* BM_RLECompressedGray8Bitmap::Sg_RleDecode(unsigned count, unsigned char* output,
                                                               const unsigned char* input,
                                                               const unsigned char* inputEnd, bool outputZeroed)
{
    return outputZeroed ? Decode<true>(count, output, input, inputEnd) : Decode<false>(count, output, input, inputEnd);
}

bool BM_RLECompressedGray8Bitmap::Convert(BM_PixelMap<BM_PixelGray8>& destination,
                                          const BM_RLECompressedGray8Bitmap& source)
{
    const unsigned width = source.GetWidth();
    const unsigned height = source.GetHeight();
    const unsigned rowBytes = source.m_rowBytes;
    if (width && height && (rowBytes < width || source.m_rowOffsets.size() < height)) {
        qCDebug(cvnDiagnostics, "BM_RLECompressedGray8Bitmap: %u row bytes and %zu row offsets do not fit %u x %u",
                rowBytes, source.m_rowOffsets.size(), width, height);
        return false;
    }
    BufferRef sourceReference;
    source.GetPixelBuffer().GetRef(sourceReference, true);
    const bool annotated = source.GetBufferSize() > source.GetPixelSize();
    // A destination of the same shape that owns its pixels and holds no
    // blocks is decoded into as it is: every byte of its rows is written.
    const bool reuse = !annotated && width && height && destination.GetWidth() == width
                       && destination.GetHeight() == height && destination.OwnsPixels()
                       && destination.GetBufferSize() == destination.GetPixelSize()
                       && destination.GetRowBytes() == BM_PixelMap<BM_PixelGray8>::RowBytesFor(width);
    if (!reuse) {
        destination.Reconstruct(width, height);
        if (source.GetBufferSize()) {
            AnnotationData_t* const end = source.AnnotationEnd(sourceReference);
            for (AnnotationData_t* block = source.AnnotationBegin(sourceReference); block != end;
                 block = source.AnnotationNext(block, sourceReference))
                destination.AppendAnnotation(block);
        }
    }
    if (width == 0 || height == 0)
        return true;

    BufferRef destinationReference;
    destination.GetPixelBuffer().GetRef(destinationReference, true);
    const unsigned char* const encoded = source.GetBaseAddr();
    const std::uint32_t encodedSize = source.GetPixelSize();
    // Rows as long as the image decode in place (into the zeros a new area
    // starts with); longer ones go through a scratch row so that the
    // destination's padding stays 0. A row that holds older pixels is
    // cleared in one go first: the decoder then skips the zero runs, which
    // costs less than clearing each run on its own.
    std::vector<unsigned char> scratch(rowBytes == width ? 0 : rowBytes, 0);
    const unsigned padding = destination.GetRowBytes() - width;
    for (unsigned y = 0; y < height; ++y) {
        const std::uint32_t offset = source.m_rowOffsets[y];
        unsigned char* const row = destination.GetRow(y);
        unsigned char* const target = scratch.empty() ? row : scratch.data();
        if (target != row || reuse)
            std::memset(target, 0, rowBytes);
        if (!encoded || offset >= encodedSize
            || !Sg_RleDecode(rowBytes, target, encoded + offset, encoded + encodedSize, true)) {
            qCDebug(cvnDiagnostics, "BM_RLECompressedGray8Bitmap: row %u is damaged", y);
            for (unsigned rest = y; rest < height; ++rest)
                std::memset(destination.GetRow(rest), 0, destination.GetRowBytes());
            return false;
        }
        if (!scratch.empty())
            std::memcpy(row, scratch.data(), width);
        if (reuse && padding)
            std::memset(row + width, 0, padding);
    }
    return true;
}
