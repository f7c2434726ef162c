// The Library window's browser commands as an animator uses them: a
// template of the library merged into the drawing being edited as one
// "Import Template" step and taken back with Edit > Undo, and a sound entry
// played and stopped from the browser's play button.

#include "GUI/Application/MainApplication.h"
#include "GUI/Application/tests/Shell/ShellLibrary.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Templates/QV_Frame.h"
#include "GUI/Templates/QV_LeftTreeCtrl.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragData.h"
#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "TestSupport/Tools/ToolRig.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Calls GetTemplateBrowserPtr for its effect alone and drops the result, then searches every
// widget of the application. A frame is taken only if it belongs to this animation set and has a
// tree, so a browser of another project is passed over. Gives null when there is no such frame,
// which the callers assert on.
QV_Frame* LibraryPanel(CAnimationSetObj* set)
{
    // Tabbed behind in a new project: made once the user reaches it.
    ShellTestApplication::Get()->GetTemplateBrowserPtr();
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<QV_Frame*>(w); found && found->GetAnimationSet() == set && found->GetTree())
            return found;
    return nullptr;
}

// The project's Library panel, shown and painted.
QV_Frame* ShownLibraryPanel(CAnimationSetObj* set)
{
    QV_Frame* frame = LibraryPanel(set);
    // A null frame is handed on as it is, so that the caller's own assertion reports it. For a
    // real one the event loop runs once after show(), so the show and paint events are delivered
    // before the test goes on.
    if (frame) {
        frame->show();
        QCoreApplication::processEvents();
    }
    return frame;
}

// The list's entry of that name selected, as a click does.
bool SelectEntry(QV_RightListCtrl* list, const QString& name)
{
    // GetRow() gives null past the last row, and that ends the loop, so no count is needed. The
    // name compared is the node's full name with its extension, such as "Mouth A.qvx", and the
    // first match wins.
    for (std::size_t i = 0; QV_RightListCtrlItem* row = list->GetRow(i); ++i) {
        QV_Node* node = list->NodeOf(row);
        if (node && node->GetName().ToQString() == name) {
            // The old selection is dropped first, so the commands that work on the selection find
            // this one entry and no other.
            list->clearSelection();
            row->setSelected(true);
            return true;
        }
    }
    return false;
}

} // namespace

using namespace shell_library;

// Compares digests of the whole animation set at four moments: before the merge, after it, after
// Undo and after Redo. Undo must give back the first digest and Redo the second, so a change left
// behind anywhere the digest covers fails the test, not only one in the drawing.
TEST_F(ShellProjectTest, a_library_template_merges_into_the_drawing_as_one_import_template_step)
{
    QV_Frame* frame = ShownLibraryPanel(set);
    ASSERT_NE(frame, nullptr);
    // The project's drawing level, its first cell current.
    AS_DrawingLevelObj* level = ExposeFirstVectorDrawing(set, 1);
    ASSERT_NE(level, nullptr);
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    // The cell iterator is addressed by visible column, not by level, so the level's id is turned
    // into its column here for SetCurrentPos below.
    const AS_COVisIdx column = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId());
    // A copy of the shipped mouth library, opened in the tree.
    CvnTestTemp temp;
    // The files are copied one by one into the temporary folder and each copy is asserted, so the
    // library opened, selected and closed below is the copy and not the one in the source tree.
    QDir().mkpath(temp.file("Mouths"));
    const QString shipped = QStringLiteral(CVN_SOURCE_ROOT "/Resources/TemplatesLipsync/");
    for (const QString& name : QDir(shipped).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped + name, temp.file("Mouths/" + name)));
    const PL_FileSpec file(UT_String(temp.file("Mouths/Mouths.qvc")));
    QV_LeftTreeCtrl* tree = frame->GetTree();
    ASSERT_TRUE(tree->OpenLibraryFiles({file}));
    QV_CatalogRootNode* library = nullptr;
    // The root is looked up by name because other general libraries may be open too; with two of
    // the same name the later one would be kept.
    for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates))
        if (root->GetName() == UT_String("Mouths"))
            library = root;
    ASSERT_NE(library, nullptr);
    tree->SelectNode(library, false);
    QV_RightListCtrl* list = frame->GetItemList();
    ASSERT_TRUE(SelectEntry(list, QStringLiteral("Mouth A.qvx")));

    // The current cell: the level's first drawing, still empty.
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // The merge goes into the current cell, so frame 0 of the level's column is made current
    // first. The drawing must have no layers at this point, otherwise finding at least one
    // afterwards would prove nothing.
    cells.SetCurrentPos(0, column);
    ASSERT_NE(CurrentVectorDrawing(), nullptr);
    ASSERT_EQ(CurrentVectorDrawing()->GetLayerCount(), 0u);
    // The observers are told of the selection change before the command's state is asked for. The
    // digest is taken after this, just before the trigger, so that any difference comes from the
    // command alone.
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    const std::string before = SceneTests::Digest(*set);
    ASSERT_TRUE(Enabled("importTemplate"));
    Trigger("importTemplate");
    ASSERT_NE(level->GetDrawing(0u), nullptr);
    // The drawing is fetched from the level again instead of being kept from before the merge, so
    // the check does not rely on the drawing object being the same one.
    auto* merged = dynamic_cast<GR_VectorDrawingObj*>(level->GetDrawing(0u)->GetDrawingObj());
    ASSERT_NE(merged, nullptr);
    EXPECT_GE(merged->GetLayerCount(), 1u) << "the template's shapes in the drawing";
    const std::string after = SceneTests::Digest(*set);
    EXPECT_NE(after, before);

    // UndoOrRedo returns a text that names the step, which is how the test knows that the step on
    // top of the history is the merge and not something done while the library was opened.
    EXPECT_TRUE(UndoOrRedo("editUndo").contains(QStringLiteral("Import Template")));
    EXPECT_EQ(SceneTests::Digest(*set), before) << "one step takes it all back";
    UndoOrRedo("editRedo");
    EXPECT_EQ(SceneTests::Digest(*set), after);

    // OnCloseLibrary takes no argument, so the library to be closed is selected first. It is
    // closed here, while the temporary folder with its files still exists; that folder's object
    // goes at the end of the test body.
    tree->SelectNode(library, false);
    tree->OnCloseLibrary();
    frame->hide();
}

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundPlayerManagerAbstract.h"

