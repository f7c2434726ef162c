/*
 * Drags cells and desktop files over a canvas frame and checks the offer, the stroke preview, the
 * scene and the undo history. DropScene builds a small project, makes it current and binds a
 * drawing editor to a frame, while DropPictures and DropImporter put themselves in the bitmap and
 * importer slots. An accepted file drop works in two stages: the release only leaves a pending
 * import, and the scene changes later, when the event loop runs it or a test calls DropExtFile.
 * Project pointer, cell position and service slots are static, so the helpers reset them on
 * destruction.
 */
#include "GUI/Views/CScrollDrawView.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_DropPreview.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Commands/DC_AbstractFileImporter.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Compositing/VL_View.h"
#include "Service/DragDrop/Cells/DD_CellDragServices.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/Drops/DD_FileDragAdapter.h"
#include "Service/Import/IM_BmpVectorize.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using DropGui = UT_Config<GUT_ConfigGUI>;

// The image service of these tests reads PNG files.
struct DropPictures : BM_System
{
    // The old service is read in the initialiser, before the body overwrites the slot; the other
    // way round this object would save itself as its own predecessor.
    DropPictures()
        : m_previous(BM_System::m_impl)
    {
        BM_System::m_impl = this;
        // Dropped files are told apart through the bitmap service.
        DD_InstallCellDragServices();
    }
    ~DropPictures() override { BM_System::m_impl = m_previous; }
    bool Initialize() override { return true; }
    // The comparison ignores case, so PNG passes as well as png, while jpg is turned down. The
    // using line below keeps the base's other overloads of this name callable, since an override
    // alone would hide them.
    bool IsFormatSupported(const UT_String& extension) override { return extension.ToQString().toLower() == "png"; }
    using BM_System::IsFormatSupported;
    BM_System* m_previous;
};

// An importer that makes a bitmap element per file and writes down what it
// was asked.
class DropImporter : public DC_AbstractFileImporter
{
public:
    // The project is held by reference and has to outlive this object, so the tests declare their
    // scene before the importer.
    explicit DropImporter(CAnimationSetObj& project)
        : m_project(project)
        , m_previous(_instance)
    {
        _instance = this;
    }
    ~DropImporter() override { _instance = m_previous; }

