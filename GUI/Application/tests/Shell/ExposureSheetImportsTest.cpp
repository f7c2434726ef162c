// The exposure sheet's imports and grid gestures as a user reaches them:
// the Import menu's actions answered through the file dialog's script, a
// column dragged in the header, and the end of a hold dragged down.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellInk.h"
#include "GUI/Application/tests/Shell/ShellExportDialog.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Application/CVN_Window.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_DopeSheetViewImpl.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_PreviewCacheInterface.h"
#include "GUI/Windows/GUT_ProgressPace.h"
#include "GUI/Windows/GUT_ProgressWnd.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_PixelTypes.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/DD_SharedCellsBank.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Acquisition/UT_TWAIN.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "TestSupport/Scanner/CvnTestScanner.h"
#include "TestSupport/CvnOutsideImages.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Import/PsdBuilder.h"
#include "TestSupport/MovieFiles/MovieFixtures.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "TestSupport/Swf/CvnSwfBuilder.h"
#include "TestSupport/Swf/CvnSwfPlayer.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QHeaderView>
#include <QBuffer>
#include <QImage>
#include <QInputDialog>
#include <QListView>
#include <QMessageBox>
#include <QTimer>
#include <QMainWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <memory>

namespace {

// Drives the exposure sheet the way a user does and then inspects the scene. A test makes an
// element with Trigger, makes a cell current with ClickCell, scripts the file dialog with Choose
// and answers an options dialog through AnsweringModal. It then reads the result back through
// ColumnLevel, CellName and the undo count. Tests empty the undo list after preparing their
// element, so the count they check belongs to the import alone.
class ExposureSheetImportsTest : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        // A fatal assertion inside the base SetUp returns from that function alone, so without
        // this check the lines below would run on a project or window that was not set up.
        if (HasFatalFailure())
            return;
        ShowMainWindowWithSheet();
        // The sheet, its grid, the scene and the undo manager are fetched once the window is up.
        // The sheet and the scene are asserted before the lines that go through them, so a failed
        // start ends here instead of in a crash inside a test.
        sheet = ShellDopeSheetView();
        ASSERT_NE(sheet, nullptr);
        grid = sheet->GetGrid();
        ASSERT_NE(grid, nullptr);
        scene = set->GetCurrentDopeSheet();
        ASSERT_NE(scene, nullptr);
        undo = set->GetUndoRedoManager();
        // Steps recorded while the project was being prepared are dropped, so a test that compares
        // the undo count with 0 or 1 counts from an empty list.
        undo->ClearAll();
        // SANE sees no scanner unless a test gives it one.
        CvnUseNoSaneDevices();
        // The maker is static and outlives a test. A test that installed ListedScanners or
        // CancelledScanner and then stopped at a failed ASSERT skips its own reset, so the reset
        // is repeated here before the next test begins.
        UT_TWAIN::UseMakerForTests(nullptr);
    }
    void TearDown() override
    {
        // The script is static as well and stays set after a test ends. One test's script captures
        // its local variables by reference, so a script left in place could later write to
        // variables that are gone.
        GUT_FileDialog::SetDialogScript(nullptr);
        ShellProjectTest::TearDown();
    }
    // The next file dialogs answer with the files.
    static void Choose(const std::vector<QString>& paths)
    {
        // The paths are captured by value because the script outlives this call. It ignores the
        // request and stays in force until it is replaced, so one Choose can serve several
        // triggers, as in the movie test that accepts the options first and cancels them the
        // second time.
        GUT_FileDialog::SetDialogScript([paths](const GUT_FileDialog::DialogRequest&) {
            std::vector<UT_String> chosen;
            for (const QString& path : paths)
                chosen.emplace_back(path);
            return chosen;
        });
    }
    // Writes a 64 x 48 picture of one colour into the test's own folder and gives its path. The
    // save is checked with EXPECT because gtest's ASSERT macros need a function that returns void.
    QString Picture(const char* name, QRgb colour)
    {
        QImage picture(64, 48, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString path = files.file(QString::fromLatin1(name));
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    // Counts columns in the eGroup3 numbering, the one ColumnLevel and CurrentColumn also use, so
    // a count taken before an action can be compared with one taken after it and an index below
    // the count can be passed to ColumnLevel.
    int Columns() const { return scene->GetSPCompositionOrder()->GetVisibleSize(AS_COVisIdx::eGroup3); }
    // A new image element's first cell current, at 24 frames a second, with
    // nothing to undo: where a movie is imported.
    void ReadyForAMovie()
    {
        // The frame rate is fixed before the element is made, because the expected cell counts
        // follow from it: two seconds of movie at 24 frames a second are 48 cells.
        set->SettingsChanged(24, set->GetCameraWidth(), set->GetCameraHeight());
        Trigger("addImageElement");
        ClickCell(0, CurrentColumn());
        undo->ClearAll();
    }
    // A new image element, its first cell current, nothing to undo.
    AS_DrawingLevelObj* NewImageElementAtItsFirstCell()
    {
        Trigger("addImageElement");
        const int image = CurrentColumn();
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(ColumnLevel(image));
        // When the new column is not a drawing level the cast gives null. The click is then
        // skipped and null is returned, so callers assert the result before using it.
        if (level)
            ClickCell(0, image);
        undo->ClearAll();
        return level;
    }
    // The level still belongs to the scene, and the pointer is borrowed. The index has a meaning
    // only together with its group: here it counts in eGroup3, while the tests that move the
    // iterator by code look up an eGroup1 index for the same level.
    AS_DopeSheetLevelObj* ColumnLevel(int column) const
    {
        return scene->GetSPCompositionOrder()->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, column));
    }
    // Reads the shared cell iterator, so the answer follows the selection. Tests call it right
    // after adding an element, when the new column is current, and keep the number in a local
    // because a later click on another column changes it.
    int CurrentColumn() const
    {
        return AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelIdx(AS_COVisIdx::eGroup3).index;
    }
    static std::string CellName(AS_DopeSheetLevelObj* level, int frame)
    {
        // An empty string stands for an empty cell in these tests. It also comes back for a null
        // level or one without named cells, since the cast gives null for both, so tests that
        // expect a name check the level first.
        auto* named = dynamic_cast<AS_NamedCellLevelInterface*>(level);
        if (!named)
            return std::string();
        AS_MediaName name;
        named->GetCellName(unsigned(frame), name);
        // The last part of the media name identifies the drawing, which lets a test tell two
        // drawings apart or see that a hold repeats one. The list is checked first because back()
        // on an empty list is undefined.
        return name.GetNames().empty() ? std::string() : name.GetNames().back().ToQString().toStdString();
    }
    // A click on the cell makes it current and selected.
    void ClickCell(int frame, int column)
    {
        // Scrolling comes first, since it changes the contents offset used on the next line. Asked
        // the other way round, the click would land where the cell was before the scroll.
        grid->ensureCellVisible(frame, column);
        // cellGeometry answers in the coordinates of the whole scrolled contents, while the mouse
        // event needs those of the viewport. With a cell at y 400 and the contents scrolled by
        // 300, the click has to go to y 100.
        const QRect cell = grid->cellGeometry(frame, column).translated(-grid->contentsX(), -grid->contentsY());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    }

    // The scan through Import and Vectorize Here into a new vector element's
    // first cell, OK as the dialog opens, in one undo step: the Drawing View
    // shows its ink where the scan has it. Gives the drawing's stroke count.
    void ExpectVectorisedAsScanned(const QString& scan, std::size_t& strokes);

    // These four pointers are borrowed and are filled by SetUp for each test. They belong to the
    // window and the open project, so nothing here deletes them, and a test that closes the
    // project must take what it still needs from the scene beforehand.
    CDopeSheetView* sheet = nullptr;
    DS_DopeSheetGrid* grid = nullptr;
    CDopeSheetObj* scene = nullptr;
    UT_UndoRedoManager* undo = nullptr;
    // gtest builds a new fixture object for each test, so this member is new each time and tests
    // can reuse file names such as blue.png or sketch.png.
    CvnTestTemp files;
};

// A scanner connection that lists the devices the test sets and records
// the one chosen; it never acquires.
struct ListedScanners : UT_TWAIN
{
    // The state is static because the program makes its own scanner object through Make and the
    // test never holds that object. It therefore survives from one connection to the next, and the
    // test sets the three values itself before it triggers anything.
    static inline QStringList devices;
    static inline QString current;
    // Holds the index passed to setCurrentDevice, counted in the order of devices. The value -1
    // means that no device was chosen.
    static inline int chosen = -1;
    static std::unique_ptr<UT_TWAIN> Make() { return std::make_unique<ListedScanners>(); }
    int getDevicesList(QStringList& names) override
    {
        names = devices;
        return 0;
    }
    QString getDSIdentityName() const override { return current; }
    void setCurrentDevice(unsigned int index) override { chosen = int(index); }
    // Gives 1, where CancelledScanner further down gives 0 for a scanner that does open. Choosing
    // a source needs only the list and the choice, so nothing here has to open.
    int openDS() override { return 1; }
    int enableDS(UT_TWAINListener*) override { return 1; }
    int closeCurrentState() override { return 0; }
};

// Runs `answer` on the next modal dialog while `run` runs; whether one came.
bool AnsweringModal(const std::function<void()>& run, const std::function<void(QDialog*)>& answer)
{
    // A triggered action that shows a modal dialog does not return until the dialog closes, so the
    // answer has to come from inside the dialog's own event loop. The timer runs there: it is
    // started before run, looks every 5 ms and answers the first visible dialog. If none comes,
    // run simply returns and the result is false.
    bool answered = false;
    QTimer poll;
    poll.setInterval(5);
    // Capturing by reference is sound here because the timer is a local: it is destroyed when this
    // function returns, and run has finished by then.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The active modal widget can be something other than a QDialog, or a dialog that is not
        // on the screen yet. In both cases the timer keeps running and looks again.
        if (!dialog || !dialog->isVisible())
            return;
        // Polling stops before the answer is given, because an answer may call processEvents
        // itself. A timer still running would then fire in the middle and answer the same dialog
        // again.
        poll.stop();
        answered = true;
        answer(dialog);
        // An answer that leaves the dialog open, for example because an ASSERT inside it returned
        // early, would keep run blocked for good. Rejecting the dialog lets the test go on to its
        // failure.
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    run();
    return answered;
}

// The stroke count comes back through a reference because the ASSERT macros require a void
// function. They also return from this helper alone, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE.
void ExposureSheetImportsTest::ExpectVectorisedAsScanned(const QString& scan, std::size_t& strokes)
{
    const QImage picture(scan);
    ASSERT_FALSE(picture.isNull());
    Trigger("addVectorElement");
    const int vector = CurrentColumn();
    auto* vectors = dynamic_cast<AS_DrawingLevelObj*>(ColumnLevel(vector));
    ASSERT_NE(vectors, nullptr);
    // Adding the element is a step of its own. It is cleared here so that the count of 1 checked
    // after the dialog stands for the import.
    undo->ClearAll();
    ClickCell(0, vector);
    Choose({scan});
    ASSERT_TRUE(AnsweringModal([&] { Trigger("dopesheetImportAndVectorize"); },
                               [&](QDialog* dialog) {
                                   QCoreApplication::processEvents(); // the picture is chosen
                                   dialog->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->getOKButton()->click();
                               }));
    AS_DopeSheetDrawingObj* cell = vectors->GetDrawing(0u);
    ASSERT_NE(cell, nullptr);
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
    ASSERT_NE(drawing, nullptr);
    strokes = 0;
    // Walks the drawing's layers from the bottom upwards and adds up their strokes. A node without
    // a layer counts as zero.
    for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        strokes += node->GetLayer() ? node->GetLayer()->GetStrokeCount() : 0;
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
    // Makes the new drawing the current cell by code instead of by a click. The position alone is
    // not enough: the observers are told on the next statement, and the pending events run after
    // that, so the view can show the drawing before it is grabbed.
    iterator.SetCurrentPos(
        0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, vectors->GetLevelId()));
    iterator.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    QCoreApplication::processEvents();
    CCanvasView* view = App()->GetDrawingEnvironment()->GetCanvasView();
    ASSERT_NE(view, nullptr);
    const QImage shown = view->GetCanvasWidget()->grab().toImage();
    const double mismatch = InkMismatch(shown, picture);
    EXPECT_LT(mismatch, 0.05);
    // The mirrored picture is a control for the measure itself. With a mismatch of 0.04 the
    // mirrored one must exceed 0.13, and with a perfect match it must still exceed 0.05. A measure
    // that gave small values for any two pictures would pass the line above but not this one.
    EXPECT_GT(InkMismatch(shown, picture.mirrored(true, false)), 2 * mismatch + 0.05) << "a mirrored scan differs";
}

} // namespace