namespace {

// What the browser asks of the sound players.
struct BrowserRecordingPlayers : SE_SoundPlayerManagerAbstract
{
    // The manager in place is remembered before this object takes its seat in m_impl, and the
    // destructor puts it back. Two recorders alive at once must therefore end in the reverse order
    // of their making, or the wrong one stays installed.
    BrowserRecordingPlayers()
        : previous(m_impl)
    {
        m_impl = this;
    }
    ~BrowserRecordingPlayers() override { m_impl = previous; }
    // Forwards to the longer form, so either way of starting a clip counts as one start.
    void PlayerStart(SE_SoundBufferIntrf* clip, float) override { PlayerStart(clip, -1, 0, 0.f); }
    void PlayerStart(SE_SoundBufferIntrf* clip, int, int, float) override
    {
        // Each call counts, even for the clip already playing, and the latest clip replaces the
        // one before. The pointer is only compared, never owned or followed.
        ++starts;
        playing = clip;
    }
    void PlayerStop(SE_SoundBufferIntrf* clip) override
    {
        // Stopping a clip other than the current one changes nothing. The stops counter is left
        // alone here: it counts PlayerStopAll calls only.
        if (clip == playing)
            playing = nullptr;
    }
    // No clock is kept, so the answer is the same whether a clip plays or not.
    float PlayerGetCurrentTime(SE_SoundBufferIntrf*) override { return -1.f; }
    // The null check matters because playing is null while nothing plays: without it, a null clip
    // would compare equal and be reported as playing.
    bool PlayerIsPlaying(SE_SoundBufferIntrf* clip) override { return clip && clip == playing; }
    void PlayerStopAll() override
    {
        ++stops;
        playing = nullptr;
    }
    void NotifSoundStopped(SE_SoundPlayerIntrf*) override {}
    bool IsFormatSupported(const UT_String&) override { return true; }

    SE_SoundPlayerManagerAbstract* previous;
    // The clip started last and not stopped since, or null when silent.
    SE_SoundBufferIntrf* playing = nullptr;
    int starts = 0;
    int stops = 0;
};

} // namespace

