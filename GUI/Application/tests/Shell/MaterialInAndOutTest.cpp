// Material in and out as a user reaches it on a saved project: duplicated
// frames, a drop that merges, a sound removed, lip-sync shown and a mouth
// set, each taken back with Edit > Undo, and the project saved and opened
// again unchanged. And every exposure-sheet command of that material once.
// A user's picture in the project's library survives the Large Icons view.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Templates/QV_Frame.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Widgets/IconView.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/LipSync/Compute/LipSyncAlgorithm.h"
#include "Service/LipSync/SE_SoundConverter.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DSLevelModifierAbstract.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/SE_SoundBufferDesc.h"
#include "Service/Sound/SE_SoundData.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace material_shell {

// A sound file of the project, so that it is saved with it.
UT_SharedPtr<SE_SoundData> MaterialTone(CAnimationSetObj& project)
{
    const auto wav = PLA_EncodeWav(22050, 1, std::vector<float>(22050, 0.25f));
    return project.GetSoundFileManager()->CreateWithPtr(UT_String("voice.wav"), wav.data(),
                                                        static_cast<unsigned long>(wav.size()), false);
}

// Writes codes 1 to 7 in turn from the clip's start and counts its runs.
struct MaterialRecogniser : SE_SoundConverter, SE_SoundConverterFactory
{
    using SE_SoundConverter::CoreLipSyncCompute;
    void CoreLipSyncCompute(AS_DopeSheetSoundCell* clip, double, SE_SoundConverterProgressIntrf*) override
    {
        ++runs;
        clip->ClearLipSync(true);
        for (long f = clip->GetStartFrame(); f < clip->GetStopFrame(); ++f)
            clip->SetLipSyncInfo(f, 1 + int((f - clip->GetStartFrame()) % 7), false);
    }
    UT_SharedPtr<SE_SoundConverter> Converter() override
    {
        if (GetRefCount() == 0)
            IncRef();
        return UT_SharedPtr<SE_SoundConverter>(this);
    }
    int runs = 0;
};

unsigned StrokesOf(AS_DopeSheetDrawingObj* drawing)
{
    auto* vector = drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
    unsigned strokes = 0;
    if (vector)
        for (unsigned i = 0; i < vector->GetLayerCount(); ++i)
            if (GR_Layer* layer = vector->GetLayerAt(i))
                strokes += layer->GetStrokeCount();
    return strokes;
}

