#include "Service/Media/Scene/MMX_MovieClipImportCommand.h"

#include "Platform/Movies/PLMV_VideoReader.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_PixelTypes.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/Commands/DC_Level.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Media/MMX_Util.h"
#include "Service/Media/QT_Init.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The movie layer older than this imports nothing.
constexpr std::uint32_t kOldestMovieLayer = 0x040FFFFF;

UT_String MovieTr(const char* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

void ReportTooBig(const UT_String& name)
{
    UT_MessageBox(UT_MessageHandler::eError, UT_String(),
                  UT_FormatMessage(MovieTr("Maximum file size limit reached.\n%S is too big and cannot be "
                                           "imported.\n[E1186]"),
                                   name));
}

// A decoded picture in the memory a bitmap of the import keeps: RGBA with
// the movie's alpha or the override, or RGB for movies without alpha, in
// rows as the bitmap lays them out, so that the bitmap takes the memory
// without a copy.
struct Picture
{
    std::unique_ptr<unsigned char[]> area;
    unsigned width = 0;
    unsigned height = 0;
    std::size_t rowBytes = 0;
    bool rgba = false;
    double start = 0;
    PLMV_VideoReader::Failure failure = PLMV_VideoReader::Failure::eNone;

    bool IsNull() const { return !area; }
    std::size_t PixelBytes() const { return std::size_t(width) * (rgba ? 4 : 3); }
    // The same pixels as the rows given (padding between rows aside).
    bool SamePixels(const unsigned char* rows, std::size_t stride) const
    {
        for (unsigned y = 0; y < height; ++y)
            if (std::memcmp(area.get() + y * rowBytes, rows + y * stride, PixelBytes()) != 0)
                return false;
        return true;
    }
};

// The bitmap that takes the picture's memory.
BM_UncompressedBitmap* BitmapOf(Picture& picture)
{
    BM_UncompressedBitmap* bitmap =
        picture.rgba
            ? static_cast<BM_UncompressedBitmap*>(
                  new BM_PixelMap<BM_PixelRgba32>(picture.area.get(), picture.width, picture.height, true))
            : new BM_PixelMap<BM_PixelRgb24>(picture.area.get(), picture.width, picture.height, true);
    picture.area.release();
    return bitmap;
}

// The pictures' cache files written on threads of their own while the
// movie decodes: the bitmap cache would otherwise write each one on the
// import's thread when it leaves memory. A bitmap stays pinned in memory
// until its file is whole; then it counts as stored, and leaving memory
// frees it without writing it again. A failed write leaves it to the cache.
class CacheFileWriters
{
public:
    CacheFileWriters()
    {
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        const unsigned count = std::min(kMostWriters, cores / 2);
        for (unsigned i = 0; i < count; ++i)
            m_threads.emplace_back([this] { Run(); });
    }
    CacheFileWriters(const CacheFileWriters&) = delete;
    CacheFileWriters& operator=(const CacheFileWriters&) = delete;
    ~CacheFileWriters() { Finish(); }

    // Whether the bitmaps of this run are cached in files at all.
    static bool Wanted() { return BM_Bitmap::Buffer::GetType() != BM_Bitmap::Buffer::kNoCacheType; }

    // Queues the bitmap's file; waits while too many are in flight, so that
    // the pinned pictures stay few.
    void Write(BM_UncompressedBitmap& bitmap, bool rgba)
    {
        BM_Bitmap::Buffer& buffer = bitmap.GetPixelBuffer();
        auto pending = std::make_unique<Pending>();
        buffer.GetRef(pending->pin, false);
        pending->bitmap = &bitmap;
        pending->path = buffer.GetFilePath(buffer.GetTemporaryFilePath());
        const unsigned char* rows = bitmap.GetBaseAddr();
        if (!rows || pending->path.empty())
            return;
        auto job = std::make_shared<Job>();
        job->path = pending->path.ToQString().toStdString();
        job->rows = rows;
        job->width = bitmap.GetWidth();
        job->height = bitmap.GetHeight();
        job->rowBytes = bitmap.GetRowBytes();
        job->rgba = rgba;
        pending->job = job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_jobs.push_back(job);
        }
        m_work.notify_one();
        m_pending.push_back(std::move(pending));
        while (m_pending.size() > kMostPending)
            Settle(true);
        Settle(false);
    }

    // Waits for every file and hands the bitmaps back to the cache.
    void Finish()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_work.notify_all();
        for (std::thread& thread : m_threads)
            if (thread.joinable())
                thread.join();
        while (!m_pending.empty())
            Settle(true);
    }