// The sound entry is made from a second project, so the edited one needs no sound level. The
// recording players go in only after the library is set up; from there on the counters tell what
// each press of the button did.
TEST_F(ShellProjectTest, a_sound_entry_of_the_library_plays_and_stops_from_the_browser)
{
    QV_Frame* frame = ShownLibraryPanel(set);
    ASSERT_NE(frame, nullptr);
    // The button is found by its object name and pressed through its default action, so the test
    // also shows that the button is wired to the command.
    auto* play = frame->findChild<QToolButton*>(QStringLiteral("playStopSound"));
    ASSERT_NE(play, nullptr) << "the browser's play button";
    ASSERT_NE(play->defaultAction(), nullptr);

    // A one-second tone as the sound template "Tone" of a library.
    std::unique_ptr<CAnimationSetObj> source = SceneTests::BuildProject("scene S\nsound Voice:\n");
    CDopeSheetObj* from = SceneTests::SceneNamed(*source, "S");
    auto* voice = dynamic_cast<AS_SoundLevel*>(SceneTests::LevelNamed(*from, "Voice"));
    ASSERT_NE(voice, nullptr);
    // 8000 samples at 8000 per second in one channel make exactly one second. Each sample has the
    // same level, 0.25.
    const std::vector<unsigned char> wav = PLA_EncodeWav(8000, 1, std::vector<float>(8000, 0.25f));
    UT_SharedPtr<SE_SoundData> sound = source->GetSoundFileManager()->CreateWithPtr(
        UT_String("tone.wav"), wav.data(), static_cast<unsigned long>(wav.size()), false);
    // The cell spans frames 0 to 12 and plays the sound once, from second 0 to second 1, which is
    // the whole length of the samples made above.
    SE_SoundBufferDesc d;
    d.m_startFrame = 0;
    d.m_stopFrame = 12;
    d.m_startTime = 0;
    d.m_stopTime = 1;
    d.m_loopCount = 1;
    voice->SetSoundCellList({AS_DopeSheetSoundCell(SE_SoundBufferFactoryAbstract::m_impl->Create(sound, d))});
    CvnTestTemp temp;
    const PL_FileSpec file = EmptyLibraryFile(temp, QStringLiteral("Sounds"));
    QV_LeftTreeCtrl* tree = frame->GetTree();
    ASSERT_TRUE(tree->OpenLibraryFiles({file}));
    // The library just opened is expected as the last root of its kind; the name check below stops
    // the test if another one stands there.
    QV_CatalogRootNode* library = QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).back();
    ASSERT_EQ(library->GetName(), UT_String("Sounds"));
    {
        // Describes one cell of the source scene: column 0 of the first group, from frame 0 to
        // frame 0. The adapter lives in this block only, as long as it takes to build the template
        // from it.
        DD_CellItrDragAdapter cells(from, from->GetSPCompositionOrder(), {AS_COVisIdx(AS_COVisIdx::eGroup1, 0)}, 0, 0,
                                    DD_DragMode(false));
        library->AddChild(std::make_unique<QV_QuorvaneTemplate>(library, UT_String("Tone.qvx"), cells));
    }
    // The library is selected after its child has been added, so the list is filled with the entry
    // that is looked up next.
    tree->SelectNode(library, false);
    QV_RightListCtrl* list = frame->GetItemList();
    ASSERT_TRUE(SelectEntry(list, QStringLiteral("Tone.qvx")));

    // Installed only now, so the counters start at zero right before the first press. Being the
    // last of the long-lived locals, it is destroyed first and gives the earlier manager back
    // before the source project goes.
    BrowserRecordingPlayers players;
    ASSERT_TRUE(Enabled("libraryPlayStop"));
    play->defaultAction()->trigger();
    EXPECT_EQ(players.starts, 1) << "the tone plays";
    EXPECT_TRUE(list->IsSoundFromTemplatePlaying());
    // The pressed look is read after validateAction, which brings the action's state up to date
    // with the playing sound.
    Action("libraryPlayStop")->validateAction();
    EXPECT_TRUE(Action("libraryPlayStop")->GetQAction()->isChecked()) << "shown pressed while it plays";

    // Pressed again while it plays: it only stops, whatever is selected.
    list->clearSelection();
    // With the selection cleared, a second start would have nothing to play, and starts must stay
    // at 1. The stop has to come through PlayerStopAll, as nothing else raises the counter; more
    // than one such call is accepted.
    Trigger("libraryPlayStop");
    EXPECT_FALSE(list->IsSoundFromTemplatePlaying());
    EXPECT_EQ(players.starts, 1);
    EXPECT_GE(players.stops, 1);

    tree->SelectNode(library, false);
    tree->OnCloseLibrary();
    frame->hide();
}
TEST_F(ShellProjectTest, a_drawing_selection_becomes_a_new_template_of_the_chosen_library)
{
    // The program's own drawing tools (the shell installs recording ones),
    // in a project made with them.
    ASSERT_NE(ToolTests::RecordingToolSet::Instance(), nullptr);
    ProgramToolsProject project;
    // The fixture's set is pointed at the new project, so that helpers and checks which use it
    // work on the project with the program's tools. The project is a local of the test and lives
    // until its end.
    set = project.Set();
    QV_Frame* frame = ShownLibraryPanel(set);
    ASSERT_NE(frame, nullptr);
    auto* app = dynamic_cast<MainApplication*>(QCoreApplication::instance());
    DT_DrawingToolManager* tools = app->GetDrawingToolManager();
    ASSERT_NE(tools, nullptr);
    // Two strokes in the drawing being edited, all of them selected.
    AS_DrawingLevelObj* level = SelectedCross(set, tools);
    ASSERT_NE(level, nullptr);

    // The library chosen in the tree: a new one, open for changes.
    CvnTestTemp temp;
    const PL_FileSpec file = EmptyLibraryFile(temp, QStringLiteral("Mine"));
    QV_LeftTreeCtrl* tree = frame->GetTree();
    ASSERT_TRUE(tree->OpenLibraryFiles({file}));
    QV_CatalogRootNode* library = QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).back();
    ASSERT_EQ(library->GetName(), UT_String("Mine"));
    // A locked library takes no new template, so it is unlocked before it is selected and the
    // command's state is asked for.
    library->Lock(false);
    tree->SelectNode(library, false);

    ASSERT_TRUE(Enabled("exportTemplate"));
    Trigger("exportTemplate");
    ASSERT_EQ(library->GetChildren().size(), 1u) << "one new template";
    auto* made = dynamic_cast<QV_QuorvaneTemplate*>(library->GetChildren().front().get());
    ASSERT_NE(made, nullptr);
    // The template takes its name from the level that holds the selection, with the template
    // extension added: a level "A" would give "A.qvx".
    EXPECT_EQ(made->GetName().ToQString(), level->GetLevelName().ToQString() + QStringLiteral(".qvx"));
    QV_RightListCtrl* list = frame->GetItemList();
    EXPECT_EQ(list->GetNodeSelected(), made) << "chosen in the list";
    // The template holds the two strokes: merged into an empty drawing they
    // come back.
    std::unique_ptr<DD_DragLevelList> levels;
    // The four variables are filled by GetDragLevelList. Both strokes lie on the same level, so
    // one level is expected, not two.
    std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
    std::unique_ptr<DD_DragBmpList> bitmaps;
    int version = 0;
    made->GetDragLevelList(levels, descriptors, bitmaps, version);
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->CountLevel(), 1u);

    // Undo takes the template out of the library again, so the pointer to it is not used after
    // this line.
    EXPECT_TRUE(UndoOrRedo("editUndo").contains(QStringLiteral("Export Template")));
    EXPECT_TRUE(library->GetChildren().empty()) << "undone";

    // A level named from a file with a slash the rename dialogs refuse: its
    // template is named as the library's folder can hold it.
    level->SetLevelName(UT_String("Walk/Run"));
    // Everything in the drawing is selected again before the second export, because the command
    // needs a drawing selection to be enabled.
    tools->selectAll();
    ASSERT_TRUE(Enabled("exportTemplate"));
    Trigger("exportTemplate");
    ASSERT_EQ(library->GetChildren().size(), 1u) << "one new template";
    // The slash would split the name into a folder and a file, so "Walk/Run" becomes
    // "Walk_Run.qvx". The save path asked for next must be valid for that name.
    EXPECT_EQ(library->GetChildren().front()->GetName().ToQString(), QStringLiteral("Walk_Run.qvx"));
    EXPECT_TRUE(library->GetSavePath(library->GetChildren().front()->GetName()).IsValid());

    library->Lock(true);
    tree->SelectNode(library, false);
    tree->OnCloseLibrary();
    frame->hide();
}

#include "GUI/SoundEditor/SE_SimpleSoundRecordDlg.h"
#include "GUI/Templates/QV_CategoriesSelector.h"
#include "TestSupport/Sound/CvnTestSoundDevice.h"

#include <QElapsedTimer>

