// Adding elements from the timeline: the layer limit, parent pegs and
// cameras with their peg in one step, the import options of the kinds
// chosen.
#include "GUI/Timeline/tests/AdapterFixture.h"

#include "GUI/MediaDialogs/MMX_ImportOptionDlg.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Commands/DC_SceneLevelImporter.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/CvnModal.h"

#include <QDialog>

using namespace AdapterTests;

namespace {

// The adapter with a limit small enough to reach.
class SmallLayerList : public TL_LumwickLayerList
{
public:
    // Five is two above the three levels the limit test binds, so one request for five can be cut
    // short and the next one refused outright.
    int GetMaxNumberOfLayers() const override { return 5; }
};

// Points the shared importer instance at a member of its own for the length of each test, and Bind
// does the same with the static project pointer. Both refer to objects the fixture holds, so
// neither may stay set once a test is over.
class LayerAddTest : public AdapterTest
{
protected:
    void SetUp() override { DC_AbstractFileImporter::_instance = &importer; }
    void Bind(const std::string& description)
    {
        // The static is set after the base Bind so that it takes the project as that call leaves
        // it. A test that binds several times gets it renewed on each call.
        AdapterTest::Bind(description);
        // The importer works on the open project.
        CAnimationSetObj::s_pAS = project.get();
    }
    void TearDown() override
    {
        // Both statics go to null before the base TearDown runs, so nothing done there can reach
        // the project or the importer through them.
        CAnimationSetObj::s_pAS = nullptr;
        DC_AbstractFileImporter::_instance = nullptr;
        AdapterTest::TearDown();
    }
    int Levels() const { return int(order->GetSize()); }
    // Goes from name to row index, to level id, to the parent's index and back to a name. A
    // negative parent index means a top-level row and gives an empty string. The name has to
    // belong to a level of the scene, as the row found is used without a check.
    std::string ParentOf(const char* name)
    {
        const int node = Node(name);
        const int parent = order->GetParentIdxOfLevel(order->GetLevelPtr(unsigned(node))->GetLevelId());
        return parent < 0 ? "" : order->GetLevelPtr(unsigned(parent))->GetLevelName().utf8();
    }

    DC_SceneLevelImporter importer;
};

} // namespace

TEST_F(LayerAddTest, adding_stops_at_the_layer_limit)
{
    Bind("scene Main\nvector A: X\nvector B: X\nvector C: X\n");
    auto small = std::make_unique<SmallLayerList>();
    // This is a second adapter beside the fixture's own list, connected to the same project, so
    // Levels() sees what it adds.
    small->ConnectToDataSet(project.get(), &Global(), nullptr);
    EXPECT_TRUE(small->AddElement(5, UT_String("Many"), ePegLevel, false, 0)) << "asking for 5 at 3";
    EXPECT_EQ(Levels(), 5) << "adds 2";
    // A request met in part still counts as success: five at three levels would make eight, stops
    // at five and returns true. With no room left at all the answer is false.
    EXPECT_FALSE(small->AddElement(1, UT_String("More"), ePegLevel, false, 0));
    EXPECT_EQ(Levels(), 5) << "nothing at the limit";
    // Detached by hand while the project and the adapter are both still alive.
    small->ConnectToDataSet(nullptr, nullptr, nullptr);
}

