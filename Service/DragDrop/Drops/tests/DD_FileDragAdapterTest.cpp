#include "Service/DragDrop/Drops/DD_FileDragAdapter.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Commands/DC_AbstractFileImporter.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/UT_ImportProviderAbstract.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_ImportOptionDlg.h"
#include "Service/Templates/DD_DropTemplateNodeUtil.h"
#include "Service/Templates/Nodes/QV_Node.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "TestSupport/DragDrop/CvnFileKinds.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Sets all three kinds explicitly, false ones included, so the result does not depend on what a
// default-constructed mode allows.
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
    // The initializer list saves the current importer before the body replaces it. Importers
    // therefore have to be destroyed in the reverse order of their construction, as locals are;
    // otherwise the pointer is left on the wrong one.
    CellImporter()
        : m_previous(_instance)
    {
        _instance = this;
    }
    ~CellImporter() override { _instance = m_previous; }
    // The element-wise entry points refuse and record nothing. A drop that came through here
    // instead of the file-list ones would show up as a missing entry in calls.
    bool AddElement(int, const UT_String&, int, bool, int, AS_CellIterator&, bool, UT_ComplexCommand*, bool) override
    {
        return false;
    }
    bool AddBitmapElement(int, const UT_String&, int, AS_CellIterator&, bool, UT_ComplexCommand*, bool) override
    {
        return false;
    }
    // Writes one entry per file as "name at frame,column", so a.png dropped on frame 3 of column 1
    // gives "a.png at 3,1". The position is read from the iterator, which shows where the drop
    // aimed after it adjusted the column.
    bool ImportImageFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& at, UT_ComplexCommand* undo, bool,
                         UT_Progress*, bool) override
    {
        for (const PL_FileSpec& file : files)
            calls.push_back(file.GetName(true).utf8() + " at " + std::to_string(at.GetCurrentFrame()) + "," +
                            std::to_string(at.GetCurrentLevelIdx(AS_COVisIdx::eGroup1).index));
        // Success is reported together with a command in the undo list, as for an import that
        // changed something. The tests expect a non-null drop result whenever a call was recorded.
        undo->AddCommand(new Nothing);
        return true;
    }
    // Works as the image import does, but puts "sound " in front, so that a file sent down the
    // wrong path cannot match the expected text.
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
    // Takes the bare extension and a bit mask of families, and a kind passes only if its own bit
    // is set. Lower-casing lets v.WAV through as a sound, while txt matches neither kind and is
    // refused for every mask.
    bool IsFormatSupported(const UT_String& extension, unsigned families) override
    {
        const QString e = extension.ToQString().toLower();
        return ((families & eImage) && e == "png") || ((families & eSound) && e == "wav");
    }
    int NumberOfAddedLevels() override { return 1; }
    void ShowError(const UT_String&) override {}
    void ClearError() override {}
    void AddError(const UT_String&) override {}

    // One entry per imported file, in import order. The tests clear it before a further drop so
    // that each comparison sees just that drop.
    std::vector<std::string> calls;

private:
    // Changes nothing, yet keeps to the command contract: Execute returns a new command for the
    // opposite direction, owned by the caller.
    struct Nothing : UT_Command
    {
        UT_Command* Execute() override { return new Nothing; }
    };
    // Not owned; it is only put back by the destructor.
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
    // Keeps the kinds the drop enabled, which the test later compares with the single kind of the
    // files it dropped.
    void SetEnabled(int kinds) override { m_enabled = kinds; }
    float GetAlphaScale() const override { return 100.f; }
    bool GetIllustratorLayerPreserve() const override { return false; }
    bool GetPsdLayerPreserve() const override { return false; }
    bool GetIfImageScaled() const override { return false; }
    int runs = 0;
};

} // namespace

// Calls the static check alone, with no project or drag object. The target string holds one
// three-letter code per column, so column 1 of "VECBMP" is the text from offset 3, "BMP", and
// column 0 is "VEC".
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
        // Checked apart from allowed because the answer can be of another kind than the offer:
        // "SND" onto the "MML" column is offered as copy or move and comes back as a link.
        bool link;
    };
    // The last two rows guard the reading of the codes. "BMP" has a single code, so column 1 would
    // start at offset 3, the end of the string, and an empty target has no code even for column 0.
    // Both must be refused rather than read out of range.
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

