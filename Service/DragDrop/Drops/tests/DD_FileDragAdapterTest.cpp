#include "Service/DragDrop/Drops/DD_FileDragAdapter.h"

#include "Service/Commands/DC_AbstractFileImporter.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_ImportOptionDlg.h"
#include "TestSupport/DragDrop/CvnFileKinds.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

DD_DropMode Kinds(bool copy, bool move, bool link)
{
    DD_DropMode mode;
    mode.SetDrop(DD_DropMode::eCopy, copy);
    mode.SetDrop(DD_DropMode::eMove, move);
    mode.SetDrop(DD_DropMode::eLink, link);
    return mode;
}

// Imports into cells and writes down what it was given.
class CellImporter : public DC_AbstractFileImporter
{
public:
    CellImporter()
        : m_previous(_instance)
    {
        _instance = this;
    }
    ~CellImporter() override { _instance = m_previous; }
    bool AddElement(int, const UT_String&, int, bool, int, AS_CellIterator&, bool, UT_ComplexCommand*, bool) override
    {
        return false;
    }
    bool AddBitmapElement(int, const UT_String&, int, AS_CellIterator&, bool, UT_ComplexCommand*, bool) override
    {
        return false;
    }
    bool ImportImageFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& at, UT_ComplexCommand* undo, bool,
                         UT_Progress*, bool) override
    {
        for (const PL_FileSpec& file : files)
            calls.push_back(file.GetName(true).utf8() + " at " + std::to_string(at.GetCurrentFrame()) + "," +
                            std::to_string(at.GetCurrentLevelIdx(AS_COVisIdx::eGroup1).index));
        undo->AddCommand(new Nothing);
        return true;
    }
    bool ImportSoundFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& at, UT_ComplexCommand* undo,
                         bool, UT_Progress*) override
    {
        for (const PL_FileSpec& file : files)
            calls.push_back("sound " + file.GetName(true).utf8() + " at " + std::to_string(at.GetCurrentFrame()) +
                            "," + std::to_string(at.GetCurrentLevelIdx(AS_COVisIdx::eGroup1).index));
        undo->AddCommand(new Nothing);
        return true;
    }
    bool ImportFlashFile(const std::vector<PL_FileSpec>&, AS_CellIterator&, UT_ComplexCommand*, bool,
                         UT_Progress*) override
    {
        return false;
    }
    bool ImportMovieFile(const std::vector<PL_FileSpec>&, AS_CellIterator&, UT_ComplexCommand*, float, bool,
                         UT_Progress*, bool, bool) override
    {
        return false;
    }
    bool IsFormatSupported(const UT_String& extension, unsigned families) override
    {
        const QString e = extension.ToQString().toLower();
        return ((families & eImage) && e == "png") || ((families & eSound) && e == "wav");
    }
    int NumberOfAddedLevels() override { return 1; }
    void ShowError(const UT_String&) override {}
    void ClearError() override {}

    std::vector<std::string> calls;

private:
    struct Nothing : UT_Command
    {
        UT_Command* Execute() override { return new Nothing; }
    };
    DC_AbstractFileImporter* m_previous;
};

// Options answered by the test.
struct ScriptedOptions : UT_ImportOptionDlg
{
    bool accept = true;
    bool ExecOverriden() override
    {
        ++runs;
        return accept;
    }
    void SetEnabled(int kinds) override { m_enabled = kinds; }
    float GetAlphaScale() const override { return 100.f; }
    bool GetIllustratorLayerPreserve() const override { return false; }
    bool GetPsdLayerPreserve() const override { return false; }
    bool GetIfImageScaled() const override { return false; }
    int runs = 0;
};

} // namespace

TEST(DD_FileDragAdapter, can_drop_by_the_codes_at_the_target_column)
{
    struct Case
    {
        const char* name;
        DD_DropMode mode;
        const char* source;
        const char* target;
        int column;
        bool allowed;
        bool link;
    };
    const Case cases[] = {
        {"a desktop picture onto a bitmap column", Kinds(true, false, false), "EFL", "VECBMP", 1, true, false},
        {"a desktop picture onto a vector column", Kinds(true, false, false), "EFL", "VECBMP", 0, false, false},
        {"an image file onto a bitmap column", Kinds(true, false, false), "BMP", "BMP", 0, true, false},
        {"onto a media link: a link", Kinds(true, true, false), "SND", "VECMML", 1, true, true},
        {"a link elsewhere is refused", Kinds(false, false, true), "BMP", "BMP", 0, false, false},
        {"past the codes", Kinds(true, false, false), "BMP", "BMP", 1, false, false},
        {"no target", Kinds(true, false, false), "BMP", "", 0, false, false},
    };
    for (const Case& c : cases) {
        const DD_DropMode mode =
            DD_FileDragAdapter::CanDrop(c.mode, c.source, c.target, AS_COVisIdx(AS_COVisIdx::eGroup1, c.column));
        EXPECT_EQ(mode.IsDrop(), c.allowed) << c.name;
        EXPECT_EQ(mode.IsLink(), c.link) << c.name;
    }
}

