/*
 * Shows and plays a movie in a widget, in two arrangements behind one interface. In both, an outer
 * window forwards the playback calls to an inner one, which holds the movie, runs a timer while
 * playing and repaints on its ticks; a paint draws whatever picture the movie holds at that
 * moment. The first pair opens the movie from a file and owns it, while the second borrows an open
 * movie, which has to stay open as long as it is set. Muting is carried as the sign of the volume
 * level handed to the movie.
 */
#include "GUI/MediaDialogs/MMX_QuickTimeWnd.h"

#include "GUI/MediaDialogs/MMX_Movie.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The same volume as the level below, on the callers' scale of 0 to 1: 256 / 3 is 85.33, cut to
// 85. The two change together, or the two windows would start at different volumes.
constexpr float kInitialVolume = 1.0f / 3.0f;
// On QuickTime's scale: one third of 256.
constexpr short kInitialLevel = 85;
// The pictures are brought to the clock this often while playing.
constexpr int kTickMs = 10;
// A play started this close to the end starts from the beginning.
constexpr double kRestartMargin = 0.1;

// Draws the movie's current picture, either centred with its aspect kept or stretched over the
// whole widget. MMX_QuickTimeInnerWnd asks for the stretch because PlaceInner has already given it
// the movie's proportions.
void PaintPicture(QWidget& widget, const MMX_Movie* movie, bool keepAspect)
{
    QPainter painter(&widget);
    // Both callers set WA_OpaquePaintEvent, so Qt clears nothing beforehand. The fill comes before
    // the early return so that a widget without a picture turns black instead of keeping stale
    // pixels.
    painter.fillRect(widget.rect(), Qt::black);
    if (!movie || movie->Picture().isNull())
        return;
    QRect target = widget.rect();
    if (keepAspect) {
        // A 640x480 picture in a 400x400 widget scales to 400x300 and is drawn at (0, 50), with
        // black bars of 50 above and below.
        const QSize size = movie->Picture().size().scaled(target.size(), Qt::KeepAspectRatio);
        target = QRect(QPoint((target.width() - size.width()) / 2, (target.height() - size.height()) / 2), size);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, movie->Picture());
}

} // namespace

// ---------------------------------------------------------------------------

MMX_QuickTimeCocoaWnd::MMX_QuickTimeCocoaWnd(const PL_FileSpec& file, bool, QWidget* parent)
    : QWidget(parent)
    , m_movie(MMX_Movie::Open(file.GetFilePath().ToQString()))
    , m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &MMX_QuickTimeCocoaWnd::Advance);
    resize(sizeHint());
}

// Defined here, where MMX_Movie is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete the movie.
MMX_QuickTimeCocoaWnd::~MMX_QuickTimeCocoaWnd() = default;

QSize MMX_QuickTimeCocoaWnd::sizeHint() const
{
    return m_movie ? m_movie->NaturalSize() : QSize(0, 0);
}

void MMX_QuickTimeCocoaWnd::paintEvent(QPaintEvent*)
{
    PaintPicture(*this, m_movie.get(), true);
}

// One timer tick. Looping asks for IsDone as well as a movie that no longer runs, so one that
// stopped running without being done ends the ticking instead of jumping back to the start.
void MMX_QuickTimeCocoaWnd::Advance()
{
    if (!m_movie)
        return;
    m_movie->Task();
    if (!m_movie->IsRunning()) {
        if (m_looping && m_movie->IsDone()) {
            m_movie->GoToBeginning();
            m_movie->Start();
        } else {
            // The view runs out; the playing flag stays until Stop.
            m_timer->stop();
        }
    }
    update();
}

void MMX_QuickTimeCocoaWnd::Play()
{
    // The flag is still set after the movie has run out or SetTimePointer has paused it, so in
    // those cases Play takes effect only after a Stop.
    if (m_playing || !m_movie)
        return;
    // Played again at its end, the movie starts over.
    if (m_movie->Time() >= m_movie->Duration() - kRestartMargin)
        m_movie->GoToBeginning();
    m_movie->Start();
    m_timer->start();
    m_playing = true;
}

void MMX_QuickTimeCocoaWnd::Stop()
{
    if (!m_playing || !m_movie)
        return;
    m_movie->Stop();
    m_timer->stop();
    m_playing = false;
    update();
}

void MMX_QuickTimeCocoaWnd::GoToBeginning()
{
    if (m_movie) {
        m_movie->GoToBeginning();
        update();
    }
}

void MMX_QuickTimeCocoaWnd::GoToEnd()
{
    if (m_movie) {
        m_movie->GoToEnd();
        update();
    }
}