    bool AddElement(int, const UT_String&, int, bool, int, AS_CellIterator&, bool, UT_ComplexCommand*, bool) override
    {
        return false;
    }
    // Adds an image level to the project, makes it the current position and hands the caller's
    // undo command the step that takes it away again. The file name doubles as the level name:
    // walk.png is logged as "add walk.png" and gives a level called walk.png.
    bool AddBitmapElement(int, const UT_String& name, int, AS_CellIterator& position, bool, UT_ComplexCommand* undo,
                          bool) override
    {
        const std::string element = name.utf8();
        calls.push_back("add " + element);
        SceneTests::AddToProject(m_project, "image " + element + ": _");
        CDopeSheetObj* scene = m_project.GetCurrentDopeSheet();
        AS_DopeSheetLevelObj* level = SceneTests::LevelNamed(*scene, element);
        if (!level)
            return false;
        // The frame stays where the caller's iterator was and only the level changes. The visible
        // index is asked for after the insertion, since a new level can shift the indexes of the
        // others.
        AS_GlobalCellIteratorObservable::GetInstance().SetCurrentPos(
            position.GetCurrentFrame(),
            scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
        // Undo is recorded as the inverse action: running this command removes the level by its
        // id. It goes into the caller's group, so undo must not be null, and several files can end
        // up in one step.
        undo->AddCommand(new DC_RemoveLevelCommand(&m_project, true, scene->GetId(),
                                                   std::vector<DopeSheetLevelId>{level->GetLevelId()}));
        return true;
    }
    bool ImportImageFile(const std::vector<PL_FileSpec>& files, AS_CellIterator&, UT_ComplexCommand*, bool,
                         UT_Progress*, bool) override
    {
        for (const PL_FileSpec& file : files)
            calls.push_back("image " + file.GetName(true).utf8());
        return true;
    }
    bool ImportSoundFile(const std::vector<PL_FileSpec>&, AS_CellIterator&, UT_ComplexCommand*, bool,
                         UT_Progress*) override
    {
        return false;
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
        // Both conditions have to hold: png asked for with a families mask that lacks eImage is
        // refused, and so is another extension with eImage set.
        return (families & eImage) && extension.ToQString().toLower() == "png";
    }
    int NumberOfAddedLevels() override { return 1; }
    void ShowError(const UT_String&) override {}
    void ClearError() override {}
    void AddError(const UT_String&) override {}

    std::vector<std::string> calls;

private:
    CAnimationSetObj& m_project;
    DC_AbstractFileImporter* m_previous;
};

// A project made current with a drawing editor shown in a frame.
struct DropScene
{
    // Members are initialised in declaration order, so the project exists before the tool manager
    // takes it, and the environment comes after the tools and view it joins. intoDrawings chooses
    // whether dropped files go into drawings or become new elements.
    explicit DropScene(bool intoDrawings)
        : project(SceneTests::BuildProject("scene Main\nvector Walk: A A B\n"))
        , previous(CAnimationSetObj::s_pAS)
        , view(new CDrawingView(nullptr, "DrawingView"))
        , tools(new DT_DrawingToolManager(project.get()))
        , environment(UT_String("Drawing View"), tools, new VL_DrawingView(), view)
    {
        DropGui::_boolConfigs[GUT_ConfigGUI::eCanvasDropsIntoDrawing] = intoDrawings;
        // The import options are a form.
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        CAnimationSetObj::s_pAS = project.get();
        scene = project->GetCurrentDopeSheet();
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        global.Initialize(scene, scene->GetSPCompositionOrder());
        // Frame 0 and visible index 0 are counted in the composition order passed to Initialize,
        // so that call has to come first.
        global.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
        view->SetEnvironment(&environment);
        // The frame is built after the resource folder is set because it reads its strip forms
        // while being constructed.
        frame = std::make_unique<CScrollDrawView>(nullptr, "DrawingViewWindow");
        frame->resize(300, 200);
        frame->SetEditorEnvironment(&environment);
    }
    ~DropScene()
    {
        // The order matters: the frame lets go of the environment while both still exist, then the
        // shared position and project pointer are taken off this project before it is destroyed as
        // a member.
        frame->SetEditorEnvironment(nullptr);
        frame.reset();
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
        CAnimationSetObj::s_pAS = previous;
        DropGui::_boolConfigs.erase(GUT_ConfigGUI::eCanvasDropsIntoDrawing);
    }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }
    std::string Digest() const { return SceneTests::Digest(*project); }

    std::unique_ptr<CAnimationSetObj> project;
    CAnimationSetObj* previous;
    CDopeSheetObj* scene = nullptr;
    CDrawingView* view;
    SmPtr<DT_DrawingToolManager> tools;
    CVNEditorEnvironment environment;
    std::unique_ptr<CScrollDrawView> frame;
};

DD_DragMessage At(int x, int y, bool linkKey = false)
{
    DD_DragMessage message;
    message.x = x;
    message.y = y;
    message.linkKey = linkKey;
    return message;
}

// Accepts the import options at the next modal dialog.
void AcceptImportOptions()
{
    // The answer has to be armed before the import runs, because a modal dialog holds up its
    // caller until it is closed. Modals that are not a QDialog are left alone.
    CvnAnswerNextModal([](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    });
}

} // namespace

