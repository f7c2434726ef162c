/*
 * Checks how textures get their bitmap, share it between styles and palettes, and go through a
 * stream. A texture keeps one version per style with its own tile flag, while the bitmap and the
 * canvas shader belong to shared data that several versions may point to. Most load tests feed
 * hand-written bytes to LoadTyped and then look at the bitmap and at the shader registered under
 * the canvas id. A real file written by the tests is 4 pixels wide and the placeholder 32, so the
 * width tells which one was loaded.
 */
#include "Service/Color/CM_Texture.h"

#include "ColorTestSupport.h"
#include "TextureTestSupport.h"

#include <gtest/gtest.h>

#include <QPixmap>

namespace {


// A null bitmap or another pixel type fails the cast. The failure is recorded and a transparent
// black pixel returned, so the calling test goes on without following a null pointer.
BM_PixelRgba32 PixelOf(BM_Bitmap const* bitmap, unsigned x, unsigned y)
{
    auto const* map = dynamic_cast<BM_PixelMap<BM_PixelRgba32> const*>(bitmap);
    EXPECT_NE(map, nullptr);
    return map ? *map->GetPixelAt(x, y) : BM_PixelRgba32{0, 0, 0, 0};
}

bool Same(BM_PixelRgba32 a, BM_PixelRgba32 b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The result is a QRgb with alpha in the top byte, which is why the checks for white mask it with
// 0xFFFFFF.
QRgb DisplayPixel(PL_Bitmap const& display, int x, int y)
{
    return display.GetQPixmap()->toImage().pixel(x, y);
}

// The typed texture of version 58 whose one version (style 7) keeps its
// bitmap in the project's "Textures" folder under the name.
Bytes FolderTexture(Bytes const& storedName)
{
    // The stored name brings its own length, so names of different sizes fit between the same
    // fixed parts.
    return Hex("7C 00  01 00 00 00  07 00 00 00 00 00 00 00  01  01 00  7D 00  01") + storedName
           + Hex("01 00 00 00 54 00  10 00 00 00 00 00 00 00");
}

// Has to name the file that the tests create with WriteTexture; otherwise the loads below would
// not find it.
Bytes const kTexturePng = Hex("09 00 00 00  74 00 65 00 78 00 74 00 75 00 72 00 65 00 2E 00 70 00");

// The base class installs the colour register and the recording framework before each test body
// and puts the previous ones back afterwards. The fake bitmap system counts file loads, which lets
// tests prove that no file was opened.
class CM_TextureFixture : public CanvasFixture
{
protected:
    FakeBitmapSystem files;
    CvnTestTemp projectDir;
};

} // namespace

using CM_TextureObjects = CM_TextureFixture;

TEST_F(CM_TextureObjects, a_file_that_cannot_be_loaded_gives_the_red_checkerboard)
{
    CM_Texture texture(Style(1), UT_String("T"), PL_FileSpec(UT_String(projectDir.file("missing.png"))), true);
    BM_Bitmap const* bitmap = texture.GetBitmap(Style(1));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 32u);
    EXPECT_EQ(bitmap->GetHeight(), 32u);
    const BM_PixelRgba32 red{255, 0, 0, 255};
    const BM_PixelRgba32 clear{255, 255, 255, 0};
    struct Case
    {
        unsigned x, y;
        BM_PixelRgba32 expected;
    };
    // The squares are 16 pixels wide, and a pixel is red when x / 16 equals y / 16. So 15,15 (0
    // and 0) and 16,16 (1 and 1) are red, while 16,0 (1 and 0) is clear. The points lie at the
    // edges of the squares, where a shift by one pixel would show.
    for (Case const& c : {Case{0, 0, red}, Case{15, 15, red}, Case{16, 16, red}, Case{31, 31, red}, Case{16, 0, clear},
                          Case{15, 16, clear}, Case{0, 31, clear}, Case{31, 15, clear}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_TRUE(Same(PixelOf(bitmap, c.x, c.y), c.expected));
    }
    EXPECT_EQ(texture.GetKindOfColor(), 1);
    EXPECT_FALSE(texture.IsOpaque(Style(1)));
}

TEST_F(CM_TextureObjects, thumbnails_are_32_and_64_pixels_with_transparency_shown_white)
{
    BM_PixelMap<BM_PixelRgba32>* bitmap = Filled(8, 8, BM_PixelRgba32{10, 20, 30, 255});
    // The right half becomes transparent but keeps its colour values. A thumbnail that ignored
    // alpha would show 10, 20, 30 there instead of white.
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 4; x < 8; ++x)
            bitmap->SetPixelAt(x, y, BM_PixelRgba32{10, 20, 30, 0});
    CM_Texture texture(Style(1), UT_String("T"), bitmap, true);
    const PL_Bitmap small = texture.GetDisplayBmp16x16(Style(1));
    const PL_Bitmap large = texture.GetDisplayBmp64x64(Style(1));
    ASSERT_TRUE(small.IsValid());
    ASSERT_TRUE(large.IsValid());
    EXPECT_EQ(small.GetQPixmap()->width(), 32);
    EXPECT_EQ(small.GetQPixmap()->height(), 32);
    EXPECT_EQ(large.GetQPixmap()->width(), 64);
    // The 8 source pixels grow 4 times in the small thumbnail and 8 times in the large one, so the
    // transparent half starts at x = 16 and x = 32. The sampled points stay well away from that
    // border, where scaling could mix the halves.
    EXPECT_EQ(qRed(DisplayPixel(small, 2, 2)), 10);
    EXPECT_EQ(qGreen(DisplayPixel(small, 2, 2)), 20);
    EXPECT_EQ(qBlue(DisplayPixel(large, 2, 60)), 30);
    EXPECT_EQ(DisplayPixel(small, 30, 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(DisplayPixel(large, 60, 60) & 0xFFFFFF, 0xFFFFFFu);
    // Made once: the same thumbnails come back.
    EXPECT_EQ(texture.GetDisplayBmp16x16(Style(1)).GetQPixmap(), small.GetQPixmap());
    // A style the texture has no version for gives an invalid bitmap, not the thumbnail of another
    // style.
    EXPECT_FALSE(texture.GetDisplayBmp16x16(Style(2)).IsValid());
}

TEST_F(CM_TextureObjects, shared_data_keeps_a_texture_shader_that_follows_tiling_and_deformation)
{
    // Declared outside the block so that the shader can still be looked up by id after the texture
    // is destroyed.
    VS_CanvasObjId id{};
    {
        CM_Texture texture(Style(1), UT_String("T"), Filled(2, 2, {1, 2, 3, 255}), false);
        id = texture.GetCanvasObjId(Style(1));
        ASSERT_EQ(framework.textures.size(), 1u);
        VS_TextureShader* shader = ShaderOf<VS_TextureShader>(id);
        ASSERT_NE(shader, nullptr);
        EXPECT_FALSE(shader->IsTile());
        EXPECT_FALSE(texture.IsTile(Style(1)));
        EXPECT_EQ(shader->GetBitmap()->GetBitmap(), texture.GetBitmap(Style(1)));

        // Another style sharing the data: its tiling reaches the one shader.
        texture.DuplicateStyle(Style(1), Style(2));
        // The tile flag is kept per style, but both styles use one shader. It therefore takes the
        // value set last, even though style 1 still reports false.
        texture.SetTiling(Style(2), true);
        EXPECT_TRUE(shader->IsTile());
        EXPECT_FALSE(texture.IsTile(Style(1)));
        EXPECT_EQ(texture.GetCanvasObjId(Style(2)), id);

        texture.SetDeformable(false);
        EXPECT_FALSE(shader->IsDeformable());
        EXPECT_FALSE(texture.IsDeformable());

        {
            // Made from an existing id, the wrapper only refers to the canvas object. Its end must
            // not remove the shader, whereas the end of the texture, which made the data from a
            // bitmap, does.
            UT_SharedPtr<CM_ShareTextureData> wrapper(new CM_ShareTextureData(id));
            EXPECT_EQ(wrapper->GetCanvasObjId(), id);
        }
        EXPECT_NE(ShaderOf<VS_TextureShader>(id), nullptr) << "a wrapper leaves the canvas object alone";
    }
    EXPECT_EQ(ShaderOf<VS_TextureShader>(id), nullptr);
}

TEST_F(CM_TextureObjects, self_contained_streams_write_shared_data_once_then_by_reference)
{
    CM_Texture texture(Style(1), UT_String("T"), Filled(1, 1, {1, 2, 3, 4}), true, 16);
    texture.DuplicateStyle(Style(1), Style(2));
    texture.SetTiling(Style(2), false);
    // The version and the stream1 flag are not part of the bytes, so the load below has to be
    // given the same pair.
    const Bytes bytes = StoreTyped(texture, {76, true});
    // The second version: its tile flag, then a reference to object 1.
    const Bytes reference = Hex("02 00 00 00 00 00 00 00  00  00 00  01 00 00 00");
    // Searched for instead of compared at a fixed offset, because the shared data written in full
    // comes before it.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), reference.begin(), reference.end()), bytes.end());

    auto loaded = LoadTyped<CM_Texture>(bytes, {76, true});
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetVersions().size(), 2u);
    // Sharing survives the round trip: both styles again have one canvas id. It differs from the
    // original's id, since the loaded data registers a canvas object of its own.
    EXPECT_EQ(loaded->GetCanvasObjId(Style(1)), loaded->GetCanvasObjId(Style(2)));
    EXPECT_NE(loaded->GetCanvasObjId(Style(1)), texture.GetCanvasObjId(Style(1)));
    EXPECT_TRUE(loaded->IsTile(Style(1)));
    EXPECT_FALSE(loaded->IsTile(Style(2)));
    EXPECT_EQ(loaded->GetName(), UT_String("T"));
    EXPECT_EQ(loaded->GetColorId(), CM_ColorId_t(16));
    ASSERT_NE(loaded->GetBitmap(Style(1)), nullptr);
    EXPECT_TRUE(Same(PixelOf(loaded->GetBitmap(Style(1)), 0, 0), {1, 2, 3, 4}));
    EXPECT_NE(ShaderOf<VS_TextureShader>(loaded->GetCanvasObjId(Style(1))), nullptr);
}

TEST_F(CM_TextureObjects, reads_a_version_57_texture_with_its_bitmap_inline)
{
    const Bytes bytes = Hex("7C 00  01 00 00 00  07 00 00 00 00 00 00 00  01  01 00  7D 00"
                            "  04 00 00 00  01 00 00 00  01 00 00 00  20 00 00 00  0A 14 1E FF  00"
                            "  01 00 00 00 54 00  10 00 00 00 00 00 00 00");
    auto texture = LoadTyped<CM_Texture>(bytes, {57});
    ASSERT_TRUE(texture);
    ASSERT_NE(texture->GetBitmap(Style(7)), nullptr);
    EXPECT_TRUE(Same(PixelOf(texture->GetBitmap(Style(7)), 0, 0), {10, 20, 30, 255}));
    EXPECT_TRUE(texture->IsDeformable());
    EXPECT_NE(ShaderOf<VS_TextureShader>(texture->GetCanvasObjId(Style(7))), nullptr);
    // Cuts the stream at every length from 0 to one byte short. Each has to end in a DB_Exception,
    // never in a half-filled texture.
    ExpectEveryCutFails<CM_Texture>(bytes, {57});
}

TEST_F(CM_TextureObjects, reads_a_version_58_texture_from_the_project_textures_folder)
{
    // Must come before WriteTexture, which writes below the static path that this constructor
    // sets.
    ProjectFolder project(projectDir.path());
    ProjectFolder::WriteTexture(QStringLiteral("texture.p"), QColor(40, 50, 60));
    const Bytes bytes = FolderTexture(kTexturePng);
    auto texture = LoadTyped<CM_Texture>(bytes, {58});
    ASSERT_TRUE(texture);
    ASSERT_NE(texture->GetBitmap(Style(7)), nullptr);
    EXPECT_EQ(texture->GetBitmap(Style(7))->GetWidth(), 4u);
    EXPECT_TRUE(Same(PixelOf(texture->GetBitmap(Style(7)), 1, 1), {40, 50, 60, 255}));
    ExpectEveryCutFails<CM_Texture>(bytes, {58});
}

TEST_F(CM_TextureObjects, looks_up_only_a_plain_name_inside_the_textures_folder)
{
    ProjectFolder project(projectDir.path());
    ProjectFolder::WriteTexture(QStringLiteral("texture.p"), QColor(40, 50, 60));
    // "../texture.p", "a\\texture.p": the name part is looked up in Textures.
    for (Bytes const& name :
         {Hex("0C 00 00 00  2E 00 2E 00 2F 00 74 00 65 00 78 00 74 00 75 00 72 00 65 00 2E 00 70 00"),
          Hex("0B 00 00 00  61 00 5C 00 74 00 65 00 78 00 74 00 75 00 72 00 65 00 2E 00 70 00")}) {
        // The folder part is dropped for both kinds of slash. A width of 4 proves that the file in
        // Textures was loaded and not the placeholder.
        auto texture = LoadTyped<CM_Texture>(FolderTexture(name), {58});
        ASSERT_TRUE(texture && texture->GetBitmap(Style(7)));
        EXPECT_EQ(texture->GetBitmap(Style(7))->GetWidth(), 4u);
    }
    // The loop above has already loaded files, so the check compares with the count so far.
    const int before = files.loads;
    auto parent = LoadTyped<CM_Texture>(FolderTexture(Hex("02 00 00 00  2E 00 2E 00")), {58});
    ASSERT_TRUE(parent);
    // A name with no usable file part leaves the bitmap null; the checkerboard is not used here.
    EXPECT_EQ(parent->GetBitmap(Style(7)), nullptr);
    EXPECT_EQ(files.loads, before) << "\"..\" is never opened";
}

TEST_F(CM_TextureObjects, with_project_bitmaps_switched_off_the_bitmap_stays_empty_but_registered)
{
    ProjectFolder project(projectDir.path());
    ProjectFolder::WriteTexture(QStringLiteral("texture.p"), QColor(40, 50, 60));
    CPersistentStore::_doNotLoadProjectBitmap = true;
    auto texture = LoadTyped<CM_Texture>(FolderTexture(kTexturePng), {58});
    // The flag is static and acts on every store. It is put back before the first ASSERT, because
    // a failing ASSERT leaves the test at once and would leave the flag on for later tests.
    CPersistentStore::_doNotLoadProjectBitmap = false;
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetBitmap(Style(7)), nullptr);
    EXPECT_EQ(files.loads, 0);
    // The shader exists although its bitmap is null, so code that draws by canvas id still finds
    // an object.
    EXPECT_NE(ShaderOf<VS_TextureShader>(texture->GetCanvasObjId(Style(7))), nullptr);
}