private:
    static constexpr unsigned kMostWriters = 4;
    static constexpr std::size_t kMostPending = 8;

    struct Job
    {
        std::string path;
        const unsigned char* rows = nullptr;
        unsigned width = 0;
        unsigned height = 0;
        std::size_t rowBytes = 0;
        bool rgba = false;
        bool done = false;
        bool written = false;
    };
    struct Pending
    {
        BM_Bitmap::BufferRef pin;
        BM_UncompressedBitmap* bitmap = nullptr;
        UT_String path;
        std::shared_ptr<Job> job;
    };

    void Run()
    {
        std::vector<char> scratch;
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_work.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            const bool written = BM_System::WriteScratchTga(job->path, job->rows, job->width, job->height,
                                                            job->rowBytes, job->rgba, scratch);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                job->done = true;
                job->written = written;
            }
            m_finished.notify_all();
        }
    }

    // The oldest picture handed back once its file is done (waiting for it
    // or not); the files finish about in order.
    void Settle(bool wait)
    {
        while (!m_pending.empty()) {
            Pending& oldest = *m_pending.front();
            bool written = false;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (!oldest.job->done) {
                    if (!wait)
                        return;
                    m_finished.wait(lock, [&oldest] { return oldest.job->done; });
                }
                written = oldest.job->written;
            }
            if (written) {
                // The file holds the pixels: the cache frees them from here
                // on without writing them again.
                BM_Bitmap::Buffer& buffer = oldest.bitmap->GetPixelBuffer();
                buffer.SetCacheFilePath(oldest.path, true);
                if (BM_CacheableBitmapBuffer* area = buffer.GetBufferObject())
                    area->SetModified(false);
            }
            m_pending.pop_front();
            if (wait)
                return;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_finished;
    std::deque<std::shared_ptr<Job>> m_jobs;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
    // In the order written, on the import's thread only.
    std::deque<std::unique_ptr<Pending>> m_pending;
};

// The movie's pictures decoded on a thread of their own a few ahead, so that
// the decoder goes on while the import stores the picture before. Each is
// converted straight into the memory its bitmap will keep, with the alpha
// override set there.
class PicturesAhead
{
public:
    PicturesAhead(PLMV_VideoReader& reader, int alphaOverride)
        : m_reader(reader)
        , m_override(alphaOverride)
        , m_thread([this] { Run(); })
    {}
    PicturesAhead(const PicturesAhead&) = delete;
    PicturesAhead& operator=(const PicturesAhead&) = delete;
    ~PicturesAhead()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_space.notify_all();
        m_thread.join();
    }

    // The next picture; a null one at the end, with the reader's failure.
    Picture Next()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_queue.empty() || m_ended; });
        if (m_queue.empty())
            return {};
        Picture next = std::move(m_queue.front());
        m_queue.pop_front();
        if (next.IsNull())
            m_ended = true;
        m_space.notify_one();
        return next;
    }

private:
    static constexpr std::size_t kAhead = 3;

    Picture Read()
    {
        Picture picture;
        const auto place = [&picture](int w, int h, bool alpha) {
            picture.width = unsigned(w);
            picture.height = unsigned(h);
            picture.rgba = alpha;
            picture.rowBytes = alpha ? BM_PixelMap<BM_PixelRgba32>::RowBytesFor(picture.width)
                                     : BM_PixelMap<BM_PixelRgb24>::RowBytesFor(picture.width);
            // Left as it comes: every pixel is written next.
            picture.area.reset(new (std::nothrow) unsigned char[picture.rowBytes * picture.height]);
            return PLMV_VideoReader::Place{picture.area.get(), picture.rowBytes};
        };
        if (!m_reader.ReadFrameInto(place, &picture.start)) {
            picture.area.reset();
            picture.failure = m_reader.LastFailure();
            // No memory for a picture the movie has: a failure, not its end.
            if (picture.failure == PLMV_VideoReader::Failure::eNone && picture.width)
                picture.failure = PLMV_VideoReader::Failure::eTooBig;
            return picture;
        }
        if (picture.rgba && m_override >= 0)
            for (unsigned y = 0; y < picture.height; ++y) {
                unsigned char* row = picture.area.get() + y * picture.rowBytes;
                for (unsigned x = 0; x < picture.width; ++x)
                    row[4 * x + 3] = std::uint8_t(m_override);
            }
        return picture;
    }

    void Run()
    {
        for (;;) {
            Picture picture = Read();
            const bool end = picture.IsNull();
            std::unique_lock<std::mutex> lock(m_mutex);
            m_space.wait(lock, [this] { return m_stop || m_queue.size() < kAhead; });
            if (m_stop)
                return;
            m_queue.push_back(std::move(picture));
            m_ready.notify_one();
            if (end)
                return;
        }
    }

    PLMV_VideoReader& m_reader;
    const int m_override;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_space;
    std::deque<Picture> m_queue;
    bool m_stop = false;
    bool m_ended = false;
    std::thread m_thread;
};

