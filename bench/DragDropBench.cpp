// A 2,000-cell dragged sequence dropped with its drawings inline into a
// vector level, beside deep copies of the same drawings.
// The clipboard round trip of 100 columns x 200 cells (StoreSelection, then
// GetDragObjectFromStore) beside QDataStream writing and reading the same
// values into a QByteArray. Goal: within 3x.
// The payload of the same drag (the source writes it, the receiver reads
// its header and converts the data) beside QMimeData::setData and data of
// the same bytes plus a memcpy. Goal: within 2x of the clipboard round trip.
// A desktop drop of 100 picture files up to the descriptor (a drag enter
// through the Qt bridge) beside QUrl::fromEncoded and toLocalFile over the
// same list. Goal: within 2x.
// Drag feedback: one drag-move event over the exposure sheet (the compare
// codes and CanDrop), per event, beside the same event over a plain widget
// that accepts it.

#include "bench/BenchRatios.h"

#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_DopeSheetGrid.h"
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/DragDrop/Cells/DD_CellDragServices.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragPayload.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/DragDrop/Qt/DD_DropReceiver.h"
#include "Service/DragDrop/Qt/DD_QtComponent.h"
#include "Service/DragDrop/Qt/DD_QtDragPayload.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <cstring>

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/DD_SharedCellsBank.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/DB_CopyObject.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DrawingLevelObj.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Serves as the number of drawings made, the length of the dragged sequence and the length of the
// range it is dropped on, so the three stay equal when it changes.
constexpr int kCells = 2000;

// 2,000 cells, each showing a drawing of its own, dragged with content.
struct DraggedCells
{
    // Builds the level first, fills one cell per pass, and cuts the sequence out at the end, since
    // the sequence spans all the cells. Pass 0 makes the drawing named "1" and shows it in cell 0;
    // pass 1999 makes "2000" and shows it in cell 1999.
    DraggedCells()
        : source(AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), 2001))
    {
        for (int i = 0; i < kCells; ++i) {
            AS_DopeSheetDrawingObj* record = source->CreateDopeSheetDrawingObj(UT_String(std::to_string(i + 1)));
            auto* drawing = new GR_VectorDrawingObj;
            // The pivot's x is the cell index, 0.0 up to 1999.0, so no two drawings carry the same
            // content.
            drawing->SetPivot(true, GR_Point2d(double(i), 0.0));
            record->SetDrawingObj(drawing);
            source->SetCellDrawingId(record->GetDrawingId(), unsigned(i));
            // Plain pointers for the peer benchmark to copy from. This struct deletes none of
            // them, and they must stay alive as long as the list is used.
            drawings.push_back(drawing);
        }
        DB_RegisterObjList registered;
        sequence.reset(source->CreateSequence(0, kCells, registered, DD_DragMode(), AS_DopeSheetId(1), nullptr));
    }
    // Declared before the sequence, so it is destroyed after it: members go in reverse order.
    std::unique_ptr<AS_VectorGraphicLevelObj> source;
    std::vector<GR_DrawingObj*> drawings;
    std::unique_ptr<DD_DragSequence> sequence;
};

DraggedCells& TheCells()
{
    // Built on the first call and kept until the program exits. Both benchmarks that use it call
    // it before their loops, so the cost of making 2,000 drawings stays out of the timings, and
    // both work on the same drawings.
    static DraggedCells cells;
    return cells;
}

// The dragged sequence is shared by the passes, while the target level, banks, registration list
// and name set are new in each one, so a drop does not meet what an earlier drop left there.
void BM_DropSequenceWithContent(benchmark::State& state)
{
    DraggedCells& cells = TheCells();
    DD_DropMode mode;
    mode.SetWriteMode(DD_DropMode::eOverwrite);
    AS_SPCompositionOrder order;
    for (auto _ : state) {
        // Building this level and destroying it at the end of the pass are both inside the timed
        // loop, so they count toward the drop's time. Reusing one level would make the second pass
        // overwrite filled cells instead of filling an empty level.
        std::unique_ptr<AS_VectorGraphicLevelObj> target(AS_VectorGraphicLevelObj::BuildLevel(UT_String("Run"), 2002));
        DD_SharedCellsBankList banks;
        DB_RegisterObjList registered;
        std::set<UT_String> names;
        benchmark::DoNotOptimize(target->DropSequence(0, kCells, *cells.sequence, mode, banks, registered, false,
                                                      AS_DopeSheetId(1), order, nullptr, nullptr, names, nullptr));
    }
    state.counters["cells"] = kCells;
}

