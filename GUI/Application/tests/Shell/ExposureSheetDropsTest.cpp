// Drops onto the exposure sheet as the user makes them: pictures dragged
// from the desktop past the columns or onto an image element's cells, and
// cells dragged with the mouse within the sheet. Each drop is one step that
// Edit > Undo takes back.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellCameraFrames.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Application/CVN_Window.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_ProgressPace.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragPayload.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "GUI/Templates/QV_Frame.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnOutsideImages.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Swf/CvnSwfBuilder.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

// Starts from the clipboard's default mode and takes move and link away, so that a copy is what
// the payload offers. Both payload builders here use it, and the drops made from them are expected
// to report a copy.
DD_DropMode SheetDropCopyOnly()
{
    DD_DropMode mode = DD_DropMode::GetClipBoardDefault();
    mode.SetDrop(DD_DropMode::eMove, false);
    mode.SetDrop(DD_DropMode::eLink, false);
    return mode;
}

// Tests share a shown main window with an empty undo history and act through viewport coordinates
// and drag payloads. A drop of desktop files is only queued by the drop itself, so such a test
// goes on with FinishPendingDrop before it looks at the scene. The view, grid, scene and undo
// pointers belong to the open project and end with it.
class ExposureSheetDropsTest : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        if (HasFatalFailure())
            return;
        // With no closing delay a progress window does not stay up after its work, where it could
        // get in the way of the next step.
        GUT_AdvancedProgress::SetClosingDelay(0);
        // The window is shown before the grid is used, because the tests aim at cell positions,
        // which need a laid-out sheet.
        ShowMainWindowWithSheet();
        sheet = ShellDopeSheetView();
        ASSERT_NE(sheet, nullptr);
        grid = sheet->GetGrid();
        ASSERT_NE(grid, nullptr);
        scene = set->GetCurrentDopeSheet();
        ASSERT_NE(scene, nullptr);
        undo = set->GetUndoRedoManager();
        // Undo counts in the tests are absolute numbers such as 1 or 2, which holds only from an
        // empty history.
        undo->ClearAll();
    }
    int Columns() const { return scene->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eGroup3); }
    AS_DopeSheetLevelObj* ColumnLevel(int column) const
    {
        // Columns count from zero, so with three columns before a drop the element added after the
        // last one is ColumnLevel(3).
        return scene->GetSPCompositionOrder()->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, column));
    }
    QString Picture(const char* name, QRgb colour)
    {
        // A single colour is enough for a drop. The file format follows from the ending of `name`,
        // as QImage picks it when it saves.
        QImage picture(32, 24, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString path = files.file(QString::fromLatin1(name));
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    QString Sound(const char* name)
    {
        // Half a second of mono sound: 22050 / 2 gives 11025 samples at 22050 per second, all of
        // the same level.
        const auto wav = PLA_EncodeWav(22050, 1, std::vector<float>(22050 / 2, 0.25f));
        const QString path = files.file(QString::fromLatin1(name));
        // The file is closed when the function returns, so its bytes are on disk before the caller
        // drags the path.
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(wav.data()), qint64(wav.size()));
        return path;
    }
    // The middle of a cell, in the viewport, `dx` from its left edge when given.
    QPoint CellPoint(int frame, int column, int dx = -1) const
    {
        // cellGeometry answers in the coordinates of the whole sheet; taking off the scroll offset
        // turns them into viewport ones. A point is therefore out of date once the grid scrolls,
        // so ensureCellVisible belongs before this call.
        const QRect cell = grid->cellGeometry(frame, column).translated(-grid->contentsX(), -grid->contentsY());
        // A `dx` of 3 gives a second point in the same cell, three pixels from its left edge, for
        // drags that move without changing cell.
        return dx < 0 ? cell.center() : QPoint(cell.left() + dx, cell.center().y());
    }
    // The first entry of the project's library, chosen in the Library
    // window's list and dragged with the mouse past the last column.
    bool DragFirstLibraryEntryPastTheColumns()
    {
        QV_Frame* frame = ProjectLibraryPanel(set);
        QV_RightListCtrl* list = frame ? frame->GetItemList() : nullptr;
        // No panel, no list or an empty list ends as false, which the callers assert on before
        // they look at the scene.
        if (!list || !list->GetRow(0))
            return false;
        // dragObject is told nothing about what to drag, so the entry has to be current and
        // selected before the call.
        list->setCurrentItem(list->GetRow(0));
        list->setSelected(list->GetRow(0), true);
        // The script must stand before the drag begins, since dragObject runs the drag. The drop
        // falls on frame 1, which is why the dropped cells are later expected after one empty
        // frame.
        CvnScriptedDrags drags(grid->viewport(), {PastTheColumns(1), PastTheColumns(1) + QPoint(3, 0)});
        list->dragObject();
        return drags.GetRecord().dropped;
    }
    QPoint PastTheColumns(int frame) const
    {
        // Measured from the last column at the time of the call, so the point moves right once an
        // element has been added. It lies 30 pixels past that column, at the height of the frame's
        // row.
        const QRect last = grid->cellGeometry(frame, grid->numCols() - 1).translated(-grid->contentsX(),
                                                                                    -grid->contentsY());
        return QPoint(last.right() + 30, last.center().y());
    }
    // Lets the event loop run the import the drop left for its next turn.
    void FinishPendingDrop()
    {
        // The wait asks the fixture's sheet each time round, so this cannot be used after the
        // project has been closed.
        RunUntil([&] { return !sheet->GetLogic()->HasPendingFileDrop(); }, 10000);
    }
    std::string UndoLabel() const { return undo->GetUndoLabel().ToQString().toStdString(); }
    // The scene's levels now, to tell the ones a drop adds.
    std::set<const AS_DopeSheetLevelObj*> LevelsNow() const
    {
        // Levels are told apart by address. The set covers the whole composition order, so it also
        // finds added levels that have no column.
        std::set<const AS_DopeSheetLevelObj*> levels;
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        for (int i = 0; i < order->GetSize(); ++i)
            levels.insert(order->GetLevelPtr(unsigned(i)));
        return levels;
    }

    // The drag payload of the column's cells from frame `first` to `last`,
    // offered for copying only, as another running copy sends it.
    std::string CellsPayload(int first, int last, int column, std::int64_t source) const
    {
        // The same column is given for both corners, so the block is one column wide; with `first`
        // equal to `last` it is a single cell.
        AS_CellIterator cells(scene, scene->GetSPCompositionOrder());
        cells.SetSelection(AS_COVisIdx::eGroup3, first, column, last, column);
        const DD_CellItrDragAdapter dragged(cells, DD_DragMode());
        // The payload names `source` as its sender, and the tests pass made-up numbers there to
        // stand for another running copy.
        return DD_DragPayload::Write(dragged, SheetDropCopyOnly(), {}, UT_Id::FromInt64(source));
    }

    CDopeSheetView* sheet = nullptr;
    DS_DopeSheetGrid* grid = nullptr;
    CDopeSheetObj* scene = nullptr;
    UT_UndoRedoManager* undo = nullptr;
    // The files live as long as the fixture, because an import that was put off reads them after
    // the drop has returned.
    CvnTestTemp files;
    // Collects message boxes from the start of the test, so an empty or one-entry list is a
    // statement about everything done so far.
    ShellBoxes boxes;
};

} // namespace