TEST_F(LayerAddTest, parent_pegs_for_the_top_most_selected_rows_and_a_camera_with_its_peg_in_one_step)
{
    Bind("scene Main\nvector Hero: A\npeg Rig: rot 0=0\nvector Arm < Rig: A\n");
    Rebuild();
    Select({Node("Hero")});
    ExpectSteps([&] { list->AddPegReparent(); }, "Add new Elements");
    ASSERT_NE(SceneTests::LevelNamed(*scene, "Hero-P"), nullptr);
    EXPECT_EQ(ParentOf("Hero"), "Hero-P");

    Rebuild();
    // Arm hangs from Rig, so of the two selected rows just Rig is top-most. Rig goes under the new
    // Rig-P and Arm keeps Rig as its parent, which makes one level more and not two.
    Select({Node("Rig"), Node("Arm")});
    const int before = Levels();
    list->AddPegReparent();
    EXPECT_EQ(Levels(), before + 1) << "only the peg, not its child";
    EXPECT_EQ(ParentOf("Rig"), "Rig-P");
    EXPECT_EQ(ParentOf("Arm"), "Rig");

    // Cameras: a unique name, and the camera with its new peg undone as one.
    for (const char* name : {"Camera", "Camera_1"}) {
        Rebuild();
        const int count = Levels();
        // The undo list already holds the peg steps from above, so the check is on the difference
        // and not on the total.
        const std::size_t steps = project->GetUndoRedoManager()->GetUndoCount();
        list->AddCameraElement();
        EXPECT_EQ(Levels(), count + 2) << name;
        EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), steps + 1) << name;
        EXPECT_EQ(project->GetUndoRedoManager()->GetUndoLabel().utf8(), "Add New Camera");
    }
    EXPECT_EQ(ParentOf("Camera"), "Camera-P") << "the camera got the peg";
    // Only the second camera is undone. With four levels before Rig-P the counts run 5, then 7 and
    // 9 with the cameras, and the undo brings 9 back to 7.
    project->GetUndoRedoManager()->Undo();
    EXPECT_EQ(Levels(), before + 1 + 2) << "one undo takes the camera and its peg";
}

namespace {

// A movie reader and a plain picture reader, known by extension; neither
// the drawing nor the layered-picture importers take either.
class KindsImporter : public DC_SceneLevelImporter
{
public:
    bool IsFormatSupported(const UT_String& extension, unsigned families) override
    {
        // The extension is compared in lower case, so "MOV" passes too. The families argument is
        // compared whole and not bit by bit, so a query that joins movie and image gets false.
        const QString e = extension.ToQString().toLower();
        return (families == DC_AbstractFileImporter::eMovie && e == QLatin1String("mov")) ||
               (families == DC_AbstractFileImporter::eImage && e == QLatin1String("png"));
    }
};

} // namespace

TEST_F(LayerAddTest, file_import_offers_the_options_of_the_chosen_kinds_and_a_cancel_imports_nothing)
{
    PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    KindsImporter kinds;
    DC_AbstractFileImporter::_instance = &kinds;
    Bind("scene Main\nvector Walk: A\n");
    Rebuild();
    struct Case
    {
        const char* name;
        std::vector<const char*> files;
        // The expected set depends on which file comes first: a leading movie offers the movie
        // options alone, a leading picture offers both groups. The a- and b- prefixes fix that
        // order.
        int offered;
    } cases[] = {
        // The file dialog hands the files on in the order of their names.
        {"a movie, then a picture", {"a-walk.mov", "b-still.png"}, UT_ImportOptionDlg::eMovie},
        {"a picture, then a movie", {"a-still.png", "b-walk.mov"},
         UT_ImportOptionDlg::eImage | UT_ImportOptionDlg::eMovie},
    };
    for (const Case& c : cases) {
        std::vector<UT_String> chosen;
        for (const char* file : c.files)
            chosen.emplace_back(QStringLiteral("/nowhere/") + QLatin1String(file));
        // The script refers to this pass's list of files by reference, so it has to be taken out
        // again before the list goes out of scope.
        GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest&) { return chosen; });
        // Stays at -1 when the options dialog never opens, which keeps that apart from 0, a dialog
        // that shows none of the groups.
        int offered = -1;
        CvnAnswerNextModal([&](QWidget* modal) {
            // The options dialog shows the groups of the kinds offered.
            auto* options = qobject_cast<QDialog*>(modal);
            if (!options || options->objectName() != QLatin1String("MMX_ImportOptionDlg"))
                return;
            offered = 0;
            const std::pair<const char*, int> groups[] = {{"movieOptions", UT_ImportOptionDlg::eMovie},
                                                          {"groupBox", UT_ImportOptionDlg::eIllustrator},
                                                          {"gbPSDOptions", UT_ImportOptionDlg::ePsd},
                                                          {"gbImageOptions", UT_ImportOptionDlg::eImage}};
            // isHidden() tells whether the group itself was hidden. isVisible() would also be
            // false when a parent is not on screen yet, and would then miss groups that are
            // offered.
            for (const auto& [name, bit] : groups)
                if (auto* group = options->findChild<QWidget*>(QLatin1String(name)); group && !group->isHidden())
                    offered |= bit;
            options->reject();
        });
        const std::string before = Model(*project);
        EXPECT_FALSE(TL_LumwickLayerList::FileImport()) << c.name;
        GUT_FileDialog::SetDialogScript(nullptr);
        EXPECT_EQ(offered, c.offered) << c.name;
        EXPECT_TRUE(project->GetUndoRedoManager()->IsUndoListEmpty()) << c.name << ": a cancel leaves no step";
        EXPECT_EQ(Model(*project), before) << c.name;
    }
    // Locals of the test body are destroyed before TearDown runs, so the instance goes back to the
    // fixture's importer while kinds still exists.
    DC_AbstractFileImporter::_instance = &importer;
}