// The peer: a deep copy of each of the same drawings through the object stream.
void BM_CopyObjectSameDrawings(benchmark::State& state)
{
    DraggedCells& cells = TheCells();
    for (auto _ : state)
        for (GR_DrawingObj* drawing : cells.drawings) {
            // Starts as null, so the delete below does nothing if the call leaves it unset.
            // Deleting each copy within the pass keeps memory from growing with the iteration
            // count, and its cost is part of the measured time.
            GR_DrawingObj* copy = nullptr;
            DB_CopyObject<GR_DrawingObj>(drawing, copy, nullptr, AS_DopeSheetId(1));
            benchmark::DoNotOptimize(copy);
            delete copy;
        }
    state.counters["drawings"] = kCells;
}

// 100 columns of 200 frames make 20,000 cells, the number the clipboard benchmarks report in their
// "cells" counter.
constexpr int kColumns = 100, kFrames = 200, kFiles = 100;

// A project of 100 vector columns of 200 cells, eight drawings each.
struct ClipboardScene
{
    // Writes the project as text, one line per column such as "vector L0: A A A", and has the test
    // harness build it. The scene is then looked up in that project, so the project must exist
    // before the pointer is set.
    ClipboardScene()
    {
        std::string description = "scene Main\n";
        for (int c = 0; c < kColumns; ++c) {
            description += "vector L" + std::to_string(c) + ":";
            // The letter changes every 25 frames: frames 0 to 24 give A, frame 25 gives B, and
            // frame 199 gives 199 / 25 = 7, which is H. The remainder by 8 starts to matter only
            // above 200 frames, where the letters would begin again at A.
            for (int f = 0; f < kFrames; ++f)
                description += std::string(" ") + char('A' + (f / 25) % 8);
            description += "\n";
        }
        project = SceneTests::BuildProject(description);
        // The global gets a plain pointer while the unique_ptr member stays the owner, so the
        // project has to outlive every use of the global. Living in a function's static object
        // gives it that lifetime.
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        // Done before any selection is made, because Selection() addresses the columns by visible
        // index.
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
    }
    AS_CellIterator Selection() const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        // Both ends are inclusive, hence the minus one: frames 0 to 199 of columns 0 to 99. The
        // frame comes before the column in each pair.
        it.SetSelection(AS_COVisIdx::eGroup1, 0, 0, kFrames - 1, kColumns - 1);
        return it;
    }
    std::unique_ptr<CAnimationSetObj> project;
    // Borrowed from the project above and valid only as long as it is.
    CDopeSheetObj* scene = nullptr;
};

ClipboardScene& TheScene()
{
    // One scene for the clipboard, payload and exposure sheet benchmarks, built by whichever runs
    // first. What one of them changes in it is seen by the others.
    static ClipboardScene scene;
    return scene;
}

// The selection is made once, before the loop; each pass then stores it into a memory file and
// rebuilds a drag object from that file. Freeing the file and the object at the end of the pass is
// timed as well.
void BM_ClipboardRoundTrip(benchmark::State& state)
{
    ClipboardScene& clip = TheScene();
    const AS_CellIterator it = clip.Selection();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::unique_ptr<DB_MemFile> stored(
            DD_DragUtilCmd::StoreSelection(it, DD_DragMode(), DD_DropMode::GetClipBoardDefault()));
        // Overwritten on every pass, so the counter shows the size of the last stored selection.
        bytes = stored->GetLength();
        // The store works on a file that the unique_ptr still owns. The file is declared first and
        // so is destroyed after both the store and the object read from it.
        CPersistentStore store(stored.get(), true);
        // Made anew in each pass, so nothing the read may leave in it carries over to the next
        // one.
        DD_DropMode mode = DD_DropMode::GetClipBoardDefault();
        std::unique_ptr<DD_DragObject> back(DD_DragUtil::GetDragObjectFromStore(store, mode, true));
        benchmark::DoNotOptimize(back.get());
    }
    state.counters["cells"] = kColumns * kFrames;
    state.counters["bytes"] = double(bytes);
}