TEST_F(ExposureSheetDropsTest, pictures_from_the_desktop_become_a_new_element_past_the_columns_or_fill_image_cells)
{
    const QString red = Picture("red.png", qRgb(220, 30, 30));
    const QString blue = Picture("blue.png", qRgb(30, 30, 220));
    const int columns = Columns();
    ASSERT_GT(columns, 0);
    // Checked before the drag: a point outside the viewport would say nothing about dropping
    // beside the columns.
    ASSERT_TRUE(grid->viewport()->rect().contains(PastTheColumns(2))) << "room after the last column";

    // The import options come up once the drag has ended; the user takes them.
    // No progress window waits to come up over them (it would be modal, and
    // take the user's clicks from the question).
    int asked = 0;
    int waiting = 0;
    // Set up before the drag because the options open while FinishPendingDrop waits, when the test
    // itself can no longer act.
    CvnAnswerNextModal([&asked, &waiting](QWidget* modal) {
        ++asked;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog*>(top) && top != modal)
                for (const QTimer* timer : top->findChildren<QTimer*>())
                    waiting += timer->isActive() || top->isVisible();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    });
    const auto record =
        CvnDragFiles(grid->viewport(), {red}, {PastTheColumns(2), PastTheColumns(2) + QPoint(4, 0)});
    ASSERT_TRUE(record.dropped);
    EXPECT_EQ(record.steps.front().action, Qt::CopyAction);
    // At this point the drop has been accepted but not carried out. The source of the drag gets
    // its answer first, and the unchanged column count below shows that the import really waits.
    EXPECT_TRUE(sheet->GetLogic()->HasPendingFileDrop());
    EXPECT_EQ(Columns(), columns) << "nothing is imported inside the drop";
    FinishPendingDrop();

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(waiting, 0) << "a progress window is set to come up over the import options";
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(Columns(), columns + 1) << "the picture is a new element after the last";
    // The index `columns` is the first one that did not exist before the drop, so finding the
    // image there proves it went after the last column.
    AS_DopeSheetLevelObj* image = ColumnLevel(columns);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetLevelType(), eBitmapLevel);
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    EXPECT_EQ(UndoLabel(), DS_DopeSheetViewImpl::kDropUndoLabel);
    // A mark still open would mean that the step has been started but not finished, and later
    // edits could end up in it.
    EXPECT_FALSE(undo->IsUndoMarkOpen());

    // A second picture onto frame 1 of the new element fills that cell,
    // without the options of a new element.
    auto* cells = dynamic_cast<AS_DrawingLevelObj*>(image);
    ASSERT_NE(cells, nullptr);
    EXPECT_NE(cells->GetCellDrawingId(2), AS_NoDrawingId) << "the picture starts at the frame dropped on";
    // The drop was made at the height of frame 2, so frame 1 has to be empty still; the second
    // picture then has a free cell whose change can be seen.
    ASSERT_EQ(cells->GetCellDrawingId(1), AS_NoDrawingId);
    asked = 0;
    // Dropping on a cell of the image element takes the other path: the picture goes into the
    // existing element and the column count stays as it is.
    const auto onto =
        CvnDragFiles(grid->viewport(), {blue}, {CellPoint(1, columns), CellPoint(1, columns) + QPoint(3, 0)});
    ASSERT_TRUE(onto.dropped);
    FinishPendingDrop();
    EXPECT_EQ(asked, 0);
    EXPECT_NE(cells->GetCellDrawingId(1), AS_NoDrawingId);
    EXPECT_EQ(Columns(), columns + 1);
    EXPECT_EQ(undo->GetUndoCount(), 2u);

    // A picture onto a vector element's cells is refused where it is dragged.
    AS_DopeSheetLevelObj* first = MakeFirstVectorLevelCurrent();
    ASSERT_NE(first, nullptr);
    // The vector element's column is looked up now, since the drop above has changed the sheet.
    const int vector = scene->GetSPCompositionOrder()
                           ->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, first->GetLevelId())
                           .index;
    // The refusal shows in the first drag step already, as an ignored action, so nothing is queued
    // and no FinishPendingDrop is needed.
    const auto refused = CvnDragFiles(grid->viewport(), {blue}, {CellPoint(2, vector)});
    EXPECT_EQ(refused.steps.front().action, Qt::IgnoreAction);
    EXPECT_FALSE(refused.dropped);

    // Taken back in reverse order, last drop first. The cell is read before the second undo takes
    // its element out of the scene.
    UndoOrRedo("editUndo");
    EXPECT_EQ(cells->GetCellDrawingId(1), AS_NoDrawingId);
    UndoOrRedo("editUndo");
    EXPECT_EQ(Columns(), columns) << "Edit > Undo takes the new element away";
}

// Mixes three files in one drag to show that one unusable file neither stops the others nor splits
// the undo step.
TEST_F(ExposureSheetDropsTest, a_picture_and_a_sound_from_the_desktop_become_two_elements_and_another_file_is_named)
{
    const QString picture = Picture("sky.png", qRgb(90, 160, 230));
    const QString voice = Sound("voice line.wav");
    const QString notes = files.file(QStringLiteral("notes.txt"));
    {
        // The inner block closes the text file before it is dragged.
        QFile text(notes);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
    }
    const int columns = Columns();
    // The picture makes a new element, so its import options have to be accepted or the wait after
    // the drop would not end.
    CvnAnswerNextModal([](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    });
    const auto record = CvnDragFiles(grid->viewport(), {picture, notes, voice},
                                     {PastTheColumns(1), PastTheColumns(1) + QPoint(4, 0)});
    ASSERT_TRUE(record.dropped);
    // The drag is accepted although one of its files cannot be used; the refusal at the end of the
    // test needs a drag with no usable file at all.
    EXPECT_EQ(record.steps.back().action, Qt::CopyAction);
    FinishPendingDrop();

    int named = 0;
    // Each matching box adds one, so a warning repeated for the same file would give 2 and fail.
    for (const auto& box : boxes.shown)
        named += box.text.utf8().find("Unsupported file format: notes.txt.\n[E1176]") != std::string::npos;
    EXPECT_EQ(named, 1) << "the text file is named once after the drop";
    ASSERT_EQ(Columns(), columns + 2);
    // A multiset keeps duplicates. With entries made of kind number and name, a count of 1 means
    // the element exists once and with the right kind.
    std::multiset<std::string> names;
    for (int i = 0; i < Columns(); ++i)
        if (const AS_DopeSheetLevelObj* level = ColumnLevel(i))
            names.insert(std::to_string(int(level->GetLevelType())) + " " + level->GetLevelName().utf8());
    EXPECT_EQ(names.count(std::to_string(int(eBitmapLevel)) + " sky.png"), 1u);
    EXPECT_EQ(names.count(std::to_string(int(eSoundLevel)) + " voice line.wav"), 1u);
    EXPECT_EQ(undo->GetUndoCount(), 1u) << "one drop, one step";

    UndoOrRedo("editUndo");
    EXPECT_EQ(Columns(), columns) << "Edit > Undo takes both elements away";
    UndoOrRedo("editRedo");
    EXPECT_EQ(Columns(), columns + 2);

    // Files of no kind the program takes are refused where they are dragged.
    const auto refused = CvnDragFiles(grid->viewport(), {notes}, {PastTheColumns(1)});
    EXPECT_FALSE(refused.dropped);
    EXPECT_EQ(Columns(), columns + 2);
}