namespace {

// A recorder script: Record, a tenth of a second of the input, Record again,
// Quit.
int RecordAndQuit(SE_SimpleSoundRecordDlg& d)
{
    // OnRecord works as a switch: this call starts the recording, and the one after the loop ends
    // it.
    d.OnRecord();
    QElapsedTimer clock;
    clock.start();
    // The wait ends when the recording stops by itself, when 2205 samples are in, or after five
    // seconds, so a silent device cannot hang the test. Events are processed in turns of up to 5
    // milliseconds, so the recording can go on meanwhile.
    while (d.IsRecording() && d.GetRecordManager().getRecording().samples.size() < 2205 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked again because the recording may have ended during the wait; a press then would start a
    // new one instead of stopping.
    if (d.IsRecording())
        d.OnRecord();
    d.OnQuit();
    return 1;
}

// Makes 22050 samples of a rising ramp that repeats every 50 samples. It goes from 3000 at i = 0
// to 3000 + 49 * 60 = 5940 at i = 49, then starts over, so each sample fits 16 bits and none is
// zero.
std::vector<std::int16_t> DeviceTone()
{
    std::vector<std::int16_t> s(22050);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = std::int16_t(3000 + (i % 50) * 60);
    return s;
}

// Installs the runner for as long as the object lives, so a failed assertion that leaves the test
// early still removes it. The destructor sets null and not the earlier runner, so these objects
// are not meant to be nested.
struct RecorderScript
{
    explicit RecorderScript(SE_SimpleSoundRecordDlg::Runner runner) { SE_SimpleSoundRecordDlg::SetRunner(runner); }
    ~RecorderScript() { SE_SimpleSoundRecordDlg::SetRunner(nullptr); }
};

// Counts the direct children only; sounds inside a nested catalogue are not seen. Each comparison
// adds 1 or 0.
std::size_t SoundFiles(const QV_CatalogNode& catalog)
{
    std::size_t count = 0;
    for (const auto& child : catalog.GetChildren())
        count += child->GetFileType() == QV_Node::eSoundFileNode;
    return count;
}

} // namespace

// The same button is pressed twice with the same recorder script, once with the library locked and
// once unlocked, so the lock alone accounts for the different result.
TEST_F(ShellProjectTest, a_recorded_sound_becomes_an_entry_of_the_chosen_library_as_one_step)
{
    QV_Frame* frame = ShownLibraryPanel(set);
    ASSERT_NE(frame, nullptr);
    auto* record = frame->findChild<QToolButton*>(QStringLiteral("recordSoundTemplate"));
    ASSERT_NE(record, nullptr) << "the browser's record button";
    ASSERT_NE(record->defaultAction(), nullptr);
    // The device is declared before the script, so the runner is removed first and the device is
    // still there until then.
    CvnTestSoundDevice device(DeviceTone());
    RecorderScript script(RecordAndQuit);

    CvnTestTemp temp;
    const PL_FileSpec file = EmptyLibraryFile(temp, QStringLiteral("Voices"));
    QV_LeftTreeCtrl* tree = frame->GetTree();
    ASSERT_TRUE(tree->OpenLibraryFiles({file}));
    QV_CatalogRootNode* library = QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).back();
    ASSERT_EQ(library->GetName(), UT_String("Voices"));

    // Locked: the tree makes no sound library, so nothing goes into it.
    ASSERT_TRUE(library->Lock(true));
    tree->SelectNode(library, false);
    // The command stays enabled for a locked library; the refusal shows only in the count, which
    // stays at 0 after the recorder has run.
    ASSERT_TRUE(Enabled("recordSoundTemplate"));
    record->defaultAction()->trigger();
    EXPECT_EQ(SoundFiles(*library), 0u) << "a locked library takes no recording";

    // The library is selected again after the change of its lock, before the button is pressed a
    // second time.
    library->Lock(false);
    tree->SelectNode(library, false);
    const std::string before = SceneTests::Digest(*set);
    record->defaultAction()->trigger();
    ASSERT_EQ(SoundFiles(*library), 1u) << "the recording, imported";
    EXPECT_TRUE(frame->GetItemList()->count() >= 1);
    // The step carries the name of an import, as the finished recording enters the library the way
    // a sound file does. Undo and Redo must move the count from 1 to 0 and back to 1.
    EXPECT_TRUE(UndoOrRedo("editUndo").contains(QStringLiteral("Import Sound")));
    EXPECT_EQ(SoundFiles(*library), 0u) << "one step takes it back";
    UndoOrRedo("editRedo");
    EXPECT_EQ(SoundFiles(*library), 1u);

    library->Lock(true);
    tree->SelectNode(library, false);
    tree->OnCloseLibrary();
    frame->hide();
}

TEST_F(ShellProjectTest, recording_into_a_locked_sound_catalogue_makes_a_new_sound_catalogue_first)
{
    // The sound catalogue browser, as the program builds its browsers.
    QV_Frame sounds(nullptr, UT_String("Sounds Catalogue"), UT_String("forms/QV_TemplateBrowserForSelector.ui"), 1, {},
                    false, false, true);
    CvnTestTemp temp;
    // The folder is made by hand before the root node is created for a file inside it.
    QDir().mkpath(temp.file("Shipped"));
    QV_CatalogRootNode* locked =
        QV_TemplateMgr::GetInstance()->NewGlobalRootNode(PL_FileSpec(UT_String(temp.file("Shipped/Shipped.qvc"))),
                                                         UT_String("Shipped"), QV_TemplateMgr::eSoundTemplates);
    ASSERT_NE(locked, nullptr);
    locked->Lock(true);
    sounds.ConnectToAnimationSet(set);
    sounds.show();
    QCoreApplication::processEvents();
    QV_CategoriesSelector* selector = sounds.GetCategoriesSelector();
    ASSERT_NE(selector, nullptr);
    // The locked catalogue is the only one the selector offers, so a recording has nowhere to go,
    // and the two roots counted later must be this one and a new one.
    ASSERT_EQ(selector->Items().size(), 1u);
    CvnTestSoundDevice device(DeviceTone());
    RecorderScript script(RecordAndQuit);

    // Called on this frame directly instead of through the shell's command, so it is this browser
    // that records and not the project's Library panel.
    sounds.OnRecordSoundTemplate();
    const std::vector<QV_CatalogRootNode*> roots =
        QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eSoundTemplates);
    ASSERT_EQ(roots.size(), 2u) << "a new sound catalogue";
    QV_CatalogRootNode* made = roots.back();
    // Only the first 13 characters are compared, the length of "Sound Catalog", which leaves the
    // rest of the name free, for instance for a number.
    EXPECT_EQ(made->GetName().ToQString().left(13), QStringLiteral("Sound Catalog"));
    EXPECT_FALSE(made->IsLocked());
    EXPECT_EQ(SoundFiles(*made), 1u) << "holding the recording";
    EXPECT_EQ(SoundFiles(*locked), 0u);

    PL_FileSpec folder;
    // The folder is asked for while the catalogue still exists, as it is needed after the node has
    // been deleted.
    ASSERT_TRUE(made->GetTemplateFolder(folder));
    // The order matters: the browser lets go of the set, then the undo history, whose import step
    // concerns a node of the new catalogue, is emptied, and only then are both roots deleted. The
    // new catalogue's folder is removed last, by hand.
    sounds.ConnectToAnimationSet(nullptr);
    set->GetUndoRedoManager()->ClearAll();
    QV_TemplateMgr::GetInstance()->DeleteRootNode(made);
    QV_TemplateMgr::GetInstance()->DeleteRootNode(locked);
    QDir(folder.GetFilePath().ToQString()).removeRecursively();
}