// The peer: the same values (each level's name, each cell's label,
// annotation, three ids and its drawing's bytes) through QDataStream.
void BM_QDataStreamSameValues(benchmark::State& state)
{
    // The values are gathered into plain vectors before the loop, so walking the drag data is not
    // timed; the loop measures only the stream's writing and reading.
    ClipboardScene& clip = TheScene();
    const AS_CellIterator it = clip.Selection();
    const DD_CellItrDragAdapter dragged(it, DD_DragMode());
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(dragged);
    // The order of the fields matters: a cell is filled by position when it is gathered, as label,
    // annotation, ids and content.
    struct Cell
    {
        QString label, annotation;
        qint64 ids[3];
        QByteArray content;
    };
    std::vector<std::pair<QString, std::vector<Cell>>> values;
    for (unsigned l = 0; parts.levels && l < parts.levels->CountLevel(); ++l) {
        // Added before the level is checked, so a missing level still counts as a name with no
        // cells.
        values.emplace_back(QStringLiteral("L%1").arg(l), std::vector<Cell>());
        DD_DragLevel* level = parts.levels->GetLevel(l);
        for (unsigned s = 0; level && s < level->CountSequences(); ++s)
            if (auto* sequence = dynamic_cast<DD_DragSequence*>(level->GetSequence(s)))
                for (int f = 0; f < sequence->GetFrameCount(); ++f)
                    if (const auto* frame = dynamic_cast<const DD_DragFrame*>(sequence->GetFrame(f))) {
                        // QDataStream writes a qint64 as eight bytes whatever its value, so fixed
                        // ids cost the same to stream as real ones: 24 bytes per cell.
                        Cell cell{frame->GetLabel().ToQString(), frame->GetAnnotation().ToQString(), {1, 2, 3}, {}};
                        // A frame without stored data keeps an empty content. Where there is data,
                        // the QByteArray takes its own copy of the bytes, so the gathered values
                        // do not depend on the frame's buffer.
                        if (const DD_DragDataStore* data = frame->GetDataFrame())
                            cell.content = QByteArray(reinterpret_cast<const char*>(data->GetBuffer()),
                                                      int(data->GetStoreSize()));
                        values.back().second.push_back(cell);
                    }
    }
    for (auto _ : state) {
        QByteArray bytes;
        {
            // The inner block ends the writer before the same bytes are opened for reading.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // Each count goes ahead of its elements, so the reader can size its vectors before
            // filling them. The stream stores no field names; the reader has to take the values in
            // exactly the order and types written here.
            out << quint32(values.size());
            for (const auto& [name, cells] : values) {
                out << name << quint32(cells.size());
                for (const Cell& cell : cells)
                    out << cell.label << cell.annotation << cell.ids[0] << cell.ids[1] << cell.ids[2] << cell.content;
            }
        }
        QDataStream in(bytes);
        quint32 count = 0;
        in >> count;
        std::vector<std::pair<QString, std::vector<Cell>>> back(count);
        for (auto& [name, cells] : back) {
            quint32 n = 0;
            in >> name >> n;
            // The cells must exist before the loop below, which reads into them in place.
            cells.resize(n);
            for (Cell& cell : cells)
                in >> cell.label >> cell.annotation >> cell.ids[0] >> cell.ids[1] >> cell.ids[2] >> cell.content;
        }
        benchmark::DoNotOptimize(back.data());
    }
    state.counters["cells"] = kColumns * kFrames;
}

