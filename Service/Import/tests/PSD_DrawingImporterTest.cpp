/*
 * Drives the PSD importer with documents assembled in memory, then compares what reaches a
 * collecting factory with hand-worked pixels and placements. Most tests change one field of a
 * built document, such as its mode, a channel's data or a length, and import it either from memory
 * or through a file in a temporary directory. A fixture has ImageMagick write layered files and
 * decode them again as a second opinion, and skips its tests where the two programs are not found.
 * A stored GIMP document covers groups, masks and names. The returned count and the number of
 * delivered bitmaps are checked separately, because a layer can be counted without being handed
 * over.
 */
#include "Service/Import/PSD_DrawingImporter.h"
#include "TestSupport/Import/PsdBuilder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

using namespace PsdTest;

namespace {

constexpr unsigned long kLimit = 64ul << 20;

// Makes a new reader for each call, so no state passes from one import to the next. The factory is
// the caller's and is not emptied here: pass a fresh one wherever the delivered bitmaps are
// counted. The aspect of 0.75 is what the merged-plane test expects to find again in the delivery.
int PsdImportBytes(const std::string& bytes, CollectingFactory& factory, bool keepLayers = true,
                unsigned long limit = kLimit)
{
    PSD_DrawingImporter reader(limit);
    const unsigned short name[] = {'a', '.', 'p', 's', 'd', 0};
    return reader.Import(bytes.data(), bytes.size(), name, factory, keepLayers, 0.75);
}

// Copies at most kUnits - 1 UTF-16 units, so a longer path is cut without notice and the last unit
// is left as SDK_FileSpec initialises it.
SDK_FileSpec PsdSpec(const QString& path)
{
    SDK_FileSpec spec;
    const int n = std::min(int(path.size()), SDK_FileSpec::kUnits - 1);
    for (int i = 0; i < n; ++i)
        spec.path[i] = path.at(i).unicode();
    return spec;
}

// A short write counts as failure. The file closes when f goes out of scope, so the bytes are on
// disk before a caller opens the path again.
bool PsdWriteTo(const QString& path, const std::string& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// SolidLayer takes top, left, bottom, right and then the colour. The second layer, 1, 2, 3, 6, is
// therefore 4 wide and 2 high, and it has an alpha of 128; the first covers the whole 8 x 4
// document and has no alpha channel.
Document PsdTwoLayerRgb()
{
    Document d;
    d.width = 8, d.height = 4;
    d.layers.push_back(SolidLayer(0, 0, 4, 8, 10, 20, 30));
    d.layers.push_back(SolidLayer(1, 2, 3, 6, 200, 100, 50, 128));
    return d;
}

} // namespace

TEST(PSD_DrawingImporter, names_itself_a_psd_file_reader_of_one_extension)
{
    PSD_DrawingImporter reader(0);
    EXPECT_STREQ(reader.GetFileDescription(), "PSD File");
    EXPECT_EQ(reader.GetNumFileExtensions(), 1);
    EXPECT_STREQ(reader.GetExtension(0), "psd");
}

// Goes through a file because the size and mode check takes a file spec. Both ways in must agree:
// the check reports the mode as unsupported, and an import started regardless returns 0 and
// delivers nothing.
TEST(PSD_DrawingImporter, refuses_modes_and_depths_it_cannot_keep_and_hands_over_nothing)
{
    struct Case
    {
        const char* name;
        std::uint16_t mode, depth;
    };
    const Case cases[] = {{"16-bit RGB", 3, 16}, {"indexed", 2, 8}, {"CMYK", 4, 8}, {"duotone", 8, 8}, {"Lab", 9, 8},
                          {"bitmap", 0, 1}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        Document d = PsdTwoLayerRgb();
        d.mode = c.mode, d.depth = c.depth;
        const QString path = dir.filePath(QString("%1.psd").arg(c.name));
        ASSERT_TRUE(PsdWriteTo(path, d.Build()));
        PSD_DrawingImporter reader(kLimit);
        // Starts at the opposite of the expected answer, so that the check has to write it for the
        // test to pass.
        bool supported = true;
        EXPECT_FALSE(reader.IsSizeOkAndSupportedMode(PsdSpec(path), supported)) << c.name;
        EXPECT_FALSE(supported) << c.name;
        CollectingFactory factory;
        EXPECT_EQ(reader.Import(PsdSpec(path), factory, true, 0.75), 0) << c.name;
        EXPECT_TRUE(factory.delivered.empty()) << c.name;
    }
    // The size test: below the limit only.
    Document d = PsdTwoLayerRgb();
    const QString path = dir.filePath("ok.psd");
    ASSERT_TRUE(PsdWriteTo(path, d.Build()));
    bool supported = false;
    // 8 x 4 pixels of 4 bytes are 128 bytes. A limit of 129 accepts them and a limit of 128 does
    // not, so a size equal to the limit is already too large.
    EXPECT_TRUE(PSD_DrawingImporter(8 * 4 * 4 + 1).IsSizeOkAndSupportedMode(PsdSpec(path), supported));
    EXPECT_FALSE(PSD_DrawingImporter(8 * 4 * 4).IsSizeOkAndSupportedMode(PsdSpec(path), supported));
    EXPECT_TRUE(supported) << "the size, not the mode, is the problem";
    // A file that cannot be opened also gives false, although nothing is wrong with its mode.
    EXPECT_FALSE(PSD_DrawingImporter(kLimit).IsSizeOkAndSupportedMode(PsdSpec(dir.filePath("missing.psd")), supported));
}

TEST(PSD_DrawingImporter, merged_planes_follow_the_channel_rules)
{
    // Grey and alpha.
    Document grey;
    grey.mode = 1, grey.channels = 2, grey.width = 2, grey.height = 1;
    // The planes are separate: pixel 0 is grey 40 with alpha 7, pixel 1 is grey 90 with alpha 255.
    // The one grey plane has to be spread over r, g and b.
    grey.merged = {{40, 90}, {7, 255}};
    CollectingFactory f1;
    ASSERT_EQ(PsdImportBytes(grey.Build(), f1, false), 1);
    ASSERT_EQ(f1.delivered.size(), 1u);
    EXPECT_EQ(f1.delivered[0].pixels[0].r, 40);
    EXPECT_EQ(f1.delivered[0].pixels[0].g, 40);
    EXPECT_EQ(f1.delivered[0].pixels[0].b, 40);
    EXPECT_EQ(f1.delivered[0].pixels[0].a, 7);
    EXPECT_EQ(f1.delivered[0].pixels[1].a, 255);
    EXPECT_EQ(f1.delivered[0].placement, (std::vector<double>{0, 0, 1, 1}));
    EXPECT_DOUBLE_EQ(f1.delivered[0].aspect, 0.75);
    // RGB of three channels, PackBits: alpha 255.
    for (bool rle : {false, true}) {
        Document rgb;
        rgb.width = 3, rgb.height = 2, rgb.mergedRle = rle;
        // The blue plane differs by row, 3 in the first and 9 in the second. Pixel 5, the last of
        // row two, is 9 only if the second row lands where it should, which matters for PackBits,
        // where each row is packed by itself.
        rgb.merged = {Fill(3, 2, 1), Fill(3, 2, 2), {3, 3, 3, 9, 9, 9}};
        CollectingFactory f2;
        ASSERT_EQ(PsdImportBytes(rgb.Build(), f2, true), 1) << "no layer section: the merged image";
        const auto& p = f2.delivered.at(0).pixels;
        EXPECT_EQ(p[0].r, 1);
        EXPECT_EQ(p[0].g, 2);
        EXPECT_EQ(p[5].b, 9);
        EXPECT_EQ(p[5].a, 255);
    }
}

// The importer must deliver the same four bitmaps whether the channels are raw or PackBits. A
// hidden layer is still handed over, marked as not visible, and the layer's opacity is already
// multiplied into the alpha of the pixels.
TEST(PSD_DrawingImporter, layers_come_with_alpha_opacity_visibility_and_placement)
{
    Document d;
    d.width = 8, d.height = 4;
    Layer base = SolidLayer(0, 0, 4, 8, 10, 20, 30);
    Layer faded = SolidLayer(1, 2, 3, 6, 200, 100, 50, 255);
    faded.opacity = 128;
    Layer hidden = SolidLayer(0, 0, 2, 2, 1, 1, 1);
    // The bit of value 2 in the flags hides a layer.
    hidden.flags = 2;
    Layer wide = SolidLayer(0, -4, 4, 12, 5, 5, 5); // twice the width, centred
    for (bool rle : {false, true}) {
        // The list is filled anew on each pass, then every copy is set to the encoding under test
        // before Build writes it.
        d.layers = {base, faded, hidden, wide};
        for (Layer& l : d.layers)
            l.rle = rle;
        CollectingFactory f;
        ASSERT_EQ(PsdImportBytes(d.Build(), f), 4) << rle;
        ASSERT_EQ(f.delivered.size(), 4u);
        EXPECT_EQ(f.delivered[0].pixels[0].a, 255) << "three channels give alpha 255";
        EXPECT_EQ(f.delivered[0].pixels[0].r, 10);
        EXPECT_EQ(f.delivered[1].pixels[0].a, 128) << "opacity 128 of alpha 255";
        EXPECT_EQ(f.delivered[1].pixels[3].r, 200);
        EXPECT_TRUE(f.delivered[1].visible);
        EXPECT_FALSE(f.delivered[2].visible);
        const double W = 8, H = 4;
        // The offset runs from the document's centre to the layer's centre. Dividing by W and
        // multiplying by W / H measures x in document heights, as y is. Here x is (2 + (4 - 8) x
        // 0.5) / 8 x 2 = 0 and y is (1 + (2 - 4) x 0.5) / 4 = 0, because the layer sits in the
        // middle; the scale is 4 / 8 = 0.5.
        EXPECT_DOUBLE_EQ(f.delivered[1].placement[0], (2 + (4 - W) * 0.5) / W * (W / H));
        EXPECT_DOUBLE_EQ(f.delivered[1].placement[1], (1 + (2 - H) * 0.5) / H);
        EXPECT_DOUBLE_EQ(f.delivered[1].placement[2], 0.5);
        EXPECT_DOUBLE_EQ(f.delivered[1].placement[3], 0.5);
        // Left -4 and width 16 give (-4 + (16 - 8) x 0.5) = 0, so the layer is centred, and 16 / 8
        // gives the scale of 2.
        EXPECT_EQ(f.delivered[3].placement, (std::vector<double>{0, 0, 2, 2}));
        EXPECT_EQ(f.delivered[0].placement, (std::vector<double>{0, 0, 1, 1}));
    }
}

TEST(PSD_DrawingImporter, group_markers_masks_and_extra_channels_make_no_bitmap_of_their_own)
{
    Document d;
    d.width = 4, d.height = 2;
    Layer first = SolidLayer(0, 0, 2, 4, 9, 8, 7);
    // Hidden and partly transparent, so that a marker which wrongly changed the bitmap delivered
    // before it would show in the checks below.
    first.flags = 2;
    first.opacity = 200;
    Layer marker;
    marker.name = "</Layer group>";
    marker.divider = 3;
    // Three channels without pixels. Each still carries its two-byte compression code, which the
    // reader has to step over to find the next layer's data.
    marker.channels = {{0, {}, {}}, {1, {}, {}}, {2, {}, {}}};
    for (Channel& c : marker.channels)
        c.raw = std::string(2, '\0');
    Layer masked = SolidLayer(0, 0, 2, 4, 1, 2, 3);
    masked.channels.push_back({-2, Fill(4, 2, 0), {}}); // a mask
    masked.channels.push_back({5, Fill(4, 2, 99), {}}); // a spot channel
    d.layers = {first, marker, masked};
    d.negativeCount = true; // the count -3 reads three layers
    CollectingFactory f;
    // Keeps its own reader instead of using the helper, because the layer records are examined
    // after the import.
    PSD_DrawingImporter reader(kLimit);
    const std::string bytes = d.Build();
    const unsigned short name[] = {0};
    EXPECT_EQ(reader.Import(bytes.data(), bytes.size(), name, f, true, 1.0), 2);
    ASSERT_EQ(f.delivered.size(), 2u);
    EXPECT_FALSE(f.delivered[0].visible) << "the marker leaves the bitmap before it alone";
    // 255 x 200 / 255 is 200: the first layer has no alpha channel, so its opacity becomes the
    // alpha.
    EXPECT_EQ(f.delivered[0].pixels[0].a, int(255 * 200 / 255.0));
    EXPECT_EQ(f.delivered[1].pixels[0].r, 1);
    EXPECT_EQ(f.delivered[1].pixels[0].g, 2);
    EXPECT_EQ(f.delivered[1].pixels[0].b, 3);
    EXPECT_EQ(f.delivered[1].pixels[0].a, 255);
    // The marker stays in the records although it delivers no bitmap, so an index into GetLayers()
    // is not an index into the delivered bitmaps.
    ASSERT_EQ(reader.GetLayers().size(), 3u);
    EXPECT_EQ(reader.GetLayers()[1].divider, 3);
    EXPECT_EQ(reader.GetLayers()[1].name, "</Layer group>");
}

TEST(PSD_DrawingImporter, a_grey_layer_with_a_mask_stays_grey)
{
    Document d;
    d.mode = 1, d.channels = 1, d.width = 2, d.height = 1;
    Layer l;
    l.right = 2, l.bottom = 1;
    // Alpha comes first and the mask last, so the channels have to be placed by their id and not
    // by their position. If the mask's zeros were taken for alpha, pixel 1 would not keep its 10;
    // if they were taken for a colour, the grey would be lost.
    l.channels = {{-1, {255, 10}, {}}, {0, {60, 70}, {}}, {-2, {0, 0}, {}}};
    d.layers = {l};
    CollectingFactory f;
    ASSERT_EQ(PsdImportBytes(d.Build(), f), 1);
    const auto& p = f.delivered.at(0).pixels;
    EXPECT_EQ(p[0].r, 60);
    EXPECT_EQ(p[0].g, 60);
    EXPECT_EQ(p[0].b, 60);
    EXPECT_EQ(p[1].b, 70);
    EXPECT_EQ(p[1].a, 10);
}

TEST(PSD_DrawingImporter, the_merged_image_when_layers_are_not_kept_or_not_there)
{
    Document d = PsdTwoLayerRgb();
    // Red is 77 here and 10 in the bottom layer, so the first pixel tells which of the two images
    // was delivered.
    d.merged = {Fill(8, 4, 77), Fill(8, 4, 0), Fill(8, 4, 0)};
    CollectingFactory notKept;
    EXPECT_EQ(PsdImportBytes(d.Build(), notKept, false), 1);
    EXPECT_EQ(notKept.delivered.at(0).placement, (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(notKept.delivered.at(0).pixels[0].r, 77);
    // The section is present but holds no layers. Even with layers asked for, the import then
    // falls back to the merged image, 8 pixels wide.
    d.withLayerSection = true;
    d.layers.clear(); // a layer-info length of 0
    CollectingFactory empty;
    EXPECT_EQ(PsdImportBytes(d.Build(), empty, true), 1);
    EXPECT_EQ(empty.delivered.at(0).width, 8);
}

TEST(PSD_DrawingImporter, damaged_documents_give_nothing_or_what_was_read_and_never_write_outside)
{
    // Every prefix of a layered document.
    for (bool rle : {false, true}) {
        Document d = PsdTwoLayerRgb();
        for (Layer& l : d.layers)
            l.rle = rle;
        d.mergedRle = rle;
        const std::string whole = d.Build();
        // The length runs from 0 to one byte short of the whole, so the document is cut once
        // inside every field.
        for (std::size_t n = 0; n < whole.size(); ++n) {
            CollectingFactory f;
            const int got = PsdImportBytes(whole.substr(0, n), f);
            EXPECT_LE(f.delivered.size(), 2u);
            // An import that breaks off may return 0; any other result has to equal the number of
            // bitmaps the factory received.
            EXPECT_TRUE(got == 0 || got == int(f.delivered.size())) << n;
        }
    }
    struct Case
    {
        const char* name;
        std::string plane; // the compression code and data of a 4 x 2 layer's red channel
        int delivered;
    };
    // The first row's 131 bytes are a header of 127 with its 128 literals, then a header of -127
    // with 'y', which repeats it 1 + 127 = 128 times. The second row is one such repeat in 2
    // bytes. Each row has room for 4 pixels, so the surplus must be dropped without spilling into
    // the next row.
    std::string overrun; // a literal of 128 and a repeat of 128 in a row of 4
    Put16(overrun, 1);
    Put16(overrun, 131), Put16(overrun, 2);
    overrun += char(127) + std::string(128, 'x');
    overrun += char(-127), overrun += 'y';
    overrun += char(-127), overrun += 'z';
    // Both rows claim 60,000 bytes while 5 follow, so the counts have to be checked against the
    // data before anything is unpacked.
    std::string tooLong; // row byte counts larger than the data
    Put16(tooLong, 1);
    Put16(tooLong, 60000), Put16(tooLong, 60000);
    tooLong += char(3) + std::string("abcd");
    // The header -2 repeats 'q' three times. The next header, 5, announces six literals, but the
    // row's 3 bytes are used up, so it must not read on into the second row.
    std::string headerAtEnd; // a header byte that is the row's last
    Put16(headerAtEnd, 1);
    Put16(headerAtEnd, 3), Put16(headerAtEnd, 3);
    headerAtEnd += char(-2), headerAtEnd += 'q', headerAtEnd += char(5);
    headerAtEnd += char(-2), headerAtEnd += 'r', headerAtEnd += char(0);
    // Three bytes are given where 4 x 2 pixels need eight.
    std::string shortRaw; // a raw plane shorter than the layer
    Put16(shortRaw, 0);
    shortRaw += "abc";
    // Runs that do not fit a row are clipped and the layer is still delivered. Data that is
    // missing altogether costs the whole layer, even though only its red channel is damaged.
    const Case cases[] = {{"runs past the row", overrun, 1},
                          {"row counts past the data", tooLong, 0},
                          {"header byte at a row's end", headerAtEnd, 1},
                          {"raw plane too short", shortRaw, 0}};
    for (const Case& c : cases) {
        Document d;
        Layer l = SolidLayer(0, 0, 2, 4, 1, 1, 1);
        l.channels[0].raw = c.plane;
        d.layers = {l};
        CollectingFactory f;
        PsdImportBytes(d.Build(), f);
        EXPECT_EQ(int(f.delivered.size()), c.delivered) << c.name;
        if (!f.delivered.empty()) {
            EXPECT_EQ(f.delivered[0].pixels.size(), 8u) << c.name;
        }
    }
    // The header byte at the row's end is ignored: 'q' three times, then nothing.
    {
        Document d;
        Layer l = SolidLayer(0, 0, 2, 4, 1, 1, 1);
        l.channels[0].raw = headerAtEnd;
        d.layers = {l};
        CollectingFactory f;
        PsdImportBytes(d.Build(), f);
        ASSERT_EQ(f.delivered.size(), 1u);
        EXPECT_EQ(f.delivered[0].pixels[2].r, 'q');
        EXPECT_EQ(f.delivered[0].pixels[3].r, 0);
    }
}

// The layer with the bad rectangle comes first and a good one follows, so the test also shows that
// the reader finds its place again afterwards. Here the return value can exceed the number of
// deliveries: a layer that is too large is counted, one of negative size is not.
TEST(PSD_DrawingImporter, impossible_rectangles_and_counts_allocate_nothing_large)
{
    struct Case
    {
        const char* name;
        std::int32_t top, left, bottom, right;
        int counted;
    };
    // In the overflow case a side is INT32_MAX - INT32_MIN = 4,294,967,295, which does not fit a
    // signed 32-bit integer, so the size needs wider arithmetic. In the last case 2048 x 2048 is
    // 4,194,304 pixels against a limit of 1,048,576 bytes.
    const Case cases[] = {{"negative width", 0, 10, 2, 4, 0},
                          {"negative height", 5, 0, 1, 4, 0},
                          {"overflowing area", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1},
                          {"above the limit", 0, 0, 2048, 2048, 1}};
    for (const Case& c : cases) {
        Document d;
        Layer l;
        l.top = c.top, l.left = c.left, l.bottom = c.bottom, l.right = c.right;
        // Two bytes of compression code and eight of data, whatever the rectangle says. The next
        // layer's planes start after these 10 bytes, so skipping by a size worked out from the
        // rectangle would give the wrong blue below.
        std::string plane;
        Put16(plane, 0);
        plane += "abcdefgh";
        l.channels = {{0, {}, plane}};
        Layer after = SolidLayer(0, 0, 2, 4, 1, 2, 3);
        d.layers = {l, after};
        CollectingFactory f;
        EXPECT_EQ(PsdImportBytes(d.Build(), f, true, 1 << 20), c.counted + 1) << c.name;
        ASSERT_EQ(f.delivered.size(), 1u) << c.name << ": only the small layer is handed over";
        EXPECT_EQ(f.delivered[0].pixels[0].b, 3) << c.name << ": the data was skipped by its length";
    }
    // A count of 32767 with a budget of a few bytes.
    std::string doc = PsdTwoLayerRgb().Build();
    // The header's 26 bytes are followed by four lengths of 4 bytes each: colour mode data, image
    // resources, layer and mask section, layer info. That puts the layer count at byte 42, as long
    // as the builder leaves the first two sections empty.
    const std::size_t countAt = 26 + 4 + 4 + 4 + 4;
    doc[countAt] = 0x7F, doc[countAt + 1] = char(0xFF);
    CollectingFactory f;
    EXPECT_EQ(PsdImportBytes(doc, f), 0);
    // A channel length beyond the budget.
    Document d;
    Layer l = SolidLayer(0, 0, 2, 4, 1, 1, 1);
    d.layers = {l};
    std::string bytes = d.Build();
    // Past the count (2 bytes), the first layer's rectangle (16), its channel count (2) and the
    // first channel's id (2): byte 64, where that channel's length begins. Numbers are big-endian,
    // so 0x7F there makes the length at least 2,130,706,432.
    const std::size_t lengthAt = countAt + 2 + 16 + 2 + 2;
    bytes[lengthAt] = char(0x7F);
    CollectingFactory g;
    EXPECT_EQ(PsdImportBytes(bytes, g), 0);
}

// The same document gives 2 when it is left to finish, so the 0 comes from the cancellation.
TEST(PSD_DrawingImporter, a_cancelled_import_gives_nothing)
{
    CollectingFactory f;
    f.cancelAt = 1;
    EXPECT_EQ(PsdImportBytes(PsdTwoLayerRgb().Build(), f), 0);
}

TEST(PSD_DrawingImporter, long_and_unusual_paths_open_or_fail_cleanly)
{
    QTemporaryDir dir;
    // The accents and a character outside the basic plane, which takes two units in the spec,
    // check the conversion from UTF-16 to a file name. The bytes are escaped so that the name does
    // not depend on the encoding of the source.
    const QString path = dir.filePath(QString::fromUtf8("calque \xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xA8.psd"));
    ASSERT_TRUE(PsdWriteTo(path, PsdTwoLayerRgb().Build()));
    PSD_DrawingImporter reader(kLimit);
    CollectingFactory f;
    EXPECT_EQ(reader.Import(PsdSpec(path), f, true, 1.0), 2);
    SDK_FileSpec lone = PsdSpec(path);
    lone.path[3] = 0xD800; // a lone surrogate names no file
    EXPECT_EQ(reader.Import(lone, f, true, 1.0), 0);
    // Every unit is filled, so no zero ends this path and the reader has to stop at kUnits by
    // itself.
    SDK_FileSpec full;
    for (int i = 0; i < SDK_FileSpec::kUnits; ++i)
        full.path[i] = 0x4E2D; // 3 bytes each in UTF-8: over 2,048 bytes
    EXPECT_EQ(reader.Import(full, f, true, 1.0), 0);
}

// ImageMagick writes documents; its own decoding is the oracle.
class PSD_ImageMagick : public ::testing::Test
{
protected:
    // A skip in SetUp keeps the test's body from running. Only these two program names are looked
    // for, so an ImageMagick installed under other names is skipped as well.
    void SetUp() override
    {
        m_convert = QStandardPaths::findExecutable("convert-im6.q16");
        m_identify = QStandardPaths::findExecutable("identify-im6.q16");
        if (m_convert.isEmpty() || m_identify.isEmpty())
            GTEST_SKIP() << "ImageMagick 6 is not installed";
    }

    // Uses EXPECT because the fatal assertions need a function returning void. After a failure the
    // output is still returned, and the callers' size checks then have to stop the comparison.
    QByteArray Run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << " " << args.join(' ').toStdString() << ": "
                                   << p.readAllStandardError().toStdString();
        return p.readAllStandardOutput();
    }

    // Layers of the document as ImageMagick reads them: index 0 is the
    // merged image.
    void CompareLayers(const QString& path, int layers, bool grey)
    {
        PSD_DrawingImporter reader(kLimit);
        CollectingFactory f;
        ASSERT_EQ(reader.Import(PsdSpec(path), f, true, 0.75), layers) << path.toStdString();
        const QList<QByteArray> rects = Run(m_identify, {"-format", "%W %H %w %h %X %Y\n", path}).split('\n');
        const double W = reader.GetDocumentWidth(), H = reader.GetDocumentHeight();
        for (int i = 0; i < layers; ++i) {
            const QByteArray rgba = Run(m_convert, {QString("%1[%2]").arg(path).arg(i + 1), "-depth", "8", "rgba:-"});
            const auto& got = f.delivered.at(std::size_t(i));
            // Has to come before the loop, which reads 4 bytes for each pixel straight from this
            // buffer.
            ASSERT_EQ(rgba.size(), got.width * got.height * 4) << "layer " << i;
            for (int k = 0; k < got.width * got.height; ++k) {
                const auto& p = got.pixels[std::size_t(k)];
                const auto* q = reinterpret_cast<const unsigned char*>(rgba.constData()) + 4 * k;
                ASSERT_EQ(p.r, q[0]) << "layer " << i << " pixel " << k;
                ASSERT_EQ(p.g, q[1]) << "layer " << i << " pixel " << k;
                ASSERT_EQ(p.b, q[2]) << "layer " << i << " pixel " << k;
                ASSERT_EQ(p.a, q[3]) << "layer " << i << " pixel " << k;
                if (grey) {
                    ASSERT_TRUE(p.r == p.g && p.g == p.b);
                }
            }
            const QList<QByteArray> r = rects.at(i + 1).split(' ');
            ASSERT_EQ(r.size(), 6);
            const double w = r[2].toDouble(), h = r[3].toDouble(), x = r[4].toDouble(), y = r[5].toDouble();
            EXPECT_EQ(got.width, int(w));
            // The same centre-to-centre rule as for the built documents. The 12 x 9 layer at +5+7
            // in a 40 x 30 document gives x = (5 - 14) / 30 = -0.3, y = (7 - 10.5) / 30, about
            // -0.117, and a scale of 12 / 40 = 0.3.
            EXPECT_DOUBLE_EQ(got.placement[0], (x + (w - W) * 0.5) / W * (W / H)) << "layer " << i;
            EXPECT_DOUBLE_EQ(got.placement[1], (y + (h - H) * 0.5) / H) << "layer " << i;
            EXPECT_DOUBLE_EQ(got.placement[2], w / W);
        }
    }

    // The first image, 40 x 30, becomes the merged image and the three in parentheses become the
    // layers, which is why callers expect 3. The extra options stand just before the output path
    // and so apply to the whole list. QProcess uses no shell, so the parentheses need no escaping.
    QString Layered(const QString& name, const QStringList& extra)
    {
        const QString path = m_dir.filePath(name);
        QStringList args = {"-size", "40x30", "gradient:red-blue", "(", "-size", "12x9", "plasma:fractal", "-seed",
                            "3", "-repage", "+5+7", ")", "(", "-size", "9x5", "xc:rgba(0,200,100,0.4)", "-repage",
                            "+31+20", ")", "(", "-size", "6x6", "gradient:white-black", "-alpha", "set",
                            "-channel", "A", "-evaluate", "set", "60%", "+channel", "-repage", "+0+0", ")"};
        args += extra;
        args << path;
        Run(m_convert, args);
        return path;
    }

    // googletest builds a new fixture object for each test, so each has its own directory, removed
    // along with the object.
    QTemporaryDir m_dir;
    QString m_convert;
    QString m_identify;
};

TEST_F(PSD_ImageMagick, layered_rgb_raw_and_packbits_decode_as_imagemagick_decodes_them)
{
    // Each file is compared with ImageMagick's decoding of that same file, so the plasma layer
    // need not come out alike in both.
    CompareLayers(Layered("raw.psd", {"-depth", "8", "-compress", "None"}), 3, false);
    CompareLayers(Layered("rle.psd", {"-depth", "8", "-compress", "RLE"}), 3, false);
}

TEST_F(PSD_ImageMagick, layered_grey_decodes_grey)
{
    CompareLayers(Layered("grey.psd", {"-colorspace", "Gray", "-depth", "8", "-compress", "RLE"}), 3, true);
}

TEST_F(PSD_ImageMagick, sixteen_bit_and_cmyk_documents_are_refused_by_mode)
{
    // The first set of options names no depth, which leaves ImageMagick to write its own 16 bits;
    // the second is 8 bits deep and has to be refused for its colour mode alone.
    for (const QStringList& extra : {QStringList{"-compress", "RLE"}, QStringList{"-colorspace", "CMYK", "-depth", "8"}}) {
        const QString path = Layered(extra.contains("CMYK") ? "cmyk.psd" : "deep.psd", extra);
        PSD_DrawingImporter reader(kLimit);
        bool supported = true;
        EXPECT_FALSE(reader.IsSizeOkAndSupportedMode(PsdSpec(path), supported));
        EXPECT_FALSE(supported) << path.toStdString();
    }
}

TEST_F(PSD_ImageMagick, every_prefix_of_a_real_document_is_read_safely)
{
    const QString path = Layered("cut.psd", {"-depth", "8", "-compress", "RLE"});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    const unsigned short name[] = {0};
    for (int n = 0; n < whole.size(); n += 1) {
        PSD_DrawingImporter reader(kLimit);
        CollectingFactory f;
        // Only the counts are compared, over as many imports as the file has bytes, so the pixels
        // are not needed.
        f.keepPixels = false;
        const int got = reader.Import(whole.constData(), std::size_t(n), name, f, true, 1.0);
        ASSERT_TRUE(got == 0 || got == int(f.delivered.size())) << n;
    }
}

// GIMP 2.10 wrote tools/fixtures/gimp-layers.psd (tools/fixtures/gimp-layers.scm).
TEST(PSD_DrawingImporter, a_document_gimp_wrote_reads_layer_by_layer)
{
    const QString path = QStringLiteral(CVN_SOURCE_ROOT "/tools/fixtures/gimp-layers.psd");
    PSD_DrawingImporter reader(kLimit);
    CollectingFactory f;
    ASSERT_EQ(reader.Import(PsdSpec(path), f, true, 0.75), 6) << "the group's two markers make no bitmap";
    ASSERT_EQ(reader.GetLayers().size(), 8u);
    int dividers = 0;
    // Eight records less the two dividers leave the six bitmaps.
    for (const PSD_DrawingImporter::Layer& layer : reader.GetLayers())
        dividers += layer.divider != 0;
    EXPECT_EQ(dividers, 2);
    // The bitmaps arrive bottom layer first, so these indices follow the order of the names
    // checked in the next test: 1 Hidden, 2 Half, 4 Grey, 5 Wide.
    const auto& hidden = f.delivered[1];
    EXPECT_FALSE(hidden.visible);
    EXPECT_TRUE(f.delivered[2].visible);
    EXPECT_EQ(f.delivered[2].pixels[0].a, 128) << "50 % opacity";
    EXPECT_EQ(f.delivered[2].pixels[0].b, 200);
    const auto& grey = f.delivered[4];
    EXPECT_EQ(grey.pixels[0].r, 128);
    EXPECT_EQ(grey.pixels[0].g, 128);
    EXPECT_EQ(grey.pixels[0].a, 255) << "the mask is not the layer's alpha";
    const auto& wide = f.delivered[5];
    EXPECT_EQ(wide.width, 32);
    EXPECT_DOUBLE_EQ(wide.placement[2], 2.0);
    // Comes to 0: a layer 32 wide that starts at -8 is centred on a document 16 wide.
    EXPECT_DOUBLE_EQ(wide.placement[0], (-8 + (32 - 16) * 0.5) / 16 * (16.0 / 12.0));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    const unsigned short name[] = {0};
    for (int n = 0; n < whole.size(); ++n) {
        PSD_DrawingImporter cut(kLimit);
        CollectingFactory g;
        g.keepPixels = false;
        const int got = cut.Import(whole.constData(), std::size_t(n), name, g, true, 1.0);
        ASSERT_TRUE(got == 0 || got == int(g.delivered.size())) << n;
    }
}

TEST(PSD_DrawingImporter, each_layer_hands_over_its_name_and_the_merged_image_the_files)
{
    // GIMP's names (from its Unicode block), bottom layer first; the group's
    // markers make no bitmap.
    const QString path = QStringLiteral(CVN_SOURCE_ROOT "/tools/fixtures/gimp-layers.psd");
    PSD_DrawingImporter reader(kLimit);
    CollectingFactory f;
    ASSERT_EQ(reader.Import(PsdSpec(path), f, true, 0.75), 6);
    std::vector<std::u16string> names;
    for (const auto& d : f.delivered)
        names.push_back(d.name);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Background", u"Hidden", u"Half", u"Inner", u"Grey", u"Wide"}));
    CollectingFactory merged;
    // The same reader is used again; without layers it delivers one bitmap, named after the full
    // path of the file.
    ASSERT_EQ(reader.Import(PsdSpec(path), merged, false, 0.75), 1);
    EXPECT_EQ(merged.delivered[0].name, path.toStdU16String());

    // A short name alone: UTF-8 read as such, other bytes as Latin-1.
    struct Case
    {
        const char* name;
        std::string bytes;
        std::u16string unicode;
        std::u16string expected;
    };
    // The first two cases spell the same word. In the second the byte FC cannot be part of valid
    // UTF-8, so the name is read as Latin-1.
    const Case cases[] = {
        {"UTF-8 short name", "Gr\xC3\xBCn", u"", u"Gr\u00FCn"},
        {"Latin-1 short name", "Gr\xFCn", u"", u"Gr\u00FCn"},
        {"the Unicode name wins", "Sky", u"Sky at dusk", u"Sky at dusk"},
    };
    for (const Case& c : cases) {
        PSD_DrawingImporter::Layer layer;
        layer.name = c.bytes;
        layer.unicodeName = c.unicode;
        EXPECT_EQ(PSD_DrawingImporter::NameOf(layer), c.expected) << c.name;
    }
}

TEST_F(PSD_ImageMagick, the_document_gimp_wrote_decodes_as_imagemagick_decodes_it)
{
    // Relies on ImageMagick listing the same six layers in the same order, without the group's
    // markers. The layers are not all grey, so the grey check is off.
    CompareLayers(QStringLiteral(CVN_SOURCE_ROOT "/tools/fixtures/gimp-layers.psd"), 6, false);
}
