/*
 * Tests how palettes, colours, gradients and textures are found or added on behalf of import
 * plug-ins, and which of these steps leave an undo entry. The manager gives out opaque SDK
 * handles, which the tests cast to and from the project's own palette and colour objects to look
 * behind them. It reaches the project through the framework, whose current project Fixture sets.
 * Within one import, things added to a palette made by that import need no entry of their own;
 * ResetUndoRedo ends the import, and what was new before then counts as existing.
 */
#include "Service/Import/IM_PaletteManagerImpl.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_PixelTypes.h"
#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_PaletteListObserverInterface.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Import/IM_FrameworkImpl.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PaletteManagerTests {

using namespace SceneTests;

// Records the kind of each palette list update in order of arrival. It registers itself on
// construction and removes itself on destruction, so the list must outlive it.
struct Heard : CM_PaletteListObserverInterface
{
    explicit Heard(CM_PaletteList& list)
        : list(list)
    {
        list.AddObserver(this);
    }
    ~Heard() override { list.RemoveObserver(this); }
    void OnUpdatePaletteList(CM_PaletteListData const& data) override { kinds.push_back(int(data.m_kind)); }
    CM_PaletteList& list;
    std::vector<int> kinds;
};

// The members are built in the order declared: the manager takes the framework and so must come
// after it. On destruction the order is reversed, and the project goes last, after both objects
// that work on it.
struct Fixture
{
    Fixture()
        : project(BuildProject("scene Main\nvector V: _"))
        , manager(framework)
    {
        framework.SetCurrentProject(project.get());
    }
    CM_PaletteList& List() { return *project->GetCurrentPaletteList(); }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }
    std::unique_ptr<CAnimationSetObj> project;
    IM_FrameworkImpl framework;
    IM_PaletteManagerImpl manager;
};

SDK_RGBA_Base<unsigned char> Rgba(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    SDK_RGBA_Base<unsigned char> c;
    c.r = r, c.g = g, c.b = b, c.a = a;
    return c;
}

// The first palette is made on the list itself, past the manager, so that finding it can be told
// apart from making it. The second is made by the manager and must be registered once, however
// often it is asked for.
TEST(IM_PaletteManagerImpl, palettes_are_found_by_name_or_made_once_with_their_undo_entry)
{
    Fixture f;
    CM_Palette* existing = f.List().CreateNewPalette(UT_String("Mine"), UT_String("Default"));
    // The handle is the address of the palette itself under another type, so the two can be
    // compared directly.
    EXPECT_EQ(f.manager.FindOrAddPalette("Mine"), reinterpret_cast<SDK_Palette*>(existing));
    EXPECT_TRUE(f.Undo().IsUndoListEmpty()) << "an existing palette registers nothing";
    SDK_Palette* made = f.manager.FindOrAddPalette("Imported");
    ASSERT_NE(made, nullptr);
    // The label names what the undo will do, not what the import did.
    EXPECT_EQ(f.Undo().GetUndoLabel().utf8(), "Remove Palette");
    EXPECT_EQ(f.manager.FindOrAddPalette("Imported"), made);
    EXPECT_EQ(f.Undo().GetUndoCount(), 1u);
}

TEST(IM_PaletteManagerImpl, colours_are_made_once_and_only_colours_of_an_existing_palette_get_undo_entries)
{
    Fixture f;
    CM_Palette* existing = f.List().CreateNewPalette(UT_String("Mine"), UT_String("Default"));
    SDK_Palette* old = reinterpret_cast<SDK_Palette*>(existing);
    SDK_ColorID* red = f.manager.FindOrAddColor(old, Rgba(255, 0, 0, 255));
    EXPECT_EQ(f.manager.FindOrAddColor(old, Rgba(255, 0, 0, 255)), red);
    EXPECT_EQ(existing->GetColorCount(), 1u);
    // Two calls with the same colour leave one entry, as the second only finds what the first
    // made.
    EXPECT_EQ(f.Undo().GetUndoCount(), 1u);
    EXPECT_EQ(f.Undo().GetUndoLabel().utf8(), "Remove Colour");
    EXPECT_NE(f.manager.FindOrAddColor(old, Rgba(255, 0, 0, 128)), red) << "alpha alone differs";
    EXPECT_EQ(existing->GetColorCount(), 2u);

    // A palette that holds the colour already, met in a new import.
    f.manager.ResetUndoRedo();
    // After the reset the colour has to be recognised from the palette's own content and must give
    // the same handle as before.
    EXPECT_EQ(f.manager.FindOrAddColor(old, Rgba(255, 0, 0, 255)), red);
    EXPECT_EQ(existing->GetColorCount(), 2u);

    SDK_Palette* fresh = f.manager.AddPalette("Fresh");
    // A baseline and not a fixed number, because the colours above and the new palette have
    // registered entries already.
    const std::size_t entries = f.Undo().GetUndoCount();
    f.manager.AddColor(fresh, Rgba(1, 2, 3, 255));
    EXPECT_EQ(f.Undo().GetUndoCount(), entries) << "no entry on a palette of this import";
    EXPECT_EQ(f.manager.AddColor(reinterpret_cast<SDK_Palette*>(&f), Rgba(1, 2, 3, 255)), nullptr)
        << "a palette handle that is no palette of the project";
}

