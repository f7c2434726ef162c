/*
 * Decodes Photoshop documents into RGBA images and passes them to a bitmap factory. Both Import
 * overloads end in ImportBytes, which has Read fill m_bitmaps and m_layers, delivers the bitmaps
 * that have an image, and empties the bitmap list. Read walks the document strictly in file order,
 * because the length of one section is what locates the next. The bytes are taken through ibuf,
 * whose bounds check throws EndOfData; the functions that start a read catch it, so it never
 * reaches a caller of the importer. m_factory is set only while ImportBytes runs, so that Read can
 * ask about cancelling.
 */
#include "Service/Import/PSD_DrawingImporter.h"

#include "Platform/Text/PLT_Text.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTextCodec>

#include <algorithm>
#include <cstdlib>

namespace psd {

// Running out of data ends the read under way.
struct EndOfData
{
};

// Big-endian reading over the bytes of one document (or one part of it).
class ibuf
{
public:
    // Borrows the bytes without copying: they must outlive this reader and any Part taken from it.
    ibuf(const unsigned char* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    std::size_t Remaining() const { return m_size - m_pos; }
    // Unchecked: the caller must itself stay within Remaining().
    const unsigned char* Here() const { return m_data + m_pos; }

    std::uint8_t U8()
    {
        Need(1);
        return m_data[m_pos++];
    }
    std::uint16_t U16()
    {
        Need(2);
        const std::uint16_t v = std::uint16_t((m_data[m_pos] << 8) | m_data[m_pos + 1]);
        m_pos += 2;
        return v;
    }
    std::uint32_t U32()
    {
        Need(4);
        // Each byte is widened to unsigned before its shift; as a plain int, a first byte of 0x80
        // or more would be shifted into the sign bit.
        const std::uint32_t v = (std::uint32_t(m_data[m_pos]) << 24) | (std::uint32_t(m_data[m_pos + 1]) << 16) |
                                (std::uint32_t(m_data[m_pos + 2]) << 8) | std::uint32_t(m_data[m_pos + 3]);
        m_pos += 4;
        return v;
    }
    // The same bits taken as signed: FF FF gives -1, the id under which a layer's alpha channel is
    // stored.
    std::int16_t I16() { return std::int16_t(U16()); }
    std::int32_t I32() { return std::int32_t(U32()); }
    void Skip(std::uint64_t n)
    {
        // The check comes before the move and on the full 64-bit n, so a failed skip leaves the
        // position where it was.
        Need(n);
        m_pos += std::size_t(n);
    }
    // The next n bytes as a reader of their own, skipped here.
    ibuf Part(std::uint64_t n)
    {
        // The part has its own end, so damaged contents cannot read into what follows, and this
        // reader already stands behind the part however much of it gets used.
        Need(n);
        ibuf part(m_data + m_pos, std::size_t(n));
        m_pos += std::size_t(n);
        return part;
    }

private:
    void Need(std::uint64_t n) const
    {
        // m_pos never exceeds m_size, so the subtraction cannot wrap, whereas m_pos + n could for
        // a huge n.
        if (n > m_size - m_pos)
            throw EndOfData();
    }

    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Where a decoded sample goes.
enum ChannelType { eRed = 0, eGreen = 1, eBlue = 2, eAlpha = 3, eGrey = 4 };

void Put(PSD_DrawingImporter::Image& image, std::size_t index, ChannelType type, unsigned char v)
{
    // The index is not checked here: callers keep it below width x height.
    SDK_RGBA_Base<unsigned char>& p = image.Pixels()[index];
    switch (type) {
    case eRed: p.r = v; break;
    case eGreen: p.g = v; break;
    case eBlue: p.b = v; break;
    case eAlpha: p.a = v; break;
    // Grey leaves alpha as it was.
    case eGrey: p.r = p.g = p.b = v; break;
    }
}

// One PackBits row into row `row` of the image. Runs past the image's width
// and past the row's bytes are cut off.
void decompressLine(ibuf& in, PSD_DrawingImporter::Image& image, int row, ChannelType type)
{
    // PackBits alternates header bytes and data: 02 A B C FE D gives A B C D D D, three literal
    // bytes and then 257 - 254 = 3 copies. A header of 128 matches neither branch and is passed
    // over. A row that ends early leaves its remaining pixels unchanged.
    const std::size_t width = std::size_t(image.Width());
    const std::size_t base = std::size_t(row) * width;
    std::size_t column = 0;
    while (in.Remaining() > 0) {
        const unsigned n = in.U8();
        // A header byte that ends the row has nothing to say.
        if (in.Remaining() == 0)
            break;
        if (n < 128) {
            // A run the row's bytes cannot hold is cut short.
            const std::size_t count = std::min<std::size_t>(n + 1, in.Remaining());
            const unsigned char* bytes = in.Here();
            // The test on column comes first because column keeps growing past the width, and
            // width - column would then wrap to a huge count.
            const std::size_t kept = column < width ? std::min(count, width - column) : 0;
            for (std::size_t i = 0; i < kept; ++i)
                Put(image, base + column + i, type, bytes[i]);
            column += count;
            // The whole run is skipped, even the bytes beyond the width, so that the next byte
            // read is a header again.
            in.Skip(count);
        } else if (n > 128) {
            // Headers 129 to 255 give 128 down to 2 copies. The value byte is sure to exist, since
            // the row was found not to end after the header.
            const std::size_t count = 257 - n;
            const unsigned char v = in.U8();
            const std::size_t kept = column < width ? std::min(count, width - column) : 0;
            for (std::size_t i = 0; i < kept; ++i)
                Put(image, base + column + i, type, v);
            column += count;
        }
    }
}

// The planes to decode, in file order, for a target of one channel id
// (0 to 3) or of all planes (-1); sets alpha to 255 first when no plane
// carries it.
std::vector<ChannelType> PlanesFor(int channels, int target, std::uint16_t mode, PSD_DrawingImporter::Image& image)
{
    std::vector<ChannelType> planes;
    // A single plane is grey in every mode and for every target.
    if (channels == 1) {
        planes.push_back(eGrey);
    } else if (mode == PSD_DrawingImporter::eGrayscale) {
        // Grey fills red, green and blue whatever else the document holds.
        if (target < 0) {
            planes.push_back(eGrey);
            planes.push_back(eAlpha);
        } else {
            planes.push_back(target == 3 ? eAlpha : eGrey);
        }
    } else {
        // Runs for the merged image or with the red channel. With four or more channels alpha
        // comes from its own plane and must not be overwritten here.
        if (channels <= 3 && target <= 0) {
            const std::size_t n = std::size_t(image.Width()) * std::size_t(image.Height());
            for (std::size_t i = 0; i < n; ++i)
                image.Pixels()[i].a = 255;
        }
        if (target < 0 || target == 0)
            planes.push_back(eRed);
        // A target beyond the channel count adds no plane: blue in a two-channel layer returns an
        // empty list, and the readers then decode nothing.
        if ((target < 0 || target == 1) && channels >= 2)
            planes.push_back(eGreen);
        if ((target < 0 || target == 2) && channels >= 3)
            planes.push_back(eBlue);
        if ((target < 0 || target == 3) && channels >= 4)
            planes.push_back(eAlpha);
    }
    return planes;
}

// Planes lie one after another, width x height bytes each. Part throws before a short plane is
// touched, so a plane is written whole or not at all, while the planes before it stay written.
bool readUncompressed(ibuf& in, int channels, std::uint16_t mode, int target, PSD_DrawingImporter::Image& image)
{
    const std::size_t plane = std::size_t(image.Width()) * std::size_t(image.Height());
    for (ChannelType type : PlanesFor(channels, target, mode, image)) {
        ibuf bytes = in.Part(plane);
        const unsigned char* p = bytes.Here();
        for (std::size_t i = 0; i < plane; ++i)
            Put(image, i, type, p[i]);
    }
    return true;
}

// The data starts with a table of 16-bit byte counts, one for each row of each plane, followed by
// the packed rows. The table covers all planes in the data, even those not decoded: five channels
// of 100 rows have 500 entries, 1000 bytes, though at most four planes are used.
bool readCompressed(ibuf& in, int channels, std::uint16_t mode, int target, PSD_DrawingImporter::Image& image)
{
    const int height = image.Height();
    // A layer's channel has a table for itself alone; the merged image has one table for all its
    // channels.
    const int tablePlanes = target < 0 ? channels : 1;
    const std::vector<ChannelType> planes = PlanesFor(channels, target, mode, image);
    // A document of no channels still names a red plane: its row table is
    // missing, and the file is damaged.
    if (planes.size() > std::size_t(std::max(tablePlanes, 0)))
        throw EndOfData();
    // The row table is checked against the bytes left before it is made:
    // a damaged channel count must not ask for gigabytes.
    const std::uint64_t entries = std::uint64_t(tablePlanes) * std::uint64_t(std::max(height, 0));
    if (entries * 2 > in.Remaining())
        throw EndOfData();
    std::vector<std::uint16_t> counts(entries);
    for (std::uint16_t& c : counts)
        c = in.U16();
    // Runs on across planes, so plane p, row r uses entry p x height + r. This relies on PlanesFor
    // listing planes in file order and on the size check above.
    std::size_t entry = 0;
    for (ChannelType type : planes) {
        for (int row = 0; row < height; ++row) {
            // Each row is confined to its own count, so a damaged row cannot shift the ones after
            // it.
            ibuf line = in.Part(counts[entry++]);
            decompressLine(line, image, row, type);
        }
    }
    return true;
}

// Copies up to the first zero or kUnits units and always adds the ending zero; a null name gives
// just that zero.
std::vector<std::uint16_t> ToUnits(const unsigned short* name)
{
    std::vector<std::uint16_t> units;
    for (int i = 0; name && i < SDK_FileSpec::kUnits && name[i]; ++i)
        units.push_back(name[i]);
    units.push_back(0);
    return units;
}

// The bytes of the document the file spec names, mapped or read.
class DocumentFile
{
public:
    explicit DocumentFile(const SDK_FileSpec& spec)
    {
        const std::string path = PLT_Text::ToFileSystemPath(reinterpret_cast<const char16_t*>(spec.path),
                                                            SDK_FileSpec::kUnits, 2048);
        if (path.empty())
            return;
        m_file.setFileName(QFile::decodeName(path.c_str()));
        if (!m_file.open(QIODevice::ReadOnly))
            return;
        // Set before any byte is read: an empty file counts as opened with size 0, and reading its
        // header then runs out of data.
        m_opened = true;
        const qint64 size = m_file.size();
        // An empty file cannot be mapped, and mapping may fail for others; in both cases the
        // pointer stays null and the contents are read into m_bytes.
        if (size > 0)
            m_mapped = m_file.map(0, size);
        if (m_mapped) {
            m_size = std::size_t(size);
        } else {
            m_bytes = m_file.readAll();
            m_size = std::size_t(m_bytes.size());
        }
    }

    bool Opened() const { return m_opened; }
    const unsigned char* Data() const
    {
        return m_mapped ? m_mapped : reinterpret_cast<const unsigned char*>(m_bytes.constData());
    }
    std::size_t Size() const { return m_size; }

private:
    // Must live as long as the bytes are in use, because destroying the QFile ends the mapping.
    QFile m_file;
    QByteArray m_bytes;
    const unsigned char* m_mapped = nullptr;
    std::size_t m_size = 0;
    bool m_opened = false;
};

// Takes 26 bytes and judges none of the values; that is left to the callers.
PSD_DrawingImporter::Header readHeader(ibuf& in)
{
    PSD_DrawingImporter::Header h;
    h.signature = in.U32();
    h.version = in.U16();
    in.Skip(6);
    h.channels = in.U16();
    h.rows = in.U32();
    h.columns = in.U32();
    h.depth = in.U16();
    h.mode = in.U16();
    return h;
}

bool AcceptedMode(const PSD_DrawingImporter::Header& h)
{
    return (h.mode == PSD_DrawingImporter::eGrayscale || h.mode == PSD_DrawingImporter::eRGB ||
            h.mode == PSD_DrawingImporter::eMultichannel) &&
           h.depth <= 8;
}

// w x h x bytes per pixel, without overflow.
unsigned __int128 Bytes(std::uint64_t w, std::uint64_t h, unsigned perPixel)
{
    // Sides of up to 32 bits times 8 bytes can need 67 bits. Casting the first factor makes the
    // whole product 128 bits wide.
    return (unsigned __int128)w * h * perPixel;
}

// Takes n bytes off the budget; running out of it is running out of data.
void Spend(std::uint64_t& budget, std::uint64_t n)
{
    // Tested before subtracting, as the unsigned budget would wrap.
    if (n > budget)
        throw EndOfData();
    budget -= n;
}

// The extra data after a layer's name: tagged blocks, of which a section
// divider marks a group and 'luni' holds the name in full.
void ReadTaggedBlocks(ibuf extra, PSD_DrawingImporter::Layer& layer)
{
    // The reader is a copy and errors end here: a damaged block costs the layer only its remaining
    // blocks, and the caller goes on with the next layer.
    try {
        // Signature, key and length take 12 bytes; fewer cannot start a block.
        while (extra.Remaining() >= 12) {
            const std::uint32_t signature = extra.U32();
            const std::uint32_t key = extra.U32();
            const std::uint32_t length = extra.U32();
            if (signature != 0x3842494D && signature != 0x38423634) // "8BIM", "8B64"
                break;
            // Moves past the whole block at once, so unknown keys and unread remainders need no
            // skipping.
            ibuf block = extra.Part(length);
            if ((key == 0x6C736374 || key == 0x6C73646B) && block.Remaining() >= 4) // "lsct", "lsdk"
                layer.divider = int(block.U32());
            if (key == 0x6C756E69 && block.Remaining() >= 4) { // "luni"
                const std::uint32_t count = block.U32();
                // Dividing avoids the overflow that count x 2 could have. A block with 6 bytes
                // left holds at most 3 units; a larger count drops this name but not the blocks
                // behind it.
                if (count > block.Remaining() / 2)
                    continue;
                std::u16string name;
                for (std::uint32_t i = 0; i < count; ++i)
                    name.push_back(char16_t(block.U16()));
                // Some writers end the name with a zero unit.
                while (!name.empty() && name.back() == 0)
                    name.pop_back();
                layer.unicodeName = name;
            }
        }
    } catch (const EndOfData&) {
    }
}

// Reads the records of all layers, which come before any pixel data, and leaves the reader at the
// first layer's channels. A layer is added only once its record is complete, so when data runs out
// the list holds the whole records before it.
void readLayerInfo(ibuf& in, std::uint64_t& budget, std::vector<PSD_DrawingImporter::Layer>& layers)
{
    Spend(budget, 2);
    // The stored count may be negative; its size is the number of layers. Widening to int first
    // lets -32768 become 32768.
    const int count = std::abs(int(in.I16()));
    for (int i = 0; i < count; ++i) {
        PSD_DrawingImporter::Layer layer;
        Spend(budget, 18);
        layer.top = in.I32();
        layer.left = in.I32();
        layer.bottom = in.I32();
        layer.right = in.I32();
        const unsigned channels = in.U16();
        // An id and a length take 6 bytes per channel. Charging them first refuses an impossible
        // count before memory is reserved for it.
        Spend(budget, std::uint64_t(channels) * 6);
        layer.channels.reserve(channels);
        for (unsigned c = 0; c < channels; ++c) {
            PSD_DrawingImporter::Channel channel;
            const std::int16_t id = in.I16();
            // Alpha is stored as -1 and becomes 3; 0 to 2 stay; ids above 2 become -1. Ids below
            // -1 stay negative, so testing for a negative id finds everything to skip.
            channel.id = id == -1 ? std::int16_t(3) : (id > 2 ? std::int16_t(-1) : id);
            channel.length = in.U32();
            layer.channels.push_back(channel);
        }
        Spend(budget, 16);
        layer.blendSignature = in.U32();
        layer.blendKey = in.U32();
        layer.opacity = in.U8();
        layer.clipping = in.U8();
        layer.flags = in.U8();
        in.Skip(1);
        const std::uint32_t extraLength = in.U32();
        if (extraLength != 0) {
            Spend(budget, extraLength);
            ibuf extra = in.Part(extraLength);
            // The inner read takes the length and moves past it before the outer skip starts.
            extra.Skip(extra.U32()); // layer mask data
            extra.Skip(extra.U32()); // blending ranges
            const unsigned n = extra.U8();
            const unsigned char* name = extra.Here();
            // Throws if the name is not all there, so it must come before the bytes are copied
            // from the pointer.
            extra.Skip(n);
            layer.name.assign(reinterpret_cast<const char*>(name), n);
            // The length byte and the name together are padded to a multiple of 4: a name of 5
            // takes 6 bytes and 2 of padding, a name of 3 none. The outer remainder turns 4 into
            // 0.
            extra.Skip((4 - (n + 1) % 4) % 4);
            ReadTaggedBlocks(extra, layer);
        }
        layers.push_back(std::move(layer));
    }
}

} // namespace psd

std::u16string PSD_DrawingImporter::NameOf(const Layer& layer)
{
    if (!layer.unicodeName.empty())
        return layer.unicodeName;
    const QByteArray bytes = QByteArray::fromStdString(layer.name);
    QTextCodec::ConverterState state;
    const QString utf8 = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // Latin-1 gives every byte a character, so this fallback cannot fail: E9 followed by a plain
    // letter is invalid UTF-8 and reads as an accented e. Plain ASCII names are the same either
    // way.
    const QString name = state.invalidChars == 0 ? utf8 : QString::fromLatin1(bytes);
    return name.toStdU16String();
}

PSD_DrawingImporter::PSD_DrawingImporter(unsigned long sizeLimit)
    : m_sizeLimit(sizeLimit)
{
}

PSD_DrawingImporter::~PSD_DrawingImporter() = default;

bool PSD_DrawingImporter::IsSizeOkAndSupportedMode(const SDK_FileSpec& file, bool& supportedMode)
{
    supportedMode = false;
    psd::DocumentFile document(file);
    if (!document.Opened())
        return false;
    psd::ibuf in(document.Data(), document.Size());
    try {
        const Header h = psd::readHeader(in);
        // Set before the size is weighed, so on a false result the caller can tell a document that
        // is too large (true) from an unsupported one (false).
        supportedMode = psd::AcceptedMode(h);
        return psd::Bytes(h.rows, h.columns, h.depth == 16 ? 8 : 4) < m_sizeLimit && supportedMode;
    } catch (const psd::EndOfData&) {
        return false;
    }
}

bool PSD_DrawingImporter::IsPhotoshopDocument(const SDK_FileSpec& file)
{
    psd::DocumentFile document(file);
    if (!document.Opened())
        return false;
    psd::ibuf in(document.Data(), document.Size());
    try {
        // Compares with the default signature of Header. A file too short for the full header
        // answers false even if its first four bytes match.
        return psd::readHeader(in).signature == Header().signature;
    } catch (const psd::EndOfData&) {
        return false;
    }
}

bool PSD_DrawingImporter::Read(const unsigned char* data, std::size_t size, bool keepLayers)
{
    m_bitmaps.clear();
    m_layers.clear();
    m_width = m_height = 0;
    psd::ibuf in(data, size);
    bool result = false;
    // A new image for a bitmap, unless it would reach the size limit.
    auto add = [this](std::int64_t w, std::int64_t h) -> Bitmap& {
        Bitmap bitmap;
        bitmap.width = int(w);
        bitmap.height = int(h);
        // Without an image the entry still keeps its size and is counted. A new image is opaque
        // black, so pixels that no plane reaches start from that.
        if (psd::Bytes(std::uint64_t(w), std::uint64_t(h), 4) < m_sizeLimit)
            bitmap.image = std::make_unique<Image>(int(w), int(h), SDK_RGBA_Base<unsigned char>{0, 0, 0, 255});
        m_bitmaps.push_back(std::move(bitmap));
        // The reference holds only until the next call, since growing the list may move its
        // entries.
        return m_bitmaps.back();
    };
    try {
        const Header header = psd::readHeader(in);
        // Zero sizes must be refused here: the placements below divide by both.
        if (!psd::AcceptedMode(header) || header.rows == 0 || header.columns == 0)
            return false;
        m_width = header.columns;
        m_height = header.rows;
        const double W = m_width;
        const double H = m_height;
        in.Skip(in.U32()); // colour mode data
        in.Skip(in.U32()); // image resources
        const std::uint32_t sectionLength = in.U32();
        bool merged = sectionLength == 0 || !keepLayers;
        if (merged) {
            in.Skip(sectionLength);
        } else {
            // Taking the whole section moves the outer reader to the merged image, which is read
            // next if the section turns out to have no layers.
            psd::ibuf section = in.Part(sectionLength);
            const std::uint32_t infoLength = section.U32();
            if (infoLength == 0) {
                merged = true;
            } else {
                // The budget is the declared length, the reader what is really there: 1000
                // declared with 600 left gives a budget of 1000 and a reader of 600, so the layers
                // within those 600 bytes can still be decoded.
                std::uint64_t budget = infoLength;
                psd::ibuf info = section.Part(std::min<std::uint64_t>(infoLength, section.Remaining()));
                try {
                    psd::readLayerInfo(info, budget, m_layers);
                    for (const Layer& layer : m_layers) {
                        if (m_factory && m_factory->CancelImport())
                            return false;
                        // Widened first, because the difference of two 32-bit edges may not fit 32
                        // bits.
                        const std::int64_t w = std::int64_t(layer.right) - layer.left;
                        const std::int64_t h = std::int64_t(layer.bottom) - layer.top;
                        Bitmap* bitmap = nullptr;
                        // A layer without area gets no bitmap, but its channel data is still
                        // passed over below.
                        if (w > 0 && h > 0)
                            bitmap = &add(w, h);
                        Image* image = bitmap ? bitmap->image.get() : nullptr;
                        // Masks and the channels the reader skips do not count.
                        int counted = 0;
                        // Adds 1 for each id of 0 or more. Red, green, blue, alpha and a mask
                        // count as 4, which is what makes PlanesFor accept the alpha plane.
                        for (const Channel& channel : layer.channels)
                            counted += channel.id >= 0;
                        for (const Channel& channel : layer.channels) {
                            // Charged and taken before the channel is judged: skipping an unwanted
                            // channel without consuming its bytes would misplace all later ones.
                            psd::Spend(budget, channel.length);
                            psd::ibuf plane = info.Part(channel.length);
                            if (channel.id < 0 || !image || channel.length < 2)
                                continue;
                            const std::uint16_t compression = plane.U16();
                            if (channel.length <= 2)
                                continue;
                            result = compression == 0
                                         ? psd::readUncompressed(plane, counted, header.mode, channel.id, *image)
                                         : psd::readCompressed(plane, counted, header.mode, channel.id, *image);
                        }
                        if (result && image) {
                            // Must follow the channel loop, which writes alpha. The fraction is
                            // dropped: alpha 200 at opacity 128 gives 100.39, stored as 100.
                            if (layer.opacity != 255) {
                                const std::size_t n = std::size_t(w) * std::size_t(h);
                                for (std::size_t i = 0; i < n; ++i)
                                    image->Pixels()[i].a =
                                        (unsigned char)(int(image->Pixels()[i].a * double(layer.opacity) / 255.0));
                            }
                            const double dw = double(w);
                            const double dh = double(h);
                            // The distance from the document's centre to the layer's, in document
                            // heights for both axes. In a 400 x 200 document, a layer 100 wide at
                            // left 300 gives 300 - 150 = 150, and 150 / 400 x 2 = 0.75. A layer
                            // 100 high at top 50 gives 0. Both scales are 100 / 400 = 0.25.
                            bitmap->placement[0] = (layer.left + (dw - W) * 0.5) / W * (W / H);
                            bitmap->placement[1] = (layer.top + (dh - H) * 0.5) / H;
                            bitmap->placement[2] = dw / W;
                            bitmap->placement[3] = dw / W;
                            // This bit set means hidden.
                            bitmap->visible = (layer.flags & 2) == 0;
                            bitmap->name = NameOf(layer);
                        }
                    }
                } catch (const psd::EndOfData&) {
                    // True once an earlier plane was decoded, so a document cut off in a later
                    // layer still delivers what was read.
                    return result;
                }
                return result;
            }
        }
        // The merged image, all planes in one run.
        Bitmap& bitmap = add(m_width, m_height);
        bitmap.placement[0] = 0.0;
        bitmap.placement[1] = 0.0;
        bitmap.placement[2] = 1.0;
        bitmap.placement[3] = 1.0;
        // Too large to decode, yet a success: the bitmap is counted but not delivered.
        if (!bitmap.image)
            return true;
        const std::uint16_t compression = in.U16();
        result = compression == 0 ? psd::readUncompressed(in, header.channels, header.mode, -1, *bitmap.image)
                                  : psd::readCompressed(in, header.channels, header.mode, -1, *bitmap.image);
    } catch (const psd::EndOfData&) {
    }
    // If the merged image's data ends early, the assignment above never happened and this is still
    // false, so a partly read merged image is dropped, unlike partly read layers.
    return result;
}

int PSD_DrawingImporter::ImportBytes(const unsigned char* data, std::size_t size, const unsigned short* name,
                                     SDK_BitmapFactory& factory, bool keepLayers, double aspect)
{
    // Set before Read, which polls it between layers, and cleared on each return below so that no
    // pointer to the caller's factory remains.
    m_factory = &factory;
    if (!Read(data, size, keepLayers)) {
        m_factory = nullptr;
        ClearBitmapList();
        return 0;
    }
    const std::vector<std::uint16_t> path = psd::ToUnits(name);
    for (const Bitmap& bitmap : m_bitmaps) {
        if (factory.CancelImport()) {
            m_factory = nullptr;
            ClearBitmapList();
            return 0;
        }
        // A layer hands over its own name, the merged image the file's.
        std::vector<std::uint16_t> name(bitmap.name.begin(), bitmap.name.end());
        // The factory takes zero-ended 16-bit units, so the name is copied and closed here; the
        // copy lasts through the call.
        name.push_back(0);
        if (bitmap.image)
            factory.AddBitmap(bitmap.name.empty() ? path.data() : name.data(), bitmap.width, bitmap.height,
                              std::vector<double>(bitmap.placement, bitmap.placement + ScaleOffsetValueNumber),
                              bitmap.visible, bitmap.image->Pixels(), aspect);
    }
    // Taken before the list is cleared, and includes bitmaps without an image. The layers and the
    // document's size stay readable afterwards.
    const int count = int(m_bitmaps.size());
    m_factory = nullptr;
    ClearBitmapList();
    return count;
}

int PSD_DrawingImporter::Import(const SDK_FileSpec& file, SDK_BitmapFactory& factory, bool keepLayers,
                                double aspect)
{
    // Owns the bytes that ImportBytes reads, so it has to stay alive until that returns.
    psd::DocumentFile document(file);
    if (!document.Opened())
        return 0;
    return ImportBytes(document.Data(), document.Size(), file.path, factory, keepLayers, aspect);
}

int PSD_DrawingImporter::Import(const char* data, std::size_t size, const unsigned short* name,
                                SDK_BitmapFactory& factory, bool keepLayers, double aspect)
{
    // The caller's buffer is needed only during the call: pixels and names are copied out of it.
    return ImportBytes(reinterpret_cast<const unsigned char*>(data), size, name, factory, keepLayers, aspect);
}