// Walk is column 0 and Back is column 1. The drag carries a picture and a text file, and the
// recorded calls show that only the picture gets through.
TEST(DD_FileDragAdapter, desktop_pictures_go_into_the_cells_of_the_column_or_nowhere_when_the_options_are_cancelled)
{
    CvnFileKinds kinds;
    // Must be alive before the first drop and outlast the last one, since the drops reach it
    // through the static instance.
    CellImporter importer;
    std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject("scene Main\nvector Walk: A A\nimage Back: A\n");
    CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    ScriptedOptions options;
    DD_FileDragAdapter drag(new DD_DragObjectDataList,
                            new DD_DragExternalFileDescriptor({UT_String("/tmp/a.png"), UT_String("/tmp/b.txt")}, false),
                            &options, nullptr);
    // The bool after the mode chooses between cells of an existing column (false) and new elements
    // (true). Here it is false, with column 1 and frame 3.
    std::unique_ptr<UT_Command> into(drag.DropToDopsheetObject(scene, order, DD_DropMode(), false,
                                                               AS_COVisIdx(AS_COVisIdx::eGroup1, 1), 3, false,
                                                               project.get(), true));
    ASSERT_NE(into, nullptr);
    EXPECT_EQ(importer.calls, (std::vector<std::string>{"a.png at 3,1"}));
    EXPECT_EQ(options.runs, 0) << "no options for an import into cells";

    // A column past the group stands for the last one.
    importer.calls.clear();
    // The group has two columns, so column 9 is brought back to index 1 and the entry reads "0,1".
    // The drop runs before reset deletes the previous command.
    into.reset(drag.DropToDopsheetObject(scene, order, DD_DropMode(), false, AS_COVisIdx(AS_COVisIdx::eGroup1, 9), 0,
                                         false, project.get(), true));
    EXPECT_EQ(importer.calls, (std::vector<std::string>{"a.png at 0,1"}));

    // New elements ask for the options first; cancelling imports nothing.
    importer.calls.clear();
    options.accept = false;
    // A cancelled drop returns null, so there is no command to take ownership of and the raw
    // result can be compared directly.
    EXPECT_EQ(drag.DropToDopsheetObject(scene, order, DD_DropMode(), true, AS_COVisIdx(AS_COVisIdx::eGroup1, 0), 0,
                                        false, project.get(), true),
              nullptr);
    // The count runs over the whole test. One therefore means that this drop asked once and that
    // the two drops into cells did not ask at all.
    EXPECT_EQ(options.runs, 1);
    // Only the picture survived the filter, so the options offer images and nothing else.
    EXPECT_EQ(options.GetEnabled(), UT_ImportOptionDlg::eImage);
    EXPECT_TRUE(importer.calls.empty());
}

// The columns are Walk 0, Back 1 and Voice 2. One drag with both a picture and a sound is dropped
// on each in turn, and the column decides which of the two files is imported.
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
    // Checked before any drop: of the three paths, two are left once the adapter is built, so the
    // filtering does not wait for the drop. A failure here ends the test, as the cases below rely
    // on those two files.
    ASSERT_EQ(static_cast<const DD_DragExternalFileDescriptor*>(drag.GetDragObjectDescriptor())->GetPaths().size(), 2u)
        << "the text file is no kind the program takes";
    struct Case
    {
        const char* name;
        int column;
        std::vector<std::string> calls;
    };
    // All cases use frame 2, so the number after the comma is the column. The file name keeps its
    // capitals as "v.WAV"; only the check of the extension ignores case.
    const Case cases[] = {
        {"onto the image column: the picture", 1, {"a.png at 2,1"}},
        {"onto the sound column: the sound", 2, {"sound v.WAV at 2,2"}},
        {"onto the vector column: nothing", 0, {}},
    };
    // The same adapter serves all three drops, so this also shows that a drop does not use up the
    // dragged files. The importer is cleared per case, and a command is expected exactly when
    // something was imported.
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