void MMX_QuickTimeCocoaWnd::Step(int stepDirection)
{
    if (!m_movie || stepDirection == 0)
        return;
    // Only the sign of the argument counts: 5 moves one picture forward, just as 1 does.
    m_movie->StepPicture(stepDirection > 0 ? 1 : -1);
    update();
}

void MMX_QuickTimeCocoaWnd::ToggleLooping()
{
    m_looping = !m_looping;
}

float MMX_QuickTimeCocoaWnd::GetPlayTime() const
{
    return m_movie ? float(m_movie->Duration()) : 0.0f;
}

float MMX_QuickTimeCocoaWnd::GetTimePointer() const
{
    return m_movie ? float(m_movie->Time()) : 0.0f;
}

void MMX_QuickTimeCocoaWnd::SetTimePointer(float seconds)
{
    if (!m_movie)
        return;
    // The view pauses; the playing flag keeps its value.
    m_movie->Stop();
    m_timer->stop();
    m_movie->SetTime(seconds);
    update();
}

bool MMX_QuickTimeCocoaWnd::MovieContainSound() const
{
    return m_movie && m_movie->HasSound();
}

void MMX_QuickTimeCocoaWnd::Mute(bool muted)
{
    if (muted == m_muted || !m_movie)
        return;
    m_muted = muted;
    // Sends the remembered volume again, now with the sign that belongs to the new flag.
    SetVolume(m_volume);
}

// The movie takes a whole-number level: 0.5 becomes 128, or -128 while muted. The volume itself is
// kept unsigned in m_volume, so a change made while muted takes effect when Mute(false) applies
// it.
void MMX_QuickTimeCocoaWnd::SetVolume(float vol)
{
    if (!m_movie)
        return;
    m_volume = vol;
    const auto level = short(vol * 256.0f);
    m_movie->SetVolume(m_muted ? short(-level) : level);
}

// Ends unmuted at the initial volume: SetVolume stores it first, and Mute(false) then sends it
// again as a positive level. Without a movie nothing is set, but the same value is returned.
float MMX_QuickTimeCocoaWnd::InitVolume()
{
    if (m_movie) {
        SetVolume(kInitialVolume);
        if (m_muted)
            Mute(false);
    }
    return kInitialVolume;
}

// ---------------------------------------------------------------------------

MMX_QuickTimeWndMac::MMX_QuickTimeWndMac(const PL_FileSpec& file, bool autoPlay, QWidget* parent)
    : MMX_QuickTimeWndInterf(parent)
    , m_cocoa(new MMX_QuickTimeCocoaWnd(file, autoPlay, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_cocoa, 0);
}

MMX_QuickTimeWndMac::~MMX_QuickTimeWndMac()
{
    // Deleting the child here takes it out of this widget's child list, so the QWidget destructor
    // does not delete it again. The movie it owns goes with it.
    delete m_cocoa;
}

bool MMX_QuickTimeWndMac::MovieIsPlaying() const
{
    return m_cocoa->MovieIsPlaying();
}

float MMX_QuickTimeWndMac::InitVolume()
{
    return m_cocoa->InitVolume();
}

bool MMX_QuickTimeWndMac::IsLooping()
{
    return m_cocoa->IsLooping();
}

float MMX_QuickTimeWndMac::GetTimePointer() const
{
    return m_cocoa->GetTimePointer();
}

void MMX_QuickTimeWndMac::SetTimePointer(float seconds)
{
    m_cocoa->SetTimePointer(seconds);
}

float MMX_QuickTimeWndMac::GetPlayTime() const
{
    return m_cocoa->GetPlayTime();
}

bool MMX_QuickTimeWndMac::MovieContainSound() const
{
    return m_cocoa->MovieContainSound();
}

void MMX_QuickTimeWndMac::Play()
{
    m_cocoa->Play();
}

void MMX_QuickTimeWndMac::Stop()
{
    m_cocoa->Stop();
}

void MMX_QuickTimeWndMac::GoToBeginning()
{
    m_cocoa->GoToBeginning();
}

void MMX_QuickTimeWndMac::GoToEnd()
{
    m_cocoa->GoToEnd();
}

void MMX_QuickTimeWndMac::Step(int stepDirection)
{
    m_cocoa->Step(stepDirection);
}

void MMX_QuickTimeWndMac::ToggleLooping()
{
    m_cocoa->ToggleLooping();
}

void MMX_QuickTimeWndMac::SetVolume(float vol)
{
    m_cocoa->SetVolume(vol);
}

void MMX_QuickTimeWndMac::Mute(bool muted)
{
    m_cocoa->Mute(muted);
}

// ---------------------------------------------------------------------------

