#pragma once

// PLMV_VideoReader: the pictures of a movie that FFmpeg reads, from a file
// or from bytes in memory, decoded one after another into RGB images (ARGB
// when the stream carries alpha). Each picture knows its time; the reader
// seeks to the picture shown at a time and reports the movie's length,
// depth and whether it has sound. The sound itself is never decoded here.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

class PLMV_VideoReader
{
public:
    enum class Failure {
        eNone,
        // Not a movie FFmpeg reads, or no picture in it.
        eInvalid,
        // A picture above the size limit.
        eTooBig,
    };

    PLMV_VideoReader();
    ~PLMV_VideoReader();
    PLMV_VideoReader(const PLMV_VideoReader&) = delete;
    PLMV_VideoReader& operator=(const PLMV_VideoReader&) = delete;

    // Pictures of more bytes than this (at 4 bytes a pixel) are refused; it
    // applies to the next Open. A side above 16,384 is refused in any case.
    void SetMaxPictureBytes(std::int64_t bytes) { m_maxBytes = bytes; }
    // Pictures in bytes R, G, B (and A) as the bitmaps keep them
    // (Format_RGB888, or Format_RGBA8888 when `alpha` or the stream has
    // it), where an importer would otherwise convert every pixel again.
    void SetByteOrderedPictures(bool on, bool alpha = false)
    {
        m_byteOrdered = on;
        m_byteAlpha = alpha;
    }

    // False when the file cannot be read or holds no picture FFmpeg decodes
    // (a container without a video track); Failure() says why.
    bool Open(const QString& path);
    // The same over bytes that the reader keeps (a shared copy).
    bool OpenMemory(const QByteArray& bytes);
    // Whether the file holds a sound track FFmpeg finds (with or without
    // pictures).
    static bool HasSoundStream(const QString& path);
    // The movie files FFmpeg has a reader for here, by the name users know
    // the kind by: extensions in lower case, without the dot.
    static std::map<std::string, std::set<std::string>> ReadableMovieFormats();
    void Close();
    bool IsOpen() const { return m_in != nullptr; }
    Failure LastFailure() const { return m_failure; }

    // Pictures a second; 0 while closed.
    double FrameRate() const { return m_rate; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Seconds; the end of the last picture when the container gives none.
    double Duration() const { return m_duration; }
    // 32 when the pictures carry alpha, else 24; 0 while closed.
    int Depth() const { return m_in ? (m_alpha ? 32 : 24) : 0; }
    bool HasAlpha() const { return m_alpha; }
    bool HasSound() const { return m_sound; }

    // Back to the first picture; false when the file cannot seek.
    bool Rewind();
    // The next picture; a null image at the end or on a decoding failure
    // (Failure() then says which). Its start in seconds goes to `time`.
    QImage ReadFrame(double* time = nullptr);
    // The same into memory the caller gives: `place(width, height, alpha)`
    // says where the rows go (bytes R, G, B and A when `alpha`, as
    // SetByteOrderedPictures sets) and how far apart they are; it gives no rows
    // when it has no room. False at the end, on a failure (Failure() then
    // says which) or without rows, so that no copy is made of a picture.
    struct Place
    {
        unsigned char* rows = nullptr;
        std::size_t stride = 0;
    };
    bool ReadFrameInto(const std::function<Place(int width, int height, bool alpha)>& place, double* time = nullptr);
    // The picture shown at `seconds` (the last one starting at or before
    // it; the first one before its start); the next ReadFrame gives the
    // picture after it. Null when nothing decodes there.
    QImage PictureAt(double seconds, double* time = nullptr);

private:
    struct Decoder;
    bool Start(std::unique_ptr<Decoder> in);
    bool TooBig(int width, int height) const;
    QImage Decode(double* time);
    // The next decoded picture held, its time given; false at the end.
    bool Receive(double* time);
    bool ReceivedHasAlpha() const;
    // The held picture converted into the rows (RGB or RGBA bytes, else
    // Qt's 32-bit words), and let go.
    bool Convert(unsigned char* rows, std::size_t stride, bool byteOrdered);

    std::unique_ptr<Decoder> m_in;
    std::int64_t m_maxBytes = std::int64_t(1) << 30;
    Failure m_failure = Failure::eNone;
    double m_rate = 0;
    double m_duration = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_alpha = false;
    bool m_sound = false;
    bool m_durationKnown = false;
    bool m_byteOrdered = false;
    bool m_byteAlpha = false;
    // A picture read ahead by PictureAt.
    QImage m_ahead;
    double m_aheadTime = 0;
};