namespace {

class RecordingMessages : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType type, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        // Type and text are joined, so a message of type 1 is kept as "1: " and its wording. One
        // comparison then covers kind, wording and number of messages.
        shown.push_back(std::to_string(int(type)) + ": " + text.utf8());
        return 1;
    }
    std::vector<std::string> shown;
};

} // namespace

TEST_F(LayerAddTest, a_media_element_is_refused_while_a_template_is_edited)
{
    Bind("scene Main\nvector Walk: A\n");
    Rebuild();
    RecordingMessages messages;
    // Declared after the handler it is given, so it is destroyed first and never outlives it.
    UT_MsgHandlerSetter installed(&messages);
    project->SetCurrentDopeSheet(scene, CAnimationSetObj::eTemplateScene);
    const int before = Levels();
    list->AddMediaElement();
    EXPECT_EQ(Levels(), before);
    EXPECT_TRUE(project->GetUndoRedoManager()->IsUndoListEmpty());
    EXPECT_EQ(messages.shown, std::vector<std::string>{"1: Not allowed in template edit mode.\n[E1166]"});

    // The scene stays the same and just the mode changes. The same call now adds a level and no
    // second message, which ties the refusal to template editing.
    project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
    list->AddMediaElement();
    EXPECT_EQ(Levels(), before + 1) << "outside template edit";
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(LayerAddTest, a_recording_goes_into_the_recording_element_else_the_effects_one_else_the_current_sound)
{
    // In the first two cases the wanted element is not the current one, Voice is. In the first,
    // the recording element is also listed last, so neither position nor being current can explain
    // the choice.
    struct Case {
        const char* name;
        const char* description;
        const char* chosen;
    } cases[] = {
        {"all three", "sound Voice:\nsound Sound Track Effects:\nsound Sound Track Record:\n", "Sound Track Record"},
        {"no recording element", "sound Voice:\nsound Sound Track Effects:\n", "Sound Track Effects"},
        {"neither", "sound Voice:\nvector Walk: A\n", "Voice"},
        {"no sound", "vector Walk: A\n", ""},
    };
    for (const Case& c : cases) {
        Bind(std::string("scene Main\n") + c.description);
        // The first element, a sound where there is one, is the current one.
        Global().SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
        AS_SoundLevel* level = list->RecordingLevel();
        // A null level becomes an empty string, so the row with no sound is compared like the
        // others. There the current element is a drawing, and it must not be returned.
        EXPECT_EQ(level ? level->GetLevelName().utf8() : std::string(), c.chosen) << c.name;
    }
}