TEST(DD_FileDragAdapter, desktop_pictures_go_into_the_cells_of_the_column_or_nowhere_when_the_options_are_cancelled)
{
    CvnFileKinds kinds;
    CellImporter importer;
    std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject("scene Main\nvector Walk: A A\nimage Back: A\n");
    CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    ScriptedOptions options;
    DD_FileDragAdapter drag(new DD_DragObjectDataList,
                            new DD_DragExternalFileDescriptor({UT_String("/tmp/a.png"), UT_String("/tmp/b.txt")}, false),
                            &options, nullptr);
    std::unique_ptr<UT_Command> into(drag.DropToDopsheetObject(scene, order, DD_DropMode(), false,
                                                               AS_COVisIdx(AS_COVisIdx::eGroup1, 1), 3, false,
                                                               project.get(), true));
    ASSERT_NE(into, nullptr);
    EXPECT_EQ(importer.calls, (std::vector<std::string>{"a.png at 3,1"}));
    EXPECT_EQ(options.runs, 0) << "no options for an import into cells";

    // A column past the group stands for the last one.
    importer.calls.clear();
    into.reset(drag.DropToDopsheetObject(scene, order, DD_DropMode(), false, AS_COVisIdx(AS_COVisIdx::eGroup1, 9), 0,
                                         false, project.get(), true));
    EXPECT_EQ(importer.calls, (std::vector<std::string>{"a.png at 0,1"}));

    // New elements ask for the options first; cancelling imports nothing.
    importer.calls.clear();
    options.accept = false;
    EXPECT_EQ(drag.DropToDopsheetObject(scene, order, DD_DropMode(), true, AS_COVisIdx(AS_COVisIdx::eGroup1, 0), 0,
                                        false, project.get(), true),
              nullptr);
    EXPECT_EQ(options.runs, 1);
    EXPECT_EQ(options.GetEnabled(), UT_ImportOptionDlg::eImage);
    EXPECT_TRUE(importer.calls.empty());
}

TEST(DD_FileDragAdapter, desktop_sounds_go_into_a_sound_column_and_pictures_only_into_an_image_column)
{
    CvnFileKinds kinds;
    CellImporter importer;
    std::unique_ptr<CAnimationSetObj> project =
        SceneTests::BuildProject("scene Main\nvector Walk: A A\nimage Back: A\nsound Voice:\n");
    CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    DD_FileDragAdapter drag(
        new DD_DragObjectDataList,
        new DD_DragExternalFileDescriptor({UT_String("/tmp/a.png"), UT_String("/tmp/v.WAV"), UT_String("/tmp/n.txt")},
                                          false),
        nullptr, nullptr);
    ASSERT_EQ(static_cast<const DD_DragExternalFileDescriptor*>(drag.GetDragObjectDescriptor())->GetPaths().size(), 2u)
        << "the text file is no kind the program takes";
    struct Case
    {
        const char* name;
        int column;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"onto the image column: the picture", 1, {"a.png at 2,1"}},
        {"onto the sound column: the sound", 2, {"sound v.WAV at 2,2"}},
        {"onto the vector column: nothing", 0, {}},
    };
    for (const Case& c : cases) {
        importer.calls.clear();
        std::unique_ptr<UT_Command> into(drag.DropToDopsheetObject(scene, order, DD_DropMode(), false,
                                                                   AS_COVisIdx(AS_COVisIdx::eGroup1, c.column), 2,
                                                                   false, project.get(), true));
        EXPECT_EQ(importer.calls, c.calls) << c.name;
        EXPECT_EQ(into != nullptr, !c.calls.empty()) << c.name;
    }
    // Desktop files are refused by code only where neither kind can land.
    for (int column : {0, 1, 2})
        EXPECT_EQ(DD_FileDragAdapter::CanDrop(Kinds(true, false, false), "EFL", "VECBMPSND",
                                              AS_COVisIdx(AS_COVisIdx::eGroup1, column))
                      .IsDrop(),
                  column != 0)
            << column;
}
