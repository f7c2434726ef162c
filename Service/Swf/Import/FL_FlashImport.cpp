/*
 * Reads a SWF movie and builds drawing and sound levels from it in a scene. ReadMovie parses on a
 * thread of its own while the calling thread follows the progress and passes on a cancel;
 * BuildLevels then runs on the calling thread, frame by frame. The progress bar is shared between
 * the two, positions 0 to 800 for the read and the rest up to 1000 for the build. A cancel during
 * the read gives a null movie, but during the build it is thrown as Cancelled, after the levels
 * and colours made so far have been reported to the caller.
 */
#include "Service/Swf/Import/FL_FlashImport.h"

#include "Platform/Dispatch/PLD_Dispatch.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Import/FL_FlashImportPalette.h"
#include "Service/Swf/Import/FL_ImportLevelDrawing.h"
#include "Service/Swf/Import/FL_ImportLevelSound.h"
#include "Service/Swf/Import/FL_ImportPeg.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Translates at run time a text that QT_TRANSLATE_NOOP only marked; the context "QObject" has to
// be the same in both places or the translation is not found.
UT_String ImportTr(const char* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

// The marked but still untranslated line for an unsupported feature, or null for a kind that has
// no line, such as 6 to 8; WarningText leaves those out.
const char* WarningLine(int kind)
{
    switch (kind) {
    case 0:
        return QT_TRANSLATE_NOOP("QObject", "\t-Font(s) and related tags (SWF tags DefineText2, DefineEditText)");
    case 1:
        return QT_TRANSLATE_NOOP("QObject", "\t-Shape morphing (SWF tag DefineMorphShape)");
    case 2:
        return QT_TRANSLATE_NOOP("QObject", "\t-Action tag (SWF tag DoAction)");
    case 3:
        return QT_TRANSLATE_NOOP("QObject", "\t-Button(s) and related tags (SWF tags DefineButton, DefineButtonSound, "
                                            "DefineButtonCxform, DefineButton2)");
    case 4:
        return QT_TRANSLATE_NOOP("QObject", "\t-Clipping Layer (bit PlaceFlagHasClipDepth in tag PlaceObject2)");
    case 5:
        return QT_TRANSLATE_NOOP("QObject", "\t-Lossless bitmap (SWF tag DefineBitsLossless2, DefineBitsLossless)");
    case 9:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag ExportAssets)");
    case 10:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag ImportAssets)");
    case 11:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag EnableDebugger)");
    case 12:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag DoInitAction)");
    case 13:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag DefineVideoStream)");
    case 14:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag VideoFrame)");
    case 15:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag EnableDebugger2)");
    case 16:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag ScriptLimits)");
    case 17:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag SetTabIndex)");
    case 18:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag FileAttributes)");
    case 19:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag PlaceObject3)");
    case 20:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag ImportAssets2)");
    case 21:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag DefineFontAlignZones)");
    case 22:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag CMSTextSettings)");
    case 23:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag DefineFont3)");
    case 24:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag MetaData)");
    case 25:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag DefineScalingGrid)");
    case 26:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag DefineShape4)");
    case 27:
        return QT_TRANSLATE_NOOP("QObject", "\t-(SWF tag DefineMorphShape2)");
    case 28:
        // The reader records dropped clip actions; the user hears of them too.
        return QT_TRANSLATE_NOOP("QObject", "\t-Clip actions (SWF PlaceObject2)");
    default:
        return nullptr;
    }
}

// The read runs on a thread of its own: the movie's blocks then come from
// that thread's heap, which the scene's many small blocks have not broken
// up, and go back to it when the movie is deleted in the background. This
// thread meanwhile keeps the progress window live and passes a cancel on.
class ReadProgress : public flaMovie::Progress
{
public:
    // Called by the reader as it goes. The read owns the first 800 positions of the bar, so a
    // fraction of 0.5 gives 400. The following thread is woken only when the whole position
    // changes, not at each call. Returning false asks the reader to stop.
    bool Step(float fraction) override
    {
        const unsigned position = unsigned(fraction * 800.0f);
        if (position != m_position.load(std::memory_order_relaxed)) {
            m_position.store(position, std::memory_order_relaxed);
            // The flag is set under the lock so that the wake-up cannot fall between Follow's
            // check of it and its going to sleep.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_changed = true;
            m_wake.notify_one();
        }
        return !m_cancel.load(std::memory_order_relaxed);
    }

    // Has to be called however the read ends, because Follow returns on nothing else.
    void Finish()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_wake.notify_one();
    }

    // Until the read is done: the bar follows it, and the window repaints
    // at least ten times a second.
    void Follow(UT_Progress* progress)
    {
        for (;;) {
            std::unique_lock<std::mutex> lock(m_mutex);
            // A new position or the end wakes this at once; the timeout lets the window paint and
            // a cancel be noticed while the reader reports nothing.
            m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_done || m_changed; });
            // Taken under the lock but acted on only after the bar is updated, so the last
            // position is still shown.
            const bool done = m_done;
            m_changed = false;
            // Released before the window's messages are pumped, which may take a while; the reader
            // would otherwise block in Step or Finish.
            lock.unlock();
            if (progress) {
                progress->SetPos(m_position.load(std::memory_order_relaxed));
                progress->PeekAndPump();
                if (progress->Cancelled())
                    Cancel();
            }
            if (done)
                return;
        }
    }

    // Only leaves a request: the reader sees it at its next Step, and Follow goes on waiting until
    // the read has really ended.
    void Cancel() { m_cancel.store(true, std::memory_order_relaxed); }