namespace {

// A library sound of the test: its bytes are given, none by default.
class LibrarySound : public QV_TemplateNode
{
public:
    // The default of no bytes makes a node that can be found but not imported, which is how the
    // failure path is reached.
    explicit LibrarySound(std::vector<unsigned char> bytes = {})
        : m_bytes(std::move(bytes))
    {}
    // A fixed id, shared by all instances and by derived classes. Each test therefore puts just
    // one such node into its media manager.
    UT_Id GetId() const override { return UT_Id::FromInt64(4711); }
    UT_String GetName() const override { return UT_String("voice"); }
    UT_String GetFullDisplayName() const override { return UT_String("Local/voice"); }
    void FailToLoad() const override {}
    DD_DragFileDescriptor* CreateDragFileDescriptor() const override { return new DD_DragSoundFileDescriptor; }
    std::vector<unsigned char> CloneFileBuffer() const override { return m_bytes; }
    UT_String GetFileExtension() const override { return UT_String("wav"); }

private:
    std::vector<unsigned char> m_bytes;
};

// The drag the library makes of a node.
std::unique_ptr<DD_FileDragAdapter> LibraryDrag(const QV_TemplateNode& node, const UT_Id& id)
{
    // Callers use the adapter as a temporary, which dies at the end of the full expression. The
    // command a drop returns thus has to stand on its own after the drag is gone.
    return std::make_unique<DD_FileDragAdapter>(new DD_DragFile(id, node.GetName()), node.CreateDragFileDescriptor(),
                                                nullptr, nullptr, nullptr);
}

} // namespace

// Covers two failures with different manners: an unknown id gives null silently, while a known
// node that cannot be imported gives null and one message. In both cases the project must come out
// as it was.
TEST(DD_FileDragAdapter, library_files_the_project_does_not_hold_or_cannot_take_change_nothing)
{
    std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject("scene Main\nvector Walk: A A\n");
    // Points at the project without owning it, so it is cleared at the end of the test, before the
    // unique_ptr deletes the project.
    CAnimationSetObj::s_pAS = project.get();
    CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    LibrarySound silent;
    ASSERT_TRUE(project->GetMediaManager()->InsertTemplateNode(&silent));
    // Taken after the node is inserted, so that the insertion itself cannot count as a difference.
    const std::string before = SceneTests::Digest(*project);
    RecordingMessageHandler messages;
    // Walk is the only column, at index 0, so index 1 lies just past the end and asks for a new
    // last level.
    const AS_COVisIdx past(AS_COVisIdx::eGroup1, 1);

    // A node of no open library: nothing, and nothing to say.
    std::unique_ptr<UT_Command> none(LibraryDrag(silent, UT_Id::FromInt64(99))
                                         ->DropToDopsheetObject(scene, order, Kinds(true, false, false), true, past,
                                                                0, false, project.get(), true));
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(messages.shown.empty());

    // A sound without bytes: the new level made for it goes again.
    std::unique_ptr<UT_Command> failed(LibraryDrag(silent, silent.GetId())
                                           ->DropToDopsheetObject(scene, order, Kinds(true, false, false), true, past,
                                                                  0, false, project.get(), true));
    EXPECT_EQ(failed, nullptr);
    // Exactly one message also proves that the first drop added none. Being an ASSERT, it keeps
    // the next line from indexing an empty list.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, UT_String("Cannot import template.\n[E1178]"));
    EXPECT_EQ(SceneTests::Digest(*project), before) << "no level is left behind";

    // The node is a local declared after the project and so is destroyed first. Taking it out here
    // keeps the media manager from outliving a node it was given by address.
    project->GetMediaManager()->RemoveTemplateNode(silent.GetId());
    CAnimationSetObj::s_pAS = nullptr;
}