// The source writes the payload; the receiver reads its header at entry and
// converts the data at the drop.
void BM_PayloadWriteHeaderAndData(benchmark::State& state)
{
    // The selection and its adapter are prepared once. Writing the payload is inside the loop, so
    // the time covers both sides of the drag, the source's and the receiver's.
    ClipboardScene& clip = TheScene();
    const DD_CellItrDragAdapter dragged(clip.Selection(), DD_DragMode());
    const DD_DropMode offered = DD_DropMode::GetClipBoardDefault();
    for (auto _ : state) {
        const std::string bytes = DD_DragPayload::Write(dragged, offered, {}, UT_Id::FromInt64(7));
        QMimeData data;
        data.setData(DD_QtDragPayload::Format(), QByteArray(bytes.data(), int(bytes.size())));
        // The receiver's view of the bytes is fetched from the mime data rather than taken from
        // the written string. It is declared before the header and the object read from it, and so
        // outlives both.
        const QByteArray offeredBytes = data.data(DD_QtDragPayload::Format());
        DD_DragPayload::Header header =
            DD_DragPayload::ReadHeader(offeredBytes.constData(), std::size_t(offeredBytes.size()));
        std::unique_ptr<CPersistentObjBase> read(
            DD_DragPayload::ReadData(offeredBytes.constData(), std::size_t(offeredBytes.size())));
        benchmark::DoNotOptimize(header.descriptor.get());
        // Keeps the compiler from dropping the read as unused; the unique_ptr frees the object at
        // the end of the pass.
        benchmark::DoNotOptimize(read.get());
    }
}

// The peer: the same bytes through QMimeData and a copy.
void BM_MimeDataSameBytes(benchmark::State& state)
{
    ClipboardScene& clip = TheScene();
    const DD_CellItrDragAdapter dragged(clip.Selection(), DD_DragMode());
    // Written once, ahead of the loop, so the time holds only the passage through QMimeData and
    // the copy, not the making of the payload.
    const std::string bytes =
        DD_DragPayload::Write(dragged, DD_DropMode::GetClipBoardDefault(), {}, UT_Id::FromInt64(7));
    // Sized to the payload in advance: the copy in the loop fits exactly and allocates nothing.
    std::vector<char> copy(bytes.size());
    for (auto _ : state) {
        QMimeData data;
        data.setData(DD_QtDragPayload::Format(), QByteArray(bytes.data(), int(bytes.size())));
        const QByteArray offered = data.data(DD_QtDragPayload::Format());
        std::memcpy(copy.data(), offered.constData(), std::size_t(offered.size()));
        benchmark::DoNotOptimize(copy.data());
    }
    state.counters["bytes"] = double(bytes.size());
}

// 100 pictures in a scratch folder, with spaces, '#' and non-ASCII letters
// in their names, as the file manager offers them.
struct DesktopFiles
{
    // Saves the pictures, offers their URLs through the mime data, and then takes the encoded list
    // back from that same object, so the drop and its peer work from the same 100 entries.
    DesktopFiles()
    {
        // The program's bitmap system tells which files are pictures.
        MMX_BitmapSystemQT::Install();
        DD_InstallCellDragServices();
        // Four by four pixels are enough, since the benchmarks deal with the paths and do not time
        // the saving.
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(0xff336699);
        QList<QUrl> urls;
        for (int i = 0; i < kFiles; ++i) {
            // These characters have to be escaped in a URL, so both sides must decode them. "Bild
            // 0 #ä.png" stands in the list as "Bild%200%20%23%C3%A4.png"; an unescaped '#' would
            // begin a fragment and cut the path short.
            const QString path = folder.filePath(QStringLiteral("Bild %1 #ä.png").arg(i));
            picture.save(path);
            urls.push_back(QUrl::fromLocalFile(path));
        }
        data.setUrls(urls);
        list = data.data(QStringLiteral("text/uri-list"));
    }
    // Deletes the folder and its pictures when destroyed. Being part of a static object, it keeps
    // the files on disk until the program exits.
    QTemporaryDir folder;
    QMimeData data;
    QByteArray list;
};

DesktopFiles& TheFiles()
{
    static DesktopFiles files;
    return files;
}

// Takes every kind of file.
class FileReceiver : public DD_DropReceiver
{
public:
    FileReceiver()
    {
        AddSupportedObject(*DD_DragExternalFileDescriptor::s_pObjectType);
        // Large enough to contain the point (10, 10) at which the benchmark's drag enters.
        widget.resize(100, 100);
        ConnectTo(DD_QtComponent(&widget));
    }
    // Notes how many paths the descriptor carries and answers that a copy is allowed, which
    // matches the copy action the event offers. With another kind of descriptor the count stays as
    // it was.
    DD_DropMode DragEnter(const DD_DragMessage&, const DD_DragObjectDescriptor& descriptor) override
    {
        if (auto* files = dynamic_cast<const DD_DragExternalFileDescriptor*>(&descriptor))
            paths = files->GetPaths().size();
        DD_DropMode mode = Nothing();
        mode.SetDrop(DD_DropMode::eCopy, true);
        return mode;
    }
    QWidget widget;
    // Stays 0 until a file drag arrives, so a drag that never gets through shows up in the check
    // after the loop.
    std::size_t paths = 0;
};

