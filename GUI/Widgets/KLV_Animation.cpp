/*
 * Plays a movie and turns its frame changes into loop-end and replacement signals. Both
 * constructors run setUp, which routes QMovie's frameChanged into OnFrameChanged, where the new
 * frame is compared with the remembered one. An owner calls ConnectTo before it starts the movie
 * and Disconnect when another takes its place.
 */
#include "GUI/Widgets/KLV_Animation.h"

namespace {

// Shared by every animation: a frame change that one animation's loop-end
// handling causes in another is ignored by that other one.
bool g_inFrameChange = false;

} // namespace

KLV_Animation::KLV_Animation(QObject* parent, const QString& fileName, bool cacheAll, bool oneShot, int speed)
    : QMovie(fileName, QByteArray(), parent)
    , _oneShot(oneShot)
{
    setUp(cacheAll, speed);
}

KLV_Animation::KLV_Animation(QIODevice* device, const QByteArray& format, QObject* parent, bool cacheAll, bool oneShot,
                             int speed)
    : QMovie(device, format, parent)
    , _oneShot(oneShot)
{
    setUp(cacheAll, speed);
}

void KLV_Animation::setUp(bool cacheAll, int speed)
{
    connect(this, &QMovie::frameChanged, this, &KLV_Animation::OnFrameChanged);
    setCacheMode(cacheAll ? CacheAll : CacheNone);
    setSpeed(speed);
}

void KLV_Animation::ConnectTo(QObject* receiver)
{
    // With -1 the first frame 0 after connecting cannot pass for the end of a loop.
    _lastFrame = -1;
    connect(this, SIGNAL(LoopFinished()), receiver, SLOT(OnCurrentMovieLoopFinished()));
    connect(this, SIGNAL(NeedsReplacement()), receiver, SLOT(OnCurrentMovieNeedsReplacement()));
    connect(this, SIGNAL(finished()), receiver, SLOT(OnCurrentMovieNeedsReplacement()));
}

void KLV_Animation::Disconnect()
{
    disconnect(this, &KLV_Animation::LoopFinished, nullptr, nullptr);
    disconnect(this, &KLV_Animation::NeedsReplacement, nullptr, nullptr);
    disconnect(this, &QMovie::finished, nullptr, nullptr);
    stop();
    _lastFrame = -1;
}

bool KLV_Animation::isRunning() const
{
    return isValid() && state() == Running;
}

void KLV_Animation::stopOnNextLoop()
{
    _stopOnNextLoop = true;
    if (!isRunning())
        emit NeedsReplacement();
}

void KLV_Animation::resetReentrancy()
{
    g_inFrameChange = false;
}

void KLV_Animation::OnFrameChanged(int frame)
{
    if (g_inFrameChange)
        return;
    g_inFrameChange = true;
    const int count = frameCount();
    // A loop ends on the step from the last frame to frame 0: of 5 frames, 4 then 0 counts, 2 then
    // 0 does not. A count of 0 means the format cannot tell its length, so no loop end is
    // reported.
    if (count != 0 && _lastFrame == count - 1 && frame == 0) {
        // Once a still is paused, isRunning is false and stopOnNextLoop answers at once.
        if (count == 1)
            setPaused(true);
        emit LoopFinished();
        if (_oneShot || _stopOnNextLoop)
            emit NeedsReplacement();
    }
    _lastFrame = frame;
    g_inFrameChange = false;
}