// A saved project of the builder, opened through the shell: the element
// Walk with drawings A and B at frames 0 and 1, the element Source with one
// drawing of two strokes, and the sound element Voice with one clip at
// frames 0 to 23.
class MaterialShellTest : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        GUT_AdvancedProgress::SetClosingDelay(0);
        GUT_FileDialog::SetSaveAsScript(
            [this](const PL_FileSpec&, const UT_String&, const UT_String&) { return PL_FileSpec(UT_String(saveTo)); });
        ShellProjectTest::SetUp();
        if (HasFatalFailure())
            return;
        SceneTests::AddToProject(*set, "vector Walk: A B\nvector Source: S\nsound Voice:\n");
        CDopeSheetObj* scene = set->GetCurrentDopeSheet();
        ASSERT_NE(scene, nullptr);
        CGraphicOps ops;
        // The builder's drawing holds one stroke; one more makes two.
        ASSERT_TRUE(
            AddStrokeLayer(ops, SourceDrawing(), {GR_Segment2d(GR_Point2d(3000, 3000), GR_Point2d(3040, 3000))}, 3.0f));
        SE_SoundBufferDesc clip;
        clip.m_startFrame = 0;
        clip.m_stopFrame = 24;
        clip.m_stopTime = 1.0f;
        clip.m_volume = 0.5f;
        ASSERT_NE(Voice()->Import(MaterialTone(*set), clip, false), 0);
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();

        saveTo = temp.file("Material");
        Trigger("fileSave");
        package = saveTo + ".qvpd";
        ASSERT_TRUE(QFileInfo(package).isDir());
        Reopen();
    }
    void TearDown() override
    {
        LS_SoundConverterFactory::Install();
        ShellProjectTest::TearDown();
        GUT_FileDialog::SetSaveAsScript(nullptr);
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str()); // as start-up installs it
        DB_FileIO::setIdentityFile(UT_String());
    }
    void Reopen()
    {
        App()->CloseWorkingDoc(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        App()->fileOpen(PL_FileSpec(UT_String(package)), false);
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        set = App()->GetWorkingDocument()->GetAnimationSet();
        ASSERT_NE(Walk(), nullptr);
        ASSERT_NE(Voice(), nullptr);
    }

    // The project's digest with every drawing read in: an opened project
    // reads its drawings when they are first shown.
    std::string Loaded() const
    {
        for (int i = 0; i < Order()->GetSize(); ++i)
            if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(Order()->GetLevelPtr(unsigned(i))))
                for (auto it = level->BeginDrawing(); it != level->EndDrawing(); ++it)
                    it->second->GetDrawingObj();
        return SceneTests::Digest(*set);
    }
    CDopeSheetObj* Scene() const { return set->GetCurrentDopeSheet(); }
    AS_SPCompositionOrder* Order() const { return Scene()->GetSPCompositionOrder(); }
    AS_DrawingLevelObj* Walk() const { return SceneTests::DrawingLevelNamed(*Scene(), "Walk"); }
    AS_SoundLevel* Voice() const { return dynamic_cast<AS_SoundLevel*>(SceneTests::LevelNamed(*Scene(), "Voice")); }
    GR_VectorDrawingObj* SourceDrawing() const
    {
        AS_DopeSheetDrawingObj* drawing = SceneTests::DrawingLevelNamed(*Scene(), "Source")->GetDrawing(0u);
        return drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
    }
    AS_COVisIdx ColumnOf(const AS_DopeSheetLevelObj* level) const
    {
        return Order()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId());
    }
    // The application's cells: frames first to last of the level.
    void Select(const AS_DopeSheetLevelObj* level, int first, int last) const
    {
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        const AS_COVisIdx at = ColumnOf(level);
        cells.SetCurrentPos(first, at);
        cells.SetSelection(first, at, last, at);
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    }
    bool Enabled(void (CDopeSheetView::*update)(GUT_CmdUI*)) const
    {
        GUT_CmdUI ui;
        (ShellDopeSheetView()->*update)(&ui);
        return ui.IsEnabled();
    }
    // The Source drawing dropped in merge mode onto frame 0 of Walk, filed
    // as one step.
    void DropSourceOntoWalk()
    {
        AS_CellIterator from(Scene(), Order());
        const AS_COVisIdx source = ColumnOf(SceneTests::LevelNamed(*Scene(), "Source"));
        from.SetCurrentPos(0, source);
        from.SetSelection(0, source, 0, source);
        std::unique_ptr<DB_MemFile> dragged(DD_DragUtilCmd::StoreSelection(from, DD_DragMode(), DD_DropMode()));
        ASSERT_NE(dragged, nullptr);
        dragged->Reset();
        CPersistentStore store(dragged.get(), true);
        DD_DropMode merge;
        merge.SetWriteMode(DD_DropMode::eMergeDrawings);
        AS_CellIterator onto(Scene(), Order());
        onto.SetCurrentPos(0, ColumnOf(Walk()));
        onto.SetSelection(0, ColumnOf(Walk()), 0, ColumnOf(Walk()));
        unsigned count = 0;
        unsigned frames = 0;
        std::unique_ptr<UT_Command> reverse(
            DD_DragUtilCmd::LoadSelection(true, set, onto, store, merge, false, true, true, count, frames, true));
        ASSERT_NE(reverse, nullptr);
        set->GetUndoRedoManager()->AddUndo(reverse, UT_String("Drop"));
    }

    CvnTestTemp temp;
    QString saveTo;
    QString package;
    ShellBoxes boxes;
};

} // namespace material_shell
using namespace material_shell;

