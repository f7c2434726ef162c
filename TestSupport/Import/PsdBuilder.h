/*
 * Document::Build turns plain structs into the bytes of a file: it writes the header, then the
 * layer records with their channel data, then the merged image. Channel samples pass through
 * Plane, which packs rows with PackRow when asked, and lengths are taken from the finished pieces,
 * so inner parts are built before the fields that announce them. Header fields are not checked
 * against the contents, which lets a test make them disagree. CollectingFactory stands at the
 * other end and stores what an importer delivers.
 */
#pragma once

// Writes small Photoshop documents byte by byte for the reader's tests and
// the fuzz seeds: any mode, depth, channel records, layer flags and
// damaged forms a test wants.

#include "Service/Import/SDK/SDK_Importer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace PsdTest {

// High byte first: 0x1234 becomes 12 34. Bits above the low sixteen are dropped.
inline void Put16(std::string& out, unsigned v)
{
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
}

inline void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}

// PackBits: repeats of three or more, literals otherwise.
inline std::string PackRow(const std::uint8_t* row, int width)
{
    std::string out;
    int i = 0;
    while (i < width) {
        int run = 1;
        // A run stops at 128, the longest one header byte can express.
        while (i + run < width && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 3) {
            // The header is 1 - run as a signed byte, so 3 gives 254 (-2). The row 5 5 5 7 8 packs
            // to FE 05 01 07 08: a run of three, then two literals.
            out += char(257 - run);
            out += char(row[i]);
            i += run;
            continue;
        }
        // Fewer than three equal samples start here, so the break below cannot happen at once:
        // count is at least 1 and the loop always advances.
        int start = i;
        int count = 0;
        while (i < width && count < 128) {
            if (i + 2 < width && row[i] == row[i + 1] && row[i] == row[i + 2])
                break;
            ++i;
            ++count;
        }
        out += char(count - 1);
        out.append(reinterpret_cast<const char*>(row + start), std::size_t(count));
    }
    return out;
}

// One plane (w x h samples) as compression code and data.
inline std::string Plane(const std::vector<std::uint8_t>& samples, int w, int h, bool rle)
{
    std::string out;
    Put16(out, rle ? 1 : 0);
    // Raw samples are copied whole without looking at w and h, so a plane of the wrong size can be
    // written. The packed form reads w * h samples and needs them all present.
    if (!rle) {
        out.append(samples.begin(), samples.end());
        return out;
    }
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y)
        rows.push_back(PackRow(samples.data() + std::size_t(y) * std::size_t(w), w));
    // The byte counts of all rows come before any row's data, hence the separate packing pass.
    for (const std::string& r : rows)
        Put16(out, unsigned(r.size()));
    for (const std::string& r : rows)
        out += r;
    return out;
}

// SolidLayer shows the ids in use: 0, 1 and 2 for the colours, -1 for alpha. A raw string replaces
// Plane's whole output, so it has to bring its own compression code.
struct Channel
{
    std::int16_t id = 0;
    std::vector<std::uint8_t> samples; // w x h
    std::string raw;                   // when set, written as it stands
};

// right and bottom are exclusive: left 1 and right 4 make a width of 3. The bounds may be
// negative; they are written as two's complement.
struct Layer
{
    std::int32_t top = 0, left = 0, bottom = 0, right = 0;
    std::vector<Channel> channels;
    std::uint8_t opacity = 255;
    std::uint8_t flags = 0;
    std::string name = "Layer";
    int divider = -1; // a section divider block of that type when >= 0
    bool rle = false;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// A plane of one value.
inline std::vector<std::uint8_t> Fill(int w, int h, std::uint8_t v)
{
    // A width or height of zero or less gives an empty plane instead of a huge size.
    return std::vector<std::uint8_t>(std::size_t(w > 0 ? w : 0) * std::size_t(h > 0 ? h : 0), v);
}

// depth only fills the header field. Planes filled in by default have one byte a sample whatever
// it says, so other depths need samples laid out by the caller.
struct Document
{
    std::uint16_t mode = 3;
    std::uint16_t depth = 8;
    std::uint16_t channels = 3;
    std::uint32_t width = 4, height = 2;
    std::vector<Layer> layers;
    bool withLayerSection = true;
    bool negativeCount = false;
    bool mergedRle = false;
    std::vector<std::vector<std::uint8_t>> merged; // one per channel; filled with 0 when empty