TEST_F(CM_TextureObjects, without_a_project_folder_form_gives_the_placeholder_and_stores_go_inline)
{
    // The braces matter: with round brackets this line would declare a function. An empty path
    // makes the provider return an empty file spec, which stands for no open project.
    ProjectFolder none{QString()};
    auto texture = LoadTyped<CM_Texture>(FolderTexture(kTexturePng), {58});
    ASSERT_TRUE(texture);
    ASSERT_NE(texture->GetBitmap(Style(7)), nullptr);
    EXPECT_EQ(texture->GetBitmap(Style(7))->GetWidth(), 32u);
    EXPECT_EQ(files.loads, 0) << "nothing is looked up relative to the working folder";

    CM_ShareTextureData data(Filled(1, 1, {1, 2, 3, 4}));
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    data.Store(store);
    ASSERT_GT(mem.GetLength(), 1u);
    // This is the same flag that the next test reads back as true when a project folder is open.
    EXPECT_EQ(mem.GetBuffer()[0], 0) << "the inline form, announced by its flag";
}

TEST_F(CM_TextureObjects, project_files_keep_the_file_name_in_the_textures_folder)
{
    ProjectFolder project(projectDir.path());
    CM_ShareTextureData data(Filled(2, 2, {1, 2, 3, 4}));
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    data.Store(store);
    mem.Reset();
    bool inFolder = false;
    UT_String name;
    // The flag comes first, as it tells the reader whether a name or the inline bitmap follows.
    store >> inFolder >> name;
    EXPECT_TRUE(inFolder);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find(u'/'), UT_String::npos);
    // Nothing in this test creates the folder, so Store has to make it.
    EXPECT_TRUE(QDir(projectDir.file(QStringLiteral("Textures"))).exists());
    // The stream ends after the name: the pixels are in the file only.
    EXPECT_EQ(mem.BytesLeft(), 0);
}