// Sends nothing but bytes through the drag, so the drop has to rebuild the cells from the payload
// and cannot lean on an object that the drag source keeps in memory.
TEST_F(ExposureSheetDropsTest, cells_dragged_from_another_copy_of_the_program_land_under_the_pointer_in_one_step)
{
    AS_DrawingLevelObj* level = ExposeFirstVectorDrawing(set, 2);
    ASSERT_NE(level, nullptr);
    // The exposure was set directly on the level, not through a command, so the sheet is told to
    // catch up before its columns and cells are used.
    sheet->GetLogic()->InternalUpdate();
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    const int column = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, level->GetLevelId()).index;
    ASSERT_GE(column, 0);
    // Preparing the level may have left steps behind; they must not count towards the one step
    // expected of the drop.
    undo->ClearAll();

    // The bytes another running copy offers for two of its cells: only the
    // payload, no object of this process.
    const std::string bytes = CellsPayload(0, 1, column, 12);
    QMimeData data;
    // The length is passed along because the payload is binary and could hold zero bytes, at which
    // a plain C string would end.
    data.setData(QStringLiteral("application/cvn.dd"), QByteArray(bytes.data(), int(bytes.size())));
    ASSERT_EQ(level->GetCellDrawingId(5), AS_NoDrawingId);

    // Scrolls first; the points below are computed from the scroll position that results.
    grid->ensureCellVisible(5, column);
    CvnScriptedDragSource::Record record;
    // Both points lie in the cell of frame 5, one in the middle and one near the left edge, so a
    // small movement within a cell must not shift the target.
    const int kind = CvnRunScriptedDrag(grid->viewport(), {CellPoint(5, column), CellPoint(5, column, 3)}, {}, true,
                                        data, Qt::CopyAction, record);
    EXPECT_EQ(kind, DD_DropMode::eCopy);
    ASSERT_TRUE(record.dropped);
    EXPECT_NE(level->GetCellDrawingId(5), AS_NoDrawingId) << "the cells arrived where they were dropped";
    EXPECT_NE(level->GetCellDrawingId(6), AS_NoDrawingId);
    // Two cells, but one step: the undo below has to empty frames 5 and 6 together.
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    EXPECT_EQ(UndoLabel(), DS_DopeSheetViewImpl::kDropUndoLabel);

    UndoOrRedo("editUndo");
    EXPECT_EQ(level->GetCellDrawingId(5), AS_NoDrawingId);
    EXPECT_EQ(level->GetCellDrawingId(6), AS_NoDrawingId);

    // Bytes cut short are no drag: refused where they are dragged.
    QMimeData damaged;
    // Half of the same bytes keeps a valid beginning and loses the end, so a reader that looks at
    // the start alone would accept it.
    damaged.setData(QStringLiteral("application/cvn.dd"), QByteArray(bytes.data(), int(bytes.size() / 2)));
    CvnScriptedDragSource::Record refused;
    EXPECT_LT(CvnRunScriptedDrag(grid->viewport(), {CellPoint(5, column)}, {}, true, damaged, Qt::CopyAction, refused),
              0);
    EXPECT_EQ(level->GetCellDrawingId(5), AS_NoDrawingId);
    // The earlier undo brought the count down to 0, so this shows that the refused drag recorded
    // nothing.
    EXPECT_EQ(undo->GetUndoCount(), 0u);
}

// Layers and strokes of a vector drawing.
std::pair<int, int> LayersAndStrokes(const GR_VectorDrawingObj* drawing)
{
    int layers = 0, strokes = 0;
    // Walks the linked layer nodes from the bottom up. A null drawing starts with a null node and
    // gives 0 layers and 0 strokes.
    for (const GR_LayerNode* node = drawing ? drawing->GetBottomLayerNode() : nullptr; node;
         node = node->GetNextLayerNode()) {
        ++layers;
        // A node without a layer object still counts as a layer but adds no strokes.
        if (const GR_Layer* layer = node->GetLayer())
            strokes += int(std::distance(layer->GetStrokes().begin(), layer->GetStrokes().end()));
    }
    return {layers, strokes};
}