// Takes inserted cells out again (time goes with them).
DD_DropMode RemovalMode()
{
    DD_DropMode inserted = DD_DropMode::DrawingTimingOnly();
    inserted.SetWriteMode(DD_DropMode::eInsert);
    inserted.SetDrop(DD_DropMode::eCopy, true);
    DD_DropMode removal;
    inserted.Reverse(removal);
    return removal;
}

} // namespace

MMX_MovieClipImportCommand::MMX_MovieClipImportCommand(const PL_FileSpec& file, const UT_String& levelName,
                                                       int frameRate, float alphaScale, CDopeSheetObj& scene,
                                                       CAnimationSetObj& project, UT_Progress* progress,
                                                       const AS_CellIterator& cells, bool newLevel, bool importSound)
    : m_levelName(levelName)
    , m_progress(progress)
    , m_project(&project)
    , m_scene(scene)
    , m_frameRate(frameRate > 0 ? frameRate : 1)
    , m_importSound(importSound)
    , m_newLevel(newLevel)
    , m_cells(cells)
    , m_file(file)
    , m_alphaScale(alphaScale)
{}

MMX_MovieClipImportCommand::MMX_MovieClipImportCommand(const PL_FileSpec& file, const UT_String& levelName,
                                                       int frameRate, float alphaScale, CDopeSheetObj& scene,
                                                       UT_Progress* progress)
    : m_levelName(levelName)
    , m_progress(progress)
    , m_project(nullptr)
    , m_scene(scene)
    , m_frameRate(frameRate > 0 ? frameRate : 1)
    , m_importSound(true)
    , m_newLevel(true)
    , m_file(file)
    , m_alphaScale(alphaScale)
{}

MMX_MovieClipImportCommand::~MMX_MovieClipImportCommand() = default;

UT_Command* MMX_MovieClipImportCommand::Execute()
{
    if (QT_Init::GetQuickTimeVersion() <= kOldestMovieLayer)
        return nullptr;
    const QString path = m_file.GetFilePath().ToQString();
    const UT_String name = m_file.GetName(true);
    PLMV_VideoReader reader;
    reader.SetMaxPictureBytes(UT_PreferenceAccess::MaximumSingleBitmapSize());
    const bool visual = reader.Open(path);
    const bool sound = visual ? reader.HasSound() : PLMV_VideoReader::HasSoundStream(path);
    if (!visual && reader.LastFailure() == PLMV_VideoReader::Failure::eTooBig) {
        ReportTooBig(name);
        return nullptr;
    }
    if (!visual && !sound) {
        MMX_Util::InvalidFormatError(name, m_file.TestAccess(false) == 0 ? 0 : -43);
        return nullptr;
    }
    if (m_progress && !visual)
        m_progress->SetRange(0, 0, 1);
    if (visual) {
        switch (ImportPictures(reader)) {
        case Outcome::eDone:
            break;
        case Outcome::eFailed:
            MMX_Util::InvalidFormatError(name, 0);
            RemoveMade();
            return nullptr;
        case Outcome::eCancelled:
            m_cancelled = true;
            RemoveMade();
            return nullptr;
        }
    }
    reader.Close();
    if (sound && m_importSound)
        ImportSound();
    return Complete();
}