// Both halves use the same node and project. The first is undone before the second starts, so
// Voice is column 1 of two again when the second drop aims at it.
TEST(DD_FileDragAdapter, a_library_sound_becomes_a_new_level_or_goes_into_the_sound_column_and_undo_takes_it_back)
{
    std::unique_ptr<CAnimationSetObj> project =
        SceneTests::BuildProject("scene Main\nvector Walk: A A\nsound Voice:\n");
    CAnimationSetObj::s_pAS = project.get();
    project->SettingsChanged(24, 640, 480);
    CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    // Encoded in memory from 4000 equal samples, so the import has real WAV bytes to read without
    // a file on disk.
    LibrarySound voice(PLA_EncodeWav(8000, 1, std::vector<float>(4000, 0.25f)));
    ASSERT_TRUE(project->GetMediaManager()->InsertTemplateNode(&voice));
    const std::string before = SceneTests::Digest(*project);
    // Two columns, Walk and Voice. As an index the count is one past the last column, and after
    // the drop the same index is that of the new level: 2 of 0 to 2.
    const std::size_t levels = order.GetVisibleSize(AS_COVisIdx::eGroup1);

    // As a new level past the columns.
    std::unique_ptr<UT_Command> added(LibraryDrag(voice, voice.GetId())
                                          ->DropToDopsheetObject(scene, order, Kinds(true, false, false), true,
                                                                 AS_COVisIdx(AS_COVisIdx::eGroup1, int(levels)), 4,
                                                                 false, project.get(), true));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(std::size_t(order.GetVisibleSize(AS_COVisIdx::eGroup1)), levels + 1);
    // The cast checks the kind of the level as well as its place. The pointer is good only until
    // the undo below, which removes the level.
    auto* made = dynamic_cast<AS_SoundLevel*>(order.GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup1, int(levels))));
    ASSERT_NE(made, nullptr) << "a sound level, last";
    ASSERT_EQ(made->GetCells().size(), 1u);
    EXPECT_EQ(made->GetCells()[0].GetStartFrame(), 4);
    // Executing the reverse performs the undo and returns the redo. The redo is not run; holding
    // it just settles its ownership until the test ends.
    std::unique_ptr<UT_Command> redo(added->Execute());
    EXPECT_EQ(SceneTests::Digest(*project), before) << "undo removes the new level";

    // Into the existing sound column at frame 2.
    std::unique_ptr<UT_Command> into(LibraryDrag(voice, voice.GetId())
                                         ->DropToDopsheetObject(scene, order, Kinds(true, false, false), false,
                                                                AS_COVisIdx(AS_COVisIdx::eGroup1, 1), 2, false,
                                                                project.get(), true));
    ASSERT_NE(into, nullptr);
    // This level existed before the drop, and the undo below removes only its clip, so the pointer
    // can still be used afterwards.
    auto* column = dynamic_cast<AS_SoundLevel*>(SceneTests::LevelNamed(scene, "Voice"));
    ASSERT_NE(column, nullptr);
    ASSERT_EQ(column->GetCells().size(), 1u);
    EXPECT_EQ(column->GetCells()[0].GetStartFrame(), 2);
    std::unique_ptr<UT_Command> again(into->Execute());
    EXPECT_TRUE(column->GetCells().empty()) << "undo takes the clip out";

    project->GetMediaManager()->RemoveTemplateNode(voice.GetId());
    CAnimationSetObj::s_pAS = nullptr;
}

// Tests the two steps behind a drop as a new level: CreateNewLevel puts the level into the scene,
// then DropTemplateReorderLevel moves it to its place and parent. The result is spelled as names
// in column order, with a parent in parentheses, so "voice(B)" is voice under B.
TEST(DD_DropTemplateNodeUtil, a_new_level_goes_before_the_target_column_or_last)
{
    const struct
    {
        const char* name;
        int index;
        bool asChild;
        const char* order;
        // Picks the five-level scene, which changes what an index means. Index 3 is past the end
        // of the flat A B C, but it is E, the child of C, in A B C E D. Dropping beside E takes
        // over E's parent and gives voice(C); dropping as a child gives voice(E).
        bool nested = false; // E under C: A B C E D
    } cases[] = {
        {"column -1", -1, false, "voice A B C"},
        {"column 0", 0, false, "voice A B C"},
        {"inside", 2, false, "A B voice C"},
        {"at the end", 3, false, "A B C voice"},
        {"past the end", 9, false, "A B C voice"},
        {"column -1 as a child: last, no parent", -1, true, "A B C voice"},
        {"inside as a child: the last child of the column", 1, true, "A B voice(B) C"},
        {"beside a child: before it, under its parent", 3, false, "A B C voice(C) E(C) D", true},
        {"as a child of a child", 3, true, "A B C E(C) voice(E) D", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject(
            c.nested ? "scene Main\nvector A: X\nvector B: X\nvector C: X\nvector D: X\nvector E: X\n"
                     : "scene Main\nvector A: X\nvector B: X\nvector C: X\n");
        CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
        AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
        // Done before the new level exists, while the indices still follow the script: 4 is E and
        // 2 is C. E then moves up to stand right after its parent.
        if (c.nested) {
            ASSERT_TRUE(order.ChangeParent(4, 2));
        }
        // Handed over directly, so it needs no media manager. Its name, "voice", is what the
        // expected orders look for.
        const LibrarySound node;
        AS_DopeSheetLevelObj* level =
            DD_DropTemplateNodeUtil::CreateNewLevel(&node, scene, DD_DragSoundFileDescriptor(), false);
        ASSERT_NE(level, nullptr);
        DD_DropTemplateNodeUtil::DropTemplateReorderLevel(level, order, AS_COVisIdx(AS_COVisIdx::eGroup1, c.index),
                                                          c.asChild);
        std::string names;
        for (int i = 0; i < order.GetVisibleSize(AS_COVisIdx::eGroup1); ++i) {
            AS_DopeSheetLevelObj* at = order.GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup1, i));
            names += (names.empty() ? "" : " ") + at->GetLevelName().utf8();
            if (const AS_DopeSheetLevelObj* parent = order.GetParent(at))
                names += "(" + parent->GetLevelName().utf8() + ")";
        }
        EXPECT_EQ(names, c.order);
    }
}