#include "GUI/Templates/QV_ArtLibrary.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

// Starts one below the limit, so a single export shows both sides of it: the entry is still made,
// 95 + 1 = 96, and the same command then tells that the limit is reached and becomes disabled.
TEST_F(ShellProjectTest, the_art_library_makes_the_ninety_sixth_template_of_a_library_and_then_tells_the_limit)
{
    // The program's own drawing tools, in a project made with them.
    ProgramToolsProject project;
    set = project.Set();
    auto* app = dynamic_cast<MainApplication*>(QCoreApplication::instance());
    QV_ArtLibrary* art = app->GetArtLibrary();
    ASSERT_NE(art, nullptr);
    // This command switches the window between shown and hidden, which is why it is triggered once
    // more at the end of the test.
    Trigger("ArtLibraryWindowShowHide");
    QCoreApplication::processEvents();
    DT_DrawingToolManager* tools = app->GetDrawingToolManager();
    AS_DrawingLevelObj* level = SelectedStroke(set, tools);
    ASSERT_NE(level, nullptr);

    // A library of 95 templates, open for changes, chosen in the strip.
    CvnTestTemp temp;
    const PL_FileSpec file = EmptyLibraryFile(temp, QStringLiteral("Many"));
    QV_CatalogRootNode* library =
        QV_TemplateMgr::GetInstance()->OpenGlobalRootNode(file, false, QV_TemplateMgr::eGeneralTemplates);
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(library->Lock(false));
    // The names run from "T00.qvx" to "T94.qvx", padded to two digits so that each is different.
    // The templates have no content, as only their number counts here.
    for (int i = 0; i < 95; ++i)
        library->AddChild(std::make_unique<QV_QuorvaneTemplate>(
            library, UT_String(QStringLiteral("T%1.qvx").arg(i, 2, 10, QLatin1Char('0'))),
            std::vector<unsigned char>{}));
    art->ConnectToAnimationSet(set);
    QV_CategoriesSelector* selector = art->GetCategoriesSelector();
    selector->SelectNode(library);
    QV_RightListCtrl* list = art->GetItemList();
    ASSERT_EQ(list->count(), 95);
    // The list is made active and focused, and the events are processed, before the command's
    // state is asked for, so that the command is tried with the art library in use and not the
    // drawing view.
    list->activateWindow();
    list->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();

    ASSERT_TRUE(Enabled("exportTemplate")) << "95 entries take one more";
    {
        // The handler lives in this block only, so exactly the messages of this one export are
        // counted. Of its text just the closing error code is checked, which leaves the wording
        // free.
        RecordingMessageHandler messages;
        Trigger("exportTemplate");
        EXPECT_EQ(list->count(), 96);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].title, UT_String("Maximum Number of Template Reached"));
        EXPECT_TRUE(messages.shown[0].text.ToQString().endsWith(QStringLiteral("[E1136]")));
    }
    ASSERT_NE(list->GetNodeSelected(), nullptr);
    EXPECT_EQ(list->GetNodeSelected()->GetName().ToQString(), level->GetLevelName().ToQString() + ".qvx");
    EXPECT_FALSE(Enabled("exportTemplate")) << "disabled from then on";
    EXPECT_TRUE(UndoOrRedo("editUndo").contains(QStringLiteral("Export Template")));
    EXPECT_EQ(library->GetChildren().size(), 95u);

    // The undone export can still be redone, so the history is emptied before its library goes.
    // The selector's entry is removed before the root it stands for is deleted.
    set->GetUndoRedoManager()->ClearAll();
    library->Lock(true);
    selector->RemoveLibraryEntry(library);
    QV_TemplateMgr::GetInstance()->DeleteRootNode(library);
    Trigger("ArtLibraryWindowShowHide");
}

#include "GUI/Templates/QV_TemplateMerge.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"

#include <QMenu>
#include <QMenuBar>