TEST_F(ExposureSheetImportsTest, the_scanner_choice_lists_the_devices_and_preselects_the_first_when_the_last_one_is_gone)
{
    UT_TWAIN::UseMakerForTests(&ListedScanners::Make);
    ListedScanners::devices = QStringList{QStringLiteral("Flatbed"), QStringLiteral("Sheet feeder")};
    // This name is not in the device list, so the dialog cannot preselect the scanner used last
    // and has to fall back to the first entry, Flatbed.
    ListedScanners::current = QStringLiteral("Unplugged");
    ListedScanners::chosen = -1;
    QString preselected;
    bool listView = false;
    // The dialog's texts are checked while it is open, and the values needed later are copied out.
    // An ASSERT in this function returns from the answer alone, so the checks after it also catch
    // a dialog of the wrong type.
    const bool asked = AnsweringModal([this] { Trigger("SelectSourceTWAIN"); }, [&](QDialog* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->windowTitle(), "Select a Scanner");
        EXPECT_EQ(input->labelText(), "The scanners SANE finds:");
        EXPECT_EQ(input->okButtonText(), "Select");
        // QInputDialog shows its items in a list view instead of a combo box only when that option
        // is set on it, so looking for the view tells the two forms apart.
        listView = input->findChild<QListView*>() != nullptr;
        preselected = input->textValue();
        input->setTextValue(QStringLiteral("Sheet feeder"));
        input->accept();
    });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(listView) << "the devices as a list";
    EXPECT_EQ(preselected, "Flatbed");
    // Sheet feeder is the second name in the list, so its index is 1. This shows that the text
    // picked in the dialog is turned back into the right device number.
    EXPECT_EQ(ListedScanners::chosen, 1);

    // No device: the user is told so, and where scanners come from.
    ListedScanners::devices.clear();
    {
        ShellBoxes boxes;
        Trigger("SelectSourceTWAIN");
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown.front().text.ToQString().startsWith("No scanner was found.\nScanners are found "
                                                                     "through SANE"));
    }
    // Takes the listing scanner out again so that it does not answer for a later test.
    UT_TWAIN::UseMakerForTests(nullptr);
}

TEST_F(ExposureSheetImportsTest, scanning_without_a_scanner_source_makes_nothing)
{
    // The column count is taken before the action because a scan would bring its own element.
    // Checking both the columns and the undo list shows that no element was made and that none was
    // made and then withdrawn as a step.
    const int before = Columns();
    ShellBoxes boxes;
    Trigger("MenuAcquireTWAIN");
    EXPECT_EQ(Columns(), before) << "no new element for a scan that cannot happen";
    EXPECT_EQ(undo->GetUndoCount(), 0u);
    // With SANE and no device the scan says that no scanner was found.
    if (PLSC_HasSane()) {
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown.front().text.ToQString().startsWith("No scanner was found."));
        // Choosing a source says the same.
        Trigger("SelectSourceTWAIN");
        // The same collector is still in place, so the second message joins the first. The count
        // goes to 2 and the new message is at the back.
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_TRUE(boxes.shown.back().text.ToQString().startsWith("No scanner was found."));
    }
    EXPECT_EQ(Columns(), before);
}

TEST_F(ExposureSheetImportsTest, two_pictures_imported_into_an_image_element_are_two_cells_of_one_step)
{
    Trigger("addImageElement");
    const int image = CurrentColumn();
    ASSERT_GE(image, 0);
    AS_DopeSheetLevelObj* level = ColumnLevel(image);
    ASSERT_NE(level, nullptr);
    // The element type matters here: in an element of another type the same files would not become
    // bitmap cells, and the checks below would say nothing about the import.
    ASSERT_EQ(level->GetLevelType(), eBitmapLevel);
    ClickCell(0, image);
    undo->ClearAll();

    // The files go in by the order of this list, starting at the current cell, so the two pictures
    // belong to frames 0 and 1.
    Choose({Picture("red.png", qRgb(230, 20, 20)), Picture("blue.png", qRgb(20, 20, 230))});
    ASSERT_TRUE(Enabled("dopesheetImportImages"));
    {
        ShellBoxes boxes;
        Trigger("dopesheetImportImages");
        EXPECT_TRUE(boxes.shown.empty()) << "nothing was refused";
    }
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    EXPECT_FALSE(CellName(level, 0).empty());
    EXPECT_FALSE(CellName(level, 1).empty());
    EXPECT_NE(CellName(level, 0), CellName(level, 1)) << "one picture a frame";

    // With thumbnails on, each cell shows its own picture: a strong colour,
    // not the same in both.
    if (!sheet->GetLogic()->GetShowThumbnails())
        Trigger("dopesheetShowBmp");
    // Asserted again after the trigger, since the colour count below depends on it: without
    // thumbnails neither cell would show its picture and both would be reported as '-'.
    ASSERT_TRUE(sheet->GetLogic()->GetShowThumbnails());
    QCoreApplication::processEvents();
    // Names the strong colour in one cell: 'r', 'b' or '-' for neither. The limits leave room
    // around the source colours (230, 20, 20) and (20, 20, 230) for scaling, and more than 50
    // pixels are needed so that a few coloured pixels of the grid itself do not count as a
    // picture.
    const auto dominant = [&](int frame) {
        grid->ensureCellVisible(frame, image);
        // The grab and the geometry are both taken after the scroll, so they describe the same
        // state of the grid.
        const QImage shown = grid->viewport()->grab().toImage();
        const QRect cell = grid->cellGeometry(frame, image).translated(-grid->contentsX(), -grid->contentsY());
        int reds = 0;
        int blues = 0;
        // The cell's rectangle is cut to the grabbed image, because a cell can reach past the
        // viewport's edge and pixelColor must not be asked for a point outside the image.
        for (int y = std::max(0, cell.top()); y <= std::min(shown.height() - 1, cell.bottom()); ++y)
            for (int x = std::max(0, cell.left()); x <= std::min(shown.width() - 1, cell.right()); ++x) {
                const QColor c = shown.pixelColor(x, y);
                if (c.green() < 80 && c.red() > 180 && c.blue() < 80)
                    ++reds;
                if (c.green() < 80 && c.blue() > 180 && c.red() < 80)
                    ++blues;
            }
        return reds > 50 ? 'r' : blues > 50 ? 'b' : '-';
    };
    const char first = dominant(0);
    const char second = dominant(1);
    EXPECT_NE(first, '-') << "a thumbnail of the picture";
    EXPECT_NE(second, '-');
    // Compares the two letters with each other, which catches one picture being shown in both
    // cells.
    EXPECT_NE(first, second);

    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Insert Files"));
    EXPECT_TRUE(CellName(level, 0).empty());
    EXPECT_TRUE(CellName(level, 1).empty());
}

TEST_F(ExposureSheetImportsTest, import_images_offers_every_reader_in_its_first_group_and_takes_what_imagemagick_made)
{
    if (!CvnOutside::HasImageMagick())
        GTEST_SKIP() << "needs ImageMagick to make the picture";
    AS_DrawingLevelObj* level = NewImageElementAtItsFirstCell();
    ASSERT_NE(level, nullptr);
    // A red corner at the top left only: a flipped picture cannot pass.
    const QString picture = files.file(QStringLiteral("corner.png"));
    // The picture is white with a red block of 10 x 8 pixels in one corner of 40 x 30. Neither a
    // mirrored nor an upside-down copy equals it, so the comparison at the end also tests the
    // orientation.
    ASSERT_EQ(QProcess::execute(QStringLiteral("convert"),
                                {"-size", "40x30", "xc:white", "-fill", "red", "-draw", "rectangle 0,0 9,7", picture}),
              0);
    UT_String offered;
    // This script does more than Choose: it records the filter the dialog was opened with and then
    // answers with the picture. It writes to a local by reference, which works because the dialog
    // is opened within the Trigger call below.
    GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest& request) {
        offered = request.filter;
        return std::vector<UT_String>{UT_String(picture)};
    });
    Trigger("dopesheetImportImages");

    const BM_System::FormatTable& formats = BM_System::GetInstance()->Sg_FindGraphicsImporterFormat();
    UT_String expected, extension;
    // The expected filter is built from the program's own format table, so a format added to the
    // table is expected in the dialog without a change here.
    ASSERT_TRUE(MMX_BitmapSystemQT::BuildImportFilter(formats, {}, extension, expected));
    EXPECT_EQ(offered, expected);
    // Qt separates the groups of a file filter with two semicolons, so section 0 is the group the
    // dialog starts with.
    const QString first = offered.ToQString().section(QStringLiteral(";;"), 0, 0);
    EXPECT_TRUE(first.startsWith(QStringLiteral("Supported Image Formats ("))) << first.toStdString();
    EXPECT_TRUE(first.endsWith(QStringLiteral(" )"))) << first.toStdString();
    // Each suffix is searched with the space that follows it. Without the space, looking for *.tif
    // would also succeed inside *.tiff. That is also why the group has to end in a space and a
    // bracket: the last suffix needs its space too. The pnt suffix is the one that must be absent.
    for (const auto& [description, suffixes] : formats)
        for (const std::string& suffix : suffixes)
            EXPECT_EQ(first.contains(QStringLiteral("*.") + QString::fromStdString(suffix) + QLatin1Char(' ')),
                      suffix != "pnt")
                << description << ": " << suffix;

    ASSERT_EQ(undo->GetUndoCount(), 1u);
    AS_DopeSheetDrawingObj* drawing = level->GetDrawing(0u);
    ASSERT_NE(drawing, nullptr);
    auto* bitmap = dynamic_cast<GR_BitmapDrawingObj*>(drawing->GetDrawingObj());
    ASSERT_TRUE(bitmap && bitmap->GetBitmap() && bitmap->GetBitmap()->GetBitmap());
    QImage stored;
    BM_Util::Convert(*bitmap->GetBitmap()->GetBitmap(), stored);
    const QImage outside = CvnOutside::ReadWithImageMagick(picture);
    ASSERT_FALSE(outside.isNull());
    // PNG keeps its pixels exactly, so the stored bitmap must equal ImageMagick's reading of the
    // file with no tolerance at all.
    EXPECT_EQ(CvnOutside::MeanDifference(stored, outside), 0.0);
}

