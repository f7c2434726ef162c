#pragma once

// The independent SWF player of the tests (tools/swfcheck): a headless
// browser that runs the player over movies served from a loopback server of
// its own. One browser serves the whole test binary; it starts on first use
// and stops when the application goes.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

class QJsonObject;
class QProcess;

class CvnSwfPlayer
{
public:
    enum class Renderer
    {
        eCanvas,    // the 2-D canvas renderer
        eWgpuWebGL, // the GPU renderer on the software GL, where filters draw
    };

    static CvnSwfPlayer& Get();

    // Empty when the player runs; otherwise what is missing.
    QString Unavailable();
    // The stage, size pixels, once the movie has loaded and `frames`
    // animation frames were drawn, and `settleMs` more (the player shows a
    // movie's first frame after one frame's time); a null image when it
    // could not be drawn (`error` then says why).
    QImage Draw(const QString& movie, QSize size, Renderer renderer = Renderer::eCanvas, int frames = 5,
                QString* error = nullptr, int settleMs = 0);

    // The viewport of a page served on 127.0.0.1 that embeds the player
    // (the program's own preview page), once its player has loaded the
    // movie and `frames` animation frames were drawn. The caller's event
    // loop runs meanwhile, so a server of this process can answer.
    QImage DrawPage(const QString& url, QSize size, int frames = 5, QString* error = nullptr);

    ~CvnSwfPlayer();

private:
    CvnSwfPlayer() = default;
    bool Start();
    void Stop();
    QString ReadAnswer(int timeoutMs, bool runEvents = false);
    QImage Shoot(QJsonObject request, QString* error, bool runEvents);

    QProcess* m_process = nullptr;
    QString m_problem;
    bool m_started = false;
};

// The largest difference of a pixel's channels to a colour.
int CvnChannelDistance(QRgb pixel, QRgb colour);

// In a test: skips it when the player is missing, and fails it under CI,
// whose machines must have the player.
#define CVN_REQUIRE_SWF_PLAYER()                                                                                   \
    do {                                                                                                           \
        const QString cvnWhy = CvnSwfPlayer::Get().Unavailable();                                                  \
        if (!cvnWhy.isEmpty()) {                                                                                   \
            if (qEnvironmentVariableIsSet("CI"))                                                                   \
                FAIL() << "the SWF player is needed under CI: " << cvnWhy.toStdString();                          \
            GTEST_SKIP() << "no SWF player: " << cvnWhy.toStdString();                                             \
        }                                                                                                          \
    } while (0)