MMX_MovieClipImportCommand::Outcome MMX_MovieClipImportCommand::ImportPictures(PLMV_VideoReader& reader)
{
    const double frameTime = 1.0 / double(m_frameRate);
    const double duration = reader.Duration();
    // The frames of the import: one per frame time that starts inside the movie.
    const int frames = std::max(1, int(std::ceil(duration * m_frameRate - 1e-6)));
    const int override =
        m_alphaScale > 0 && m_alphaScale < 100 ? int(double(m_alphaScale) * 256.0 / 100.0) : -1;
    reader.SetByteOrderedPictures(true, override >= 0);
    PicturesAhead ahead(reader, override);
    // Declared after the decoder so that its files are finished first on
    // every way out, before any drawing made here can be taken out again.
    std::unique_ptr<CacheFileWriters> writers;
    if (CacheFileWriters::Wanted())
        writers = std::make_unique<CacheFileWriters>();

    Picture picture = ahead.Next();
    if (picture.IsNull())
        return Outcome::eFailed;

    AS_BitmapLevelObj* level = nullptr;
    if (m_newLevel) {
        std::vector<AS_CommonLevelId> commons;
        std::vector<DopeSheetLevelId> ids;
        level = dynamic_cast<AS_BitmapLevelObj*>(
            DC_Level::DC_CreateLevel(&m_scene, 1, m_levelName, eBitmapLevel, frames, ids, commons));
        if (!level)
            return Outcome::eFailed;
        m_created.insert(m_created.end(), ids.begin(), ids.end());
        // A new element starts at the cursor's frame too, as the movie does
        // when it goes into an element there.
        m_first = std::max(0, m_cells.GetCurrentFrame());
    } else {
        level = m_cells.GetCurrentBitmapLevelPtr();
        if (!level)
            return Outcome::eFailed;
        m_first = std::max(0, m_cells.GetCurrentFrame());
    }
    m_target = level->GetLevelId();
    m_frames = frames;
    level->CreateCells(m_first, !m_newLevel, frames);
    // The bar counts the cells filled, whatever the movie's own frame rate:
    // a faster movie has pictures that fill none.
    if (m_progress)
        m_progress->SetRange(0, unsigned(frames), 1);

    // Cell n shows the picture on screen at n frame times: the last one that
    // starts at or before it. Equal pictures in a row are one drawing: the
    // last one made a drawing stays pinned in memory to be compared with.
    BM_UncompressedBitmap* shown = nullptr;
    BM_Bitmap::BufferRef shownPin;
    // The last one when no bitmap took it.
    Picture unbacked;
    DopeSheetDrawingId drawing = 0;
    // The drawings are named on from the level's next name: asking the
    // level each time walks all its drawings.
    AS_CommonDrawingLevel* common = level->GetCommon();
    int nextName = common ? UT_W2Int(common->GetNextDrawingName()) : 1;
    const auto sameAsShown = [&](const Picture& next) {
        if (!unbacked.IsNull())
            return next.width == unbacked.width && next.height == unbacked.height && next.rgba == unbacked.rgba
                   && next.SamePixels(unbacked.area.get(), unbacked.rowBytes);
        if (!shown)
            return false;
        const bool rgba = shown->GetPixelFormat() == BM_PixelRgba32::kPixelFormat;
        return next.width == shown->GetWidth() && next.height == shown->GetHeight() && next.rgba == rgba
               && next.SamePixels(shown->GetBaseAddr(), shown->GetRowBytes());
    };
    int cell = 0;
    while (!picture.IsNull() && cell < frames) {
        Picture following = ahead.Next();
        if (following.IsNull() && following.failure != PLMV_VideoReader::Failure::eNone)
            return Outcome::eFailed;
        const double until = following.IsNull() ? duration : following.start;
        // The cells this picture covers.
        int last = cell;
        while (last < frames && double(last) * frameTime < until - 1e-6)
            ++last;
        if (m_progress) {
            m_progress->PeekAndPump();
            if (m_progress->Cancelled())
                return Outcome::eCancelled;
        }
        if (last > cell || following.IsNull()) {
            if (!sameAsShown(picture)) {
                drawing = level->CreateDrawing(UT_String(std::to_string(nextName++)));
                m_drawings.push_back(drawing);
                shown = nullptr;
                shownPin.Release();
                unbacked = {};
                if (AS_DopeSheetDrawingObj* record = level->GetDrawing(drawing)) {
                    record->DeleteDrawing();
                    const bool rgba = picture.rgba;
                    BM_UncompressedBitmap* bitmap = BitmapOf(picture);
                    record->SetDrawingObj(new GR_BitmapDrawingObj(new BM_QVXBitmap(bitmap)));
                    bitmap->GetPixelBuffer().GetRef(shownPin, false);
                    shown = bitmap;
                    if (writers)
                        writers->Write(*bitmap, rgba);
                } else {
                    unbacked = std::move(picture);
                }
            }
            if (following.IsNull())
                last = frames;
            for (int i = cell; i < last; ++i) {
                if (m_progress) {
                    m_progress->NextStep();
                    if (m_progress->Cancelled())
                        return Outcome::eCancelled;
                }
                level->SetCellDrawingId(drawing, unsigned(m_first + i), 1);
                m_filled = i + 1;
            }
            cell = last;
        }
        picture = std::move(following);
    }
    return Outcome::eDone;
}