MMX_QuickTimeInnerWnd::MMX_QuickTimeInnerWnd(QWidget* parent)
    : QFrame(parent)
{
    setMinimumSize(80, 60);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

MMX_QuickTimeInnerWnd::~MMX_QuickTimeInnerWnd()
{
    // Ends the ticking without touching the borrowed movie, which its owner may already have
    // closed.
    KillTimer();
}

void MMX_QuickTimeInnerWnd::SetMovie(MMX_Movie* movie)
{
    // Stop works on the movie held until now, so it comes before the pointer changes, and that
    // movie must still be open. Passing null leaves a black, idle window.
    Stop();
    m_movie = movie;
    update();
}

QSize MMX_QuickTimeInnerWnd::sizeHint() const
{
    return m_movie ? m_movie->NaturalSize() : QSize(0, 0);
}

void MMX_QuickTimeInnerWnd::paintEvent(QPaintEvent*)
{
    PaintPicture(*this, m_movie, false);
}

void MMX_QuickTimeInnerWnd::KillTimer()
{
    if (m_timerId)
        killTimer(m_timerId);
    // Zero stands for no timer; Play tests for it before starting one.
    m_timerId = 0;
}

void MMX_QuickTimeInnerWnd::Play()
{
    if (!m_movie)
        return;
    // In a movie of 10 s, Play at 9.95 s is past 9.9 and rewinds, while at 9.5 s it goes on from
    // there. A movie shorter than the margin rewinds on every Play.
    if (m_movie->Time() >= m_movie->Duration() - kRestartMargin)
        m_movie->GoToBeginning();
    m_movie->Start();
    m_playing = true;
    // A timer still ticking is kept: a second one would overwrite the id, and the first could no
    // longer be killed.
    if (!m_timerId)
        m_timerId = startTimer(kTickMs);
}

void MMX_QuickTimeInnerWnd::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return QFrame::timerEvent(event);
    // A movie that ran out cleared m_playing on the tick before, so its timer ends one tick later,
    // after the final picture has been asked for.
    if (!m_playing || !m_movie) {
        KillTimer();
        return;
    }
    m_movie->Task();
    if (m_movie->IsDone()) {
        if (m_looping) {
            m_movie->GoToBeginning();
            m_movie->Start();
        } else {
            m_playing = false;
        }
    }
    update();
}

void MMX_QuickTimeInnerWnd::Stop()
{
    if (m_movie)
        m_movie->Stop();
    m_playing = false;
    KillTimer();
    update();
}

float MMX_QuickTimeInnerWnd::GetPlayTime() const
{
    return m_movie ? float(m_movie->Duration()) : 0.0f;
}

float MMX_QuickTimeInnerWnd::GetTimePointer() const
{
    return m_movie ? float(m_movie->Time()) : 0.0f;
}

void MMX_QuickTimeInnerWnd::SetTimePointer(float seconds)
{
    if (!m_movie)
        return;
    // Unlike MMX_QuickTimeCocoaWnd, this clears the playing flag too, so MovieIsPlaying turns
    // false and a plain Play goes on from the new time.
    Stop();
    m_movie->SetTime(seconds);
    update();
}

void MMX_QuickTimeInnerWnd::Step(int stepDirection)
{
    if (!m_movie || stepDirection == 0)
        return;
    // When StepPicture returns false, the position goes to the very end or beginning of the movie,
    // depending on the direction.
    if (!m_movie->StepPicture(stepDirection > 0 ? 1 : -1)) {
        if (stepDirection > 0)
            m_movie->GoToEnd();
        else
            m_movie->GoToBeginning();
    }
    update();
}

void MMX_QuickTimeInnerWnd::GoToBeginning()
{
    if (m_movie) {
        m_movie->GoToBeginning();
        update();
    }
}

void MMX_QuickTimeInnerWnd::GoToEnd()
{
    if (m_movie) {
        m_movie->GoToEnd();
        update();
    }
}

void MMX_QuickTimeInnerWnd::ToggleLooping()
{
    m_looping = !m_looping;
}

void MMX_QuickTimeInnerWnd::Mute(bool muted)
{
    // Muting flips the sign of the movie's own level, so a repeated call with the same value must
    // stop here: a second Mute(true) would turn -85 back into 85.
    if (!m_movie || muted == m_muted)
        return;
    m_muted = muted;
    m_movie->SetVolume(short(-m_movie->Volume()));
}

void MMX_QuickTimeInnerWnd::SetVolume(float vol)
{
    if (!m_movie)
        return;
    const auto level = short(vol * 256.0f);
    m_movie->SetVolume(m_muted ? short(-level) : level);
}

float MMX_QuickTimeInnerWnd::InitVolume()
{
    if (!m_movie)
        return 0.0f;
    // While muted this sends -85, and the block below clears the flag and negates the level to 85,
    // so both paths end unmuted.
    m_movie->SetVolume(m_muted ? short(-kInitialLevel) : kInitialLevel);
    if (m_muted) {
        m_muted = false;
        m_movie->SetVolume(short(-m_movie->Volume()));
    }
    return kInitialVolume;
}

