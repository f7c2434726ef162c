#pragma once

// PLMV_VideoReader: the pictures of a movie file that FFmpeg reads, decoded
// one after another into RGB images, for a preview. The file's sound is
// never decoded, so a preview over it is silent.

#include <QImage>
#include <QString>

#include <memory>

class PLMV_VideoReader
{
public:
    PLMV_VideoReader();
    ~PLMV_VideoReader();
    PLMV_VideoReader(const PLMV_VideoReader&) = delete;
    PLMV_VideoReader& operator=(const PLMV_VideoReader&) = delete;

    // False when the file cannot be read or holds no picture FFmpeg decodes
    // (a container without a video track).
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const { return m_in != nullptr; }

    // Pictures a second; 0 while closed.
    double FrameRate() const { return m_rate; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Back to the first picture; false when the file cannot seek.
    bool Rewind();
    // The next picture; a null image at the end or on a decoding failure.
    QImage ReadFrame();

private:
    struct Decoder;
    std::unique_ptr<Decoder> m_in;
    double m_rate = 0;
    int m_width = 0;
    int m_height = 0;
};