void BM_DesktopDropToDescriptor(benchmark::State& state)
{
    DesktopFiles& files = TheFiles();
    FileReceiver receiver;
    for (auto _ : state) {
        // sendEvent runs the handlers before it returns, so the whole way from the mime data to
        // DragEnter falls within the pass. The event only borrows the mime data.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files.data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&receiver.widget, &enter);
        // Ends the drag, so the next pass enters afresh instead of adding a second enter to an
        // open one. The leave is part of the measured time.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&receiver.widget, &leave);
    }
    // Checked outside the loop to keep it out of the timing. Any count other than 100 turns the
    // result into an error rather than a misleadingly quick time.
    if (receiver.paths != std::size_t(kFiles))
        state.SkipWithError("the files did not arrive whole");
    state.counters["files"] = kFiles;
}

// The peer: the same list parsed line by line into local paths.
void BM_QUrlToLocalFile(benchmark::State& state)
{
    DesktopFiles& files = TheFiles();
    for (auto _ : state) {
        std::vector<QString> paths;
        // Lines of a URI list end in CR LF. Splitting at the line feed leaves a carriage return,
        // which trimmed() removes, and an empty piece after the last line, which isLocalFile()
        // rejects.
        for (const QByteArray& line : files.list.split('\n')) {
            const QUrl url = QUrl::fromEncoded(line.trimmed());
            if (url.isLocalFile())
                paths.push_back(url.toLocalFile());
        }
        benchmark::DoNotOptimize(paths.data());
    }
    state.counters["files"] = kFiles;
}

// The exposure sheet over the project of 100 columns, and the drag of the
// cells of its first two columns entered over its grid.
struct SheetDrag
{
    // The settings, services, current sheet and shared iterator are put in place before the view
    // is created. The view is then shown, and only after that are the grid fetched and the drag
    // prepared.
    SheetDrag()
    {
        auto& ints = UT_Config<UT_ConfigCore>::_intConfigs;
        ints[UT_ConfigCore::eEmptyFramesAfterLast] = 100;
        ints[UT_ConfigCore::eColumnWidth] = 100;
        auto& core = UT_Config<UT_ConfigCore>::_boolConfigs;
        core[UT_ConfigCore::eExposureSheetGridLayout] = false;
        core[UT_ConfigCore::eExposureSheetGridDrop] = false;
        UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eExposureSheetDrop] = false;
        UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eExposureSheetRowHeight] = false;
        DS_InstallExposureSheetServices();
        DD_InstallCellDrops();
        DD_InstallCellDragServices();
        ClipboardScene& clip = TheScene();
        clip.project->SetCurrentDopeSheet(clip.scene);
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(clip.scene,
                                                                             clip.scene->GetSPCompositionOrder());
        window = std::make_unique<CDopeSheetView>();
        window->resize(800, 600);
        window->show();
        // Lets the pending show and layout events run, so the grid has its real geometry before
        // At() asks for positions.
        QCoreApplication::processEvents();
        grid = window->GetGrid();
        AS_CellIterator cells(clip.scene, clip.scene->GetSPCompositionOrder());
        // Inclusive again: frames 0 to 9 of columns 0 and 1, which makes 20 cells.
        cells.SetSelection(AS_COVisIdx::eGroup1, 0, 0, 9, 1);
        dragged = std::make_unique<DD_CellItrDragAdapter>(cells, DD_DragMode());
        payload = std::make_unique<DD_QtDragPayload>(*dragged);
    }
    // The centre of a cell in viewport coordinates. Column and row positions are relative to the
    // whole sheet, so the scroll offset is taken off: a column at 200 that is 100 wide has its
    // centre at 250, or at 190 when the sheet is scrolled by 60.
    QPoint At(int column, int frame) const
    {
        return QPoint(grid->columnPos(column) + grid->columnWidth(column) / 2 - grid->contentsX(),
                      grid->rowPos(frame) + grid->rowHeight(frame) / 2 - grid->contentsY());
    }
    std::unique_ptr<CDopeSheetView> window;
    // Borrowed from the window and possibly null, so the benchmark tests it before calling At().
    DS_DopeSheetGrid* grid = nullptr;
    std::unique_ptr<DD_CellItrDragAdapter> dragged;
    // Built from the adapter above it and destroyed before it, as the later member.
    std::unique_ptr<DD_QtDragPayload> payload;
};