TEST_F(CM_TextureObjects, copying_a_palette_shares_texture_data_and_survives_a_texture_without_pixels)
{
    auto source = PaletteWithStyles({1});
    source->AddColor(new CM_Texture(Style(1), UT_String("T"), Filled(2, 2, {1, 2, 3, 4}), true));
    // A texture with a null bitmap, to show that Copy gets past it and still brings its name
    // along.
    source->AddColor(new CM_Texture(Style(1), UT_String("Empty"), nullptr, true));
    CM_Palette copy(UT_String("C"), UT_String("S"));
    copy.Copy(source.get());
    ASSERT_EQ(copy.GetColorCount(), 2u);
    auto* original = dynamic_cast<CM_Texture*>(source->GetColorList()[0]);
    auto* copied = dynamic_cast<CM_Texture*>(copy.GetColorList()[0]);
    ASSERT_TRUE(original && copied);
    // The copy is a colour of its own with a new id, but it points to the same bitmap and canvas
    // object.
    EXPECT_NE(copied->GetColorId(), original->GetColorId());
    EXPECT_EQ(copied->GetBitmap(Style(1)), original->GetBitmap(Style(1)));
    EXPECT_EQ(copied->GetCanvasObjId(Style(1)), original->GetCanvasObjId(Style(1)));
    // Changes the copy's own flag and the shared shader. The original still reports true while the
    // shader no longer tiles.
    copied->SetTiling(Style(1), false);
    EXPECT_TRUE(original->IsTile(Style(1)));
    EXPECT_FALSE(ShaderOf<VS_TextureShader>(original->GetCanvasObjId(Style(1)))->IsTile())
        << "one shader: the last SetTile wins";
    EXPECT_EQ(dynamic_cast<CM_Texture*>(copy.GetColorList()[1])->GetName(), UT_String("Empty"));
}