// Pixels darker than half grey in the picture.
int DarkPixels(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

TEST_F(ExposureSheetDropsTest, a_picture_cell_dropped_on_a_drawing_element_becomes_strokes_that_draw_the_same_picture)
{
    // The picture is made by a program outside the project; where that is missing the test is
    // skipped, not failed.
    if (!CvnOutside::HasImageMagick())
        GTEST_SKIP() << "needs ImageMagick to make the picture";
    // A black block at the top left and a dark blue one at the bottom
    // right: a flipped or turned drawing cannot pass.
    const QString picture = files.file(QStringLiteral("blocks.png"));
    // Both corners belong to a rectangle, so the black block is 24 by 16 pixels and the blue one
    // 20 by 14 on a white ground of 64 by 48. The two differ in place, size and colour. An exit
    // code other than 0 stops the test here.
    ASSERT_EQ(QProcess::execute(QStringLiteral("convert"),
                                {"-size", "64x48", "xc:white", "-fill", "black", "-draw", "rectangle 4,4 27,19", "-fill",
                                 "rgb(0,0,150)", "-draw", "rectangle 40,30 59,43", picture}),
              0);
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    Trigger("addImageElement");
    // The command makes the new element current, which is how the test gets hold of it without
    // knowing its column.
    auto* pictures = dynamic_cast<AS_DrawingLevelObj*>(
        AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr());
    ASSERT_TRUE(pictures && pictures->GetLevelType() == eBitmapLevel);
    // Answers the import's file dialog with the picture. The script is taken away right after the
    // import, as it refers to a local variable and would answer later dialogs too.
    GUT_FileDialog::SetDialogScript(
        [&](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(picture)}; });
    Trigger("dopesheetImportImages");
    GUT_FileDialog::SetDialogScript(nullptr);
    ASSERT_NE(pictures->GetDrawing(0u), nullptr);
    // Shows that the source really is a bitmap; otherwise the vector drawing found after the drop
    // would prove no conversion.
    ASSERT_NE(dynamic_cast<GR_BitmapDrawingObj*>(pictures->GetDrawing(0u)->GetDrawingObj()), nullptr);
    Trigger("addVectorElement");
    auto* drawings = dynamic_cast<AS_DrawingLevelObj*>(
        AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr());
    ASSERT_TRUE(drawings && drawings->GetLevelType() == eVectorDrawingLevel);
    sheet->GetLogic()->InternalUpdate();
    // Both columns are looked up after both elements exist, since adding the second can move the
    // first.
    const int from = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, pictures->GetLevelId()).index;
    const int to = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, drawings->GetLevelId()).index;
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    undo->ClearAll();

    // The picture's cell, dragged onto the drawing element's first cell.
    const std::string bytes = CellsPayload(0, 0, from, 13);
    QMimeData data;
    data.setData(QStringLiteral("application/cvn.dd"), QByteArray(bytes.data(), int(bytes.size())));
    grid->ensureCellVisible(0, to);
    CvnScriptedDragSource::Record record;
    CvnRunScriptedDrag(grid->viewport(), {CellPoint(0, to), CellPoint(0, to, 3)}, {}, true, data, Qt::CopyAction,
                       record);
    ASSERT_TRUE(record.dropped);
    AS_DopeSheetDrawingObj* cell = drawings->GetDrawing(0u);
    ASSERT_NE(cell, nullptr);
    // The kind of the drawing object is what counts: a bitmap put into the vector element's cell
    // gives null here.
    const auto* made = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
    ASSERT_NE(made, nullptr) << "the picture became a vector drawing";
    const auto [layers, strokes] = LayersAndStrokes(made);
    EXPECT_GE(layers, 1);
    EXPECT_GE(strokes, 1) << "with strokes, not empty";
    EXPECT_EQ(undo->GetUndoCount(), 1u);

    // The drawing alone draws what the picture alone draws.
    const int pictureNode = order->GetIdxFromLevelId(pictures->GetLevelId());
    const int drawingNode = order->GetIdxFromLevelId(drawings->GetLevelId());
    // One element is hidden at a time so that each picture of the frame shows the other alone.
    // Left visible together, one could cover the other and the comparison would pass for a wrong
    // drawing.
    order->SetSceneVisible(drawingNode, false);
    const QImage alone = ShellRenderFrame(*set, scene, 0).image;
    order->SetSceneVisible(drawingNode, true);
    order->SetSceneVisible(pictureNode, false);
    const QImage drawn = ShellRenderFrame(*set, scene, 0).image;
    order->SetSceneVisible(pictureNode, true);
    ASSERT_FALSE(alone.isNull());
    ASSERT_EQ(drawn.size(), alone.size());
    // Two empty frames would match perfectly, so the picture has to show before the comparison
    // means something.
    EXPECT_GT(DarkPixels(alone), 100) << "the picture shows in the frame";
    int differing = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            differing += std::abs(qGray(alone.pixel(x, y)) - qGray(drawn.pixel(x, y))) > 64;
    // At most a twentieth may differ: with 2000 dark pixels, 99 differing ones pass and 100 do
    // not.
    EXPECT_LT(differing, DarkPixels(alone) / 20) << "pixels where the drawing and the picture differ much";
    EXPECT_LT(CvnOutside::MeanDifference(drawn, alone), 2.0);
    // The picture fills the frame's width: black up on the left, blue down
    // on the right, as ImageMagick drew them.
    const QColor black = drawn.pixelColor(drawn.width() / 4, drawn.height() / 6);
    const QColor blue = drawn.pixelColor(drawn.width() * 3 / 4 + drawn.width() / 20, drawn.height() * 5 / 6);
    // value() is the largest channel, so a dark blue of 150 in this place would fail although its
    // grey is low.
    EXPECT_LT(black.value(), 40);
    EXPECT_GT(blue.blue(), blue.red() + 80);
    // The upper right must be white. In a picture mirrored left to right the black block would
    // cover this point.
    EXPECT_GT(qGray(drawn.pixel(drawn.width() * 3 / 4 + drawn.width() / 20, drawn.height() / 6)), 200);
}

// Goes through real mouse events from the selection to the drop, so the start of the drag is
// tested as well as its landing.
TEST_F(ExposureSheetDropsTest, cells_dragged_with_the_mouse_move_to_where_they_are_dropped_in_one_step)
{
    // The first vector element: drawing A on frames 0-1, B on 2, C on 3.
    AS_DrawingLevelObj* level = ExposeFirstVectorDrawing(set, 2);
    ASSERT_NE(level, nullptr);
    const DopeSheetDrawingId a = level->GetCellDrawingId(0);
    // B and C are new drawings, each exposed on a single frame. With different drawings in frames
    // 2 and 3 the checks at the end can tell an overwritten cell from one left alone.
    const DopeSheetDrawingId b = level->CreateDrawing();
    const DopeSheetDrawingId c = level->CreateDrawing();
    level->SetCellDrawingId(b, 2, 1);
    level->SetCellDrawingId(c, 3, 1);
    sheet->GetLogic()->InternalUpdate();
    const int column = scene->GetSPCompositionOrder()
                           ->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, level->GetLevelId())
                           .index;
    ASSERT_GE(column, 0);
    undo->ClearAll();

    // Frames 0 and 1 selected with a click and a shift click.
    QWidget* viewport = grid->viewport();
    grid->ensureCellVisible(0, column);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellPoint(0, column));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, CellPoint(1, column));
    // Lets the sheet take in both clicks first; the drag must start from the finished selection,
    // which the ASSERT then confirms.
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid->isSelected(0, column) && grid->isSelected(1, column));

    // Pressed on the selection and pulled: over the own cells first, then
    // onto frame 3, where the mouse lets go.
    CvnScriptedDrags drags(viewport, {CellPoint(1, column), CellPoint(3, column)});
    const QPoint press = CellPoint(0, column);
    QTest::mousePress(viewport, Qt::LeftButton, {}, press);
    // A first move, then one past the drag distance, within the cell.
    const QPoint pulled = press + QPoint(QApplication::startDragDistance() + 4, 0);
    for (const QPoint& at : {press + QPoint(2, 0), pulled}) {
        // The event is built by hand so that it carries the left button as held; a move without a
        // held button is no pull.
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pulled);
    QCoreApplication::processEvents();

    const CvnScriptedDragSource::Record& record = drags.GetRecord();
    ASSERT_EQ(record.runs, 1) << "the drag started";
    // The two scripted points give three recorded steps, of which the first two belong to the
    // points in their order.
    ASSERT_EQ(record.steps.size(), 3u);
    EXPECT_EQ(record.steps[0].action, Qt::IgnoreAction) << "the cells are not dropped onto themselves";
    EXPECT_EQ(record.steps[1].action, Qt::MoveAction);
    ASSERT_TRUE(record.dropped);

    // The column read A A B C before. Picked up at frame 0 and dropped on frame 3, the block of
    // two fills frames 3 and 4, so it now reads empty, empty, B, A, A, and C is overwritten.
    EXPECT_EQ(level->GetCellDrawingId(0), AS_NoDrawingId) << "the cells left their place";
    EXPECT_EQ(level->GetCellDrawingId(1), AS_NoDrawingId);
    EXPECT_EQ(level->GetCellDrawingId(2), b);
    EXPECT_EQ(level->GetCellDrawingId(3), a) << "and landed at the frame dropped on";
    EXPECT_EQ(level->GetCellDrawingId(4), a);
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    EXPECT_EQ(UndoLabel(), "Move");
    // The selection follows the cells, so the next command acts on the moved block and not on the
    // frames it left.
    EXPECT_TRUE(grid->isSelected(3, column) && grid->isSelected(4, column)) << "the moved block stays selected";
    EXPECT_FALSE(grid->isSelected(0, column));
    EXPECT_FALSE(grid->IsDropIndicatorShown());

    UndoOrRedo("editUndo");
    EXPECT_EQ(level->GetCellDrawingId(0), a);
    EXPECT_EQ(level->GetCellDrawingId(1), a);
    // Undo has to bring back the overwritten C as well as the two A cells.
    EXPECT_EQ(level->GetCellDrawingId(3), c);
}