bool MMX_QuickTimeInnerWnd::MovieContainSound() const
{
    return m_movie && m_movie->HasSound();
}

// ---------------------------------------------------------------------------

MMX_QuickTimeWnd::MMX_QuickTimeWnd(QWidget* parent)
    : MMX_QuickTimeWndInterf(parent)
    , m_inner(new MMX_QuickTimeInnerWnd(this))
{
    setMinimumSize(80, 60);
    // The black background is what shows as bars around the inner window.
    setAutoFillBackground(true);
    QPalette bands = palette();
    bands.setColor(QPalette::Window, Qt::black);
    setPalette(bands);
    m_inner->move(0, 0);
    m_inner->resize(size());
}

MMX_QuickTimeWnd::~MMX_QuickTimeWnd() = default;

void MMX_QuickTimeWnd::RegisterWidget()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("MMX_QuickTimeWnd"), [](QWidget* parent, const QString& name) {
        auto* window = new MMX_QuickTimeWnd(parent);
        // The name passed in becomes the object name, by which findChild can look the window up.
        window->setObjectName(name);
        return window;
    });
}

MMX_Movie* MMX_QuickTimeWnd::GetMovie()
{
    return m_inner->Movie();
}

void MMX_QuickTimeWnd::SetMovie(MMX_Movie* movie)
{
    m_inner->SetMovie(movie);
    if (movie)
        resize(movie->NaturalSize());
    // Needed besides resizeEvent: resize sends no event when the size stays the same, yet the new
    // movie may have other proportions.
    PlaceInner();
}

QSize MMX_QuickTimeWnd::sizeHint() const
{
    return m_inner->sizeHint();
}

void MMX_QuickTimeWnd::resizeEvent(QResizeEvent* event)
{
    MMX_QuickTimeWndInterf::resizeEvent(event);
    PlaceInner();
}

// Gives the inner window the largest area with the movie's proportions, centred, on each resize
// and each change of movie.
void MMX_QuickTimeWnd::PlaceInner()
{
    const MMX_Movie* movie = m_inner->Movie();
    const QSize natural = movie ? movie->NaturalSize() : QSize();
    const int w = width();
    const int h = height();
    if (natural.width() <= 0 || natural.height() <= 0) {
        // No ratio to keep: the inner window fills the area.
        m_inner->setGeometry(0, 0, w, h);
        return;
    }
    const double ratio = double(natural.height()) / double(natural.width());
    // For a 640x480 movie the ratio is 0.75. An area of 400x400 has room for a height of 300, so
    // the inner window is 400x300 at y 50. An area of 800x300 would need 600, so the height
    // decides: 400x300 at x 200.
    if (h >= w * ratio) {
        const int innerH = int(w * ratio);
        m_inner->setGeometry(0, (h - innerH) / 2, w, innerH);
    } else {
        const int innerW = int(h / ratio);
        m_inner->setGeometry((w - innerW) / 2, 0, innerW, h);
    }
}

void MMX_QuickTimeWnd::GetNaturalSize(int&, int&) const {}

bool MMX_QuickTimeWnd::MovieIsPlaying() const
{
    return m_inner->MovieIsPlaying();
}

float MMX_QuickTimeWnd::InitVolume()
{
    return m_inner->InitVolume();
}

float MMX_QuickTimeWnd::GetTimePointer() const
{
    return m_inner->GetTimePointer();
}

void MMX_QuickTimeWnd::SetTimePointer(float seconds)
{
    m_inner->SetTimePointer(seconds);
}

float MMX_QuickTimeWnd::GetPlayTime() const
{
    return m_inner->GetPlayTime();
}

bool MMX_QuickTimeWnd::MovieContainSound() const
{
    return m_inner->MovieContainSound();
}

bool MMX_QuickTimeWnd::MovieContainFlashTrack() const
{
    return m_inner->MovieContainFlashTrack();
}

void MMX_QuickTimeWnd::Play()
{
    m_inner->Play();
}

void MMX_QuickTimeWnd::Stop()
{
    m_inner->Stop();
}

void MMX_QuickTimeWnd::GoToBeginning()
{
    m_inner->GoToBeginning();
}

void MMX_QuickTimeWnd::GoToEnd()
{
    m_inner->GoToEnd();
}

void MMX_QuickTimeWnd::Step(int stepDirection)
{
    m_inner->Step(stepDirection);
}

void MMX_QuickTimeWnd::ToggleLooping()
{
    m_inner->ToggleLooping();
}

void MMX_QuickTimeWnd::SetVolume(float vol)
{
    m_inner->SetVolume(vol);
}

void MMX_QuickTimeWnd::Mute(bool muted)
{
    m_inner->Mute(muted);
}