TEST(CScrollDrawViewDrops, cells_dragged_onto_a_view_get_the_stroke_preview_and_no_drop)
{
    DropScene s(false);
    DD_DragLevelDescriptorList cells;
    cells.AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true), true);
    const DD_DropMode offered = s.frame->DragEnter(At(10, 10), cells);
    EXPECT_FALSE(offered.IsDrop());
    EXPECT_TRUE(s.tools->GetDropPreview().shown);
    EXPECT_EQ(s.frame->GetLastDragMessage().levelCount, 1);

    DD_DragLevelDescriptorList sound;
    sound.AddObjectDescriptor(new DD_DragSoundLevelDescriptor(1, true), true);
    // With a vector level in second place the preview still goes away, so the first descriptor
    // decides.
    sound.AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true), true);
    EXPECT_FALSE(s.frame->DragOver(At(10, 10), sound).IsDrop());
    EXPECT_FALSE(s.tools->GetDropPreview().shown) << "a first sound level shows no strokes";
    s.frame->DragLeave();
    EXPECT_FALSE(s.tools->GetDropPreview().shown);

    // Through the platform: the drag is refused at every point.
    auto* script = new CvnScriptedDragSource(s.frame.get(), {{10, 10}, {20, 20}});
    DD_DragSource source;
    source.SetNativeDragSource(script);
    auto* descriptors = new DD_DragLevelDescriptorList;
    descriptors->AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true), true);
    DD_DragObject drag(nullptr, descriptors, nullptr, nullptr, 0);
    // The source allows copy and move, so the refusal below comes from the receiving frame and not
    // from an empty offer.
    DD_DropMode offer = DD_DropReceiver::Nothing();
    offer.SetDrop(DD_DropMode::eCopy, true);
    offer.SetDrop(DD_DropMode::eMove, true);
    EXPECT_FALSE(source.DoDragAndDrop(offer, drag).IsDrop());
    EXPECT_EQ(s.Undo().GetUndoCount(), 0u);
}

TEST(CScrollDrawViewDrops, desktop_files_are_offered_as_a_copy_or_with_the_link_key_a_link)
{
    DropScene s(false);
    DropPictures pictures;
    const DD_DragExternalFileDescriptor files({UT_String("/tmp/a.png")}, false);
    struct Case
    {
        const char* name;
        bool linkKey;
        bool fileDrops;
        bool copy, link;
    } const cases[] = {
        {"no key: a copy", false, true, true, false},
        {"the link key: a link", true, true, false, true},
        {"file drops switched off", false, false, false, false},
    };
    // The same frame serves all three rows, so the switch is read at drag time and not when the
    // frame is built.
    for (const Case& c : cases) {
        DropGui::_boolConfigs[GUT_ConfigGUI::eCanvasFileDrops] = c.fileDrops;
        const DD_DropMode mode = s.frame->DragEnter(At(5, 5, c.linkKey), files);
        EXPECT_EQ(mode.IsCopy(), c.copy) << c.name;
        EXPECT_EQ(mode.IsLink(), c.link) << c.name;
        EXPECT_FALSE(mode.IsMove()) << c.name;
        EXPECT_EQ(mode.GetWriteMode(), DD_DropMode::eInsert) << c.name;
    }
    DropGui::_boolConfigs.erase(GUT_ConfigGUI::eCanvasFileDrops);

    // With core flag 44 false a frame does not take desktop files at all.
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCanvasAcceptsExternalFiles] = false;
    // This flag is read while the frame is being constructed: it is erased again before
    // CanRenderWith is called, and the frame still answers 0. The frame made earlier, without the
    // entry, keeps accepting the same files.
    CScrollDrawView closed(nullptr, "SideViewWindow");
    UT_Config<UT_ConfigCore>::_boolConfigs.erase(UT_ConfigCore::eCanvasAcceptsExternalFiles);
    EXPECT_EQ(closed.CanRenderWith(files), 0);
    EXPECT_NE(s.frame->CanRenderWith(files), 0);
}