TEST_F(ExposureSheetDropsTest, a_project_closed_while_a_desktop_drop_waits_imports_nothing_into_the_next)
{
    const QString red = Picture("red.png", qRgb(220, 30, 30));
    const auto record = CvnDragFiles(grid->viewport(), {red}, {PastTheColumns(1)});
    ASSERT_TRUE(record.dropped);
    // FinishPendingDrop is left out on purpose: the import must still be waiting when the project
    // closes.
    ASSERT_TRUE(sheet->GetLogic()->HasPendingFileDrop());
    // A QPointer turns null when its object is destroyed, which lets the test ask about the old
    // view without touching it. The fixture's own view, grid, scene and undo pointers are not used
    // from here on.
    const QPointer<CDopeSheetView> old(sheet);
    {
        ShellBoxes discard;
        App()->CloseWorkingDoc(false);
    }
    // Objects handed to deleteLater are removed now. Without this the old view could still exist
    // when the test asks whether it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    App()->OnFileNewIndirect();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    EXPECT_TRUE(old.isNull()) << "the old window went with its project";
    // The fixture's `set` still pointed at the closed project's data and has to follow the new
    // document.
    set = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* fresh = set->GetCurrentDopeSheet();
    ASSERT_NE(fresh, nullptr);
    const int columns = fresh->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eGroup3);

    // The drop waits on a one-millisecond timer; a timer of the same length
    // started after it fires after it, so by then the drop has had its turn:
    // no import options, no element.
    bool asked = false;
    QEventLoop turn;
    // The timer belongs to `turn`, so it cannot fire after the loop object is gone and its
    // references have ended.
    QTimer::singleShot(1, &turn, [&] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            // If the options did open, their own event loop would be running this timer; rejecting
            // them lets that loop end and the test report the failure.
            modal->reject();
        }
        turn.quit();
    });
    turn.exec();
    EXPECT_FALSE(asked);
    EXPECT_EQ(fresh->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eGroup3), columns);
    // The new project's history must be as empty as its sheet, with no step begun on behalf of the
    // old drop.
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), 0u);
    EXPECT_FALSE(set->GetUndoRedoManager()->IsUndoMarkOpen());
}

namespace {

// The bytes the library writes when one of its files is dragged out: the
// file's identity and kind, copy only.
QMimeData* LibraryDragData(const QV_TemplateNode& node)
{
    // The payload carries the file's id, name and descriptor and not its contents. The tests
    // therefore check first that the project can find the node by that id.
    const DD_DragObject dragged(new DD_DragFile(node.GetId(), node.GetName()), node.CreateDragFileDescriptor(),
                                nullptr, nullptr, 76);
    const std::string bytes = DD_DragPayload::Write(dragged, SheetDropCopyOnly(), {}, UT_Id::FromInt64(31));
    // The caller owns the returned object; the tests put it straight into a unique_ptr.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("application/cvn.dd"), QByteArray(bytes.data(), int(bytes.size())));
    return data;
}

} // namespace

// Covers two kinds of library file in one project: a template, which brings in a level of its own,
// and a picture, which fills a cell that is already there. Each part is undone to the same digest,
// so the second starts from the state the first found.
TEST_F(ExposureSheetDropsTest, a_template_and_a_picture_from_the_library_drop_onto_the_sheet_each_in_one_step)
{
    DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    // Each token is one frame of the level and "_" is an empty one, so "Back" has four empty
    // frames to drop onto.
    SceneTests::AddToProject(*set, "vector Walk: A B B\nimage Back: _ _ _ _\n");
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    // The levels were added behind the interface's back, so the visible levels are rebuilt first
    // and the sheet is told afterwards that the order has changed.
    order->UpdateVisibleLevels();
    set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged,
                                                          *scene);
    AS_DrawingLevelObj* walk = SceneTests::DrawingLevelNamed(*scene, "Walk");
    ASSERT_NE(walk, nullptr);
    // Shown on the timeline too, as the elements a user makes are.
    for (const char* name : {"Walk", "Back"})
        order->SetTimelineVisible(order->GetIdxFromLevelId(SceneTests::LevelNamed(*scene, name)->GetLevelId()), true);
    sheet->GetLogic()->InternalUpdate();

    // The project's library holds a template of "Walk" and a picture.
    QV_CatalogRootNode library{UT_String("Local")};
    const AS_COVisIdx walkAt = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, walk->GetLevelId());
    // Frames 0 to 2 of the one level, which are its three cells A B B.
    const DD_CellItrDragAdapter cells(scene, order, {walkAt}, 0, 2, DD_DragMode(false));
    auto* walkTemplate = static_cast<QV_QuorvaneTemplate*>(
        library.AddChild(std::make_unique<QV_QuorvaneTemplate>(&library, UT_String("Walk cycle.qvx"), cells)));
    const QString sky = Picture("sky.png", qRgb(90, 160, 230));
    auto* picture = static_cast<QV_ImageFileNode*>(library.AddChild(std::make_unique<QV_ImageFileNode>(
        &library, UT_String("sky.png"), PL_FileSpec(UT_String(sky.toStdU16String())), false)));
    // The drop will look the template up by its id, so a root that the project does not search
    // would fail here and not obscurely during the drag.
    ASSERT_EQ(set->FindTemplateNode(walkTemplate->GetId()), walkTemplate);
    undo->ClearAll();
    // The digest is taken after the preparation; equality with it later means that undo left no
    // trace in the project, beyond the column count.
    const std::string before = SceneTests::Digest(*set);
    const int columns = Columns();

    // The template past the last column: its level comes in as a new one.
    std::unique_ptr<QMimeData> templateData(LibraryDragData(*walkTemplate));
    CvnScriptedDragSource::Record dropped;
    EXPECT_EQ(CvnRunScriptedDrag(grid->viewport(), {PastTheColumns(1), PastTheColumns(1) + QPoint(3, 0)}, {}, true,
                                 *templateData, Qt::CopyAction, dropped),
              DD_DropMode::eCopy);
    ASSERT_TRUE(dropped.dropped);
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(Columns(), columns + 1) << "the template's level is a new element";
    auto* added = dynamic_cast<AS_DrawingLevelObj*>(ColumnLevel(columns));
    ASSERT_NE(added, nullptr);
    // The drop was on frame 1, so one empty frame comes first. Seven characters hold exactly four
    // frames, and what follows them is not compared.
    EXPECT_EQ(SceneTests::CellsOf(*added).substr(0, 7), "_ A B B") << "from the frame dropped on";
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    UndoOrRedo("editUndo");
    EXPECT_EQ(Columns(), columns);
    EXPECT_EQ(SceneTests::Digest(*set), before) << "undo takes the template's level away";
    // Redo is tried and then undone again, so the picture below is dropped onto the original scene
    // and can be checked against the same digest.
    UndoOrRedo("editRedo");
    EXPECT_EQ(Columns(), columns + 1);
    UndoOrRedo("editUndo");

    // The picture onto frame 2 of the image element fills that cell.
    const int back = scene->GetSPCompositionOrder()
                         ->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, SceneTests::LevelNamed(*scene, "Back")->GetLevelId())
                         .index;
    ASSERT_GE(back, 0);
    auto* backCells = SceneTests::DrawingLevelNamed(*scene, "Back");
    // An empty cell beforehand is what makes the filled cell afterwards a result of the drop.
    ASSERT_EQ(backCells->GetCellDrawingId(2), AS_NoDrawingId);
    grid->ensureCellVisible(2, back);
    std::unique_ptr<QMimeData> pictureData(LibraryDragData(*picture));
    CvnScriptedDragSource::Record filled;
    // The result is checked directly after the drag. This drop needs no FinishPendingDrop, unlike
    // one with files from the desktop.
    EXPECT_EQ(CvnRunScriptedDrag(grid->viewport(), {CellPoint(2, back), CellPoint(2, back) + QPoint(3, 0)}, {}, true,
                                 *pictureData, Qt::CopyAction, filled),
              DD_DropMode::eCopy);
    ASSERT_TRUE(filled.dropped);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_NE(backCells->GetCellDrawingId(2), AS_NoDrawingId) << "the library picture is shown at the frame";
    UndoOrRedo("editUndo");
    EXPECT_EQ(backCells->GetCellDrawingId(2), AS_NoDrawingId);
    // Comparing the whole project goes further than the empty cell above: a drawing left over in
    // the element without being exposed would be noticed.
    EXPECT_EQ(SceneTests::Digest(*set), before) << "undo takes the cell and its drawing away";

    // These settings are static and so outlast the test; they are set here for whatever runs next.
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    DB_FileIO::setIdentityFile(UT_String());
}

