/*
 * Reads a movie from disk and walks its tag records once, counting some kinds and copying each
 * body. Summarise takes signature and version from the bytes as stored, then has PlainSwf inflate
 * them, so the walk sees only plain data. An unreadable file, one under 8 bytes or a length
 * mismatch returns early with headerFrames still -1.
 */
#pragma once

// What the shell tests read of a written SWF file.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QString>

#include <utility>
#include <vector>

// The tags of a written SWF file: the frame count of its header, the
// ShowFrame count and each SetBackgroundColor's colour, after undoing the
// compressed form.
struct SwfSummary
{
    QByteArray signature;
    int version = 0;
    int rate = 0;
    int headerFrames = -1;
    int shownFrames = 0;
    std::vector<QRgb> backgrounds;
    bool endTag = false;
    // SoundStreamHead2 and SoundStreamBlock tags.
    int streamHeads = 0;
    int streamBlocks = 0;
    // Every tag's code and body, in file order.
    std::vector<std::pair<int, QByteArray>> tags;
};

// The plain (FWS) form of a movie's bytes; compressed ones inflated.
inline QByteArray PlainSwf(const QByteArray& bytes)
{
    if (bytes.size() < 8 || !bytes.startsWith("CWS"))
        return bytes;
    const quint32 length = quint32(static_cast<unsigned char>(bytes[4])) |
                           quint32(static_cast<unsigned char>(bytes[5])) << 8 |
                           quint32(static_cast<unsigned char>(bytes[6])) << 16 |
                           quint32(static_cast<unsigned char>(bytes[7])) << 24;
    QByteArray packed;
    // qUncompress wants the inflated size as four big-endian bytes before the zlib data, while the
    // header's little-endian length also counts its own 8 bytes: 1000 gives 992, written 00 00 03
    // E0.
    const quint32 body = length - 8;
    packed.append(char(body >> 24)).append(char(body >> 16)).append(char(body >> 8)).append(char(body));
    packed.append(bytes.mid(8));
    return QByteArray("FWS") + bytes.mid(3, 5) + qUncompress(packed);
}

inline SwfSummary Summarise(const QString& path)
{
    SwfSummary summary;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return summary;
    QByteArray bytes = file.readAll();
    if (bytes.size() < 8)
        return summary;
    summary.signature = bytes.left(3);
    summary.version = static_cast<unsigned char>(bytes[3]);
    const quint32 length = quint32(static_cast<unsigned char>(bytes[4])) |
                           quint32(static_cast<unsigned char>(bytes[5])) << 8 |
                           quint32(static_cast<unsigned char>(bytes[6])) << 16 |
                           quint32(static_cast<unsigned char>(bytes[7])) << 24;
    bytes = PlainSwf(bytes);
    // A failed inflate leaves just the 8 header bytes and ends here too.
    if (quint32(bytes.size()) != length)
        return summary;
    const auto byte = [&](int at) { return at < bytes.size() ? int(static_cast<unsigned char>(bytes[at])) : 0; };
    const int nbits = byte(8) >> 3;
    // The frame rectangle is a 5-bit width and four fields of that width, padded to a whole byte:
    // 15 bits each make 65 bits, so 9 bytes, and the rate starts at 17.
    int at = 8 + (5 + 4 * nbits + 7) / 8;
    // The rate is 8.8 fixed point, low byte first; the fraction is dropped.
    summary.rate = byte(at + 1);
    summary.headerFrames = byte(at + 2) | byte(at + 3) << 8;
    at += 4;
    while (at + 2 <= bytes.size()) {
        const int head = byte(at) | byte(at + 1) << 8;
        at += 2;
        // A head of 0x0243 is code 9 with 3 bytes; 0x3F means a 32-bit size follows.
        int size = head & 0x3F;
        if (size == 0x3F) {
            size = byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24;
            at += 4;
        }
        const int code = head >> 6;
        // The end tag stops the walk before being stored in tags.
        if (code == 0) {
            summary.endTag = true;
            break;
        }
        if (code == 1)
            ++summary.shownFrames;
        summary.streamHeads += code == 45;
        summary.streamBlocks += code == 19;
        summary.tags.emplace_back(code, bytes.mid(at, size));
        if (code == 9 && size == 3)
            summary.backgrounds.push_back(qRgb(byte(at), byte(at + 1), byte(at + 2)));
        at += size;
    }
    return summary;
}