TEST(CScrollDrawViewDrops, desktop_pictures_become_new_elements_one_turn_after_the_drop_as_one_step)
{
    DropScene s(false);
    DropPictures pictures;
    DropImporter importer(*s.project);
    const std::string before = s.Digest();
    const auto record = CvnDragFiles(s.frame.get(), {"/tmp/walk.png", "/tmp/run.png"}, {{20, 20}, {30, 30}});
    ASSERT_TRUE(record.dropped);
    EXPECT_EQ(record.steps.back().action, Qt::CopyAction);
    EXPECT_TRUE(s.frame->HasPendingFileDrop());
    EXPECT_EQ(s.Digest(), before) << "nothing changes while the drag is still on";
    // The undo mark stays open between the drop and the import, so the later changes fall into the
    // same step.
    EXPECT_TRUE(s.Undo().IsUndoMarkOpen());

    AcceptImportOptions();
    QElapsedTimer waited;
    waited.start();
    // Events are handled in slices of about 10 ms until the import has run. The 5 second limit
    // turns an import that does not come into failed expectations instead of a hang.
    while (s.frame->HasPendingFileDrop() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(importer.calls, (std::vector<std::string>{"add walk.png", "image walk.png", "add run.png", "image run.png"}));
    EXPECT_NE(s.Digest(), before);
    EXPECT_FALSE(s.Undo().IsUndoMarkOpen());
    ASSERT_EQ(s.Undo().GetUndoCount(), 1u);
    EXPECT_EQ(s.Undo().GetUndoLabel(), UT_String(CScrollDrawView::kDropUndoLabel));
    // One undo removes both levels, through the two commands AddBitmapElement put into the group.
    s.Undo().Undo();
    EXPECT_EQ(s.Digest(), before);
}

TEST(CScrollDrawViewDrops, an_open_undo_mark_is_joined_and_a_drop_that_imports_nothing_leaves_no_step)
{
    DropScene s(false);
    DropPictures pictures;
    {
        DropImporter importer(*s.project);
        s.Undo().OpenUndoMark();
        CvnDragFiles(s.frame.get(), {"/tmp/walk.png"}, {{20, 20}});
        AcceptImportOptions();
        // Calling DropExtFile runs the pending import at once, without turning the event loop, so
        // the modal answer is armed just before.
        s.frame->DropExtFile();
        EXPECT_TRUE(s.Undo().IsUndoMarkOpen()) << "the drop joined the open group and left it open";
        s.Undo().CloseUndoMark(UT_String("Outer"));
        ASSERT_EQ(s.Undo().GetUndoCount(), 1u);
        EXPECT_EQ(s.Undo().GetUndoLabel(), UT_String("Outer"));
    }
    // No importer: the user is told, and no step is left.
    RecordingMessageHandler messages;
    const std::string before = s.Digest();
    CvnDragFiles(s.frame.get(), {"/tmp/walk.png"}, {{20, 20}});
    s.frame->DropExtFile();
    EXPECT_EQ(s.Digest(), before);
    EXPECT_FALSE(s.Undo().IsUndoMarkOpen());
    EXPECT_EQ(s.Undo().GetUndoCount(), 1u);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, UT_String(DD_FileDragAdapter::kNoImporter));
}

TEST(CScrollDrawViewDrops, a_pending_drop_is_dropped_when_its_project_goes_and_a_second_one_is_refused)
{
    DropScene s(false);
    DropPictures pictures;
    DropImporter importer(*s.project);
    CvnDragFiles(s.frame.get(), {"/tmp/walk.png"}, {{20, 20}});
    ASSERT_TRUE(s.frame->HasPendingFileDrop());
    const auto second = CvnDragFiles(s.frame.get(), {"/tmp/run.png"}, {{20, 20}});
    EXPECT_FALSE(second.steps.back().accepted) << "one pending import at a time";

    // Another project is current by the time the import would run.
    std::unique_ptr<CAnimationSetObj> other = SceneTests::BuildProject("scene Other\n");
    CAnimationSetObj::s_pAS = other.get();
    // With a different project current the import is given up: the importer is not called, and the
    // pending state is cleared all the same.
    s.frame->DropExtFile();
    CAnimationSetObj::s_pAS = s.project.get();
    EXPECT_TRUE(importer.calls.empty());
    EXPECT_FALSE(s.frame->HasPendingFileDrop());
}

TEST(CScrollDrawViewDrops, into_drawings_a_picture_needs_a_page_element_and_a_vectoriser)
{
    DropScene s(true);
    DropPictures pictures;
    const std::string before = s.Digest();
    RecordingMessageHandler messages;
    const auto record = CvnDragFiles(s.frame.get(), {"/tmp/a.png", "/tmp/b.png"}, {{20, 20}});
    ASSERT_TRUE(record.dropped);
    // The two fields differ: the drag ends in a release, which dropped records, and the frame
    // turns it down, which accepted records.
    EXPECT_FALSE(record.steps.back().accepted) << "no page element under the point: refused";
    EXPECT_FALSE(s.Undo().IsUndoMarkOpen()) << "the mark was cancelled";
    EXPECT_EQ(s.Undo().GetUndoCount(), 0u);
    EXPECT_EQ(s.Digest(), before);
    EXPECT_FALSE(s.tools->GetDropPreview().pageElementTarget);
    EXPECT_FALSE(s.frame->HasPendingFileDrop());
}