TEST_F(ShellProjectTest, new_template_from_selection_is_reached_from_the_views_and_library_menus_and_finds_a_library)
{
    ASSERT_NE(ToolTests::RecordingToolSet::Instance(), nullptr);
    ProgramToolsProject project;
    set = project.Set();
    QV_Frame* frame = ShownLibraryPanel(set);
    ASSERT_NE(frame, nullptr);
    auto* app = dynamic_cast<MainApplication*>(QCoreApplication::instance());
    DT_DrawingToolManager* tools = app->GetDrawingToolManager();
    ASSERT_NE(tools, nullptr);
    AS_DrawingLevelObj* level = SelectedStroke(set, tools);
    ASSERT_NE(level, nullptr);

    // Where a user looks for it: the drawing view's menu, the library
    // panel's menus and the Library menu.
    QAction* command = Action("exportTemplate")->GetQAction();
    auto* view = dynamic_cast<CDrawingView*>(App()->GetDrawingEnvironment()->GetCanvasView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetDrawingMenu(), nullptr);
    EXPECT_TRUE(view->GetDrawingMenu()->actions().contains(command)) << "the drawing view's menu";
    EXPECT_TRUE(frame->GetTree()->GetContextMenu()->actions().contains(command)) << "the library tree's menu";
    EXPECT_TRUE(frame->GetItemList()->GetContextMenu()->actions().contains(command)) << "the library list's menu";
    bool inLibraryMenu = false;
    // The ampersand marks the menu's shortcut letter and is taken out before the comparison, so
    // "&Library" counts as "Library".
    for (QAction* top : App()->GetMenuBar()->actions())
        if (top->menu() && top->text().remove('&') == QLatin1String("Library"))
            inLibraryMenu = top->menu()->actions().contains(command);
    EXPECT_TRUE(inLibraryMenu) << "the Library menu";

    // Every library closed to changes: choosing it says so and makes nothing.
    std::vector<QV_CatalogRootNode*> unlocked;
    // Only roots that were open and could really be locked are remembered. Unlocking just these at
    // the end leaves the libraries that were locked from the start as they were.
    for (QV_CatalogRootNode* root : QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates))
        if (!root->IsLocked() && root->Lock(true))
            unlocked.push_back(root);
    QWidget* canvas = view->GetCanvasWidget();
    // The window is shown and made active and the canvas focused, so the command is asked for from
    // the drawing view and not from the Library panel.
    canvas->window()->show();
    QApplication::setActiveWindow(canvas->window());
    canvas->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(Enabled("exportTemplate")) << "offered with a drawing selection";
    {
        // Catches the message boxes of this one trigger. The command is enabled although no
        // library is open, so the refusal has to arrive as exactly one message.
        ShellBoxes boxes;
        Trigger("exportTemplate");
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].text.utf8().find("No library takes new templates"), std::string::npos);
    }

    // A library open for changes that the tree does not have chosen: the
    // template goes there, and the panel shows it chosen in its list.
    CvnTestTemp temp;
    const PL_FileSpec file = EmptyLibraryFile(temp, QStringLiteral("Mine"));
    QV_LeftTreeCtrl* tree = frame->GetTree();
    ASSERT_TRUE(tree->OpenLibraryFiles({file}));
    QV_CatalogRootNode* library = QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).back();
    ASSERT_EQ(library->GetName(), UT_String("Mine"));
    library->Lock(false);
    // Opening a library may leave it chosen, so the choice is moved to the first root while the
    // new library stands last. The export must then find the library by its lock and not by the
    // tree's selection.
    if (!QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).empty())
        tree->SelectNode(QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eGeneralTemplates).front(), false);
    canvas->setFocus(Qt::MouseFocusReason);
    // The view gets the focus and the whole drawing is selected again, since the work in the tree
    // came in between.
    tools->selectAll();
    ASSERT_TRUE(Enabled("exportTemplate"));
    Trigger("exportTemplate");
    ASSERT_EQ(library->GetChildren().size(), 1u) << "one new template in the library open for changes";
    // The panel has to follow the export by itself: the test never selects the new library between
    // the trigger and this check.
    EXPECT_EQ(frame->GetItemList()->GetNodeSelected(), library->GetChildren().front().get()) << "chosen in the list";
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(UndoOrRedo("editUndo").contains(QStringLiteral("Export Template")));
    EXPECT_TRUE(library->GetChildren().empty()) << "undone";

    for (QV_CatalogRootNode* root : unlocked)
        root->Lock(false);
    library->Lock(true);
    tree->SelectNode(library, false);
    tree->OnCloseLibrary();
    frame->hide();
}

#include "GUI/Templates/QV_TemplateMerge.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "TestSupport/CvnOutsideImages.h"
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QTreeWidgetItemIterator>


namespace {

// A project made with the program's own drawing tools, its Library panel
// shown with a library of the test's own open for changes and chosen in
// the tree, and two crossing strokes selected in the drawing view.
class LibraryShellTest : public ShellProjectTest
{
protected:
    // Each step relies on the one before: the tree comes from the frame, the frame from the
    // project's set, and the library is opened in that tree. A failed assertion returns early, the
    // test body is skipped, and TearDown then meets members that are still null.
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        ASSERT_NE(ToolTests::RecordingToolSet::Instance(), nullptr);
        project = std::make_unique<ProgramToolsProject>();
        set = project->Set();
        frame = ShownLibraryPanel(set);
        ASSERT_NE(frame, nullptr);
        tree = frame->GetTree();
        tools = dynamic_cast<MainApplication*>(QCoreApplication::instance())->GetDrawingToolManager();
        ASSERT_NE(tools, nullptr);
        level = SelectedCross(set, tools);
        ASSERT_NE(level, nullptr);
        library = std::make_unique<OpenLibrary>(tree, temp, "Mine");
        ASSERT_NE(library->root, nullptr);
    }
    void TearDown() override
    {
        // The library goes first, while the tree it was opened in and the temporary folder are
        // still there; then the panel is hidden and the project released, before the base class
        // cleans up. Resetting an empty pointer does nothing, so this also works after a SetUp
        // that stopped half way.
        library.reset();
        if (frame)
            frame->hide();
        project.reset();
        ShellProjectTest::TearDown();
    }

    std::unique_ptr<ProgramToolsProject> project;
    // Declared before the library, so it is destroyed after it and the files outlive their user.
    CvnTestTemp temp;
    // This pointer and the next three are borrowed, not owned; they are of use only while the
    // project is alive.
    QV_Frame* frame = nullptr;
    QV_LeftTreeCtrl* tree = nullptr;
    DT_DrawingToolManager* tools = nullptr;
    AS_DrawingLevelObj* level = nullptr;
    std::unique_ptr<OpenLibrary> library;
};

} // namespace