TEST_F(MaterialShellTest,
       frames_duplicate_a_drop_merges_a_sound_goes_and_mouths_change_and_the_project_reopens_the_same)
{
    // 1. Start-up installed the drawing tools' merge.
    EXPECT_NE(AS_DSLevelModifierAbstract::_instance, nullptr);
    // 2. Frames > Duplicate Frames over frames 0 and 1.
    Select(Walk(), 0, 1);
    ASSERT_TRUE(Enabled(&CDopeSheetView::OnUpdateFrameDeepCopy));
    Trigger("frameDeepCopy");
    ASSERT_EQ(Walk()->GetCells().size(), 4u) << SceneTests::CellsOf(*Walk());
    AS_DopeSheetDrawingObj* a = Walk()->GetDrawing(UT_String("A"));
    AS_DopeSheetDrawingObj* copyOfA = Walk()->GetDrawing(Walk()->GetCellDrawingId(2));
    ASSERT_TRUE(a && copyOfA);
    EXPECT_NE(copyOfA, a) << "a drawing of its own";
    EXPECT_NE(Walk()->GetCellDrawingId(3), Walk()->GetCellDrawingId(1));
    EXPECT_EQ(StrokesOf(copyOfA), StrokesOf(a));
    const unsigned strokesOfA = StrokesOf(a);
    CGraphicOps ops;
    ASSERT_TRUE(AddStrokeLayer(ops, dynamic_cast<GR_VectorDrawingObj*>(copyOfA->GetDrawingObj()),
                               {GR_Segment2d(GR_Point2d(5, 5), GR_Point2d(9, 9))}, 2.0f));
    EXPECT_EQ(StrokesOf(a), strokesOfA) << "changing the copy leaves A";
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Duplicate Frame"));
    EXPECT_EQ(SceneTests::CellsOf(*Walk()), "A B");

    // 3. A drag of two strokes dropped to merge at frame 0; undo gives the
    // document back as it was, redo the merged one.
    const std::string unmerged = Loaded();
    DropSourceOntoWalk();
    EXPECT_EQ(StrokesOf(Walk()->GetDrawing(UT_String("A"))), strokesOfA + 2);
    EXPECT_EQ(SceneTests::CellsOf(*Walk()), "A B");
    const std::string merged = Loaded();
    EXPECT_NE(merged, unmerged);
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Drop"));
    EXPECT_EQ(StrokesOf(Walk()->GetDrawing(UT_String("A"))), strokesOfA);
    EXPECT_EQ(Loaded(), unmerged);
    EXPECT_TRUE(UndoOrRedo("editRedo").contains("Drop"));
    EXPECT_EQ(Loaded(), merged);
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Drop"));
    EXPECT_EQ(Loaded(), unmerged);

    // 4. Element > Delete Sound on the clip's cell, then Undo.
    Select(Voice(), 6, 6);
    GUT_CmdUI ui;
    ShellDopeSheetView()->OnUpdateRemoveSound(&ui);
    ASSERT_TRUE(ui.IsEnabled());
    EXPECT_EQ(ui.GetText().ToQString(), "Delete Sound voice.wav");
    Trigger("removeSound");
    EXPECT_TRUE(Voice()->GetCells().empty());
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Remove Sound"));
    SE_SoundBufferDesc back;
    ASSERT_TRUE(Voice()->GetSoundDesc(0, &back));
    EXPECT_EQ(back.m_startFrame, 0u);
    EXPECT_EQ(back.m_stopFrame, 24u);
    EXPECT_FLOAT_EQ(back.m_volume, 0.5f);

    // 5. Show Lip-Sync computes once and checks the item; Mouth B at frame 5.
    MaterialRecogniser recogniser;
    SE_SoundConverterFactory::_instance = &recogniser;
    Select(Voice(), 5, 5);
    Trigger("dopesheetActiveLipSync");
    EXPECT_EQ(recogniser.runs, 1);
    GUT_CmdUI check;
    ShellDopeSheetView()->OnUpdateActiveLipSync(&check);
    EXPECT_TRUE(check.IsChecked());
    const int former = Voice()->GetLipSyncInfo(5);
    ASSERT_NE(former, 2);
    Trigger("lipSyncMouthB");
    EXPECT_EQ(Voice()->GetLipSyncInfo(5), 2);
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Rename Cell"));
    EXPECT_EQ(Voice()->GetLipSyncInfo(5), former);
    EXPECT_EQ(recogniser.runs, 1);
    SE_SoundConverterFactory::_instance = nullptr;
    EXPECT_FALSE(Enabled(&CDopeSheetView::OnUpdateRecomputeLipSync)) << "no recogniser, no recompute";

    // 6. Saved, closed and opened again: the same project.
    const std::string shown = Loaded();
    Trigger("fileSave");
    EXPECT_FALSE(App()->GetWorkingDocument()->IsDocumentDirty());
    Reopen();
    EXPECT_EQ(Loaded(), shown);
}