// One movie turns into levels of several kinds and a palette, so undo has to take back more than
// columns.
TEST_F(ExposureSheetDropsTest, a_swf_movie_from_the_library_dropped_past_the_columns_becomes_its_levels_in_one_step)
{
    // A red square moving right over three frames and a blue one that
    // stays, half transparent in the second frame.
    const CvnSwf::Bytes movie = CvnSwf::TwoSquaresMovie();
    const QString path = files.file(QStringLiteral("walk.swf"));
    {
        // The block closes the file, so the import finds all of its bytes on disk.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(movie.data()), qint64(movie.size()));
    }
    QV_CatalogRootNode library{UT_String("Local")};
    auto* node = static_cast<QV_MovieFileNode*>(library.AddChild(std::make_unique<QV_MovieFileNode>(
        &library, UT_String("walk.swf"), PL_FileSpec(UT_String(path.toStdU16String())), false)));
    // As with templates, the drag data holds an id, and the project has to resolve it to this
    // node.
    ASSERT_EQ(set->FindTemplateNode(node->GetId()), node);
    undo->ClearAll();
    const std::string before = SceneTests::Digest(*set);
    const std::size_t palettes = scene->GetPalList()->GetPaletteCount();
    // Drawing levels, pegs and effect levels of the scene.
    auto kinds = [&] {
        std::array<int, 3> n{};
        for (int i = 0; i < scene->GetNumberOfLevel(); ++i) {
            AS_DopeSheetLevelObj* level = scene->GetLevelListElem(i).GetLevel();
            n[0] += level->GetLevelType() == eVectorDrawingLevel;
            n[1] += level->GetLevelType() == ePegLevel;
            n[2] += level->GetLevelType() == eEffectLevel;
        }
        return n;
    };
    const std::array<int, 3> had = kinds();
    const int composed = scene->GetSPCompositionOrder()->GetSize();
    const int columns = Columns();

    std::unique_ptr<QMimeData> data(LibraryDragData(*node));
    CvnScriptedDragSource::Record dropped;
    EXPECT_EQ(CvnRunScriptedDrag(grid->viewport(), {PastTheColumns(0), PastTheColumns(0) + QPoint(3, 0)}, {}, true,
                                 *data, Qt::CopyAction, dropped),
              DD_DropMode::eCopy);
    ASSERT_TRUE(dropped.dropped);
    // Waits in case the drop left its import for a later turn; the counts below need the finished
    // levels.
    FinishPendingDrop();
    // Any message fails the test and its text goes into the output, which tells why an import went
    // wrong.
    for (const ShellBoxes::Box& box : boxes.shown)
        ADD_FAILURE() << box.text.utf8();
    // The levels of the file import: two drawing levels, the moving one
    // under a peg, the transparent one under a colour-transform effect, and
    // one new palette.
    const std::array<int, 3> has = kinds();
    EXPECT_EQ(has[0] - had[0], 2);
    EXPECT_EQ(has[1] - had[1], 1);
    EXPECT_EQ(has[2] - had[2], 1);
    // Two drawing levels, one peg and one effect make 4. The total therefore also rules out
    // further elements of some other kind.
    EXPECT_EQ(scene->GetSPCompositionOrder()->GetSize(), composed + 4);
    // An exact number is not asked for, because the count of visible columns need not equal the
    // count of added levels.
    EXPECT_GT(Columns(), columns) << "the sheet shows the new elements";
    EXPECT_EQ(scene->GetPalList()->GetPaletteCount(), palettes + 1);
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    UndoOrRedo("editUndo");
    EXPECT_EQ(scene->GetSPCompositionOrder()->GetSize(), composed);
    EXPECT_EQ(Columns(), columns);
    // The palette lives outside the composition order, so it has to be checked separately after
    // the undo.
    EXPECT_EQ(scene->GetPalList()->GetPaletteCount(), palettes);
    EXPECT_EQ(SceneTests::Digest(*set), before) << "undo takes the movie's levels and palette away";
}

// Uses the library window's own list as the source of the drag, where the tests with a library of
// their own build the drag data by hand.
TEST_F(ExposureSheetDropsTest, a_template_dragged_out_of_the_library_list_lands_past_the_columns_as_one_copy)
{
    SceneTests::AddToProject(*set, "vector Walk: A B\n");
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    order->UpdateVisibleLevels();
    set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged,
                                                          *scene);
    // Shown on the timeline too, as the elements a user makes are.
    order->SetTimelineVisible(order->GetIdxFromLevelId(SceneTests::LevelNamed(*scene, "Walk")->GetLevelId()), true);
    sheet->GetLogic()->InternalUpdate();
    // This root belongs to the template manager, so what is added to it can appear in the Library
    // window's list, which a local root would not ensure.
    QV_CatalogRootNode* local = QV_TemplateMgr::GetInstance()->GetRoot(true);
    ASSERT_NE(local, nullptr);
    AS_DrawingLevelObj* walk = SceneTests::DrawingLevelNamed(*scene, "Walk");
    const DD_CellItrDragAdapter cells(scene, order, {order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, walk->GetLevelId())},
                                      0, 1, DD_DragMode(false));
    // The root takes ownership of the template, so no pointer to it is kept here.
    local->AddChild(std::make_unique<QV_QuorvaneTemplate>(local, UT_String("walk.qvx"), cells));
    undo->ClearAll();
    // Taken once the template is in the library, so the comparison after the undo is about the
    // drop alone.
    const std::string before = SceneTests::Digest(*set);
    const int columns = Columns();
    ASSERT_TRUE(DragFirstLibraryEntryPastTheColumns());
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(Columns(), columns + 1);
    EXPECT_EQ(UndoLabel(), "Copy") << "the drag is one step";
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    UndoOrRedo("editUndo");
    EXPECT_EQ(SceneTests::Digest(*set), before);
}