TEST_F(LibraryShellTest, drawing_objects_copied_in_the_view_paste_onto_a_library_catalogue_as_a_new_template)
{

    // Edit > Copy in the drawing view, then the selection is let go and the
    // cell moved to a frame that shows no drawing: the clipboard alone
    // holds the objects.
    tools->copy();
    tools->deselect();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Moves to frame 1 and keeps the column. That there is no drawing is asserted, since otherwise
    // the paste could take its objects from the cell instead of the clipboard.
    cells.SetCurrentPos(1, cells.GetCurrentLevelIdx(AS_COVisIdx::eGroup1));
    ASSERT_EQ(cells.GetDrawing(), nullptr);

    // Paste on the catalogue, from the tree's menu where the user finds it.
    tree->setFocus(Qt::MouseFocusReason);
    QApplication::setActiveWindow(tree->window());
    QAction* paste = Action("editPaste")->GetQAction();
    ASSERT_TRUE(tree->GetContextMenu()->actions().contains(paste));
    ASSERT_TRUE(Enabled("editPaste")) << "Paste is offered on the catalogue";
    // The common Paste command changes its text while a catalogue has the focus; the shortcut mark
    // is removed before comparing.
    EXPECT_EQ(paste->text().remove('&'), QStringLiteral("Paste as New Template"));
    Trigger("editPaste");
    ASSERT_EQ(library->root->GetChildren().size(), 1u) << "one new template";
    QV_Node* made = library->root->GetChildren().front().get();
    EXPECT_EQ(made->GetName().ToQString(), level->GetLevelName().ToQString() + QStringLiteral(".qvx"));
    EXPECT_EQ(frame->GetItemList()->GetNodeSelected(), made) << "chosen in the list";

    // The template gives the two strokes back, each in its layer, merged
    // into the empty cell.
    ASSERT_TRUE(QV_TemplateMerge::MergeAsStep(made, tools, set, true));
    // One number for each layer, giving its strokes: two layers with one stroke each. A single
    // layer with both strokes would read {2} and fail.
    EXPECT_EQ(LayerStrokeCounts(CurrentVectorDrawing()), (std::vector<std::size_t>{1, 1}));
    // Two steps lie on the history, the merge on top of the export. The first Undo takes the merge
    // back, and only the second reaches the template.
    UndoOrRedo("editUndo");
    EXPECT_TRUE(UndoOrRedo("editUndo").contains(QStringLiteral("Export Template")));
    EXPECT_TRUE(library->root->GetChildren().empty()) << "undone";

    // A locked library takes nothing.
    library->root->Lock(true);
    // Selected again after locking, so the command's state is worked out for the locked library.
    // Paste is disabled here, while the export command stays enabled and answers with a message.
    tree->SelectNode(library->root, false);
    EXPECT_FALSE(Enabled("editPaste"));
    library->root->Lock(false);
}

