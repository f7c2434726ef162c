#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_StoredBitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/DD_SharedCellsBank.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/MediaTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A library sound of half a second.
class FactoryDropWavNode : public MediaTestNode
{
public:
    FactoryDropWavNode()
        : MediaTestNode(7, "voice.wav", "Local/voice.wav")
    {}
    std::vector<unsigned char> CloneFileBuffer() const override
    {
        // 4000 mono samples at 8000 per second last half a second, which is 12 frames at the
        // project's 24 frames per second.
        return PLA_EncodeWav(8000, 1, std::vector<float>(4000, 0.25f));
    }
};

// The configuration table and the current project pointer are static and outlive a test, so the
// constructor sets them and the destructor undoes both. Tests that need a different project state
// may change the pointer themselves, as the destructor clears it whatever it holds.
class FactoryFileDropTest : public ::testing::Test
{
protected:
    FactoryFileDropTest()
    {
        // The setting is fixed so that the expected sound length does not depend on a value left
        // by other code.
        UT_CoreConfig::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
        // The rate must be in place before a sound is dropped, because it converts seconds to
        // frames.
        project.SettingsChanged(24, 640, 480);
        CAnimationSetObj::s_pAS = &project;
    }
    ~FactoryFileDropTest() override
    {
        // The project is a member and is destroyed after this body runs, so the global pointer has
        // to be cleared here or it would dangle.
        CAnimationSetObj::s_pAS = nullptr;
        // The entry is erased rather than set to true, which leaves no override behind for later
        // tests.
        UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eAdjustSoundLength);
    }
    // Wraps the factory's raw pointer at once, so the level is freed even when an assertion ends
    // the test early.
    std::unique_ptr<AS_DopeSheetLevelObj> Level(AS_DopeSheetLevelType kind)
    {
        return std::unique_ptr<AS_DopeSheetLevelObj>(
            AS_DopeSheetLevelObjFactory::_instance.CreateLevel(kind, UT_String("L"), 2001));
    }

    CAnimationSetObj project;
    DD_DropMode mode;
    DD_SharedCellsBankList banks;
};

} // namespace

TEST(AS_DopeSheetLevelObjFactory, a_dragged_file_makes_the_level_of_its_kind)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<DD_DragFileDescriptor> descriptor;
        int kind; // -1: no level
    };
    // The first three descriptors name a file kind that has a level of its own. A template and a
    // plain file descriptor do not, and the factory answers null for them, which the check below
    // turns into -1.
    Case cases[] = {
        {"sound", std::make_unique<DD_DragSoundFileDescriptor>(), eSoundLevel},
        {"image", std::make_unique<DD_DragImageFileDescriptor>(), eBitmapLevel},
        {"movie", std::make_unique<DD_DragMovieFileDescriptor>(), eMediaLinkLevel},
        {"template", std::make_unique<DD_DragTemplateFileDescriptor>(), -1},
        {"plain", std::make_unique<DD_DragFileDescriptor>(), -1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<AS_DopeSheetLevelObj> level(
            AS_DopeSheetLevelObjFactory::_instance.CreateLevel(*c.descriptor, UT_String("Drop"), 2005));
        // Mapping null to -1 lets one comparison cover both outcomes, and the name in the message
        // tells which row failed.
        EXPECT_EQ(level ? int(level->GetLevelType()) : -1, c.kind) << c.name;
        if (level) {
            EXPECT_EQ(level->GetLevelId(), 2005) << c.name;
        }
    }
}

