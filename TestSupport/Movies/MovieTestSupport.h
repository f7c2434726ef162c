#pragma once

// The project the movie exports are checked on, and the outside tools that
// check them: three vector levels (a backdrop, a box turned by a peg from
// frame 0 to 47, a small box on top) over 48 frames at 24 frames a second,
// with one WAV sound that sox makes; ffprobe's view of a written movie, and
// its frames and sound decoded back by ffmpeg.

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class CAnimationSetObj;
class CDopeSheetObj;

namespace MovieTests {

constexpr int kFrames = 48;
constexpr int kFrameRate = 24;

// Whether ffmpeg, ffprobe and sox can be run.
bool ToolsPresent();
// Runs the tool with the arguments; its standard output, empty on failure.
QByteArray Run(const QString& program, const QStringList& arguments, int timeoutMs = 60000);

// Fills the project's current scene (camera width x height); with a sound,
// the sox WAV (1.98 s of 440 Hz, within the 48 frames, 44.1 kHz stereo) made in folder is on a
// sound level from frame 0. The sound engine must be installed.
void FillProject(CAnimationSetObj& project, int width, int height, const QString& folder, bool withSound);
// The sound file FillProject made in the folder.
QString SoundFile(const QString& folder);

// A scene no flip, mirror or turn can pass for itself: a pale backdrop, a
// red box at the top left, the letters "CELV" in dark blue along the
// bottom, and a green box that swings about the centre from frame to frame
// (a peg turning it 90 degrees over the frames), `frames` frames at 24 a
// second, camera width x height. The project's current scene is filled.
void FillAsymmetricScene(CAnimationSetObj& project, int width, int height, int frames);

struct Stream
{
    QString type;  // "video" or "audio"
    QString codec; // "h264", "aac", ...
    int width = 0;
    int height = 0;
    int frames = 0;
    int sampleRate = 0;
    int channels = 0;
    QString frameRate; // "24/1"
    QString displayAspect; // "16:9", as players show the picture
};
struct Probe
{
    QString container; // ffprobe's format name ("mov,mp4,m4a,3gp,3g2,mj2")
    double duration = 0;
    std::vector<Stream> streams;
    const Stream* Of(const char* type) const;
};
Probe ProbeMovie(const QString& path);

// Every frame as RGBA pictures of the movie's size.
std::vector<QImage> DecodeFrames(const QString& path, int width, int height);
// Every frame scaled to the size (a movie of fixed size, DV, shown at the
// picture's own).
std::vector<QImage> DecodeFramesScaled(const QString& path, int width, int height);
// The sound as interleaved 16-bit stereo at 44.1 kHz.
std::vector<std::int16_t> DecodeSound(const QString& path);
// Peak signal to noise ratio of the colour channels, in dB.
double Psnr(const QImage& a, const QImage& b);

} // namespace MovieTests