// A text file among the pictures dropped from the desktop: the picture comes
// in, and the one warning after the drop names the file that could not.
TEST_F(ExposureSheetDropsTest, a_damaged_picture_dropped_onto_image_cells_is_named_in_a_message_no_progress_window_hides)
{
    // The new image element is empty, so a filled cell at frame 1 can come only from the good
    // picture.
    Trigger("addImageElement");
    auto* pictures = dynamic_cast<AS_DrawingLevelObj*>(
        AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr());
    ASSERT_TRUE(pictures && pictures->GetLevelType() == eBitmapLevel);
    sheet->GetLogic()->InternalUpdate();
    const int column =
        scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, pictures->GetLevelId()).index;
    ASSERT_GE(column, 0);
    const QString good = Picture("good.png", qRgb(30, 30, 220));
    const QString damaged = files.file(QStringLiteral("damaged.png"));
    {
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The file has the right ending and opening bytes, so it looks like a picture while it is
        // dragged and fails when its contents are read.
        out.write("\x89PNG\r\n\x1a\n but nothing after the signature");
    }
    undo->ClearAll();

    // Records the message boxes and counts those that appear while a progress window is up, which
    // the fixture's plain list does not tell.
    BoxesOverProgress seen;
    // The progress window up from the first step, as after a long import.
    const GUT_ProgressPace::Timing paced = GUT_ProgressPace::GetTiming();
    // With no waiting times the progress window would come up at the first step, the hardest case
    // for a message shown during the import. The old timing is put back right after the drop,
    // before an ASSERT can leave the test.
    GUT_ProgressPace::SetTiming({0, 0, 0});
    const auto record =
        CvnDragFiles(grid->viewport(), {good, damaged}, {CellPoint(1, column), CellPoint(1, column) + QPoint(3, 0)});
    FinishPendingDrop();
    GUT_ProgressPace::SetTiming(paced);
    ASSERT_TRUE(record.dropped);

    // One box for two files: the good one must not cause a message and the damaged one must not
    // cause two.
    ASSERT_EQ(seen.shown.size(), 1u);
    EXPECT_TRUE(seen.shown.front().text.ToQString().contains(QStringLiteral("damaged.png")))
        << seen.shown.front().text.utf8();
    EXPECT_EQ(seen.underProgress, 0) << "no progress window stands over the message";
    EXPECT_NE(pictures->GetCellDrawingId(1), AS_NoDrawingId) << "the good picture came in";
    // The failed file neither cancels the step nor adds one of its own.
    EXPECT_EQ(undo->GetUndoCount(), 1u);
}

// The picture still needs its import options accepted, while the warning about the text file is
// collected by the fixture's `boxes`.
TEST_F(ExposureSheetDropsTest, an_unsupported_file_among_dropped_pictures_is_named_in_the_warning)
{
    const QString red = Picture("red.png", qRgb(220, 30, 30));
    const QString notes = files.file(QStringLiteral("notes.txt"));
    {
        QFile text(notes);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("a note, not a picture\n");
    }
    const int columns = Columns();
    CvnAnswerNextModal([](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    });
    const auto record =
        CvnDragFiles(grid->viewport(), {red, notes}, {PastTheColumns(2), PastTheColumns(2) + QPoint(4, 0)});
    ASSERT_TRUE(record.dropped);
    FinishPendingDrop();
    EXPECT_EQ(Columns(), columns + 1) << "the picture is a new element";
    // The size is asserted first because the text is then read from the front of the list, which
    // must not be empty.
    ASSERT_EQ(boxes.shown.size(), 1u);
    const QString text = boxes.shown.front().text.ToQString();
    // The file name and the error code are looked for separately, so the layout of the message
    // between them may change.
    EXPECT_TRUE(text.contains(QStringLiteral("Unsupported file format: notes.txt."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[E1176]"))) << text.toStdString();
}

// A template of a drawing animated by its peg, dragged from the library list
// past the columns: both come in as new elements, the drawing under the new
// peg again (it used to arrive on its own, so it no longer followed the
// peg), in one step that Edit > Undo takes back.
TEST_F(ExposureSheetDropsTest, a_template_of_a_drawing_under_its_peg_drops_with_the_drawing_under_the_new_peg)
{
    // "D < P" puts the drawing level under the peg. The ASSERT on the parent below confirms it
    // before the template is made.
    SceneTests::AddToProject(*set, "peg P: rot 0=0 6=90\nvector D < P: A B\n");
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    order->UpdateVisibleLevels();
    set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged,
                                                          *scene);
    for (const char* name : {"P", "D"})
        order->SetTimelineVisible(order->GetIdxFromLevelId(SceneTests::LevelNamed(*scene, name)->GetLevelId()), true);
    sheet->GetLogic()->InternalUpdate();
    const AS_DopeSheetLevelObj* peg = SceneTests::LevelNamed(*scene, "P");
    const AS_DopeSheetLevelObj* drawing = SceneTests::LevelNamed(*scene, "D");
    ASSERT_EQ(order->GetParent(drawing), peg);
    QV_CatalogRootNode* local = QV_TemplateMgr::GetInstance()->GetRoot(true);
    ASSERT_NE(local, nullptr);
    // The template gets both levels, the peg and the drawing, each by its own position. If just
    // the drawing were given, there would be no peg to bring along.
    const DD_CellItrDragAdapter cells(scene, order,
                                      {order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, peg->GetLevelId()),
                                       order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, drawing->GetLevelId())},
                                      0, 1, DD_DragMode(false));
    local->AddChild(std::make_unique<QV_QuorvaneTemplate>(local, UT_String("swing.qvx"), cells));
    undo->ClearAll();
    const std::string before = SceneTests::Digest(*set);
    // Remembers which levels exist before the drag. The copies may have similar names, so they are
    // recognised by not being in this set.
    const std::set<const AS_DopeSheetLevelObj*> old = LevelsNow();
    ASSERT_TRUE(DragFirstLibraryEntryPastTheColumns());
    EXPECT_TRUE(boxes.shown.empty());
    const AS_DopeSheetLevelObj* newPeg = nullptr;
    const AS_DopeSheetLevelObj* newDrawing = nullptr;
    for (int i = 0; i < order->GetSize(); ++i) {
        const AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i));
        if (old.count(level))
            continue;
        (dynamic_cast<const AS_DrawingLevelObj*>(level) ? newDrawing : newPeg) = level;
    }
    // Two new levels, with both pointers set, means exactly one drawing and one other level; two
    // drawings would leave `newPeg` null.
    ASSERT_EQ(order->GetSize(), int(old.size()) + 2) << "the peg and the drawing are new elements";
    ASSERT_TRUE(newPeg && newDrawing);
    // Compares with the new peg itself, so a copy attached to the original peg fails although it
    // would have a peg above it.
    EXPECT_EQ(order->GetParent(newDrawing), newPeg) << "the drawing follows the dropped peg";
    EXPECT_EQ(order->GetParent(drawing), peg) << "the original stays as it was";
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    UndoOrRedo("editUndo");
    EXPECT_EQ(SceneTests::Digest(*set), before);
}