private:
    std::atomic<unsigned> m_position{0};
    std::atomic<bool> m_cancel{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Both flags are guarded by m_mutex; the two atomics above are read without it.
    bool m_changed = false;
    bool m_done = false;
};

} // namespace

// Drops a ".swf" ending in any case from the name: "Walk.SWF" becomes "Walk" and "a.b.swf" becomes
// "a.b". A bare ".swf" is kept, as it would leave an empty name.
FL_FlashImport::FL_FlashImport(const UT_String& name, CDopeSheetObj& scene, UT_Progress* progress)
    : m_name(name)
    , m_scene(scene)
    , m_progress(progress)
{
    const auto dot = m_name.rfind(u'.');
    if (dot != UT_String::npos && dot >= 1 && UT_CompareNoCase(m_name.substr(dot + 1), UT_String("swf")) == 0)
        m_name = m_name.substr(0, dot);
}

// Scene units for the movie's unit of size. From 4:3 upwards it stays at 5000; narrower movies get
// less in proportion, so a square one gets 1 * 0.75 * 5000 = 3750.
float FL_FlashImport::StageScale(double aspect)
{
    return aspect > 4.0 / 3.0 ? 5000.0f : float(aspect * 0.75 * 5000.0);
}

// Reads from `buffer` when it is given, else from `file`. Null means too large, cancelled or
// unreadable; m_tooLarge and m_cancelled tell the first two apart from the last.
std::unique_ptr<flaMovie> FL_FlashImport::ReadMovie(const PL_FileSpec& file, const char* buffer, unsigned length)
{
    m_cancelled = false;
    m_tooLarge = buffer ? length > kMaxBytes : (unsigned long long)file.GetFileLength() > kMaxBytes;
    if (m_tooLarge)
        return nullptr;
    if (m_progress) {
        m_progress->SetRange(0, 1000, 1);
        m_progress->PeekAndPump();
    }
    ReadProgress follow;
    // A cancel that came before the start is passed on in advance, so that the reader's first Step
    // already returns false.
    if (m_progress && m_progress->Cancelled())
        follow.Cancel();
    std::unique_ptr<flaMovie> movie;
    bool read = false;
    const auto readMovie = [&] {
        // An exception leaving a thread's function would end the program, so it is turned into a
        // failed read here.
        try {
            movie = std::make_unique<flaMovie>();
            read = buffer ? movie->ReadMovieFromBuffer(reinterpret_cast<const unsigned char*>(buffer),
                                                       int(std::min<unsigned>(length, 0x7FFFFFFFu)), &follow)
                          : movie->ReadMovieFromFile(file, &follow);
        } catch (...) {
            read = false;
        }
        // Reached after a failure too; without it the calling thread would wait in Follow for
        // ever.
        follow.Finish();
    };
    std::thread reader;
    try {
        reader = std::thread(readMovie);
    } catch (const std::system_error&) {
        // With no thread to be had, the read runs here and the window stands still meanwhile.
        // Follow then finds the read done and returns after a single pass.
        readMovie();
    }
    follow.Follow(m_progress);
    // The join comes before `movie` and `read` are looked at, since the reader's thread writes
    // both.
    if (reader.joinable())
        reader.join();
    if (!read || !movie) {
        DeleteInBackground(std::move(movie));
        return nullptr;
    }
    // A cancelled read is a partial movie: nothing of it is built.
    if (movie->GetReadResult() == flaMovie::eReadCancelled) {
        m_cancelled = true;
        DeleteInBackground(std::move(movie));
        return nullptr;
    }
    return movie;
}

bool FL_FlashImport::IsProtected(const flaMovie& movie) const
{
    return movie.m_protect;
}

// Takes ownership and accepts null, which the failed read relies on. ForgetCurrent runs on the
// calling thread, before the movie is handed over.
void FL_FlashImport::DeleteInBackground(std::unique_ptr<flaMovie> movie)
{
    if (!movie)
        return;
    movie->ForgetCurrent();
    // Captured as a raw pointer, the movie leaves the lambda copyable, which a captured unique_ptr
    // would not.
    PLD_Dispatch::Async([raw = movie.release()] { delete raw; });
}

// Empty when there is nothing to tell the user. The peg message starts with a line break of its
// own, which sets it apart from the list of features.
UT_String FL_FlashImport::WarningText(const std::vector<int>& kinds, bool pegsComplete)
{
    UT_String text;
    if (!kinds.empty()) {
        text = ImportTr(QT_TRANSLATE_NOOP("QObject", "The following features in the swf file are not supported:"));
        text += UT_String("\n");
        for (int kind : kinds)
            if (const char* line = WarningLine(kind)) {
                text += ImportTr(line);
                text += UT_String("\n");
            }
    }
    if (!pegsComplete)
        text += ImportTr(QT_TRANSLATE_NOOP("QObject", "\nLimit exceeded: could not create all pegs required to import this "
                                                "movie correctly. The movie will be imported only partially"));
    return text;
}