TEST_F(ExposureSheetImportsTest, pictures_imported_with_keying_lose_their_key_colour_in_one_step)
{
    Trigger("addImageElement");
    const int image = CurrentColumn();
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(ColumnLevel(image));
    ASSERT_NE(level, nullptr);
    ClickCell(0, image);
    undo->ClearAll();

    // Green on the left is the key; red on the right stays.
    const auto halves = [&](const char* name) {
        // The picture is split at x = 20: columns 0 to 19 are the key colour and 20 to 39 are to
        // be kept. The sample points used later, x = 5 and x = 35, lie well inside their halves.
        QImage picture(40, 20, QImage::Format_ARGB32);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                picture.setPixel(x, y, x < 20 ? qRgb(0, 255, 0) : qRgb(255, 0, 0));
        const QString path = files.file(QString::fromLatin1(name));
        EXPECT_TRUE(picture.save(path));
        return path;
    };
    Choose({halves("one.png"), halves("two.png")});
    QString count, names;
    const bool answered = AnsweringModal([&] { Trigger("dopesheetImportImagesWithKeying"); },
                                         [&](QDialog* dialog) {
                                             count = dialog->findChild<QLabel*>("_lblCurrentImage")->text();
                                             names = dialog->findChild<QLineEdit*>("_filesTxt")->text();
                                             auto* keying = dialog->findChild<QComboBox*>("_keyingTypeComboBox");
                                             keying->setCurrentIndex(2);
                                             // setCurrentIndex does not send activated, which Qt
                                             // keeps for a choice made by the user. The signal is
                                             // invoked by name so that whatever listens to it runs
                                             // as it would after a real choice.
                                             QMetaObject::invokeMethod(keying, "activated", Q_ARG(int, 2));
                                             // The key colour is handed over by sending the
                                             // picker's own signal, which spares the test from
                                             // operating a colour dialog.
                                             QMetaObject::invokeMethod(dialog->findChild<QWidget*>("_pickedColour"),
                                                                       "ColorChanged", Q_ARG(QColor, QColor(0, 255, 0)));
                                             // The dialog stands at picture 1 of 2, so the
                                             // settings are applied to the whole set before OK.
                                             // The loop below expects the second frame to be keyed
                                             // as well.
                                             dialog->findChild<QPushButton*>("_applyAllButton")->click();
                                             dialog->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")
                                                 ->getOKButton()
                                                 ->click();
                                         });
    ASSERT_TRUE(answered);
    EXPECT_EQ(count, QStringLiteral("1/2"));
    // The list puts a comma and a space after each name, the last one included, so the trailing
    // separator is part of the expected text.
    EXPECT_EQ(names, QStringLiteral("one.png, two.png, "));
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    for (int frame : {0, 1}) {
        AS_DopeSheetDrawingObj* drawing = level->GetDrawing(unsigned(frame));
        ASSERT_NE(drawing, nullptr) << frame;
        auto* bitmap = dynamic_cast<GR_BitmapDrawingObj*>(drawing->GetDrawingObj());
        ASSERT_TRUE(bitmap && bitmap->GetBitmap() && bitmap->GetBitmap()->GetBitmap()) << frame;
        QImage stored;
        BM_Util::Convert(*bitmap->GetBitmap()->GetBitmap(), stored);
        ASSERT_EQ(stored.size(), QSize(40, 20)) << frame;
        // Alpha 0 on the left and 255 on the right show that the key removed its own colour and
        // left the other half fully opaque.
        EXPECT_EQ(qAlpha(stored.pixel(5, 10)), 0) << "the key colour is cut out";
        EXPECT_EQ(qAlpha(stored.pixel(35, 10)), 255) << "the rest stays";
    }
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Insert Files"));
    EXPECT_EQ(level->GetDrawing(0u), nullptr);
}

TEST_F(ExposureSheetImportsTest, keyed_import_with_no_saved_set_inserts_the_pictures_as_they_are_and_only_into_image_elements)
{
    const auto green = [&](const char* name) { return Picture(name, qRgb(0, 255, 0)); };
    // Presses OK without touching a setting, so no keying is chosen for the pictures. The test
    // uses it for both imports, and the kind of element is then the only difference that matters.
    const auto accept = [](QDialog* dialog) {
        dialog->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->getOKButton()->click();
    };
    // On a drawing element every picture is skipped.
    Trigger("addVectorElement");
    const int vector = CurrentColumn();
    ClickCell(0, vector);
    undo->ClearAll();
    Choose({green("a.png")});
    // The dialog still appears on a drawing element and can be accepted. The refusal shows only in
    // the result: no undo step and an empty first cell.
    ASSERT_TRUE(AnsweringModal([&] { Trigger("dopesheetImportImagesWithKeying"); }, accept));
    EXPECT_EQ(undo->GetUndoCount(), 0u);
    EXPECT_TRUE(CellName(ColumnLevel(vector), 0).empty());

    Trigger("addImageElement");
    const int image = CurrentColumn();
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(ColumnLevel(image));
    ASSERT_NE(level, nullptr);
    ClickCell(0, image);
    undo->ClearAll();
    Choose({green("b.png"), green("c.png")});
    ASSERT_TRUE(AnsweringModal([&] { Trigger("dopesheetImportImagesWithKeying"); }, accept));
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    for (int frame : {0, 1}) {
        AS_DopeSheetDrawingObj* drawing = level->GetDrawing(unsigned(frame));
        ASSERT_NE(drawing, nullptr) << frame;
        auto* bitmap = dynamic_cast<GR_BitmapDrawingObj*>(drawing->GetDrawingObj());
        ASSERT_TRUE(bitmap && bitmap->GetBitmap() && bitmap->GetBitmap()->GetBitmap()) << frame;
        QImage stored;
        BM_Util::Convert(*bitmap->GetBitmap()->GetBitmap(), stored);
        // The picture is entirely the green that served as the key in the test above, so any key
        // left over from it would have cleared this pixel.
        EXPECT_EQ(qAlpha(stored.pixel(5, 5)), 255) << "unkeyed";
    }
    EXPECT_NE(CellName(level, 0), CellName(level, 1)) << "one picture a frame";
}

TEST_F(ExposureSheetImportsTest, closing_the_project_empties_the_frame_preview_cache)
{
    GUT_PreviewCacheInterface* previews = GUT_PreviewCacheInterface::Get();
    ASSERT_NE(previews, nullptr);
    // The id is copied before the project is closed, because the scene pointer must not be used
    // afterwards. The id can still be given to the cache to ask about the closed scene.
    const AS_DopeSheetId id = scene->GetId();
    previews->generatePreview(id, 0, 1, GUT_PreviewCacheInterface::eQuarter, nullptr);
    ASSERT_TRUE(previews->isPreviewAvailable(id, 0, GUT_PreviewCacheInterface::eQuarter));
    {
        ShellBoxes discard;
        App()->CloseWorkingDoc(false);
    }
    EXPECT_FALSE(previews->isPreviewAvailable(id, 0, GUT_PreviewCacheInterface::eQuarter));
    // Asks for the cache's use as a whole. The check before it covers one frame, while this one
    // also notices anything else that was kept.
    EXPECT_EQ(previews->usedAt(), 0.0);
}

TEST_F(ExposureSheetImportsTest, a_movie_is_refused_in_the_error_report_and_leaves_no_step)
{
    Trigger("addImageElement");
    ClickCell(0, CurrentColumn());
    undo->ClearAll();
    const QString movie = files.file(QStringLiteral("walk.mov"));
    {
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Plain text under a movie's name: the file exists and can be opened, so the refusal has
        // to come from its content.
        file.write("not a movie");
    }
    Choose({movie});
    ShellBoxes boxes;
    ASSERT_TRUE(AnsweringModal([&] { Trigger("dopesheet_importMovie"); }, [](QDialog* dialog) { dialog->accept(); }));
    // Two boxes are expected in a fixed order. The first is the message about the file's format,
    // and the second is the report that gathers the errors of the whole insertion, numbered from
    // 1.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown.front().text.ToQString(),
              QStringLiteral("The format of (walk.mov) is invalid or unsupported.\n[E1212]"));
    const QString text = boxes.shown.back().text.ToQString();
    EXPECT_TRUE(text.startsWith("Following errors occurred during insertion:")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n1- ")) << text.toStdString();
    EXPECT_TRUE(text.contains("walk.mov")) << text.toStdString();
    EXPECT_EQ(undo->GetUndoCount(), 0u);

    // Cancelling the options imports nothing and says nothing.
    boxes.shown.clear();
    // Choose was called once, so its script still answers with the same bad movie. The silence
    // after a cancel therefore shows that the file was not tried at all.
    EXPECT_TRUE(AnsweringModal([&] { Trigger("dopesheet_importMovie"); }, [](QDialog* dialog) { dialog->reject(); }));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(undo->GetUndoCount(), 0u);
}

TEST_F(ExposureSheetImportsTest, a_photoshop_document_a_picture_and_a_damaged_document_are_one_step_and_one_report)
{
    AS_DopeSheetLevelObj* level = NewImageElementAtItsFirstCell();
    ASSERT_NE(level, nullptr);
    // A layered document; its merged image goes in, as layers are not kept here.
    PsdTest::Document layered;
    layered.width = 64, layered.height = 48;
    // The edges go in as top, left, bottom, right: 0, 0, 48, 64 covers the full page of 64 x 48,
    // and the second layer is a smaller blue block lying on it.
    layered.layers = {PsdTest::SolidLayer(0, 0, 48, 64, 230, 20, 20), PsdTest::SolidLayer(4, 4, 20, 30, 20, 20, 230)};
    // The merged image has one plane for each colour channel, filled with 230, 20 and 20, which
    // makes it a plain red page.
    layered.merged = {PsdTest::Fill(64, 48, 230), PsdTest::Fill(64, 48, 20), PsdTest::Fill(64, 48, 20)};
    layered.mergedRle = true;
    const auto write = [&](const char* name, const std::string& bytes) {
        const QString path = files.file(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
        return path;
    };
    const std::string whole = layered.Build();
    const QString document = write("layers.psd", whole);
    // In a Photoshop document the merged image comes last, so cutting 40 bytes from the end leaves
    // the header intact and makes the reader fail only when it gets to the pixels.
    const QString damaged = write("damaged.psd", whole.substr(0, whole.size() - 40));
    // The damaged file is put last, behind two good ones. The first two must land in frames 0 and
    // 1 even though the third fails, and frame 2 must stay empty.
    Choose({document, Picture("blue.png", qRgb(20, 20, 230)), damaged});
    ShellBoxes boxes;
    Trigger("dopesheetImportImages");

    EXPECT_EQ(undo->GetUndoCount(), 1u) << "one step for all the files";
    EXPECT_FALSE(CellName(level, 0).empty());
    EXPECT_FALSE(CellName(level, 1).empty());
    EXPECT_TRUE(CellName(level, 2).empty()) << "the damaged document made nothing";
    ASSERT_EQ(boxes.shown.size(), 1u) << "the errors are reported once, together";
    const QString text = boxes.shown.front().text.ToQString();
    EXPECT_TRUE(text.startsWith("Following errors occurred during insertion:\n1- ")) << text.toStdString();
    EXPECT_TRUE(text.contains("damaged.psd")) << text.toStdString();
    // The report names files that failed, so a file that went in must not appear in it.
    EXPECT_FALSE(text.contains("layers.psd")) << text.toStdString();

    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Insert Files"));
    EXPECT_TRUE(CellName(level, 0).empty());
    EXPECT_TRUE(CellName(level, 1).empty());
}

TEST_F(ExposureSheetImportsTest, file_import_keeps_a_documents_layers_as_elements_in_one_step)
{
    Trigger("addImageElement");
    ClickCell(0, CurrentColumn());
    undo->ClearAll();
    PsdTest::Document layered;
    layered.width = 64, layered.height = 48;
    // Three layers of different sizes. The middle one is hidden just below, which lets the test
    // see that visibility goes over to the new elements and not only their number.
    layered.layers = {PsdTest::SolidLayer(0, 0, 48, 64, 230, 20, 20), PsdTest::SolidLayer(4, 4, 20, 30, 20, 20, 230),
                      PsdTest::SolidLayer(10, 30, 40, 60, 20, 230, 20)};
    layered.layers[1].flags = 2; // hidden
    const QString path = files.file(QStringLiteral("three layers.psd"));
    {
        const std::string bytes = layered.Build();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
    }
    // Counts over the whole composition order and not over the visible columns, because a hidden
    // element is exactly what it has to find. The count is compared with the one before the
    // import, so elements that were hidden already do not matter.
    const auto hiddenCount = [&] {
        int hidden = 0;
        for (int i = 0; i < scene->GetSPCompositionOrder()->GetSize(); ++i)
            hidden += !scene->GetSPCompositionOrder()->IsSceneVisible(i);
        return hidden;
    };
    const int before = scene->GetSPCompositionOrder()->GetSize();
    const int hiddenBefore = hiddenCount();
    Choose({path});
    ASSERT_TRUE(Enabled("fileImport"));
    ShellBoxes boxes;
    // The options ask whether to keep the layers: yes, as they are.
    const bool asked = AnsweringModal([&] { Trigger("fileImport"); }, [](QDialog* dialog) {
        auto* keep = dialog->findChild<QCheckBox*>(QStringLiteral("preservePSDLayers"));
        ASSERT_NE(keep, nullptr);
        keep->setChecked(true);
        dialog->accept();
    });
    EXPECT_TRUE(asked);
    for (const ShellBoxes::Box& box : boxes.shown)
        ADD_FAILURE() << box.text.utf8();
    // One element for each of the three layers. The image element made at the start stays as it
    // is, since this command makes new elements instead of filling the current cell.
    EXPECT_EQ(scene->GetSPCompositionOrder()->GetSize(), before + 3) << "a new element per layer";
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    EXPECT_EQ(hiddenCount(), hiddenBefore + 1) << "the hidden layer's element";
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Insert Files"));
    EXPECT_EQ(scene->GetSPCompositionOrder()->GetSize(), before);
}

TEST_F(ExposureSheetImportsTest, scanning_and_vectorizing_without_a_scanner_says_so_and_changes_nothing)
{
    // The fixture's SANE lists no device: each scan-and-vectorise command,
    // from the menu and from a vector cell, says that no scanner was found
    // and makes no element, no drawing and no step.
    Trigger("addVectorElement");
    const int vector = CurrentColumn();
    undo->ClearAll();
    UT_TWAIN::UseMakerForTests(nullptr);
    // The two commands differ in where they start: the first brings its own element, so the
    // selection is left alone, while the second works on a vector cell that must be clicked before
    // the command is checked and run.
    struct Case
    {
        const char* action;
        int column; // -1: wherever the selection is
    } cases[] = {{"MenuAcquireAndVectorizeTWAIN", -1}, {"TWAINAcquireAndVectorize", vector}};
    for (const Case& c : cases) {
        if (c.column >= 0)
            ClickCell(0, c.column);
        const int before = Columns();
        ASSERT_TRUE(Enabled(c.action)) << c.action;
        // A new collector for each round, so the expected count of one box applies to each command
        // by itself.
        ShellBoxes boxes;
        Trigger(c.action);
        ASSERT_EQ(boxes.shown.size(), 1u) << c.action;
        EXPECT_TRUE(boxes.shown.front().text.ToQString().startsWith("No scanner was found.")) << c.action;
        EXPECT_EQ(Columns(), before) << c.action;
        EXPECT_EQ(undo->GetUndoCount(), 0u) << c.action;
        EXPECT_TRUE(CellName(ColumnLevel(vector), 0).empty()) << c.action;
    }
}

// A cell whose vector drawing holds at least one stroke.
bool HasStrokes(AS_DopeSheetDrawingObj* cell)
{
    // Calls the overload that takes a vector drawing and not itself. The cell is tested first, so
    // an empty cell is answered with false before it is dereferenced.
    return cell && HasStrokes(dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()));
}