TEST_F(LibraryShellTest, a_selection_dragged_out_of_the_view_onto_the_library_becomes_a_template_and_stays_put)
{

    // Pressed on a line of the selection (its middle moves the pivot) and
    // dragged, as far as the view's edge.
    auto* view = dynamic_cast<CCanvasView*>(App()->GetDrawingEnvironment()->GetCanvasView());
    ASSERT_NE(view, nullptr);
    QWidget* canvas = view->GetCanvasWidget();
    canvas->window()->show();
    // grab() renders the widget at once without waiting for a paint event, so the view is laid out
    // and painted before model points are turned into pixels.
    canvas->grab();
    UT_Point onLine;
    view->GetGrOps()->ModelToDevice(GR_Point2d(250, 0), onLine);
    // Sends one mouse event straight to the canvas and returns when it has been handled. By Qt's
    // convention a move names no button of its own and carries the pressed one only in the held
    // buttons, while a release names the button but no longer holds it.
    auto mouse = [canvas](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    GR_VectorDrawingObj* drawing = CurrentVectorDrawing();
    const std::string before = DrawingBytes(drawing);
    const QPoint from(onLine.x, onLine.y);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Four moves of 10 pixels each, ending 40 pixels to the right of the press, turn the press
    // into a move of the selection, which is asserted next.
    for (int step = 1; step <= 4; ++step)
        mouse(QEvent::MouseMove, from + QPoint(10 * step, 0), Qt::LeftButton);
    ASSERT_TRUE(tools->IsMovingSelection());
    // The pointer leaves the view: the move is given up for a drag of the
    // objects (the view does this as a real pointer leaves it).
    DB_MemFile record;
    ASSERT_TRUE(tools->TakeMoveAsDrag(record));
    EXPECT_FALSE(tools->IsMovingSelection());
    // The release comes after the move has been given up, so it must not complete it: the
    // drawing's bytes have to match those from before the press, and the selection stays.
    mouse(QEvent::MouseButtonRelease, from + QPoint(40, 0), Qt::NoButton);
    EXPECT_EQ(DrawingBytes(drawing), before) << "the selection stays where it was";
    EXPECT_FALSE(tools->IsSelectionEmpty());
    // This QByteArray constructor copies the buffer, so the three drops below use the same bytes
    // without depending on the record.
    const QByteArray bytes(reinterpret_cast<const char*>(record.GetBuffer()), int(record.GetLength()));
    const QString format = DT_DrawingToolManager::DrawingObjectsDragFormat().ToQString();

    // Dropped on the library's row in the tree: a template of the objects.
    const QPoint row = RowOf(tree, library->root);
    // The point is used as a drop position, so it must lie on a real row; a negative x would be
    // outside the tree.
    ASSERT_GE(row.x(), 0);
    {
        QMimeData data;
        data.setData(format, bytes);
        CvnScriptedDragSource::Record seen;
        // The scripted drag enters on the row, moves 2 pixels and drops, offering a copy only.
        // What the tree answered at each step is read from the record afterwards.
        CvnRunScriptedDrag(tree->viewport(), {row, row + QPoint(2, 0)}, {}, true, data, Qt::CopyAction, seen);
        ASSERT_TRUE(seen.dropped);
        ASSERT_FALSE(seen.steps.empty());
        EXPECT_TRUE(seen.steps.front().accepted);
    }
    ASSERT_EQ(library->root->GetChildren().size(), 1u) << "one new template";
    EXPECT_EQ(frame->GetItemList()->GetNodeSelected(), library->root->GetChildren().front().get());
    EXPECT_EQ(DrawingBytes(drawing), before) << "making the template leaves the drawing as it was";
    EXPECT_TRUE(UndoOrRedo("editUndo").contains(QStringLiteral("Export Template")));
    EXPECT_TRUE(library->root->GetChildren().empty());

    // Dropped on the list, which shows the library: the same.
    QV_RightListCtrl* list = frame->GetItemList();
    // The list itself has no row to drop on here, so the template goes to the catalogue it shows;
    // that has to be the test's library.
    ASSERT_EQ(list->GetShownCatalog(), library->root);
    {
        QMimeData data;
        data.setData(format, bytes);
        CvnScriptedDragSource::Record seen;
        const QPoint middle = list->viewport()->rect().center();
        CvnRunScriptedDrag(list->viewport(), {middle, middle + QPoint(2, 2)}, {}, true, data, Qt::CopyAction, seen);
        ASSERT_TRUE(seen.dropped);
    }
    // The template of the first drop was undone, so one child means that this drop made exactly
    // one.
    EXPECT_EQ(library->root->GetChildren().size(), 1u);

    // A library closed to changes refuses the drop, and nothing is made.
    library->root->Lock(true);
    {
        // Takes any message box the refusal may bring up, so that none waits for a user; its
        // content is not checked.
        ShellBoxes quiet;
        QMimeData data;
        data.setData(format, bytes);
        CvnScriptedDragSource::Record seen;
        CvnRunScriptedDrag(tree->viewport(), {row, row + QPoint(2, 0)}, {}, true, data, Qt::CopyAction, seen);
        ASSERT_FALSE(seen.steps.empty());
        // The last step is looked at, the one a drop would have followed, and the count below
        // stays at the 1 from the drop before.
        EXPECT_FALSE(seen.steps.back().accepted);
    }
    EXPECT_EQ(library->root->GetChildren().size(), 1u);
    library->root->Lock(false);
}

TEST_F(LibraryShellTest, a_renamed_library_entry_keeps_the_users_name_in_the_list_and_in_the_scene_it_is_dropped_in)
{
    // GTEST_SKIP leaves the test body at once, so without the tool the test counts as skipped and
    // not as failed.
    if (!CvnOutside::HasImageMagick())
        GTEST_SKIP() << "needs ImageMagick to make the picture";
    QV_RightListCtrl* list = frame->GetItemList();
    // A picture made by ImageMagick, imported into the library.
    const QString picture = temp.file(QStringLiteral("checker.png"));
    // execute() waits for the program to end and returns its exit code; a failed start or a crash
    // gives a negative number, so comparing with 0 covers these as well.
    ASSERT_EQ(QProcess::execute(QStringLiteral("convert"),
                                {"-size", "24x16", "pattern:checkerboard", "-fill", "red", "-draw", "rectangle 0,0 5,3",
                                 picture}),
              0);
    list->ImportFiles({PL_FileSpec(UT_String(picture))}, UT_String("Import Image..."));
    ASSERT_TRUE(Enabled("exportTemplate"));
    Trigger("exportTemplate");
    // The two entries are of different kinds, so the cases below can tell them apart by file type
    // alone.
    ASSERT_EQ(library->root->GetChildren().size(), 2u) << "the picture and a template";

    // One entry to rename: the label for the failure trace, the file type by which its node is
    // found, and the name as typed, without an extension.
    struct Case
    {
        const char* kind;
        int type;
        QString typed;
    };
    const Case cases[] = {
        {"a picture", QV_Node::eImageFileNode, QStringLiteral("Checker tile")},
        {"a template", QV_Node::eTemplateNode, QStringLiteral("Hero pose")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QV_Node* node = nullptr;
        for (const auto& child : library->root->GetChildren())
            if (child->GetFileType() == c.type)
                node = child.get();
        ASSERT_NE(node, nullptr);
        QV_RightListCtrlItem* row = nullptr;
        for (std::size_t i = 0; QV_RightListCtrlItem* r = list->GetRow(i); ++i)
            if (list->NodeOf(r) == node)
                row = r;
        ASSERT_NE(row, nullptr);
        const QString file = node->GetName().ToQString();
        // The extension is cut with its dot: "checker.png" gives ".png", and the row shows the
        // first 11 - 4 = 7 characters, "checker".
        const QString extension = file.mid(file.lastIndexOf(QLatin1Char('.')));
        EXPECT_EQ(row->text(0), file.left(file.size() - extension.size())) << "shown without the file's extension";

        // Renamed in place: the name the user typed is the one shown; the
        // file keeps its kind's extension.
        list->OnItemRenamed(row, 0, c.typed);
        EXPECT_EQ(node->GetName().ToQString(), c.typed + extension);
        // The row is searched for again by its node, since the list may have been filled anew by
        // the renaming; the old row pointer is not used after it.
        for (std::size_t i = 0; QV_RightListCtrlItem* r = list->GetRow(i); ++i) {
            if (list->NodeOf(r) == node) {
                EXPECT_EQ(r->text(0), c.typed);
            }
        }

        // Dragged into the scene, it makes an element of that name, in one
        // step.
        DD_DropMode options = DD_DropMode::DrawingTimingOnly();
        // The caller owns the drag object, so it is kept in a unique_ptr until the drop below is
        // done.
        std::unique_ptr<DD_DragObject> object(tree->GetDragObject(QV_ItemElem(node), options));
        ASSERT_NE(object, nullptr);
        CDopeSheetObj* scene = set->GetCurrentDopeSheet();
        // Levels the drop adds are found by position: everything from this count upwards is new.
        const int levels = scene->GetNumberOfLevel();
        DD_DropMode copy = DD_DropMode::DrawingTimingOnly();
        // Exactly one of the three ways is switched on, so the drop is a plain copy and neither
        // moves nor links the entry.
        copy.SetDrop(DD_DropMode::eCopy, true);
        copy.SetDrop(DD_DropMode::eMove, false);
        copy.SetDrop(DD_DropMode::eLink, false);
        ASSERT_TRUE(tree->DropToDopeSheet(scene, *object, copy));
        std::vector<QString> made;
        // Peg levels are left out, as the drop may bring one along with the element. What remains
        // must be a single level with the typed name, without the extension.
        for (int i = levels; i < scene->GetNumberOfLevel(); ++i)
            if (AS_DopeSheetLevelObj* level = scene->GetLevelListElem(i).GetLevel();
                level && level->GetLevelType() != ePegLevel)
                made.push_back(level->GetLevelName().ToQString());
        EXPECT_EQ(made, std::vector<QString>{c.typed});
        UndoOrRedo("editUndo");
        // An undone level can stay in the scene's list marked as deleted, so the levels not so
        // marked are counted instead of comparing the list's length with the one before.
        int live = 0;
        for (int i = levels; i < scene->GetNumberOfLevel(); ++i)
            live += !scene->GetLevelListElem(i).IsDeleted();
        EXPECT_EQ(live, 0) << "one step takes the element away";
    }
}