TEST(AS_DopeSheetLevelObjFactory, a_dragged_level_makes_a_level_of_its_descriptors_kind)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<DD_DragLevelDescriptor> descriptor;
        int kind; // -1: no level
    };
    // The rows cover the derived descriptors one by one, since the factory has to tell them apart
    // through a base pointer. The plain base descriptor comes last and must give no level rather
    // than some default kind.
    Case cases[] = {
        {"vector", std::make_unique<DD_DragVectorLevelDescriptor>(), eVectorDrawingLevel},
        {"page", std::make_unique<DD_DragPageLevelDescriptor>(), ePageLevel},
        {"bitmap", std::make_unique<DD_DragBitmapLevelDescriptor>(), eBitmapLevel},
        {"media link", std::make_unique<DD_DragMediaLinkLevelDescriptor>(), eMediaLinkLevel},
        {"sound", std::make_unique<DD_DragSoundLevelDescriptor>(), eSoundLevel},
        {"camera", std::make_unique<DD_DragCameraLevelDescriptor>(), eCameraLevel},
        {"peg", std::make_unique<DD_DragPegLevelDescriptor>(), ePegLevel},
        {"effect", std::make_unique<DD_DragEffectLevelDescriptor>(), eEffectLevel},
        {"parameter group", std::make_unique<DD_DragParamGroupLevelDescriptor>(), eParameterGroupLevel},
        {"skeleton (a peg's compare code, its own class)", std::make_unique<DD_DragSkeletonLevelDescriptor>(),
         eSkeletonLevel},
        {"bone", std::make_unique<DD_DragBoneLevelDescriptor>(), eBoneLevel},
        {"a plain level descriptor", std::make_unique<DD_DragLevelDescriptor>(), -1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<AS_DopeSheetLevelObj> level(
            AS_DopeSheetLevelObjFactory::_instance.CreateLevel(c.descriptor.get(), UT_String("Dragged"), 2006));
        EXPECT_EQ(level ? int(level->GetLevelType()) : -1, c.kind) << c.name;
        if (level) {
            EXPECT_EQ(level->GetLevelId(), 2006) << c.name;
        }
    }
    // The cast gives the null pointer the descriptor type, so the overload taking a level
    // descriptor pointer is the one asked. Null is accepted input and yields no level.
    EXPECT_EQ(AS_DopeSheetLevelObjFactory::_instance.CreateLevel(static_cast<const DD_DragLevelDescriptor*>(nullptr),
                                                                 UT_String("None"), 1),
              nullptr);
}

TEST(AS_DopeSheetLevelObjFactory, groups_are_made_for_the_parameter_group_kind_only)
{
    std::unique_ptr<AS_DopeSheetLevelObj> group(AS_DopeSheetLevelObjFactory::_instance.CreateGroup(
        eParameterGroupLevel, AS_ParamGroupLevel::eBoneGroup, UT_String("Bone Group"), 7));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetLevelType(), eParameterGroupLevel);
    EXPECT_EQ(static_cast<AS_ParamGroupLevel*>(group.get())->GetGroupType(), AS_ParamGroupLevel::eBoneGroup);
    // The group type is valid here, so it is the level kind alone that makes the factory answer
    // null.
    EXPECT_EQ(AS_DopeSheetLevelObjFactory::_instance.CreateGroup(ePegLevel, AS_ParamGroupLevel::eBoneGroup,
                                                                 UT_String("Peg"), 8),
              nullptr);
}