TEST_F(ExposureSheetImportsTest, pictures_become_vector_drawings_with_their_own_palette_and_each_is_one_undo_step)
{
    Trigger("addImageElement");
    Trigger("addVectorElement");
    const int vector = CurrentColumn();
    // The image element's column is searched for by type, because adding the vector element after
    // it may have moved it. The value -1 stays if none is found, which the assertion then catches.
    int image = -1;
    for (int column = 0; column < Columns(); ++column)
        if (ColumnLevel(column)->GetLevelType() == eBitmapLevel)
            image = column;
    ASSERT_GE(image, 0);
    auto* vectors = dynamic_cast<AS_DrawingLevelObj*>(ColumnLevel(vector));
    ASSERT_NE(vectors, nullptr);
    CM_PaletteList* palettes = set->GetCurrentPaletteList();
    // The palette count is kept as a baseline. Each vectorised picture brings a palette, and the
    // checks after each undo compare with this number to see that the palette went away as well.
    const std::size_t paletteCount = palettes->GetPaletteCount();
    undo->ClearAll();
    // Draws a black block of 40 x 30 in the middle of a white page of 80 x 60: one clear shape
    // with enough paper around it to give an outline.
    const auto sketch = [&](const char* name) {
        QImage picture(80, 60, QImage::Format_ARGB32);
        picture.fill(qRgb(255, 255, 255));
        for (int y = 15; y < 45; ++y)
            for (int x = 20; x < 60; ++x)
                picture.setPixel(x, y, qRgb(0, 0, 0));
        const QString path = files.file(QString::fromLatin1(name));
        EXPECT_TRUE(picture.save(path));
        return path;
    };

    // Import and Vectorize: the dialog takes the picture, shows a preview
    // and is accepted; the vector cell gets a drawing with strokes.
    ClickCell(0, vector);
    Choose({sketch("sketch.png")});
    bool previewed = false;
    ASSERT_TRUE(Enabled("dopesheetImportAndVectorize"));
    ASSERT_TRUE(AnsweringModal([&] { Trigger("dopesheetImportAndVectorize"); },
                               [&](QDialog* dialog) {
                                   // Pending events run before Preview is pressed, because the
                                   // picture reaches the dialog through them. Pressed earlier, the
                                   // button would have nothing to show.
                                   QCoreApplication::processEvents(); // the picture is chosen
                                   dialog->findChild<QPushButton*>("_previewBtn")->click();
                                   auto* view = dialog->findChild<QGraphicsView*>("_previewGV");
                                   // The preview counts as shown when at least one item in the
                                   // scene holds a picture that is not null. The exact arrangement
                                   // of the scene does not matter.
                                   for (QGraphicsItem* item : view->scene()->items())
                                       if (auto* pixmap = dynamic_cast<QGraphicsPixmapItem*>(item))
                                           previewed = previewed || !pixmap->pixmap().isNull();
                                   dialog->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")
                                       ->getOKButton()
                                       ->click();
                               }));
    EXPECT_TRUE(previewed) << "the preview shows the vectorised picture";
    EXPECT_TRUE(HasStrokes(vectors->GetDrawing(0u)));
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    EXPECT_EQ(palettes->GetPaletteCount(), paletteCount + 1) << "a palette of its own";
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Bitmap Vectorization Import"));
    EXPECT_EQ(vectors->GetDrawing(0u), nullptr);
    EXPECT_EQ(palettes->GetPaletteCount(), paletteCount) << "the palette goes with the undo";

    // Vectorize Bitmap Level: the image element's picture becomes a new
    // vector element beside it.
    ClickCell(0, image);
    Choose({sketch("page.png")});
    Trigger("dopesheetImportImages");
    ASSERT_NE(dynamic_cast<AS_DrawingLevelObj*>(ColumnLevel(image))->GetDrawing(0u), nullptr);
    // The picture's own import was a step, so it is cleared before the vectorising is counted. The
    // later undo then returns to the state with the picture in its cell.
    undo->ClearAll();
    const int columns = Columns();
    ClickCell(0, image);
    ASSERT_TRUE(Enabled("dopesheet_vectorizeBitmapLevel"));
    Trigger("dopesheet_vectorizeBitmapLevel");
    ASSERT_EQ(Columns(), columns + 1);
    // The new element takes the image element's place, which moves right.
    auto* made = dynamic_cast<AS_DrawingLevelObj*>(ColumnLevel(image));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetLevelType(), eVectorDrawingLevel);
    EXPECT_EQ(ColumnLevel(image + 1)->GetLevelType(), eBitmapLevel);
    EXPECT_TRUE(HasStrokes(made->GetDrawing(0u)));
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Bitmap Vectorization Import"));
    EXPECT_EQ(Columns(), columns);
    EXPECT_EQ(palettes->GetPaletteCount(), paletteCount);

    // The picture's cell dropped into the vector element goes through the
    // level's drop routine and is vectorised on the way in, where it used
    // to become an empty drawing.
    auto* pictures = dynamic_cast<AS_DrawingLevelObj*>(ColumnLevel(image));
    // The undo has removed the new vector element, so the image element is back in its old column
    // and the same index finds it again.
    ASSERT_NE(pictures, nullptr);
    DB_RegisterObjList registered;
    // CreateSequence returns a plain pointer that the caller has to delete, so it is put straight
    // into a unique_ptr.
    std::unique_ptr<DD_DragSequence> dragged(
        pictures->CreateSequence(0, 1, registered, DD_DragMode(), scene->GetId(), nullptr));
    ASSERT_NE(dragged, nullptr);
    DD_DropMode overwrite;
    overwrite.SetWriteMode(DD_DropMode::eOverwrite);
    DD_SharedCellsBankList banks;
    DB_RegisterObjList dropRegistered;
    std::set<UT_String> names;
    // Emptied so that the undo below takes back something the drop recorded and not an earlier
    // step.
    undo->ClearAll();
    // The cell is dropped at frame 2, away from the source's frame 0, and the check that follows
    // reads frame 2 of the vector element.
    ASSERT_TRUE(vectors->DropSequence(2, 1, *dragged, overwrite, banks, dropRegistered, false, scene->GetId(),
                                      *scene->GetSPCompositionOrder(), set, nullptr, names, nullptr));
    EXPECT_TRUE(HasStrokes(vectors->GetDrawing(2u))) << "the dropped picture has strokes";
    EXPECT_EQ(palettes->GetPaletteCount(), paletteCount + 1) << "its texture in a palette of its own";
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Remove Palette")) << "which the drop's undo takes back";
}

// A scanned-looking page (a thick line, a ring, a bold F; blurred, grainy)
// made by ImageMagick, imported and vectorised through the dialog: the cell
// gets one stroke per boundary of the ink, and the drawing view shows the
// ink where the scan has it, not mirrored.
TEST_F(ExposureSheetImportsTest, a_scanned_page_vectorised_in_the_program_shows_its_ink_where_the_scan_has_it)
{
    if (!CvnOutside::HasImageMagick())
        GTEST_SKIP() << "needs ImageMagick to make the scan";
    const QString scan = files.file(QStringLiteral("scan.png"));
    // The seed makes the grain the same in each run. ImageMagick's circle takes its centre and a
    // point on the rim, so the ring has an outer radius of 50 and an inner one of 25. The F and
    // the slanted line make the page differ from its mirror image, which the helper needs for its
    // control.
    ASSERT_EQ(QProcess::execute(QStringLiteral("convert"),
                                {"-seed", "7", "-size", "400x300", "xc:white", "-fill", "none", "-stroke", "black",
                                 "-strokewidth", "9", "-draw", "line 160,270 385,170", "-stroke",
                                 "none", "-fill", "black", "-draw", "circle 320,70 320,120", "-fill", "white", "-draw",
                                 "circle 320,70 320,95", "-fill", "black", "-draw", "rectangle 40,40 62,200", "-draw",
                                 "rectangle 40,40 140,62", "-draw", "rectangle 40,105 115,125", "-blur", "0x1",
                                 "-attenuate", "0.2", "+noise", "Gaussian", "-colorspace", "Gray", scan}),
              0);
    // The lower bound of 4 is one stroke for the line, one for the F and two for the ring's sides.
    // The upper bound leaves room for strokes that are cut, yet fails if the grain were traced as
    // shapes of its own.
    std::size_t strokes = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectVectorisedAsScanned(scan, strokes));
    // The line, the F and the ring's two sides, each one stroke or cut where
    // its fitted curve crosses itself.
    EXPECT_GE(strokes, 4u);
    EXPECT_LE(strokes, 8u);
}

TEST_F(ExposureSheetImportsTest, a_scanned_page_whose_ink_all_touches_is_vectorised_whole)
{
    if (!CvnOutside::HasImageMagick())
        GTEST_SKIP() << "needs ImageMagick to make the scan";
    // A frame round the page with a comb of uneven teeth hanging inside it
    // and a block in one corner: the paper inside the frame has one
    // boundary of about 90,000 pixel edges.
    const QString scan = files.file(QStringLiteral("comb.png"));
    QStringList arguments = {"-size", "2400x1800", "xc:white", "-fill", "black"};
    // Four bars, each 30 pixels thick, make the frame, and the fifth box is the block in the lower
    // left corner, which touches the left and the bottom bar. The ink is therefore one connected
    // shape.
    for (const char* box : {"0,0 2399,29", "0,1770 2399,1799", "0,0 29,1799", "2370,0 2399,1799", "30,1600 600,1769"})
        arguments << "-draw" << QStringLiteral("rectangle ") + QLatin1String(box);
    // The teeth are 40 pixels wide with gaps of 40 and start at y = 30, right below the top bar,
    // so they join the frame. Their lower ends vary: x = 80 gives 560 % 200 = 160 and ends at
    // 1340, x = 160 gives 120 and ends at 1380. They stay at or above 1500 and so do not reach the
    // corner block, which starts at 1600.
    for (int x = 80; x + 80 < 2400; x += 80)
        arguments << "-draw" << QStringLiteral("rectangle %1,30 %2,%3").arg(x).arg(x + 39).arg(1500 - (x * 7) % 200);
    arguments << QStringList{"-blur", "0x1", "-colorspace", "Gray", scan};
    ASSERT_EQ(QProcess::execute(QStringLiteral("convert"), arguments), 0);
    std::size_t strokes = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectVectorisedAsScanned(scan, strokes));
    // The page's outline and the paper's long boundary, which comes in two
    // strokes at least.
    EXPECT_GE(strokes, 3u);
}