namespace {

// A movie of the library.
class LibraryMovie : public LibrarySound
{
public:
    DD_DragFileDescriptor* CreateDragFileDescriptor() const override { return new DD_DragMovieFileDescriptor; }
    UT_String GetFileExtension() const override { return UT_String("mov"); }
};

} // namespace

// Works in two parts on one project: a real template made from cells and dropped into an existing
// column, then a movie node dropped as a new level without this test setting up a movie provider.
TEST(DD_FileDragAdapter, a_library_template_drops_its_level_into_the_column_under_the_drop_and_undo_takes_it_back)
{
    DD_InstallCellDrops();
    // The signing identity and the certificate are static settings of DB_FileIO, not of the
    // project, so they outlive it and are set again at the end of the test.
    DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    std::unique_ptr<CAnimationSetObj> project =
        SceneTests::BuildProject("scene Main\nvector Walk: A B B\nvector Run: _ _ _ _ _\n");
    CAnimationSetObj::s_pAS = project.get();
    CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    // Brings the visible columns up to date before any level id is turned into a column index.
    order.UpdateVisibleLevels();
    // Looks the column up anew on each call instead of keeping an index, since a column index is
    // only valid for the current order.
    const auto at = [&](const char* name) {
        return order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, SceneTests::LevelNamed(scene, name)->GetLevelId());
    };
    {
        // The block ends the library, the template and the commands before the movie part begins.
        // The library owns the template through AddChild, so the raw pointers below are valid only
        // inside it.
        QV_CatalogRootNode library{UT_String("Local")};
        // Frames 0 to 2 with both ends included, which are the three cells A B B of Walk.
        const DD_CellItrDragAdapter cells(&scene, &order, {at("Walk")}, 0, 2, DD_DragMode(false));
        QV_Node* node =
            library.AddChild(std::make_unique<QV_QuorvaneTemplate>(&library, UT_String("Walk.qvx"), cells));
        auto* walkTemplate = dynamic_cast<QV_QuorvaneTemplate*>(node);
        ASSERT_NE(walkTemplate, nullptr);
        // Taken once the template has been made, so the comparison after the undo covers the drop
        // alone.
        const std::string before = SceneTests::Digest(*project);

        DD_DropMode mode = Kinds(true, false, false);
        // Overwrites rather than inserts: three cells dropped at frame 1 fill frames 1 to 3 of
        // Run, so "_ _ _ _ _" becomes "_ A B B _" and stays five long.
        mode.SetWriteMode(DD_DropMode::eOverwrite);
        std::unique_ptr<UT_Command> reverse(LibraryDrag(*walkTemplate, walkTemplate->GetId())
                                                ->DropToDopsheetObject(scene, order, mode, false, at("Run"), 1, false,
                                                                       project.get(), true));
        ASSERT_NE(reverse, nullptr);
        EXPECT_EQ(SceneTests::CellsOf(*SceneTests::DrawingLevelNamed(scene, "Run")), "_ A B B _");
        EXPECT_EQ(order.GetVisibleSize(AS_COVisIdx::eGroup1), 2) << "no level is added";
        std::unique_ptr<UT_Command> redo(reverse->Execute());
        EXPECT_EQ(SceneTests::Digest(*project), before) << "undo gives the column back";
    }

    // A movie of the library as a new level: no movie import in this
    // version, and the user hears so.
    LibraryMovie movie;
    ASSERT_TRUE(project->GetMediaManager()->InsertTemplateNode(&movie));
    RecordingMessageHandler messages;
    EXPECT_EQ(LibraryDrag(movie, movie.GetId())
                  ->DropToDopsheetObject(scene, order, Kinds(true, false, false), true,
                                         AS_COVisIdx(AS_COVisIdx::eGroup1, 2), 0, false, project.get(), true),
              nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, UT_String("Movies of the library cannot be imported in this version."));
    // Still Walk and Run: the refused movie leaves no empty level behind, although it was dropped
    // as a new one.
    EXPECT_EQ(order.GetVisibleSize(AS_COVisIdx::eGroup1), 2);
    project->GetMediaManager()->RemoveTemplateNode(movie.GetId());

    CAnimationSetObj::s_pAS = nullptr;
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    DB_FileIO::setIdentityFile(UT_String());
}