TEST_F(MaterialShellTest, each_command_of_the_exposure_sheet_changes_the_project_and_undo_takes_it_back)
{
    MaterialRecogniser recogniser;
    SE_SoundConverterFactory::_instance = &recogniser;
    // Lip-sync shown (not a step of the table), one mouth then set by hand.
    const auto showMouths = [&] {
        Select(Voice(), 5, 5);
        Trigger("dopesheetActiveLipSync");
        Trigger("lipSyncMouthX");
    };
    const auto walkCells = [&] { return SceneTests::CellsOf(*Walk()); };
    // The shown cells, without the empty ones after the last.
    const auto shownCells = [&](const char* name) {
        std::string cells = SceneTests::CellsOf(*SceneTests::DrawingLevelNamed(*Scene(), name));
        while (cells.size() >= 2 && cells.compare(cells.size() - 2, 2, " _") == 0)
            cells.resize(cells.size() - 2);
        return cells;
    };
    const auto mouthsShown = [&] { return std::to_string(Voice()->InLipSyncMode(3)); };
    struct Row
    {
        const char* action;
        const char* label;
        std::function<void()> prepare;
        // What undo gives back when it does not restore every byte: the
        // duplicated drawings stay in their element without cells, hiding
        // the mouths keeps them for the next showing, and the cleared
        // frames come back with the empty frames after them.
        std::function<std::string()> state;
    };
    const Row rows[] = {
        {"frameDeepCopy", "Duplicate Frame", [&] { Select(Walk(), 0, 1); }, walkCells},
        {"clearAutoAnimation", "Clear Auto Animation",
         [&] { SceneTests::AddToProject(*set, "vector Foreground: F G\nvector Background: H I\n"); },
         [&] { return shownCells("Foreground") + " / " + shownCells("Background"); }},
        {"removeSound", "Remove Sound", [&] { Select(Voice(), 3, 3); }, nullptr},
        {"dopesheetActiveLipSync", "Show Lip-Sync", [&] { Select(Voice(), 3, 3); }, mouthsShown},
        {"dopesheetRecomputeLipSync", "Recompute Lip-Sync", showMouths, nullptr},
        {"lipSyncMouthA", "Rename Cell", showMouths, nullptr},
        {"lipSyncMouthB", "Rename Cell", showMouths, nullptr},
        {"lipSyncMouthC", "Rename Cell", showMouths, nullptr},
        {"lipSyncMouthD", "Rename Cell", showMouths, nullptr},
        {"lipSyncMouthE", "Rename Cell", showMouths, nullptr},
        {"lipSyncMouthF", "Rename Cell", showMouths, nullptr},
        {"lipSyncMouthG", "Rename Cell", showMouths, nullptr},
        {"lipSyncMouthX", "Rename Cell",
         [&] {
             Select(Voice(), 5, 5);
             Trigger("dopesheetActiveLipSync");
         },
         nullptr},
    };
    for (const Row& row : rows) {
        Reopen();
        row.prepare();
        // Reading the drawings in may recover their colours as steps of
        // their own, before the command.
        const std::string d0 = Loaded();
        const std::string s0 = row.state ? row.state() : std::string();
        UT_UndoRedoManager& undo = *set->GetUndoRedoManager();
        undo.ClearAll();
        Trigger(row.action);
        EXPECT_NE(Loaded(), d0) << row.action;
        EXPECT_EQ(undo.GetUndoCount(), 1u) << row.action << ": one step";
        EXPECT_EQ(undo.GetUndoLabel(), UT_String(row.label)) << row.action;
        Trigger("editUndo");
        if (row.state) {
            EXPECT_EQ(row.state(), s0) << row.action;
        } else {
            EXPECT_EQ(Loaded(), d0) << row.action;
        }
        // Changed projects close without being saved.
        undo.ClearAll();
    }
    LS_SoundConverterFactory::Install();
}