TEST_F(ExposureSheetImportsTest, a_column_dragged_in_the_header_is_one_reorder_step)
{
    Trigger("addImageElement");
    ASSERT_GE(Columns(), 2);
    undo->ClearAll();
    // The levels are compared as pointers, so the test follows the elements themselves and does
    // not depend on their names.
    const AS_DopeSheetLevelObj* first = ColumnLevel(0);
    const AS_DopeSheetLevelObj* second = ColumnLevel(1);
    // What the header does when the user drops the first section after the second.
    grid->horizontalHeader()->moveSection(0, 1);
    QCoreApplication::processEvents();
    // The order is read from the scene, not from the header. Moving the section must have
    // reordered the elements and not only the way the columns are displayed.
    EXPECT_EQ(ColumnLevel(0), second);
    EXPECT_EQ(ColumnLevel(1), first);
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Reorder Element"));
    EXPECT_EQ(ColumnLevel(0), first);
}

TEST_F(ExposureSheetImportsTest, the_end_of_a_hold_dragged_three_rows_down_holds_the_drawing_longer)
{
    // The drawing is exposed on frames 0 and 1. The two name checks below confirm that, with frame
    // 0 filled and frame 2 empty, before anything is dragged.
    AS_DrawingLevelObj* level = ExposeFirstVectorDrawing(set, 2);
    ASSERT_NE(level, nullptr);
    // The exposure was changed behind the sheet's back, so the sheet is brought up to date before
    // its grid is asked for geometry.
    sheet->GetLogic()->InternalUpdate();
    const int column =
        scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, level->GetLevelId()).index;
    ASSERT_GE(column, 0);
    undo->ClearAll();
    const std::string name = CellName(level, 0);
    ASSERT_FALSE(name.empty());
    ASSERT_TRUE(CellName(level, 2).empty());

    // With the contents scrolled to the origin, the grid's contents coordinates equal those of the
    // viewport, so the press point needs no translation as it does in ClickCell.
    grid->setContentsPos(0, 0);
    QCoreApplication::processEvents();
    const QRect last = grid->cellGeometry(1, column);
    // The press is just above the lower edge of the hold's last cell, frame 1. The gesture starts
    // from that edge, and a press in the middle of the cell is what ClickCell uses to select it.
    const QPoint press(last.center().x(), last.bottom() - 1);
    QWidget* viewport = grid->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, press);
    // The pointer goes down one row at a time, as a hand would move it, with the left button
    // marked as held in each event. The release is at the same place as the last move.
    for (int step = 1; step <= 3; ++step) {
        QMouseEvent move(QEvent::MouseMove, press + QPoint(0, step * grid->RowHeight(1)), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, press + QPoint(0, 3 * grid->RowHeight(1)));
    QCoreApplication::processEvents();

    // Three moves and a release give one step, so the drag is recorded as a whole and not row by
    // row.
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    // Two frames held plus three rows dragged make five, frames 0 to 4. Frame 4 must carry the
    // same drawing, and frame 5 must be empty.
    EXPECT_EQ(CellName(level, 4), name) << "held to frame 5";
    EXPECT_TRUE(CellName(level, 5).empty());
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Change Exposure"));
    EXPECT_TRUE(CellName(level, 2).empty());
}

TEST_F(ExposureSheetImportsTest, drawing_files_from_illustrator_become_vector_drawings_and_one_undo_takes_them_back)
{
    // Import > Drawing Files... with two Illustrator files: each a drawing in
    // the next frame of the current vector element, layers by path; the
    // text the second one holds is listed after the import.
    Trigger("addVectorElement");
    const int vector = CurrentColumn();
    ClickCell(0, vector);
    undo->ClearAll();
    // The source root is a string literal joined to the rest at compile time, so the fixtures are
    // read from the source tree and are not copied into the test's folder.
    const QString data = QStringLiteral(CVN_SOURCE_ROOT "/Service/Import/tests/data/ai/");
    Choose({data + "v6-compound.ai", data + "v7-colours.ai"});
    ShellBoxes boxes;
    Trigger("importImageFromPlugin");
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(ColumnLevel(vector));
    ASSERT_NE(level, nullptr);
    // The two files fill successive frames from the clicked cell on. A bottom layer is required as
    // well, so a drawing object without content does not pass.
    for (unsigned frame : {0u, 1u}) {
        AS_DopeSheetDrawingObj* cell = level->GetDrawing(frame);
        ASSERT_NE(cell, nullptr) << frame;
        auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
        ASSERT_NE(drawing, nullptr) << frame;
        EXPECT_NE(drawing->GetBottomLayerNode(), nullptr) << frame;
    }
    // One box for both files: what could not be brought in is gathered and shown once after the
    // import.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown.front().text.ToQString().contains(QStringLiteral("- Text"))) << boxes.shown.front().text.utf8();
    bool palette = false;
    const CM_PaletteList& list = *set->GetCurrentPaletteList();
    // The palette is looked for by name, since its position in the list is not part of what is
    // tested.
    for (unsigned i = 0; i < list.GetPaletteCount(); ++i)
        palette = palette || list.GetPalette(i)->GetName().utf8() == "Illustrator";
    EXPECT_TRUE(palette) << "the colours' palette is named after the reader";
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    // Calls the undo manager directly instead of the menu's action. A single call has to empty
    // both frames.
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(level->GetDrawing(0u), nullptr);
    EXPECT_EQ(level->GetDrawing(1u), nullptr);
}

TEST_F(ExposureSheetImportsTest, a_movie_imported_into_an_image_element_fills_its_cells_with_the_pictures_in_one_step)
{
    const QString movie = MovieFixtures::TestSource(files.path());
    if (movie.isEmpty())
        GTEST_SKIP() << "ffmpeg is needed (tools/setup.sh installs it)";
    set->SettingsChanged(24, set->GetCameraWidth(), set->GetCameraHeight());
    Trigger("addImageElement");
    const int image = CurrentColumn();
    AS_DopeSheetLevelObj* level = ColumnLevel(image);
    ASSERT_NE(level, nullptr);
    ClickCell(0, image);
    undo->ClearAll();
    // The digest describes the project's state as text. Taken after the element exists and before
    // the import, it is what the undo has to return to.
    const std::string before = SceneTests::Digest(*set);

    Choose({movie});
    ASSERT_TRUE(Enabled("dopesheet_importMovie"));
    ShellBoxes boxes;
    // The starting value -1 means the dialog was never examined. In the answer it becomes 0, the
    // movie group sets bit 0 and the other groups set bit 1: 1 is the movie group alone, 2 is
    // others without it, and 3 is both.
    int shownGroups = -1;
    const bool asked = AnsweringModal([&] { Trigger("dopesheet_importMovie"); }, [&](QDialog* dialog) {
        // Only the movie's options are asked.
        shownGroups = 0;
        for (const char* name : {"movieOptions", "groupBox", "gbPSDOptions", "gbImageOptions"})
            if (auto* group = dialog->findChild<QWidget*>(QString::fromLatin1(name)); group && !group->isHidden())
                shownGroups |= 1 << (name == std::string("movieOptions") ? 0 : 1);
        dialog->accept();
    });
    ASSERT_TRUE(asked) << "the import options were asked";
    EXPECT_EQ(shownGroups, 1) << "the movie group alone";
    EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? std::string() : boxes.shown[0].text.utf8());
    auto* pictures = dynamic_cast<AS_BitmapLevelObj*>(level);
    ASSERT_NE(pictures, nullptr);
    // LastFrame counts from zero, so 47 as the last frame means 48 filled cells.
    EXPECT_EQ(pictures->LastFrame() + 1, 48);
    // A set keeps each drawing id once. The 48 cells come down to 20 drawings, so cells that
    // repeat a picture share its drawing instead of holding copies.
    std::set<int> drawings;
    for (unsigned frame = 0; frame < 48; ++frame)
        drawings.insert(pictures->GetCellDrawingId(frame));
    EXPECT_EQ(drawings.size(), 20u);
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    // The cells are described before the undo so that the redo has something to be compared with.
    // The level pointer stays usable throughout, because the element was made before the undo list
    // was cleared and the undo does not remove it.
    const std::string cells = SceneTests::CellsOf(*pictures);
    Trigger("editUndo");
    EXPECT_EQ(SceneTests::Digest(*set), before) << "Undo takes the whole import out";
    Trigger("editRedo");
    EXPECT_EQ(SceneTests::CellsOf(*pictures), cells) << "Redo puts the pictures back in their cells";
}

TEST_F(ExposureSheetImportsTest, a_sixty_frames_a_second_movie_fills_the_progress_bar_with_its_last_cell)
{
    // Two seconds at 60 frames a second into a 24-frame project: 48 cells.
    const QString movie = MovieFixtures::Encoded(files.path(), QStringLiteral("sixty.mp4"), 64, 48, 60, 2.0);
    if (movie.isEmpty())
        GTEST_SKIP() << "ffmpeg is needed (tools/setup.sh installs it)";
    ReadyForAMovie();
    AS_DopeSheetLevelObj* level = ColumnLevel(CurrentColumn());
    ASSERT_NE(level, nullptr);

    // Every value the window's bar takes, with its maximum then.
    GUT_ProgressPace::SetTiming({0, 0, 0});
    // Watches the application's events for the progress window and records the bar's values. The
    // window is created inside the import and the test has no pointer to it, so a filter on the
    // whole application is the way to reach it at the moment it is shown.
    struct BarWatch : QObject
    {
        std::vector<std::pair<int, int>> seen;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* window = qobject_cast<GUT_ProgressWnd*>(watched);
            auto* bar = window ? window->findChild<QProgressBar*>() : nullptr;
            // The connection is made at the window's show event, and the property marks the bar as
            // done. If the window were shown a second time, another connection would record each
            // value twice.
            if (bar && event->type() == QEvent::Show && !bar->property("watched").toBool()) {
                bar->setProperty("watched", true);
                connect(bar, &QProgressBar::valueChanged, this,
                        [this, bar](int value) { seen.emplace_back(value, bar->maximum()); });
            }
            // The event is passed on untouched. Returning true would swallow it, and the window
            // would not be handled as usual.
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    Choose({movie});
    ShellBoxes boxes;
    const bool asked =
        AnsweringModal([&] { Trigger("dopesheet_importMovie"); }, [](QDialog* dialog) { dialog->accept(); });
    // The filter is removed and the normal timing restored before the first ASSERT, so a failed
    // check cannot leave the zero timing to the tests that follow.
    qApp->removeEventFilter(&watch);
    GUT_ProgressPace::SetTiming({});
    ASSERT_TRUE(asked);
    EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? std::string() : boxes.shown[0].text.utf8());
    EXPECT_EQ(level->LastFrame() + 1, 48) << "one cell a project frame";
    ASSERT_FALSE(watch.seen.empty()) << "the progress window was shown";
    std::vector<std::pair<int, int>> counting;
    // Values of zero and below are left out: a bar that is reset or not yet started may have
    // another maximum, and the next check wants a single one.
    for (const auto& step : watch.seen)
        if (step.first > 0)
            counting.push_back(step);
    ASSERT_FALSE(counting.empty());
    // The movie holds 120 frames but fills 48 cells. If the bar were set up by the movie's frames,
    // the set would contain 120.
    std::set<int> maxima;
    for (const auto& step : counting)
        maxima.insert(step.second);
    EXPECT_EQ(maxima, std::set<int>{48}) << "the bar's end is the cells imported";
    // Each cell one step: the bar is full with the last one, not before.
    EXPECT_EQ(counting.back().first, 48);
    // Goes through all steps but the last and shows that none of them has filled the bar. Written
    // as i + 1 < size, the condition also holds up for a short list, where size - 2 would wrap
    // around.
    for (std::size_t i = 0; i + 1 < counting.size(); ++i)
        EXPECT_LT(counting[i].first, 48) << "full at step " << i << " of " << counting.size();
}