namespace {

// Imports nothing; records what the drop asked of it.
class RecordingMovieProvider final : public UT_ImportProviderAbstract
{
public:
    // Holds copies of the strings, as the arguments need not outlive the call. The project pointer
    // is kept for comparing identity only and is not owned.
    struct Asked
    {
        QString file;
        UT_String name;
        int frameRate;
        CAnimationSetObj* project;
    };
    bool IsMovieFormatSupported(const UT_String& extension) const override { return extension == UT_String("mov"); }
    bool ImportFromBuffer(const UT_String&, CDopeSheetObj&, UT_Progress*, char*, unsigned) override { return false; }
    UT_Command* ExecuteFlashImportCommand(char*, int, const UT_String&, CDopeSheetObj&, CAnimationSetObj&,
                                          UT_Progress&) override
    {
        return nullptr;
    }
    UT_Command* ExecuteMovieClipImportCmd(const PL_FileSpec& file, const UT_String& name, int frameRate, float,
                                          CDopeSheetObj&, CAnimationSetObj* project, UT_Progress*) override
    {
        asked.push_back({file.GetFilePath().ToQString(), name, frameRate, project});
        // An empty command is enough: being non-null it tells success from failure, and the caller
        // takes ownership of it.
        return new UT_ComplexCommand;
    }
    std::shared_ptr<BM_BmpVectorizeBase> GetBitmapVectorizer(const AS_CellIterator&, CAnimationSetObj*, int,
                                                             bool) override
    {
        return nullptr;
    }
    GR_DrawingObj* VectorizeBitmapDrawingObj(BM_BmpVectorizeBase*, GR_BitmapDrawingObj*) override { return nullptr; }

    std::vector<Asked> asked;
};

} // namespace

TEST(DD_FileDragAdapter, a_library_movie_dropped_as_a_new_level_imports_its_file_through_the_provider)
{
    std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject("scene Main\nvector Walk: A\n");
    CAnimationSetObj::s_pAS = project.get();
    CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    order.UpdateVisibleLevels();
    RecordingMovieProvider provider;
    UT_ImportProviderAbstract* const previous = UT_ImportProviderAbstract::_instance;
    // Points at a local, so the previous provider is saved first and put back before the test
    // returns.
    UT_ImportProviderAbstract::_instance = &provider;

    QV_CatalogRootNode library{UT_String("Local")};
    // Built on the stack with the library as its parent but not passed to AddChild, so the library
    // does not own it. It is inserted into the media manager by hand and removed again below.
    QV_MovieFileNode movie(&library, UT_String("walk.mov"), PL_FileSpec(UT_String("/library/walk.mov")), false);
    ASSERT_TRUE(project->GetMediaManager()->InsertTemplateNode(&movie));
    RecordingMessageHandler messages;
    std::unique_ptr<UT_Command> reverse(
        LibraryDrag(movie, movie.GetId())
            ->DropToDopsheetObject(scene, order, Kinds(true, false, false), true, AS_COVisIdx(AS_COVisIdx::eGroup1, 1),
                                   0, false, project.get(), true));
    EXPECT_NE(reverse, nullptr) << "the import's reverse is the drop's";
    ASSERT_EQ(provider.asked.size(), 1u);
    EXPECT_EQ(provider.asked[0].file, QStringLiteral("/library/walk.mov"));
    // The name reaches the provider without its extension: "walk.mov" becomes "walk".
    EXPECT_EQ(provider.asked[0].name, UT_String("walk"));
    // Compared with the project's own rate, not a fixed number, so the check holds whatever rate
    // the harness sets.
    EXPECT_EQ(provider.asked[0].frameRate, project->GetFrameRate());
    EXPECT_EQ(provider.asked[0].project, project.get());
    EXPECT_TRUE(messages.shown.empty());
    project->GetMediaManager()->RemoveTemplateNode(movie.GetId());

    UT_ImportProviderAbstract::_instance = previous;
    CAnimationSetObj::s_pAS = nullptr;
}