// A template made of an element with its clone and of a skeleton with its
// bone, dragged from the library list past the columns: the element comes
// in with its clone (one set of drawings), the skeleton with its bone under
// it, in one step that Edit > Undo takes back.
TEST_F(ExposureSheetDropsTest, a_template_of_an_element_with_its_clone_and_a_skeleton_drops_as_them_again)
{
    SceneTests::AddToProject(*set, "vector Walk: A B\nclone Walk: B A\n");
    const AS_DopeSheetLevelObjFactory& factory = AS_DopeSheetLevelObjFactory::_instance;
    // The skeleton and its bone are made through the level factory and added to the scene by hand,
    // beside the two levels made from the text.
    AS_DopeSheetLevelObj* rig = factory.CreateLevel(eSkeletonLevel, UT_String("Rig"), scene->GetNextLevelId());
    AS_DopeSheetLevelObj* arm = factory.CreateLevel(eBoneLevel, UT_String("Arm"), scene->GetNextLevelId(), 4);
    ASSERT_TRUE(rig && arm);
    scene->AddLevel(rig, false);
    scene->AddLevel(arm, false);
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    // ChangeParent takes positions in the composition order, so both levels have to be in the
    // scene before their ids can be turned into positions.
    order->ChangeParent(order->GetIdxFromLevelId(arm->GetLevelId()), order->GetIdxFromLevelId(rig->GetLevelId()));
    order->UpdateVisibleLevels();
    set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged,
                                                          *scene);
    // "Walk(1)" is the name the clone goes by in the scene. A level that was not found would be
    // null and is caught at the top of the loop below.
    std::vector<AS_DopeSheetLevelObj*> dragged = {SceneTests::LevelNamed(*scene, "Walk"),
                                                  SceneTests::LevelNamed(*scene, "Walk(1)"), rig, arm};
    AS_COVisIdxCol columns;
    for (AS_DopeSheetLevelObj* level : dragged) {
        ASSERT_NE(level, nullptr);
        order->SetTimelineVisible(order->GetIdxFromLevelId(level->GetLevelId()), true);
        columns.push_back(order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
    }
    sheet->GetLogic()->InternalUpdate();
    QV_CatalogRootNode* local = QV_TemplateMgr::GetInstance()->GetRoot(true);
    ASSERT_NE(local, nullptr);
    // Frames 0 and 1 of all four levels go into one template, so the links between them have to
    // survive being stored together.
    const DD_CellItrDragAdapter cells(scene, order, columns, 0, 1, DD_DragMode(false));
    local->AddChild(std::make_unique<QV_QuorvaneTemplate>(local, UT_String("walk and rig.qvx"), cells));
    undo->ClearAll();
    const std::string before = SceneTests::Digest(*set);
    const std::set<const AS_DopeSheetLevelObj*> old = LevelsNow();

    ASSERT_TRUE(DragFirstLibraryEntryPastTheColumns());
    EXPECT_TRUE(boxes.shown.empty());
    std::vector<AS_DrawingLevelObj*> walks;
    const AS_DopeSheetLevelObj* newRig = nullptr;
    const AS_DopeSheetLevelObj* newArm = nullptr;
    for (int i = 0; i < order->GetSize(); ++i) {
        AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i));
        if (old.count(level))
            continue;
        // New levels are sorted by type. The element and its clone are both drawing levels and
        // land in `walks` in composition order, which the later checks do not rely on.
        if (auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(level))
            walks.push_back(drawing);
        else if (level->GetLevelType() == eSkeletonLevel)
            newRig = level;
        else if (level->GetLevelType() == eBoneLevel)
            newArm = level;
    }
    // Together with the checks on the three kinds, four new levels means that none was dropped and
    // none came in twice.
    ASSERT_EQ(order->GetSize(), int(old.size()) + 4) << "four new elements";
    ASSERT_EQ(walks.size(), 2u);
    // A clone shares its drawings with its element, which shows as the same common object. Two
    // independent copies would look right on the sheet but fail here.
    EXPECT_EQ(walks[0]->GetCommon(), walks[1]->GetCommon()) << "the element and its clone, one set of drawings";
    EXPECT_NE(walks[0]->GetCommon(), SceneTests::DrawingLevelNamed(*scene, "Walk")->GetCommon())
        << "a copy of the dragged element, not the element itself";
    // A multiset compares the two rows of cells without regard to which level came first. The
    // leading "_" is frame 0, above the drop on frame 1.
    std::multiset<std::string> exposed{SceneTests::CellsOf(*walks[0]), SceneTests::CellsOf(*walks[1])};
    EXPECT_EQ(exposed, (std::multiset<std::string>{"_ A B", "_ B A"})) << "from the frame of the drop on";
    ASSERT_TRUE(newRig && newArm) << "the skeleton and the bone arrive";
    EXPECT_EQ(order->GetParent(newArm), newRig) << "the bone under its skeleton";
    EXPECT_EQ(UndoLabel(), "Copy");
    EXPECT_EQ(undo->GetUndoCount(), 1u);

    // The drawing view shows the clone's cell of drawing A as it shows the
    // element's: one drawing, drawn alike; and B unlike it. No neighbour
    // shows through an onion skin.
    const ShellOnionSkinOff onionOff;
    QWidget* view = App()->GetDrawingEnvironment()->GetCanvasView()->GetCanvasWidget();
    ASSERT_NE(view, nullptr);
    // Works out which of the two starts with drawing A, so the comparisons below hold for either
    // order.
    const bool firstShowsA = SceneTests::CellsOf(*walks[0]) == "_ A B";
    AS_DrawingLevelObj* showsAFirst = firstShowsA ? walks[0] : walks[1];
    AS_DrawingLevelObj* showsBFirst = firstShowsA ? walks[1] : walks[0];
    const auto shownAt = [&](AS_DrawingLevelObj* level, int frame) {
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        const AS_COVisIdx at = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId());
        // The position and the selection are both set to the one cell and then announced to the
        // observers. Without the announcement the drawing view could still show the cell from the
        // call before.
        cells.SetCurrentPos(frame, at);
        cells.SetSelection(frame, at, frame, at);
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        return shell_view::Shown(view);
    };
    // In "_ A B" drawing A is on frame 1, and in "_ B A" it is on frame 2, so these two views must
    // match to the pixel.
    const QImage a = shownAt(showsAFirst, 1);
    EXPECT_EQ(shell_view::Differing(a, shownAt(showsBFirst, 2)), 0) << "drawing A in both";
    // Guards the comparison before it: a view that stays blank or does not follow the current cell
    // would show no difference in either case.
    EXPECT_GT(shell_view::Differing(a, shownAt(showsBFirst, 1)), 0) << "B unlike A";

    UndoOrRedo("editUndo");
    EXPECT_EQ(SceneTests::Digest(*set), before);
}