TEST_F(CM_TextureObjects, shared_data_of_another_class_or_a_style_stored_twice_is_refused)
{
    const Bytes name = Hex("01 00 00 00 54 00  10 00 00 00 00 00 00 00  01");
    // A colour written whole where the version's shared data belongs.
    const Bytes color = Hex("79 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00 00 00 00 00  00  00 00 00 00");
    EXPECT_THROW(LoadTyped<CM_Texture>(Hex("7C 00  01 00 00 00  07 00 00 00 00 00 00 00  01  01 00") + color + name),
                 DB_Exception);

    // Style 7 twice: the second value would drop the data that the third
    // version refers to by number.
    CM_ShareTextureData shared(Filled(1, 1, {1, 2, 3, 4}));
    // Stored with the same options as the load below, so that the embedded bytes have the form the
    // loader expects.
    const Bytes data = StoreTyped(shared, {76, true});
    const Bytes twice = Hex("7C 00  03 00 00 00  07 00 00 00 00 00 00 00  01  01 00") + data
                        + Hex("07 00 00 00 00 00 00 00  01  00 00  00 00 00 00")
                        + Hex("08 00 00 00 00 00 00 00  01  00 00  01 00 00 00") + name;
    EXPECT_THROW(LoadTyped<CM_Texture>(twice, {76, true}), DB_Exception);

    // A reference to an object of another class reads as no data.
    const Bytes reference = Hex("7C 00  01 00 00 00  07 00 00 00 00 00 00 00  01  00 00  05 00 00 00") + name;
    // Unlike the two cases above this one does not throw: the texture loads, with a null bitmap
    // and a default canvas id for style 7.
    auto texture = LoadTyped<CM_Texture>(reference);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetBitmap(Style(7)), nullptr);
    EXPECT_EQ(texture->GetCanvasObjId(Style(7)), VS_CanvasObjId());
}