void MMX_MovieClipImportCommand::ImportSound()
{
    std::vector<AS_CommonLevelId> commons;
    std::vector<DopeSheetLevelId> ids;
    auto* level =
        dynamic_cast<AS_SoundLevel*>(DC_Level::DC_CreateLevel(&m_scene, 1, m_levelName, eSoundLevel, 1, ids, commons));
    if (!level)
        return;
    m_created.insert(m_created.end(), ids.begin(), ids.end());
    // The sound starts with the pictures.
    level->Import(m_file, std::max(0, m_cells.GetCurrentFrame()));
    if (level->ComputeMaxRange() <= 0)
        m_message = MovieTr("The media sound could not been imported.\n[E1187]");
}

void MMX_MovieClipImportCommand::RemoveMade()
{
    if (m_newLevel) {
        for (DopeSheetLevelId id : m_created)
            m_scene.DeleteLevel(id, true);
        m_created.clear();
        return;
    }
    AS_BitmapLevelObj* level = m_target ? dynamic_cast<AS_BitmapLevelObj*>(m_scene.GetLevelPtr(m_target)) : nullptr;
    if (!level || m_frames == 0)
        return;
    // The cells made go again, and the drawings with them.
    AS_CellIterator cells = TargetCells(m_first, m_first + m_frames - 1);
    DC_DrawingSelection drawings;
    for (DopeSheetDrawingId id : m_drawings)
        drawings.AddDrawing(cells, id);
    std::unique_ptr<UT_Command> removal(DC_CreateRemoveCellsAndDrawingsCommand(m_project, false, cells, RemovalMode(),
                                                                               drawings, m_scene.GetId()));
    if (removal)
        delete removal->Execute();
    m_drawings.clear();
}

AS_CellIterator MMX_MovieClipImportCommand::TargetCells(int first, int last) const
{
    // The levels made since the cursor was taken moved its column.
    AS_CellIterator cells(m_cells);
    AS_COVisIdx column = cells.GetCurrentPos().visIdx;
    if (m_target)
        if (AS_SPCompositionOrder* order = m_scene.GetSPCompositionOrder()) {
            const AS_COVisIdx found = order->GetVisIdxFromLevelId(column.group, m_target);
            if (found.index >= 0)
                column = found;
        }
    cells.SetCurrentPos(first, column);
    cells.SetSelection(column.group, first, column.index, last, column.index);
    return cells;
}

UT_Command* MMX_MovieClipImportCommand::Complete()
{
    if (!m_created.empty() && m_project) {
        std::vector<AS_CommonLevelId> commons;
        DC_Level::DC_BuildCommonLevelIds(m_scene, m_created, commons);
        if (AS_DopeSheetNotifProxy* proxy = m_project->GetDopeSheetNotifProxy())
            proxy->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, m_scene, m_created, commons);
    } else if (m_created.empty() && !m_newLevel && m_project) {
        if (AS_DopeSheetNotifProxy* proxy = m_project->GetDopeSheetNotifProxy())
            proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, AS_CellIterator(m_cells));
    }
    if (m_created.empty() && (m_newLevel || m_frames == 0))
        return nullptr;
    if (!m_project)
        return nullptr;
    const int last = m_frames > 0 ? m_first + m_frames - 1 : m_first;
    AS_CellIterator cells = TargetCells(m_first, last);
    if (m_newLevel)
        return new DC_RemoveLevelCommand(m_project, true, m_scene.GetId(), m_created);
    // Into an existing level: its new cells and drawings go, and the sound
    // level made beside it.
    // Members run last to first: the cells go while the columns are as they
    // are now, then the sound level; redone, the sound level comes first.
    auto reverse = std::make_unique<UT_ComplexCommand>();
    if (!m_created.empty())
        reverse->AddCommand(new DC_RemoveLevelCommand(m_project, true, m_scene.GetId(), m_created));
    if (m_frames > 0) {
        DC_DrawingSelection drawings;
        for (DopeSheetDrawingId id : m_drawings)
            drawings.AddDrawing(cells, id);
        if (UT_Command* removal =
                DC_CreateRemoveCellsAndDrawingsCommand(m_project, true, cells, RemovalMode(), drawings, m_scene.GetId()))
            reverse->AddCommand(removal);
    }
    if (reverse->IsEmpty())
        return nullptr;
    return reverse.release();
}