TEST(DD_FileDragAdapter, a_template_of_nested_and_hidden_levels_drops_as_new_levels_with_their_nesting_and_visibility)
{
    // Drawing D under peg P and a level H hidden from the scene, made a
    // template and dropped into another scene's empty column.
    DD_InstallCellDrops();
    DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject(
        "scene Main\npeg P: rot 0=0 6=90\nvector D < P: A B\nvector H: C\nscene Other\nvector Back: X\nvector Front: Y\n");
    CAnimationSetObj::s_pAS = project.get();
    CDopeSheetObj& main = *SceneTests::SceneNamed(*project, "Main");
    AS_SPCompositionOrder& from = *main.GetSPCompositionOrder();
    // Two kinds of index are in play. Scene visibility is set by position in the full order, while
    // the cells to copy are named by visible column. H hidden from the scene still has a column,
    // so it can be part of the template.
    from.SetSceneVisible(from.GetIdxFromLevelId(SceneTests::LevelNamed(main, "H")->GetLevelId()), false);
    from.UpdateVisibleLevels();
    const auto column = [&](const char* name) {
        return from.GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, SceneTests::LevelNamed(main, name)->GetLevelId());
    };
    QV_CatalogRootNode library{UT_String("Local")};
    // Three columns over frames 0 and 1, both included. That covers the two drawings of D, which
    // must arrive as "A B".
    const DD_CellItrDragAdapter cells(&main, &from, {column("P"), column("D"), column("H")}, 0, 1,
                                      DD_DragMode(false));
    auto* walk = dynamic_cast<QV_QuorvaneTemplate*>(
        library.AddChild(std::make_unique<QV_QuorvaneTemplate>(&library, UT_String("Walk.qvx"), cells)));
    ASSERT_NE(walk, nullptr);

    CDopeSheetObj& other = *SceneTests::SceneNamed(*project, "Other");
    AS_SPCompositionOrder& order = *other.GetSPCompositionOrder();
    order.UpdateVisibleLevels();
    const std::string before = SceneTests::Digest(*project);
    // Walks the full order rather than the visible columns, so a level cannot drop out of the text
    // for being hidden. It captures order by reference and can be called again after each undo or
    // redo.
    const auto shape = [&] {
        std::string text;
        for (int i = 0; i < order.GetSize(); ++i) {
            const AS_DopeSheetLevelObj* level = order.GetLevelPtr(unsigned(i));
            text += (text.empty() ? "" : " ") + level->GetLevelName().utf8();
            if (const AS_DopeSheetLevelObj* parent = order.GetParent(level))
                text += "(" + parent->GetLevelName().utf8() + ")";
            if (!order.IsSceneVisible(i))
                text += "[hidden]";
        }
        return text;
    };
    // Column 1 of Other is Front, so the three levels land before it and after Back. Their order
    // and nesting come from the template, not from the scene they land in.
    std::unique_ptr<UT_Command> reverse(
        LibraryDrag(*walk, walk->GetId())
            ->DropToDopsheetObject(other, order, Kinds(true, false, false), true, AS_COVisIdx(AS_COVisIdx::eGroup1, 1),
                                   0, false, project.get(), true));
    ASSERT_NE(reverse, nullptr);
    const std::string dropped = shape();
    EXPECT_EQ(dropped, "Back P D(P) H[hidden] Front")
        << "the drawing follows its peg again, the hidden level stays hidden, all where they were dropped";
    EXPECT_EQ(SceneTests::CellsOf(*SceneTests::DrawingLevelNamed(other, "D")), "A B");

    std::unique_ptr<UT_Command> redo(reverse->Execute());
    EXPECT_EQ(SceneTests::Digest(*project), before) << "one undo takes the three levels back";
    // The undo's result is executed in turn, which is the redo. It is compared with the shape
    // right after the drop, so parent links and the hidden flag have to be restored along with the
    // levels.
    std::unique_ptr<UT_Command> again(redo->Execute());
    EXPECT_EQ(shape(), dropped) << "and redo brings them back nested";

    CAnimationSetObj::s_pAS = nullptr;
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    DB_FileIO::setIdentityFile(UT_String());
}