TEST_F(ExposureSheetImportsTest, a_movie_import_cancelled_from_its_progress_window_imports_nothing_and_reports_nothing)
{
    const QString movie = MovieFixtures::TestSource(files.path());
    if (movie.isEmpty())
        GTEST_SKIP() << "ffmpeg is needed (tools/setup.sh installs it)";
    ReadyForAMovie();
    const std::string before = SceneTests::Digest(*set);

    // The progress window comes up at once; its Cancel is clicked at the
    // import's next turn of the event loop.
    GUT_ProgressPace::SetTiming({0, 0, 0});
    // Presses Cancel in the progress window on the test's behalf and counts the presses. The count
    // is needed because an import that finished before the click would otherwise look like a
    // cancel that did nothing.
    struct CancelOnShow : QObject
    {
        int clicked = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* window = qobject_cast<GUT_ProgressWnd*>(watched);
            // The click is deferred to the next turn of the event loop, since the window is still
            // being shown while this event is handled. With the window as the timer's context, the
            // call is dropped if the window is destroyed first.
            if (window && event->type() == QEvent::Show)
                QTimer::singleShot(0, window, [this, window] {
                    // By the time the timer fires the window may be hidden again, so the button is
                    // pressed only while it is visible.
                    if (auto* cancel = window->findChild<QPushButton*>(); cancel && cancel->isVisible()) {
                        cancel->click();
                        ++clicked;
                    }
                });
            return false;
        }
    } canceller;
    qApp->installEventFilter(&canceller);
    Choose({movie});
    ShellBoxes boxes;
    const bool asked =
        AnsweringModal([&] { Trigger("dopesheet_importMovie"); }, [](QDialog* dialog) { dialog->accept(); });
    qApp->removeEventFilter(&canceller);
    GUT_ProgressPace::SetTiming({});
    ASSERT_TRUE(asked);
    EXPECT_EQ(canceller.clicked, 1) << "the import's progress window was cancelled";
    EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? std::string() : boxes.shown[0].text.utf8());
    EXPECT_EQ(SceneTests::Digest(*set), before) << "a cancelled import leaves nothing behind";
    EXPECT_EQ(undo->GetUndoCount(), 0u);
}

TEST_F(ExposureSheetImportsTest, import_files_asks_the_movie_and_image_options_and_makes_the_movie_levels_in_one_step)
{
    const QString movie = MovieFixtures::WithTone(files.path());
    if (movie.isEmpty())
        GTEST_SKIP() << "ffmpeg is needed (tools/setup.sh installs it)";
    ReadyForAMovie();
    const std::string before = SceneTests::Digest(*set);
    const int levels = scene->GetNumberOfLevel();

    // A movie and a picture are chosen together, so the dialog has to show the options of both
    // kinds and leave the others hidden.
    Choose({movie, Picture("red.png", qRgb(230, 20, 20))});
    ASSERT_TRUE(Enabled("fileImport"));
    std::vector<std::string> shown;
    ASSERT_TRUE(AnsweringModal([&] { Trigger("fileImport"); }, [&](QDialog* dialog) {
        // The names are collected in the order of this list, so the expected vector has to follow
        // the same order.
        for (const char* name : {"movieOptions", "groupBox", "gbPSDOptions", "gbImageOptions"})
            if (auto* group = dialog->findChild<QWidget*>(QString::fromLatin1(name)); group && !group->isHidden())
                shown.emplace_back(name);
        dialog->reject();
    }));
    EXPECT_EQ(shown, (std::vector<std::string>{"movieOptions", "gbImageOptions"}));
    EXPECT_EQ(SceneTests::Digest(*set), before) << "a cancelled dialog imports nothing";
    EXPECT_EQ(undo->GetUndoCount(), 0u);

    // Now the movie alone, with the dialog accepted. Nothing was changed by the rejected round, so
    // the digest and the level count taken at the start still serve as the baseline.
    Choose({movie});
    ShellBoxes boxes;
    ASSERT_TRUE(AnsweringModal([&] { Trigger("fileImport"); }, [](QDialog* dialog) { dialog->accept(); }));
    // (Without a sound device here the sound layer may say so; the import
    // itself reports nothing.)
    for (const ShellBoxes::Box& box : boxes.shown)
        EXPECT_FALSE(box.text.ToQString().contains(QStringLiteral("[E1"))) << box.text.utf8();
    EXPECT_EQ(scene->GetNumberOfLevel(), levels + 2) << "the pictures' level and the sound's";
    // The pictures' level is found by its name, which comes from the movie file. Its 48 frames are
    // again two seconds at 24 frames a second.
    auto* pictures = dynamic_cast<AS_BitmapLevelObj*>(SceneTests::LevelNamed(*scene, "tone"));
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(pictures->LastFrame() + 1, 48);
    EXPECT_NE(SceneTests::Digest(*set).find("kind=2"), std::string::npos) << "a sound level";
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    Trigger("editUndo");
    EXPECT_EQ(SceneTests::Digest(*set), before) << "Undo takes both levels out";
}

TEST_F(ExposureSheetImportsTest, file_import_of_a_swf_movie_builds_its_levels_and_undoes_in_one_step)
{
    using namespace CvnSwf;
    // A red square moving right over three frames and a blue one that
    // stays, half transparent in the second frame.
    const Bytes movie = TwoSquaresMovie();
    const QString path = files.file(QStringLiteral("walk.swf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(movie.data()), qint64(movie.size()));
    }
    const int before = scene->GetSPCompositionOrder()->GetSize();
    const std::size_t palettes = scene->GetPalList()->GetPaletteCount();
    Choose({path});
    ASSERT_TRUE(Enabled("fileImport"));
    {
        ShellBoxes boxes;
        Trigger("fileImport");
        QCoreApplication::processEvents();
        for (const ShellBoxes::Box& box : boxes.shown)
            ADD_FAILURE() << box.text.utf8();
    }
    // Two drawing levels, the moving one under a peg, the transparent one
    // under a colour-transform effect; one new palette of two colours.
    int drawings = 0, pegs = 0, effects = 0;
    // Goes through the scene's levels and counts by type those that the import made. rfind with
    // position 0 looks at the beginning of the name only, so it works as a starts-with test, and
    // other levels are skipped.
    for (int i = 0; i < scene->GetNumberOfLevel(); ++i) {
        AS_DopeSheetLevelObj* level = scene->GetLevelListElem(i).GetLevel();
        const std::string name = level->GetLevelName().utf8();
        if (name.rfind("walk", 0) != 0 && name.rfind("Prefix", 0) != 0)
            continue;
        // Each comparison gives 0 or 1 and is added directly. Two drawings, one peg and one effect
        // make the four entries by which the composition order must grow.
        drawings += level->GetLevelType() == eVectorDrawingLevel;
        pegs += level->GetLevelType() == ePegLevel;
        effects += level->GetLevelType() == eEffectLevel;
    }
    EXPECT_EQ(drawings, 2);
    EXPECT_EQ(pegs, 1);
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(scene->GetSPCompositionOrder()->GetSize(), before + 4);
    EXPECT_EQ(scene->GetPalList()->GetPaletteCount(), palettes + 1);
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    UndoOrRedo("editUndo");
    EXPECT_EQ(scene->GetSPCompositionOrder()->GetSize(), before);
    EXPECT_EQ(scene->GetPalList()->GetPaletteCount(), palettes);

    // A protected movie is refused with the program's word, and nothing changes.
    const Matrix at0 = Translate(0, 0);
    Header locked;
    // The empty tag 24 at the front is SWF's Protect tag. What follows is an ordinary shape that
    // could be shown, so the refusal is due to the protection and not to a movie that cannot be
    // read.
    const Bytes lockedMovie =
        Movie(locked, {Tag(24, {}), SolidRectShape(1, 0, 0, 1000, 1000, 0xFF0000FF), PlaceObject2(1, 1, &at0),
                       ShowFrame(), End()});
    const QString lockedPath = files.file(QStringLiteral("locked.swf"));
    {
        QFile file(lockedPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(lockedMovie.data()), qint64(lockedMovie.size()));
    }
    Choose({lockedPath});
    ShellBoxes boxes;
    Trigger("fileImport");
    QCoreApplication::processEvents();
    bool told = false;
    // Looks for the error code anywhere among the boxes, so the test does not depend on the rest
    // of the wording or on how many boxes come.
    for (const ShellBoxes::Box& box : boxes.shown)
        told = told || box.text.utf8().find("[E1217]") != std::string::npos;
    EXPECT_TRUE(told);
    EXPECT_EQ(scene->GetSPCompositionOrder()->GetSize(), before);
    EXPECT_EQ(scene->GetPalList()->GetPaletteCount(), palettes);
}

TEST_F(ExposureSheetImportsTest, file_import_of_a_swf_movie_with_a_jpeg_fill_gives_a_texture_with_its_alpha)
{
    using namespace CvnSwf;
    // A 16 x 16 JPEG stretched over a square of 200 pixels, half
    // transparent through its alpha plane (DefineBitsJPEG3).
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(qRgb(100, 50, 0));
    QByteArray encoded;
    {
        // The block ends the buffer's life before the encoded bytes are used.
        QBuffer buffer(&encoded);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(picture.save(&buffer, "JPG", 95));
    }
    Matrix pixels;
    pixels.scale = true;
    // The scale is a 16.16 fixed-point number, so 250 is shifted up by 16 bits. SWF measures
    // shapes in twips, 20 to a pixel: 16 picture pixels times 250 give 4000 twips, which is the
    // square's side and equals 200 pixels.
    pixels.sx = pixels.sy = 250 << 16;
    const Matrix at = Translate(0, 0);
    const Bytes movie =
        Movie(Header{}, {BitsJpeg3(7, Bytes(encoded.begin(), encoded.end()), Bytes(16 * 16, 127)),
                         RectShape(1, 0, 0, 4000, 4000, {BitmapFill(7, pixels)}, {}, 1), PlaceObject2(1, 1, &at),
                         ShowFrame(), End()});
    const QString path = files.file(QStringLiteral("tile.swf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(movie.data()), qint64(movie.size()));
    }
    const std::string before = SceneTests::Digest(*set);
    Choose({path});
    {
        ShellBoxes boxes;
        Trigger("fileImport");
        QCoreApplication::processEvents();
        for (const ShellBoxes::Box& box : boxes.shown)
            ADD_FAILURE() << box.text.utf8();
    }
    // The program's own bitmap system decoded it: the fill is a texture of
    // the picture's size, its colours straightened by the alpha.
    const CM_Palette* palette = scene->GetPalList()->GetPaletteByName(UT_String("tile"));
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->GetColorCount(), 1u);
    ASSERT_EQ((*palette->begin())->GetKindOfColor(), CM_BaseColorObj::eTexture);
    // The static_cast is valid because the kind of colour was checked on the line before. The list
    // of versions must also be filled before its first key is taken below.
    const auto* texture = static_cast<const CM_Texture*>(*palette->begin());
    ASSERT_FALSE(texture->GetVersions().empty());
    auto* bitmap = dynamic_cast<BM_PixelMap<BM_PixelRgba32>*>(texture->GetBitmap(texture->GetVersions().begin()->first));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 16u);
    const BM_PixelRgba32 p = *bitmap->GetPixelAt(8u, 8u);
    EXPECT_EQ(p.a, 127);
    // The JPEG holds 100 and 50 already multiplied by the alpha. Divided by 127 / 255 they become
    // about 201 and 100, and the tolerance of 8 covers what JPEG compression changes.
    EXPECT_NEAR(p.r, 200, 8);
    EXPECT_NEAR(p.g, 100, 8);
    // Chosen in the sheet, the imported element shows the picture in the
    // drawing view, half over the white paper.
    AS_DopeSheetLevelObj* tile = SceneTests::LevelNamed(*scene, "tile");
    ASSERT_NE(tile, nullptr);
    AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
    // Makes the imported element current by code, then tells the observers and lets the events
    // run. The iterator is asserted afterwards, so a view that shows something else cannot be
    // mistaken for a wrong texture.
    iterator.SetCurrentPos(0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, tile->GetLevelId()));
    iterator.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    QCoreApplication::processEvents();
    ASSERT_EQ(iterator.GetCurrentLevelPtr(), tile);
    CCanvasView* view = App()->GetDrawingEnvironment()->GetCanvasView();
    ASSERT_NE(view, nullptr);
    // The expected colour is the texture over white: 200 * 127 / 255 + 255 * 128 / 255 gives about
    // 227, with 177 for green and 127 for blue worked out the same way. A wrong handling of the
    // alpha would give a darker or lighter square.
    EXPECT_GT(PixelsNear(view->GetCanvasWidget()->grab().toImage(), QColor(227, 177, 127), 20), 100);
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    UndoOrRedo("editUndo");
    EXPECT_EQ(scene->GetPalList()->GetPaletteByName(UT_String("tile")), nullptr);
    EXPECT_EQ(SceneTests::Digest(*set), before);
}