// Fills the scene from the movie. The output lists are filled when this throws as well, so the
// caller can take out a partial import; `warnings` is set only when the build runs to its end.
bool FL_FlashImport::BuildLevels(flaMovie& movie, std::vector<DopeSheetLevelId>& levels,
                                 std::vector<CM_ColorId_t>& newPalettes, std::vector<CM_ColorId_t>& addedColours,
                                 UT_String& warnings)
{
    movie.buildBloatedFonts();
    m_map.NoteCharacters(movie);
    FL_FlashImportPalette palette(movie, *m_scene.GetPalList(), m_name, m_scene.GetId());
    const float s = StageScale(movie.GetAspectRatio());
    VS_Matrix drawingMatrix;
    // SWF's y axis points down, so y is scaled by the negative: a 4:3 movie gets 5000 across and
    // -5000 up.
    drawingMatrix.ScaleMatrix(s, -s, 0);
    const VS_Matrix frameMatrix = drawingMatrix;
    const unsigned n = unsigned(movie.GetFrameCount());
    std::vector<int> kinds;
    for (auto it = movie.GetUnsupported().GetUnsupportedElementBegin();
         it != movie.GetUnsupported().GetUnsupportedElementEnd(); ++it)
        kinds.push_back(it->m_kind);
    UT_String problem;
    bool pegsComplete = true;
    {
        // Declared outside the try so that the handler can still ask them for their levels; either
        // is null if the import stopped before it was made.
        std::unique_ptr<FL_ImportLevelDrawing> drawings;
        std::unique_ptr<FL_ImportLevelSound> sounds;
        // The window answers and the user may stop between every step.
        const auto step = [this](unsigned position) {
            if (!m_progress)
                return;
            m_progress->SetPos(position);
            m_progress->PeekAndPump();
            if (m_progress->Cancelled()) {
                m_cancelled = true;
                // Thrown through the handler below, which reports what exists before passing it
                // on. Without a progress window this is never reached.
                throw Cancelled{};
            }
        };
        try {
            step(800);
            drawings = std::make_unique<FL_ImportLevelDrawing>(m_scene, m_name, movie, palette, drawingMatrix);
            step(800);
            sounds = std::make_unique<FL_ImportLevelSound>(m_scene, m_name, movie);
            for (unsigned i = 0; i < n; ++i) {
                // A fresh one for each frame, handed to the drawing import and compacted once the
                // frame's drawings and sounds are in.
                FL_ValueCompactor compactor;
                drawings->ImportFrame(*movie.GetFrame(int(i)), i, n, compactor, frameMatrix, m_map);
                // The sound import is given the frame before as well, null for the first.
                sounds->ImportFrame(*movie.GetFrame(int(i)), i ? movie.GetFrame(int(i) - 1) : nullptr, i);
                compactor.Compact();
                // The build's share of the bar: frame 5 of 10 gives 800 + 200 * 5 / 10 = 900.
                step(800 + unsigned(200.0f * float(i) / float(n)));
            }
            // These need every frame imported first. A false result from UpdatePegs does not stop
            // the import; it only adds the limit message to the warnings.
            drawings->FinishDrawings();
            pegsComplete = drawings->UpdatePegs();
            drawings->UpdateColourTransforms();
        } catch (...) {
            // What was made so far is reported, so the caller can take it
            // out again.
            palette.FinalizeImport(newPalettes, addedColours);
            if (drawings)
                drawings->GetCreatedLevels(levels);
            if (sounds)
                sounds->GetCreatedLevels(levels);
            throw;
        }
        // The same reports as in the handler, in the same order: the palette's first, then the
        // drawing levels before the sound levels.
        palette.FinalizeImport(newPalettes, addedColours);
        drawings->GetCreatedLevels(levels);
        sounds->GetCreatedLevels(levels);
        problem = drawings->GetProblem();
    }
    warnings = WarningText(kinds, pegsComplete);
    if (!problem.empty()) {
        if (!warnings.empty())
            warnings += UT_String("\n");
        warnings += problem;
    }
    return true;
}

// Imports without reporting details: the created levels, colours and warnings are dropped. False
// covers a movie that is too large, unreadable, cancelled during the read or protected, while a
// cancel during the build leaves as an exception. `buffer` must not be null, since ReadMovie would
// then turn to the empty file spec.
bool FL_FlashImport::ImportFromBuffer(const char* buffer, unsigned length)
{
    std::unique_ptr<flaMovie> movie = ReadMovie(PL_FileSpec(), buffer, length);
    if (!movie || IsProtected(*movie))
        return false;
    std::vector<DopeSheetLevelId> levels;
    std::vector<CM_ColorId_t> palettes, colours;
    UT_String warnings;
    return BuildLevels(*movie, levels, palettes, colours, warnings);
}