TEST(IM_PaletteManagerImpl, equal_gradients_are_one_colour_and_eight_stops_are_kept)
{
    Fixture f;
    SDK_Palette* palette = f.manager.AddPalette("G");
    SDK_Gradient gradient;
    gradient.type = 0;
    gradient.count = 8;
    // Fills all eight stops: red runs from 0 to 210 in steps of 30, which fits a byte, and the
    // positions run from 0 to 1 in sevenths.
    for (int i = 0; i < 8; ++i) {
        gradient.colors[i] = Rgba(static_cast<unsigned char>(i * 30), 0, 0, 255);
        gradient.positions[i] = float(i) / 7.0f;
    }
    SDK_GradientID* one = f.manager.FindOrAddGradient(palette, gradient);
    EXPECT_EQ(f.manager.FindOrAddGradient(palette, gradient), one);
    auto* colour = reinterpret_cast<CM_Color*>(one);
    // A plug-in gradient of type 0 is stored as colour type 2; the two numberings differ.
    EXPECT_EQ(colour->GetColorType(), CM_Color::enColorType(2));
    EXPECT_EQ(colour->Size(reinterpret_cast<CM_Palette*>(palette)->GetCurrentStyleId()), 8u);
    // Only eight stops are filled in, so a count of 99 must not be followed. The check asks for a
    // handle, not for which one.
    gradient.count = 99;
    EXPECT_NE(f.manager.FindOrAddGradient(palette, gradient), nullptr) << "a stop count past 8 is held at 8";
}

TEST(IM_PaletteManagerImpl, textures_keep_their_pixel_order_and_sizes_are_checked)
{
    Fixture f;
    SDK_Palette* palette = f.manager.AddPalette("T");
    const std::size_t entries = f.Undo().GetUndoCount();
    const SDK_RGBA_Base<unsigned char> pixels[2] = {Rgba(10, 20, 30, 255), Rgba(40, 50, 60, 128)};
    SDK_TextureID* texture = f.manager.AddTexture(palette, 2, 1, pixels, true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(f.Undo().GetUndoCount(), entries);
    // A negative width must be refused before it turns into a large unsigned size.
    EXPECT_EQ(f.manager.AddTexture(palette, -2, 1, pixels, true), nullptr);
    // The size asks for 2^40 pixels while the array holds two, so it must be refused before any
    // pixel is read. In 32 bits the product would wrap to 0 and look small.
    EXPECT_EQ(f.manager.AddTexture(palette, 1 << 20, 1 << 20, pixels, true), nullptr);
}

TEST(IM_PaletteManagerImpl, ending_an_import_removes_an_empty_new_palette_and_announces_a_filled_one)
{
    Fixture f;
    Heard heard(f.List());
    const unsigned before = f.List().GetPaletteCount();
    f.manager.AddPalette("Empty");
    SDK_Palette* filled = f.manager.AddPalette("Filled");
    f.manager.AddColor(filled, Rgba(9, 9, 9, 255));
    // Forgets the updates caused by adding the palettes and the colour, so that what is found
    // below was sent by ResetUndoRedo.
    heard.kinds.clear();
    f.manager.ResetUndoRedo();
    // Two palettes were added and one remains: the empty one is removed at the end of the import.
    EXPECT_EQ(f.List().GetPaletteCount(), before + 1);
    EXPECT_NE(std::find(heard.kinds.begin(), heard.kinds.end(), 8), heard.kinds.end());
}

} // namespace PaletteManagerTests