TEST_F(MaterialShellTest, a_sound_that_cannot_be_written_fails_the_save_with_a_message_and_the_project_stays_as_saved)
{
    // File > Save on a disk that fills up: the new sound (five seconds,
    // 220 KB) finds no room, the project file and drawings would.
    const auto wav = PLA_EncodeWav(22050, 1, std::vector<float>(5 * 22050, -0.25f));
    UT_SharedPtr<SE_SoundData> second = set->GetSoundFileManager()->CreateWithPtr(
        UT_String("second.wav"), wav.data(), static_cast<unsigned long>(wav.size()), false);
    ASSERT_TRUE(second);
    SE_SoundBufferDesc clip;
    clip.m_startFrame = 30;
    clip.m_stopFrame = 150;
    clip.m_stopTime = 5.0f;
    ASSERT_NE(Voice()->Import(second, clip, false), 0);
    Scene()->GetSPCompositionOrder()->UpdateVisibleLevels();
    set->SetModified(true);

    const std::map<QString, QByteArray> before = Snapshot(package);
    long long largest = 0;
    for (const auto& [name, bytes] : before)
        largest = std::max<long long>(largest, bytes.size());
    ASSERT_LT(largest, 64 * 1024) << "the saved files fit; only the new sound does not";
    // The global library, changed or not, is not blamed for the project's
    // failure: named only when it had changes, which were saved.
    for (const bool libraryChanged : {false, true}) {
        SCOPED_TRACE(libraryChanged ? "the global library changed too" : "only the project changed");
        QV_TemplateMgr::GetInstance()->SetModified(false, libraryChanged);
        boxes.shown.clear();
        {
            CvnFullDisk full(64 * 1024);
            Trigger("fileSave");
        }
        ASSERT_EQ(boxes.shown.size(), 1u) << "told once";
        const QString text = boxes.shown.front().text.ToQString();
        EXPECT_TRUE(text.contains("Unable to save file second.wav.\n[E1048]"))
            << "the user is told which file could not be written: " << text.toStdString();
        EXPECT_TRUE(text.startsWith(libraryChanged ? "The global library was saved successfully,\nbut there was an "
                                                     "error while saving the project.\nThe project was not saved."
                                                   : "There was an error while saving the project.\nThe project "
                                                     "was not saved."))
            << text.toStdString();
        EXPECT_EQ(Snapshot(package), before) << "not one byte of the saved project changed";
        EXPECT_TRUE(set->IsSomethingModified()) << "the project is not saved";
    }

    // Opened again, the project is the one saved before.
    Reopen();
    EXPECT_EQ(Voice()->GetCells().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(package + "/Sound/second.wav"));
}

// The user keeps a picture "walk.png" in the project's library (added
// long ago) and makes a template "walk" of the Walk element beside it; the
// project is saved. Showing the library in Large Icons renders the
// template's thumbnail when the project is opened again: the user's picture
// keeps every byte, and nothing in the project folder changes.
TEST_F(MaterialShellTest, a_users_picture_in_the_library_keeps_its_bytes_when_large_icons_draws_a_template_of_its_name)
{
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            picture.setPixel(x, y, qRgb(200, 30, 30));
    const QString users = temp.file("walk.png");
    ASSERT_TRUE(picture.save(users, "PNG"));
    QV_CatalogRootNode* local = QV_TemplateMgr::GetInstance()->GetRoot(true);
    ASSERT_NE(local, nullptr);
    local->AddChild(std::make_unique<QV_ImageFileNode>(local, UT_String("walk.png"), PL_FileSpec(UT_String(users)), true));
    DD_CellItrDragAdapter cells(Scene(), Order(), {ColumnOf(Walk())}, 0, 1, DD_DragMode(false));
    local->AddChild(std::make_unique<QV_QuorvaneTemplate>(local, UT_String("walk.qvx"), cells));
    QV_TemplateMgr::GetInstance()->SetModified(true, true);
    Trigger("fileSave");
    ASSERT_FALSE(QV_TemplateMgr::GetInstance()->IsSomethingModified());
    QString kept;
    for (const auto& [name, bytes] : Snapshot(package))
        if (name.endsWith("/walk.png"))
            kept = package + "/" + name;
    ASSERT_FALSE(kept.isEmpty()) << "the picture is saved in the library's folder";
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(946684800), QFileDevice::FileModificationTime));
    }
    // Opened again: the library as read from its folder.
    Reopen();
    const std::map<QString, QByteArray> before = Snapshot(package);

    // Library > the project's library, Large Icons from the list's menu.
    QV_Frame* frame = ProjectLibraryPanel(set);
    ASSERT_NE(frame, nullptr);
    QV_RightListCtrl* list = frame->GetItemList();
    ASSERT_EQ(list->count(), 2);
    Trigger("qvRightViewLargeIcon");
    ASSERT_EQ(list->mode(), UI_MultipleListView::LargeIconMode);
    // One entry per 100 ms tick of the list's own timer.
    RunUntil([&] { return !list->IsGeneratingThumbnails(); }, 4000);
    ASSERT_FALSE(list->IsGeneratingThumbnails());
    EXPECT_EQ(Snapshot(package), before) << "the user's picture and the project are as saved";
    const QImage shown(kept, "PNG");
    EXPECT_EQ(shown.size(), QSize(120, 90));
    EXPECT_EQ(shown.pixel(5, 5), qRgb(200, 30, 30));
}
