/*
 * Makes small movie and sound files by running ffmpeg, and makes damaged copies by patching or
 * cutting the bytes of such a file. A made file stays in its folder under a fixed name and is
 * handed back on later calls, so ffmpeg encodes it once per folder. The byte-patching functions
 * take a path from a maker and pass an empty path on as an empty result, so a test can chain the
 * calls and check only the last one. Reference goes the other way, decoding a movie into pictures
 * of the fixed fixture size.
 */
#include "TestSupport/MovieFiles/MovieFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace MovieFixtures {

namespace {

QString Ffmpeg()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// The -y flag goes in front of the caller's arguments because ffmpeg would otherwise stop to ask
// before overwriting a file.
bool Run(const QStringList& arguments, QByteArray* out = nullptr)
{
    QProcess process;
    process.start(Ffmpeg(), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} +
                                arguments);
    if (!process.waitForStarted() || !process.waitForFinished(60000))
        return false;
    if (out)
        *out = process.readAllStandardOutput();
    // The exit code means something only after a normal exit, so a crashed ffmpeg is ruled out by
    // the exit status.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString Make(const QString& folder, const char* name, const QStringList& arguments)
{
    if (!FfmpegPresent())
        return QString();
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    // Reuse goes by name alone and the arguments are not compared, so a changed recipe needs a new
    // name or a fresh folder.
    if (QFileInfo::exists(path))
        return path;
    if (!Run(arguments + QStringList{path}) || !QFileInfo(path).size())
        return QString();
    return path;
}

QString Size()
{
    return QStringLiteral("%1x%2").arg(kWidth).arg(kHeight);
}

} // namespace

bool FfmpegPresent()
{
    return !Ffmpeg().isEmpty();
}

QString TestSource(const QString& folder)
{
    return Make(folder, "testsrc.mov",
                {"-f", "lavfi", "-i", QStringLiteral("testsrc=s=%1:r=10:d=2,format=rgb24").arg(Size()), "-c:v", "qtrle"});
}

QString Still(const QString& folder)
{
    return Make(folder, "still.mov",
                {"-f", "lavfi", "-i", QStringLiteral("color=c=0x3366cc:s=%1:r=10:d=3,format=rgb24").arg(Size()), "-c:v", "qtrle"});
}

QString Alpha(const QString& folder)
{
    return Make(folder, "alpha.mov",
                {"-f", "lavfi", "-i", QStringLiteral("color=c=0x3366cc80:s=%1:r=10:d=1,format=argb").arg(Size()),
                 "-c:v", "qtrle", "-pix_fmt", "argb"});
}

QString WithTone(const QString& folder)
{
    // The sine source is mono, so -ac 2 spreads it over two channels. In a QuickTime file
    // pcm_s16le is tagged "sowt", the tag that UndecodableSound searches for.
    return Make(folder, "tone.mov",
                {"-f", "lavfi", "-i", QStringLiteral("testsrc=s=%1:r=10:d=2").arg(Size()), "-f", "lavfi", "-i",
                 "sine=f=440:r=44100:d=2", "-ac", "2", "-c:v", "qtrle", "-c:a", "pcm_s16le", "-shortest"});
}

QString SoundOnly(const QString& folder)
{
    return Make(folder, "sound.wav", {"-f", "lavfi", "-i", "sine=f=440:r=44100:d=2", "-ac", "2"});
}

QString Truncated(const QString& path, double fraction)
{
    QFile in(path);
    if (path.isEmpty() || !in.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = in.readAll();
    const QFileInfo info(path);
    const QString cut = info.dir().filePath(QStringLiteral("cut-") + info.fileName());
    QFile out(cut);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    // The length is rounded down: 1001 bytes at 0.4 keep 400.
    out.write(bytes.left(int(bytes.size() * fraction)));
    return cut;
}

QString Oversized(const QString& path)
{
    QFile in(path);
    if (path.isEmpty() || !in.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = in.readAll();
    // The first sample description: box header, version, count, then the
    // entry's header, reserved bytes, index, versions, vendor and qualities.
    const int stsd = bytes.indexOf("stsd");
    // This covers both a missing box (-1) and a match too near the start to have its four size
    // bytes before it.
    if (stsd < 4)
        return QString();
    // The search finds the box's type, four bytes into the box. With "stsd" at 500 the box starts
    // at 496, the first entry at 512 and the width at 544 - 4 = 540, with the height right behind
    // it at 542.
    const int width = stsd - 4 + 8 + 8 + 32;
    if (width + 4 > bytes.size())
        return QString();
    // Both fields are 16-bit big-endian, so 60000 (0xEA60) is written as EA, then 60.
    for (int at : {width, width + 2}) {
        bytes[at] = char(60000 >> 8);
        bytes[at + 1] = char(60000 & 0xff);
    }
    const QFileInfo info(path);
    const QString big = info.dir().filePath(QStringLiteral("big-") + info.fileName());
    QFile out(big);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(bytes);
    return big;
}

QString UndecodableSound(const QString& path)
{
    QFile in(path);
    if (path.isEmpty() || !in.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = in.readAll();
    // The sound's sample description: 16-bit little-endian PCM.
    const int sound = bytes.indexOf("sowt");
    if (sound < 0)
        return QString();
    // The new tag has the same length as the old, so every box size and offset in the file still
    // holds.
    bytes.replace(sound, 4, "zzzz");
    const QFileInfo info(path);
    const QString mute = info.dir().filePath(QStringLiteral("mute-") + info.fileName());
    QFile out(mute);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(bytes);
    return mute;
}

QString Encoded(const QString& folder, const QString& name, int width, int height, int rate, double seconds)
{
    if (!FfmpegPresent())
        return QString();
    const QString path = QDir(folder).filePath(name);
    if (QFileInfo::exists(path))
        return path;
    const QString source = QStringLiteral("testsrc2=s=%1x%2:r=%3:d=%4").arg(width).arg(height).arg(rate).arg(seconds);
    // The codecs are tried in order and the first that succeeds wins; -y lets the second try
    // replace whatever the first left at the path.
    for (const char* codec : {"libx264", "mpeg4"}) {
        if (Run({"-f", "lavfi", "-i", source, "-c:v", codec, "-pix_fmt", "yuv420p", path}))
            return path;
    }
    return QString();
}

std::vector<QImage> Reference(const QString& path, const std::vector<double>& times)
{
    std::vector<QImage> pictures;
    for (double t : times) {
        QByteArray raw;
        // Seeking after the input decodes up to the time, as a player shows it.
        if (!Run({"-i", path, "-ss", QString::number(t, 'f', 4), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                  "rgba", "-"},
                 &raw) ||
            raw.size() != kWidth * kHeight * 4) {
            // A failed decode, or a time past the end, adds a null picture, so the result keeps
            // one entry per time in the same order. A good decode is exactly 160 * 120 * 4 =
            // 76,800 bytes.
            pictures.emplace_back();
            continue;
        }
        QImage image(reinterpret_cast<const uchar*>(raw.constData()), kWidth, kHeight, kWidth * 4,
                     QImage::Format_RGBA8888);
        // The image above only borrows raw's memory. Converting to another format makes a picture
        // with its own pixels, which outlives raw at the end of this pass.
        pictures.push_back(image.convertToFormat(QImage::Format_ARGB32));
    }
    return pictures;
}

} // namespace MovieFixtures