TEST(AS_DopeSheetLevelObj, generic_code_asks_every_kind_through_the_level_base)
{
    struct Case
    {
        AS_DopeSheetLevelType kind;
        const char* extension;
        const char* subFolder;
        bool hasSound;
    };
    // Kinds without files of their own answer an empty extension and folder instead of failing, so
    // callers can ask any of these levels. A media link keeps its files in the sound folder and
    // also counts as a sound level, which is why two rows expect a sound base.
    const Case cases[] = {
        {eBitmapLevel, "tga", "Bitmap", false}, {eMediaLinkLevel, "med", "Sound", true},
        {eSoundLevel, "", "", true},            {ePegLevel, "", "", false},
        {eParameterGroupLevel, "", "", false},  {eCameraLevel, "", "", false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<AS_DopeSheetLevelObj> level(
            AS_DopeSheetLevelObjFactory::_instance.CreateLevel(c.kind, UT_String("Level"), 3));
        ASSERT_NE(level, nullptr) << c.kind;
        EXPECT_EQ(level->GetExtension().ToQString(), c.extension) << c.kind;
        EXPECT_EQ(level->GetSubDir().ToQString(), c.subFolder) << c.kind;
        EXPECT_EQ(level->ToSoundLevelBase() != nullptr, c.hasSound) << c.kind;
        EXPECT_TRUE(level->IsEditable(0, 10)) << c.kind;
    }
    std::unique_ptr<AS_DopeSheetLevelObj> camera(
        AS_DopeSheetLevelObjFactory::_instance.CreateLevel(eCameraLevel, UT_String("Camera"), 4));
    VS_Matrix matrix;
    // The matrix is moved off the identity first; otherwise a call that left it untouched would
    // pass the check below.
    matrix.Translate(3, 4, 0);
    camera->GetMatrix(matrix, 2.0);
    EXPECT_TRUE(matrix == VS_Matrix()) << "a kind without a transform of its own answers the identity";
    // A camera level without added content still does not count as empty over this span.
    EXPECT_FALSE(camera->IsEmpty(0, 10));
}

TEST_F(FactoryFileDropTest, a_library_sound_dropped_into_a_sound_level_places_its_frames)
{
    FactoryDropWavNode node;
    auto level = Level(eSoundLevel);
    // 99 is a marker that no drop here produces, so reading 12 afterwards proves that the call
    // wrote the count.
    unsigned changed = 99;
    EXPECT_TRUE(AS_DopeSheetLevelObjFactory::DropTemplateToLevel(&node, DD_DragSoundFileDescriptor(), level.get(), 4,
                                                                 mode, changed, banks));
    EXPECT_EQ(changed, 12u);
    auto* sound = static_cast<AS_SoundLevel*>(level.get());
    ASSERT_EQ(sound->GetCells().size(), 1u);
    EXPECT_EQ(sound->GetCells()[0].GetStartFrame(), 4);
    // The stop frame is exclusive: a sound of 12 frames placed at 4 occupies 4 to 15 and stops at
    // 16.
    EXPECT_EQ(sound->GetCells()[0].GetStopFrame(), 16);
}

TEST_F(FactoryFileDropTest, drops_that_cannot_take_the_file_change_nothing)
{
    FactoryDropWavNode wav;
    MediaTestNode empty(8, "silent.wav", "Local/silent.wav");
    struct Case
    {
        const char* name;
        const QV_TemplateNode* node;
        AS_DopeSheetLevelType kind;
        int frame;
    };
    // Each row spoils one condition of a drop: the bytes, the node, the frame, the kind of level,
    // or the project that supplies a media manager. The loop expects the same outcome for them, a
    // false result and a count of 0.
    const Case cases[] = {
        {"no bytes", &empty, eSoundLevel, 0},
        {"no node", nullptr, eSoundLevel, 0},
        {"negative frame", &wav, eSoundLevel, -1},
        {"peg level", &wav, ePegLevel, 0},
        {"media link without a manager", &wav, eMediaLinkLevel, 0},
    };
    // With no current project there is no media manager to be found, which the last row relies on.
    // The pointer is cleared for the whole loop, so the other rows are refused under the same
    // state.
    CAnimationSetObj::s_pAS = nullptr;
    for (const Case& c : cases) {
        auto level = Level(c.kind);
        unsigned changed = 99;
        EXPECT_FALSE(AS_DopeSheetLevelObjFactory::DropTemplateToLevel(c.node, DD_DragFileDescriptor(), level.get(),
                                                                      c.frame, mode, changed, banks))
            << c.name;
        EXPECT_EQ(changed, 0u) << c.name;
        // A fresh level of the same kind serves as the reference, since the last frame of an
        // unused level differs between kinds and cannot be one constant.
        EXPECT_EQ(level->LastFrame(), Level(c.kind)->LastFrame()) << c.name;
    }
}

namespace {

// Decodes any non-empty "png" bytes as a 2 x 3 picture.
class FactoryDropPictures : public BM_System
{
public:
    // Constructing the object makes it the active bitmap system and destroying it leaves none, so
    // it has to stay in scope until the drops are done. Two of them at once would not nest,
    // because the destructor sets null and does not put an earlier one back.
    FactoryDropPictures() { m_impl = this; }
    ~FactoryDropPictures() override { m_impl = nullptr; }
    BM_Bitmap* Load(const BM_StoredBitmap& stored, unsigned int) override
    {
        // What was asked is recorded before the checks, so a refused load can be inspected as
        // well.
        extension = stored.GetExtension();
        size = stored.GetBufferSize();
        if (stored.GetExtension() != "png" || stored.GetBufferSize() == 0)
            return nullptr;
        return new BM_PixelMap<BM_PixelRgba32>(2, 3);
    }
    std::string extension;
    std::uint32_t size = 0;
};

class FactoryDropPngNode : public MediaTestNode
{
public:
    explicit FactoryDropPngNode(const char* name)
        : MediaTestNode(9, name, "Local/picture")
    {}
    std::vector<unsigned char> CloneFileBuffer() const override { return {1, 2, 3, 4}; }
    UT_String GetFileExtension() const override
    {
        // Takes what follows the last dot, so "scan.png" gives "png". The extension comes from the
        // name because the path passed to the base class has none.
        const UT_String n = GetName();
        return n.substr(n.rfind(u'.') + 1);
    }
};

} // namespace

TEST_F(FactoryFileDropTest, a_library_picture_becomes_a_new_drawing_of_a_bitmap_level)
{
    // Declared before the drops so that the factory finds it when it decodes.
    FactoryDropPictures pictures;
    FactoryDropPngNode node("scan.png");
    auto level = Level(eBitmapLevel);
    auto* bitmaps = static_cast<AS_BitmapLevelObj*>(level.get());
    unsigned changed = 99;
    EXPECT_TRUE(AS_DopeSheetLevelObjFactory::DropTemplateToLevel(&node, DD_DragImageFileDescriptor(), level.get(), 2,
                                                                 mode, changed, banks));
    EXPECT_EQ(changed, 1u);
    // These two values show that the node's extension and all four of its bytes reached the
    // decoder.
    EXPECT_EQ(pictures.extension, "png");
    EXPECT_EQ(pictures.size, 4u);
    AS_DopeSheetDrawingObj* shown = bitmaps->GetDrawing(2u);
    ASSERT_NE(shown, nullptr);
    auto* drawing = dynamic_cast<GR_BitmapDrawingObj*>(shown->GetLoadedDrawingObj());
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->GetBitmap()->GetBitmap()->GetWidth(), 2u);

    // A frame that already shows a picture takes no other.
    changed = 99;
    EXPECT_FALSE(AS_DopeSheetLevelObjFactory::DropTemplateToLevel(&node, DD_DragImageFileDescriptor(), level.get(), 2,
                                                                  mode, changed, banks));
    // This refusal leaves the caller's count as it was, unlike the refused drops in the table
    // above, which set it to 0.
    EXPECT_EQ(changed, 99u);

    // Drawings only: a new drawing, no cell.
    DD_DropMode drawingsOnly;
    drawingsOnly.SetWriteMode(DD_DropMode::eDrawingsOnly);
    EXPECT_TRUE(AS_DopeSheetLevelObjFactory::DropTemplateToLevel(&node, DD_DragImageFileDescriptor(), level.get(), 6,
                                                                 drawingsOnly, changed, banks));
    // The call succeeds with a count of 0 because the count is of changed frames, and frame 6
    // still shows nothing. Callers therefore cannot take 0 as a sign of failure.
    EXPECT_EQ(changed, 0u);
    EXPECT_EQ(bitmaps->GetDrawing(6u), nullptr);

    // Bytes that do not decode change nothing.
    FactoryDropPngNode other("scan.tif");
    // Taken after the earlier drops, so the comparison covers just the refused one.
    const int last = level->LastFrame();
    EXPECT_FALSE(AS_DopeSheetLevelObjFactory::DropTemplateToLevel(&other, DD_DragImageFileDescriptor(), level.get(),
                                                                  8, mode, changed, banks));
    EXPECT_EQ(changed, 0u);
    EXPECT_EQ(level->LastFrame(), last);
}