namespace {

// The exposure sheet's own slot, reached by name as the command routing reaches it.
void InvokeSheetSlot(const char* slot)
{
    // The target starts as a name, and ResolveTarget fills in the object behind it, so GetObject
    // is used only after that call has succeeded. A slot name that does not exist makes
    // invokeMethod return false and fails the assertion.
    GUT_ActionTarget target(std::string("DopeSheetView"));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(target));
    ASSERT_TRUE(QMetaObject::invokeMethod(target.GetObject(), slot));
}

// Serves as the script for the scanner's own dialog. One press of scan asks for one page, and
// close then ends the dialog so that the blocked command can go on.
void ScanOnceAndClose(QDialog* dialog)
{
    dialog->findChild<QPushButton*>("scan")->click();
    dialog->findChild<QPushButton*>("close")->click();
}

} // namespace

TEST_F(ExposureSheetImportsTest, a_page_scanned_from_sane_becomes_a_new_element_in_one_undo_step)
{
    if (!PLSC_HasSane())
        GTEST_SKIP() << "this build reads no scanner through SANE";
    // Takes the place of the empty device list from SetUp. With a null maker the program's own
    // scanner connection is used, so this test goes through the real path and not through
    // ListedScanners.
    CvnUseSaneTestBackend();
    UT_TWAIN::UseMakerForTests(nullptr);

    // Select Source lists the test backend's two devices.
    QStringList listed;
    EXPECT_TRUE(AnsweringModal([] { InvokeSheetSlot("OnTWAINSelectSource"); }, [&](QDialog* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        listed = input->comboBoxItems();
        // Chooses the second device rather than the first, so the choice differs from what a
        // dialog accepted unchanged would give.
        input->setTextValue(QStringLiteral("test:1"));
        input->accept();
    }));
    EXPECT_EQ(listed, (QStringList{"test:0", "test:1"}));

    const int before = Columns();
    // The script is in force just for the acquiring command and is taken away before the checks,
    // so a failed ASSERT cannot leave it behind.
    PLSC_UseDialogScriptForTests(&ScanOnceAndClose);
    {
        ShellBoxes boxes;
        InvokeSheetSlot("OnMenuTWAINAcquire");
        EXPECT_TRUE(boxes.shown.empty());
    }
    PLSC_UseDialogScriptForTests(nullptr);
    ASSERT_EQ(Columns(), before + 1) << "one new bitmap element";
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(ColumnLevel(CurrentColumn()));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetLevelType(), eBitmapLevel);
    EXPECT_EQ(level->GetLevelName().ToQString().left(4), QStringLiteral("Scan"));
    AS_DopeSheetDrawingObj* drawing = level->GetDrawing(0u);
    ASSERT_NE(drawing, nullptr);
    auto* bitmap = dynamic_cast<GR_BitmapDrawingObj*>(drawing->GetDrawingObj());
    ASSERT_TRUE(bitmap && bitmap->GetBitmap() && bitmap->GetBitmap()->GetBitmap());
    QImage stored;
    BM_Util::Convert(*bitmap->GetBitmap()->GetBitmap(), stored);
    // The backend's default page: 80 x 100 mm at 50 dpi, solid black.
    EXPECT_EQ(stored.size(), QSize(157, 196));
    // The expected size follows from the page: 80 mm / 25.4 * 50 dpi = 157.5 and 100 mm gives
    // 196.9, both cut to whole pixels. The point (80, 100) lies near the middle of the page.
    EXPECT_EQ(qGray(stored.pixel(80, 100)), 0);
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    EXPECT_EQ(undo->GetUndoLabel().ToQString(), QStringLiteral("Scan Images"));

    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Scan Images"));
    EXPECT_EQ(Columns(), before) << "the undo takes the element away";
    UT_TWAIN::UseMakerForTests(nullptr);
}

TEST_F(ExposureSheetImportsTest, a_scanned_page_is_vectorised_into_a_new_vector_element)
{
    if (!PLSC_HasSane())
        GTEST_SKIP() << "this build reads no scanner through SANE";
    // A grid is asked for instead of the default black page, because the vectoriser needs lines to
    // turn into strokes.
    CvnUseSaneTestBackend({{"test-picture", "Grid"}});
    UT_TWAIN::UseMakerForTests(nullptr);
    const int before = Columns();
    PLSC_UseDialogScriptForTests(&ScanOnceAndClose);
    // The vectorising dialog comes after the scanner's own: only it is answered.
    bool shown = false;
    // AnsweringModal would answer the first modal dialog it meets, which here could be the
    // scanner's. This timer looks for the OK and Cancel buttons by name and goes on polling until
    // a dialog has them.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !dialog->findChild<UI_OKCancelButtons*>("m_OKCancelButtons"))
            return;
        poll.stop();
        shown = true;
        dialog->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->getOKButton()->click();
    });
    poll.start();
    {
        ShellBoxes boxes;
        Trigger("MenuAcquireAndVectorizeTWAIN");
        for (const ShellBoxes::Box& box : boxes.shown)
            ADD_FAILURE() << box.text.utf8();
    }
    // Stops the timer also when the dialog did not come, so that it does not press OK in a dialog
    // shown later in the test.
    poll.stop();
    PLSC_UseDialogScriptForTests(nullptr);
    EXPECT_TRUE(shown) << "the vectorising dialog shows the scanned page";
    ASSERT_EQ(Columns(), before + 1) << "one new vector element";
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(ColumnLevel(CurrentColumn()));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetLevelType(), eVectorDrawingLevel);
    EXPECT_EQ(level->GetLevelName().ToQString().left(4), QStringLiteral("Scan"));
    EXPECT_TRUE(HasStrokes(level->GetDrawing(0u))) << "the grid's lines become strokes";
    // The element and the vectorised page are one step, as for a plain scan.
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    // The element's creation and its drawing are withdrawn together. Were they two steps, this
    // undo would leave an empty vector element and the column count would not return to its old
    // value.
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Scan and Vectorize"));
    EXPECT_EQ(Columns(), before);
    UT_TWAIN::UseMakerForTests(nullptr);
}

namespace {

// The PDF plug-in's committed fixture: a page of two layers, "Sky" (a blue
// band) and "Ground" (a green band and a text).
QString TwoLayerPdf() { return QStringLiteral(CVN_SOURCE_ROOT "/PlugIns/PdfImport/tests/data/two-layers.pdf"); }

// Vector elements of the scene whose first cell holds a drawing with strokes.
int ColumnsWithDrawings(CDopeSheetObj* scene)
{
    int count = 0;
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eGroup3); ++i) {
        // The cast leaves out columns whose level is not a drawing level, and the chain after it
        // handles an empty first cell and a drawing that is not a vector drawing. In each of these
        // cases the column adds nothing.
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelVisiblePtr(AS_COVisIdx(AS_COVisIdx::eGroup3, i)));
        AS_DopeSheetDrawingObj* cell = level ? level->GetDrawing(0u) : nullptr;
        auto* drawing = cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()) : nullptr;
        // A drawing is counted by the presence of a bottom layer node. The comparison gives 0 or 1
        // and is added as a number.
        count += drawing && drawing->GetBottomLayerNode() != nullptr;
    }
    return count;
}

} // namespace

TEST_F(ExposureSheetImportsTest, import_images_takes_an_illustrator_file_and_a_pdf_as_drawings_in_one_undo_step)
{
    // Import Images in an image element with a PostScript Illustrator file
    // and a PDF: both go in as vector drawings through the drawing factory
    // (the PDF through the PDF plug-in), the text neither can draw is
    // listed, and one undo takes the whole import back.
    Trigger("addImageElement");
    const int image = CurrentColumn();
    ClickCell(0, image);
    undo->ClearAll();
    const std::string before = SceneTests::Digest(*set);
    // Counted before the import, since vector elements that already hold drawings would otherwise
    // be taken for new ones.
    const int drawingsBefore = ColumnsWithDrawings(scene);
    Choose({QStringLiteral(CVN_SOURCE_ROOT "/Service/Import/tests/data/ai/v5-closing.ai"), TwoLayerPdf()});
    ASSERT_TRUE(Enabled("dopesheetImportImages"));
    ShellBoxes boxes;
    Trigger("dopesheetImportImages");
    // The current element is an image element, which does not take vector drawings, so at least
    // one vector element holding the drawings has to be found afterwards.
    EXPECT_GE(ColumnsWithDrawings(scene), drawingsBefore + 1) << "the drawings are in a vector element";
    bool listed = false;
    for (const ShellBoxes::Box& box : boxes.shown)
        listed = listed || box.text.ToQString().contains(QStringLiteral("Text"));
    EXPECT_TRUE(listed) << "the PDF's text is listed as not reproduced";
    bool palette = false;
    const CM_PaletteList& list = *set->GetCurrentPaletteList();
    for (unsigned i = 0; i < list.GetPaletteCount(); ++i)
        palette = palette || list.GetPalette(i)->GetName().utf8() == "PDF";
    EXPECT_TRUE(palette) << "the PDF's colours are in a palette named after the reader";
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    Trigger("editUndo");
    EXPECT_EQ(SceneTests::Digest(*set), before) << "one undo takes the whole import out";
}

TEST_F(ExposureSheetImportsTest, drawing_files_from_a_layered_pdf_show_in_the_drawing_view_and_undo_whole)
{
    // Import > Drawing Files... with the layered PDF and Inkscape's PDF into
    // a vector cell: each page is one drawing in successive cells, the
    // drawing view shows the first one's blue band, and one undo takes both
    // back.
    Trigger("addVectorElement");
    const int vector = CurrentColumn();
    ClickCell(0, vector);
    undo->ClearAll();
    const std::string before = SceneTests::Digest(*set);
    Choose({TwoLayerPdf(), QStringLiteral(CVN_SOURCE_ROOT "/PlugIns/PdfImport/tests/data/inkscape-two-layers.pdf")});
    ShellBoxes boxes;
    Trigger("importImageFromPlugin");
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(ColumnLevel(vector));
    ASSERT_NE(level, nullptr);
    AS_DopeSheetDrawingObj* cell = level->GetDrawing(0u);
    ASSERT_NE(cell, nullptr);
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
    ASSERT_NE(drawing, nullptr);
    AS_DopeSheetDrawingObj* next = level->GetDrawing(1u);
    ASSERT_NE(next, nullptr) << "the other file's page in the next cell";
    auto* other = dynamic_cast<GR_VectorDrawingObj*>(next->GetDrawingObj());
    ASSERT_NE(other, nullptr);
    // A layer of the drawing for each painted path: three in ours, four in Inkscape's.
    EXPECT_EQ((std::set<unsigned>{drawing->GetLayerCount(), other->GetLayerCount()}), (std::set<unsigned>{3u, 4u}));
    // Selects the first page again, since the import may have left another cell current and the
    // view shows the current one.
    ClickCell(0, vector);
    QCoreApplication::processEvents();
    CCanvasView* view = App()->GetDrawingEnvironment()->GetCanvasView();
    ASSERT_NE(view, nullptr);
    // More than 100 pixels near the band's dark blue are required, so a few blended pixels at an
    // edge are not enough.
    EXPECT_GT(PixelsNear(view->GetCanvasWidget()->grab().toImage(), QColor(0, 0, 128)), 100) << "the blue band";
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    Trigger("editUndo");
    EXPECT_EQ(SceneTests::Digest(*set), before);
}

