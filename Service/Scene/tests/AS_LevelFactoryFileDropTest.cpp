#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/DD_SharedCellsBank.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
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
        return PLA_EncodeWav(8000, 1, std::vector<float>(4000, 0.25f));
    }
};

class FactoryFileDropTest : public ::testing::Test
{
protected:
    FactoryFileDropTest()
    {
        UT_CoreConfig::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
        project.SettingsChanged(24, 640, 480);
        CAnimationSetObj::s_pAS = &project;
    }
    ~FactoryFileDropTest() override
    {
        CAnimationSetObj::s_pAS = nullptr;
        UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eAdjustSoundLength);
    }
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
        EXPECT_EQ(level ? int(level->GetLevelType()) : -1, c.kind) << c.name;
        if (level)
            EXPECT_EQ(level->GetLevelId(), 2005) << c.name;
    }
}

TEST_F(FactoryFileDropTest, a_library_sound_dropped_into_a_sound_level_places_its_frames)
{
    FactoryDropWavNode node;
    auto level = Level(eSoundLevel);
    unsigned changed = 99;
    EXPECT_TRUE(AS_DopeSheetLevelObjFactory::DropTemplateToLevel(&node, DD_DragSoundFileDescriptor(), level.get(), 4,
                                                                 mode, changed, banks));
    EXPECT_EQ(changed, 13u);
    auto* sound = static_cast<AS_SoundLevel*>(level.get());
    ASSERT_EQ(sound->GetCells().size(), 1u);
    EXPECT_EQ(sound->GetCells()[0].GetStartFrame(), 4);
    EXPECT_EQ(sound->GetCells()[0].GetStopFrame(), 17);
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
    const Case cases[] = {
        {"no bytes", &empty, eSoundLevel, 0},
        {"no node", nullptr, eSoundLevel, 0},
        {"negative frame", &wav, eSoundLevel, -1},
        {"peg level", &wav, ePegLevel, 0},
        {"media link without a manager", &wav, eMediaLinkLevel, 0},
    };
    CAnimationSetObj::s_pAS = nullptr;
    for (const Case& c : cases) {
        auto level = Level(c.kind);
        unsigned changed = 99;
        EXPECT_FALSE(AS_DopeSheetLevelObjFactory::DropTemplateToLevel(c.node, DD_DragFileDescriptor(), level.get(),
                                                                      c.frame, mode, changed, banks))
            << c.name;
        EXPECT_EQ(changed, 0u) << c.name;
        EXPECT_EQ(level->LastFrame(), Level(c.kind)->LastFrame()) << c.name;
    }
}
