#pragma once

// KLV_Animation: a movie that reports the end of every loop and asks its
// owner to replace it, after each loop (one-shot) or at the end of the loop
// in which stopOnNextLoop was called.

#include <QByteArray>
#include <QMovie>

class QIODevice;

class KLV_Animation : public QMovie
{
    Q_OBJECT

public:
    KLV_Animation(QObject* parent, const QString& fileName, bool cacheAll, bool oneShot, int speed);
    KLV_Animation(QIODevice* device, const QByteArray& format, QObject* parent, bool cacheAll, bool oneShot, int speed);

    // Connects the loop-end and replacement requests (and the movie's
    // finished()) to the receiver's OnCurrentMovieLoopFinished() and
    // OnCurrentMovieNeedsReplacement().
    void ConnectTo(QObject* receiver);
    // Detaches every receiver and stops.
    void Disconnect();
    bool isRunning() const;
    // From now on, asks for replacement at the end of every loop; at once
    // when not running.
    void stopOnNextLoop();

    bool isOneShot() const { return _oneShot; }
    int lastFrame() const { return _lastFrame; }

    // Clears the flag that keeps loop-end handling from re-entering
    // (so that one test process can start afresh).
    static void resetReentrancy();

signals:
    void LoopFinished();
    void NeedsReplacement();

public slots:
    void OnFrameChanged(int frame);

private:
    void setUp(bool cacheAll, int speed);

    bool _oneShot;
    int _lastFrame = 0;
    bool _stopOnNextLoop = false;
};