TEST_F(ExposureSheetImportsTest, the_timeline_import_with_layers_kept_makes_one_element_per_pdf_layer)
{
    // File > Import Files... with the layered PDF, the options keeping the
    // layers: an element named after the file takes the first layer and
    // another the second; one undo takes both back.
    Trigger("addVectorElement");
    ClickCell(0, CurrentColumn());
    undo->ClearAll();
    const std::string before = SceneTests::Digest(*set);
    const int columns = Columns();
    Choose({TwoLayerPdf()});
    ASSERT_TRUE(Enabled("fileImport"));
    ShellBoxes boxes;
    const bool asked = AnsweringModal([&] { Trigger("fileImport"); }, [](QDialog* dialog) {
        // The box is found by its object name, and the assertion keeps a renamed box from turning
        // into a null dereference. On failure AnsweringModal rejects the dialog, and the column
        // count then shows that nothing came in.
        auto* keep = dialog->findChild<QCheckBox*>(QStringLiteral("preserveIllustratorLayers"));
        ASSERT_NE(keep, nullptr);
        keep->setChecked(true);
        dialog->accept();
    });
    ASSERT_TRUE(asked) << "the options were asked";
    EXPECT_EQ(Columns(), columns + 2) << "an element per layer";
    // The vector element made at the start is empty and is not counted, so the two drawings belong
    // to the two new elements.
    EXPECT_EQ(ColumnsWithDrawings(scene), 2);
    std::set<std::string> names;
    for (int i = 0; i < Columns(); ++i)
        if (AS_DopeSheetLevelObj* level = ColumnLevel(i))
            names.insert(level->GetLevelName().utf8());
    EXPECT_EQ(names.count("two-layers (1)"), 1u);
    EXPECT_EQ(names.count("two-layers (2)"), 1u);
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    Trigger("editUndo");
    EXPECT_EQ(SceneTests::Digest(*set), before);
    EXPECT_EQ(Columns(), columns);
}

TEST_F(ExposureSheetImportsTest, a_damaged_pdf_is_refused_in_our_words_and_leaves_nothing_undoable_behind)
{
    // Import Images with a PDF that ends before any object: the box names
    // the file and says it could not be read; whatever element the import
    // made for it, one undo (or none needed) leaves the scene as it was.
    Trigger("addImageElement");
    ClickCell(0, CurrentColumn());
    undo->ClearAll();
    const std::string before = SceneTests::Digest(*set);
    const QString broken = files.file(QStringLiteral("broken.pdf"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.7\nthis file ends before any object\n");
    }
    Choose({broken});
    ShellBoxes boxes;
    Trigger("dopesheetImportImages");
    bool said = false;
    // The file's name and the reason must stand in the same box. Two boxes that each hold one half
    // do not count.
    for (const ShellBoxes::Box& box : boxes.shown)
        said = said || (box.text.ToQString().contains(QStringLiteral("broken.pdf")) &&
                        box.text.ToQString().contains(QStringLiteral("could not be read")));
    EXPECT_TRUE(said) << (boxes.shown.empty() ? std::string("no box") : boxes.shown.front().text.utf8());
    EXPECT_EQ(ColumnsWithDrawings(scene), 0);
    // Both outcomes are allowed: the import may leave the scene alone, or leave one empty element
    // that is a single undo step. The undo is therefore done only if the digest changed, and in
    // either case the scene has to end as it began.
    if (SceneTests::Digest(*set) != before) {
        EXPECT_EQ(undo->GetUndoCount(), 1u) << "the empty element is one undo step";
        Trigger("editUndo");
    }
    EXPECT_EQ(SceneTests::Digest(*set), before);
}

namespace {

// A scanner that opens and whose scan the user cancels: no page comes.
struct CancelledScanner : UT_TWAIN
{
    static std::unique_ptr<UT_TWAIN> Make() { return std::make_unique<CancelledScanner>(); }
    int getDevicesList(QStringList& names) override
    {
        names = QStringList{QStringLiteral("Glass")};
        return 0;
    }
    QString getDSIdentityName() const override { return QStringLiteral("Glass"); }
    void setCurrentDevice(unsigned int) override {}
    // Gives 0, so the connection opens and the scan command gets past the point where it would
    // report a missing scanner.
    int openDS() override { return 0; }
    // Returns without handing a page to the listener, which is how a scan ended by the user looks
    // to the program.
    int enableDS(UT_TWAINListener*) override { return 1; }
    int closeCurrentState() override { return 0; }
};

} // namespace

TEST_F(ExposureSheetImportsTest, a_cancelled_scan_or_vectorize_dialog_leaves_no_empty_new_element)
{
    UT_TWAIN::UseMakerForTests(&CancelledScanner::Make);
    undo->ClearAll();
    const int columns = Columns();
    ShellBoxes boxes;
    // Both commands bring their own element for the scan, so both have to leave the column count
    // and the undo list alone when no page arrives.
    for (const char* id : {"MenuAcquireTWAIN", "MenuAcquireAndVectorizeTWAIN"}) {
        Trigger(id);
        EXPECT_EQ(Columns(), columns) << id;
        EXPECT_TRUE(undo->IsUndoListEmpty()) << id;
    }
    UT_TWAIN::UseMakerForTests(nullptr);
    // Import and Vectorize into a new element: a picture chosen, then the
    // vectorize dialog cancelled.
    Choose({Picture("sketch.png", qRgb(20, 20, 20))});
    EXPECT_TRUE(AnsweringModal([&] { Trigger("importFromFile"); },
                               [](QDialog* dialog) {
                                   QCoreApplication::processEvents(); // the picture is chosen
                                   dialog->reject();
                               }));
    EXPECT_EQ(Columns(), columns);
    EXPECT_TRUE(undo->IsUndoListEmpty());
    // The boxes of all three attempts are collected in one object and checked at the end, since a
    // cancel by the user is not an error to be reported.
    for (const ShellBoxes::Box& box : boxes.shown)
        ADD_FAILURE() << "unexpected box: " << box.text.utf8();
}

TEST_F(ExposureSheetImportsTest, a_half_clear_picture_goes_out_in_a_flash_movie_as_the_renderer_draws_it)
{
    if (!CvnOutside::HasImageMagick())
        GTEST_SKIP() << "needs ImageMagick to make the picture";
    CVN_REQUIRE_SWF_PLAYER();
    // The project gets the same 320 x 240 size that the renderer and the player are given below,
    // so the pictures can be compared pixel by pixel without scaling.
    set->SettingsChanged(24, 320, 240);
    scene->SetBackgroundColor(VS_RGBA(255, 255, 255, 255));
    AS_DrawingLevelObj* level = NewImageElementAtItsFirstCell();
    ASSERT_NE(level, nullptr);
    // Bands of one red at falling alpha, left to right, and an opaque blue
    // corner at the top left: a flipped picture cannot pass.
    const QString picture = files.file(QStringLiteral("bands.png"));
    QStringList draw{"-size", "200x100", "xc:none"};
    // The bands cover x = 0 to 159 of the 200 pixels. The last 40 columns stay clear, which gives
    // the final check an area where nothing may appear. The blue corner is drawn last, over the
    // opaque band.
    const std::pair<const char*, const char*> bands[] = {{"rgba(120,20,30,1)", "rectangle 0,0 39,99"},
                                                         {"rgba(120,20,30,0.75)", "rectangle 40,0 79,99"},
                                                         {"rgba(120,20,30,0.5)", "rectangle 80,0 119,99"},
                                                         {"rgba(120,20,30,0.25)", "rectangle 120,0 159,99"},
                                                         {"rgb(20,40,200)", "rectangle 0,0 19,19"}};
    for (const auto& [fill, rectangle] : bands)
        draw << "-fill" << fill << "-draw" << rectangle;
    ASSERT_EQ(QProcess::execute(QStringLiteral("convert"), draw << "PNG32:" + picture), 0);
    Choose({picture});
    Trigger("dopesheetImportImages");
    AS_DopeSheetDrawingObj* cell = level->GetDrawing(0u);
    ASSERT_TRUE(cell && dynamic_cast<GR_BitmapDrawingObj*>(cell->GetDrawingObj()));

    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
    VS_FrameRenderer renderer;
    renderer.Setup(true, 320u, 240u, &canvas, nullptr, &adaptor, 32);
    renderer.SetRenderScene(scene);
    ASSERT_TRUE(renderer.Render(0, nullptr, nullptr) && canvas.GetImage());
    // The frame as the program's own renderer draws it serves as the reference, so the movie is
    // measured against what the user sees and not only against calculated colours.
    const QImage reference = canvas.GetImage()->convertToFormat(QImage::Format_ARGB32);

    CvnTestTemp temp;
    ShellExportChoice choice;
    choice.path = temp.file("bands.swf");
    choice.format = QStringLiteral("Flash Movie");
    choice.type = "fullMovie";
    choice.range = "all";
    {
        ShellBoxes boxes;
        ShellExportDialogAnswer answer(choice);
        Trigger("appExport");
        // The export dialog must have been answered once. Without this, a missing dialog would
        // show up only later as a movie file that cannot be read.
        EXPECT_EQ(answer.Seen(), 1);
    }
    // The player's canvas renderer draws premultiplied bitmaps as if they
    // were straight, darkening every half-clear pixel once more; its GPU
    // renderer composes them as the JPEG-with-alpha tag means.
    QString error;
    const QImage shown =
        CvnSwfPlayer::Get().Draw(choice.path, QSize(320, 240), CvnSwfPlayer::Renderer::eWgpuWebGL, 5, &error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();

    // Each area over white, straight alpha: red * a + 255 * (1 - a).
    struct Area
    {
        const char* name;
        QRgb colour;
    };
    const auto over = [](double a) {
        const auto c = [a](int v) { return int(v * a + 255 * (1 - a) + 0.5); };
        return qRgb(c(120), c(20), c(30));
    };
    // The alphas are rounded to the eight bits of the PNG: 0.75 becomes 191 and 0.25 becomes 64 of
    // 255. For the half band, 128 / 255 gives red 120 * 0.502 + 255 * 0.498 = 187, and the whole
    // colour is (187, 137, 142).
    const Area areas[] = {{"opaque", over(1.0)},
                          {"three quarters", over(191 / 255.0)},
                          {"half", over(128 / 255.0)},
                          {"a quarter", over(64 / 255.0)},
                          {"blue corner", qRgb(20, 40, 200)}};
    // JPEG rings near the edges, so each area is compared on average over
    // its inside: 4 pixels from any other colour of the frame.
    const int margin = 4;
    for (const Area& area : areas) {
        SCOPED_TRACE(area.name);
        int inside = 0;
        // The first index is the picture, 0 for the reference and 1 for the movie, and the second
        // is the channel. The sums are divided by the pixel count further down to give averages.
        double sums[2][3] = {};
        // The loops stay 4 pixels away from the border, so the window of 9 x 9 pixels examined
        // around each point remains inside the frame.
        for (int y = margin; y < reference.height() - margin; ++y)
            for (int x = margin; x < reference.width() - margin; ++x) {
                bool uniform = true;
                // A pixel counts as inside an area if its whole neighbourhood in the reference has
                // the area's colour to within 2. Both loops stop at the first pixel that differs.
                for (int dy = -margin; dy <= margin && uniform; ++dy)
                    for (int dx = -margin; dx <= margin && uniform; ++dx)
                        uniform = CvnChannelDistance(reference.pixel(x + dx, y + dy), area.colour) <= 2;
                if (!uniform)
                    continue;
                ++inside;
                const QRgb pixels[2] = {reference.pixel(x, y), shown.pixel(x, y)};
                for (int i = 0; i < 2; ++i) {
                    sums[i][0] += qRed(pixels[i]);
                    sums[i][1] += qGreen(pixels[i]);
                    sums[i][2] += qBlue(pixels[i]);
                }
            }
        // Also guards the division below: an area missing from the reference would give a count of
        // zero. Since the colours come from the formula, this shows too that the renderer itself
        // draws the expected blend.
        ASSERT_GT(inside, 50) << "the frame shows the area";
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(sums[1][c] / inside, sums[0][c] / inside, 3.0)
                << "channel " << c << ": the movie shows the area as the frame does";
    }
    // Clear stays clear: the white right of the bands.
    int clear = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x)
            if (reference.pixel(x, y) == qRgb(255, 255, 255)) {
                ++clear;
                // Checked pixel by pixel and not on average, because a faint edge around the
                // picture would vanish in the mean of a large white area. The reference decides
                // which pixels are clear, and the count afterwards makes sure there were enough of
                // them.
                EXPECT_LE(CvnChannelDistance(shown.pixel(x, y), qRgb(255, 255, 255)), 3) << x << ", " << y;
            }
    EXPECT_GT(clear, 1000);
}