void BM_DragMoveOverSheet(benchmark::State& state)
{
    // The window is created once, on the first call, and reused when the benchmark is run again
    // with more iterations.
    static SheetDrag drag;
    if (!drag.grid) {
        state.SkipWithError("no grid");
        return;
    }
    QWidget* viewport = drag.grid->viewport();
    // Entered once before the loop, so only moves are timed. Qt passes drag moves on to the widget
    // that accepted the enter, so this has to come first.
    QDragEnterEvent enter(drag.At(3, 2), Qt::CopyAction | Qt::MoveAction, drag.payload.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    int i = 0;
    bool accepted = false;
    for (auto _ : state) {
        // Walks over columns 2 to 5 and frames 1 to 7, changing column with every event: step 0 is
        // (2, 1), step 5 is (3, 6). As 4 and 7 share no factor, 28 different cells are visited
        // before the path repeats.
        QDragMoveEvent move(drag.At(2 + i % 4, 1 + i % 7), Qt::CopyAction | Qt::MoveAction, drag.payload.get(),
                            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        // Stays true once a move has been accepted; the check below fails only if none was.
        accepted = accepted || move.isAccepted();
        ++i;
    }
    // Closes the drag on the static window, so a further run can begin with an enter of its own.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(viewport, &leave);
    if (!accepted)
        state.SkipWithError("the sheet took no drag-move event");
    // A rate counter is divided by the elapsed time, so it is shown as events per second.
    state.counters["events"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The peer: a widget whose drag-move handler accepts at once.
class AcceptingWidget : public QWidget
{
protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
};

void BM_DragMoveOverPlainWidget(benchmark::State& state)
{
    AcceptingWidget widget;
    widget.setAcceptDrops(true);
    widget.resize(800, 600);
    QMimeData data;
    data.setData(DD_QtDragPayload::Format(), QByteArray(64, 'x'));
    int i = 0;
    for (auto _ : state) {
        // The points stay within the 800 by 600 widget: x runs from 10 to 49 and y from 10 to 79.
        QDragMoveEvent move(QPoint(10 + i % 40, 10 + i % 70), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
        benchmark::DoNotOptimize(move.isAccepted());
        ++i;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Registered by explicit name because the pairs at the end refer to these strings; renaming a
    // benchmark means changing both places. The two members of each pair use the same time unit,
    // so their printed times can be compared directly.
    benchmark::RegisterBenchmark("BM_DropSequenceWithContent", BM_DropSequenceWithContent)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CopyObjectSameDrawings", BM_CopyObjectSameDrawings)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ClipboardRoundTrip", BM_ClipboardRoundTrip)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QDataStreamSameValues", BM_QDataStreamSameValues)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PayloadWriteHeaderAndData", BM_PayloadWriteHeaderAndData)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MimeDataSameBytes", BM_MimeDataSameBytes)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DesktopDropToDescriptor", BM_DesktopDropToDescriptor)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_QUrlToLocalFile", BM_QUrlToLocalFile)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_DragMoveOverSheet", BM_DragMoveOverSheet)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_DragMoveOverPlainWidget", BM_DragMoveOverPlainWidget)
        ->Unit(benchmark::kMicrosecond);
    // Each pair names the measured benchmark first and its peer second. The payload benchmark
    // appears twice, once against the bare mime data and once against the clipboard round trip,
    // which there takes the place of the peer.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_DropSequenceWithContent", "BM_CopyObjectSameDrawings"},
                                {"BM_ClipboardRoundTrip", "BM_QDataStreamSameValues"},
                                {"BM_PayloadWriteHeaderAndData", "BM_MimeDataSameBytes"},
                                {"BM_PayloadWriteHeaderAndData", "BM_ClipboardRoundTrip"},
                                {"BM_DesktopDropToDescriptor", "BM_QUrlToLocalFile"},
                                {"BM_DragMoveOverSheet", "BM_DragMoveOverPlainWidget"}});
}