    std::string Build() const
    {
        std::string out = "8BPS";
        Put16(out, 1);
        out.append(6, '\0');
        Put16(out, channels);
        Put32(out, height);
        Put32(out, width);
        Put16(out, depth);
        Put16(out, mode);
        Put32(out, 0); // colour mode data
        Put32(out, 0); // image resources
        std::string section;
        if (withLayerSection && !layers.empty()) {
            std::string info;
            // A negative count is its 16-bit two's complement: two layers become 0xFFFE.
            Put16(info, negativeCount ? unsigned(-int(layers.size())) & 0xFFFF : unsigned(layers.size()));
            // Channel data waits here, because the records of all layers precede the data of the
            // first.
            std::vector<std::vector<std::string>> data;
            for (const Layer& l : layers) {
                Put32(info, std::uint32_t(l.top));
                Put32(info, std::uint32_t(l.left));
                Put32(info, std::uint32_t(l.bottom));
                Put32(info, std::uint32_t(l.right));
                Put16(info, unsigned(l.channels.size()));
                std::vector<std::string> planes;
                for (const Channel& c : l.channels) {
                    std::string p = !c.raw.empty() ? c.raw : Plane(c.samples, l.Width(), l.Height(), l.rle);
                    Put16(info, std::uint16_t(c.id));
                    // The length includes the two-byte compression code: an unpacked 4 x 2 plane
                    // counts 10.
                    Put32(info, std::uint32_t(p.size()));
                    planes.push_back(p);
                }
                data.push_back(planes);
                info += "8BIMnorm";
                info += char(l.opacity);
                info += char(0);
                info += char(l.flags);
                info += char(0);
                std::string extra;
                // Two empty blocks, the layer mask and the blending ranges, stand before the name.
                Put32(extra, 0);
                Put32(extra, 0);
                extra += char(l.name.size());
                extra += l.name;
                // Pads the length byte and name to a multiple of four: "Layer" takes 6 bytes and
                // gets 2 more, while a three-letter name takes 4 and gets none, thanks to the
                // outer remainder.
                extra.append((4 - (l.name.size() + 1) % 4) % 4, '\0');
                if (l.divider >= 0) {
                    extra += "8BIMlsct";
                    Put32(extra, 4);
                    Put32(extra, std::uint32_t(l.divider));
                }
                Put32(info, std::uint32_t(extra.size()));
                info += extra;
            }
            // Same order as the records, since a reader finds each plane only by adding up the
            // lengths before it.
            for (const auto& planes : data)
                for (const std::string& p : planes)
                    info += p;
            // The padding is added before the size is taken, so the stored length is even and
            // includes it.
            if (info.size() % 2)
                info += char(0);
            Put32(section, std::uint32_t(info.size()));
            section += info;
        } else if (withLayerSection) {
            // An empty layer list still writes an inner length, making the section 4 bytes long;
            // with withLayerSection off it is 0 bytes.
            Put32(section, 0);
        }
        Put32(out, std::uint32_t(section.size()));
        out += section;
        // The merged image.
        std::vector<std::vector<std::uint8_t>> planes = merged;
        // Surplus planes are cut and missing ones added as zeros; planes already given keep their
        // size.
        planes.resize(channels, Fill(int(width), int(height), 0));
        Put16(out, mergedRle ? 1 : 0);
        if (!mergedRle) {
            for (const auto& p : planes)
                out.append(p.begin(), p.end());
        } else {
            // One compression code serves the whole image, so the row counts of every plane come
            // first, then all the rows. Each plane must hold width * height bytes here.
            std::vector<std::string> rows;
            for (const auto& p : planes)
                for (std::uint32_t y = 0; y < height; ++y)
                    rows.push_back(PackRow(p.data() + std::size_t(y) * width, int(width)));
            for (const std::string& r : rows)
                Put16(out, unsigned(r.size()));
            for (const std::string& r : rows)
                out += r;
        }
        return out;
    }
};

// An RGB layer of one colour, with an alpha channel when `alpha` >= 0.
inline Layer SolidLayer(int top, int left, int bottom, int right, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                        int alpha = -1)
{
    Layer l;
    l.top = top, l.left = left, l.bottom = bottom, l.right = right;
    const int w = right - left, h = bottom - top;
    // Alpha is written ahead of the colours, so a reader has to go by the ids and not by position.
    if (alpha >= 0)
        l.channels.push_back({-1, Fill(w, h, std::uint8_t(alpha)), {}});
    l.channels.push_back({0, Fill(w, h, r), {}});
    l.channels.push_back({1, Fill(w, h, g), {}});
    l.channels.push_back({2, Fill(w, h, b), {}});
    return l;
}

// Keeps what a reader hands over; cancels before the `cancelAt`-th question.
class CollectingFactory : public SDK_BitmapFactory
{
public:
    struct Delivered
    {
        int width = 0, height = 0;
        std::vector<double> placement;
        bool visible = true;
        double aspect = 0.0;
        std::vector<SDK_RGBA_Base<unsigned char>> pixels;
        std::u16string name;
    };

    SDK_Framework* GetFramework() override { return nullptr; }
    // cancelAt = 2 lets two questions pass and cancels on the third; 0 cancels on the first. While
    // it is negative, questions is not counted.
    bool CancelImport() override { return cancelAt >= 0 && questions++ >= cancelAt; }
    void AddBitmap(const unsigned short* name, int width, int height, std::vector<double> placement, bool visible,
                   const SDK_RGBA_Base<unsigned char>* pixels, double aspect) override
    {
        Delivered d;
        d.width = width, d.height = height, d.placement = placement, d.visible = visible, d.aspect = aspect;
        // Copies 16-bit units up to the terminator; a null name gives an empty one.
        for (const unsigned short* c = name; c && *c; ++c)
            d.name.push_back(char16_t(*c));
        // With keepPixels off the pixel pointer is not read, and only the size and the other
        // properties are kept.
        if (keepPixels)
            d.pixels.assign(pixels, pixels + std::size_t(width) * std::size_t(height));
        delivered.push_back(std::move(d));
    }
    void AddBitmap(const unsigned short*, int, int, std::vector<double>, bool, const SDK_RGBA_Base<short>*) override
    {
        // Bitmaps with 16-bit samples are only counted; nothing of them reaches delivered.
        ++wide;
    }

    std::vector<Delivered> delivered;
    int wide = 0;
    int cancelAt = -1;
    int questions = 0;
    bool keepPixels = true;
};

} // namespace PsdTest
