#pragma once

// Movie files made by ffmpeg in a test's folder, small and quick to make,
// and ffmpeg's own decodes of them to compare pictures with. Every maker
// returns the file's path, or an empty string when ffmpeg is missing or
// fails (the caller skips then).

#include <QImage>
#include <QString>

#include <vector>

namespace MovieFixtures {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

bool FfmpegPresent();

// testsrc at 10 pictures a second for 2 s, lossless (qtrle, RGB).
QString TestSource(const QString& folder);
// One colour (0x3366cc) held for 3 s, stored as 30 equal pictures.
QString Still(const QString& folder);
// 1 s at 10 pictures a second of 0x3366cc at alpha 0x80 (qtrle ARGB).
QString Alpha(const QString& folder);
// TestSource with a 440 Hz stereo track (16-bit PCM, 44,100 Hz).
QString WithTone(const QString& folder);
// 2 s of 440 Hz stereo in a WAV file.
QString SoundOnly(const QString& folder);
// A copy of the file's first `fraction` of bytes, beside it as "cut-" + name.
QString Truncated(const QString& path, double fraction = 0.4);
// A copy of a QuickTime movie whose picture description claims 60,000 ×
// 60,000 pixels, beside it as "big-" + name.
QString Oversized(const QString& path);
// A copy of WithTone whose sound track names a codec nobody decodes, beside
// it as "mute-" + name: the pictures read, the sound cannot.
QString UndecodableSound(const QString& path);
// A movie of `seconds` at `rate` of `width` × `height` (H.264 when ffmpeg
// has libx264, else MPEG-4), for benchmarks.
QString Encoded(const QString& folder, const QString& name, int width, int height, int rate, double seconds);

// ffmpeg's RGBA decode of the first picture starting at or after each time
// (seconds).
std::vector<QImage> Reference(const QString& path, const std::vector<double>& times);

} // namespace MovieFixtures
