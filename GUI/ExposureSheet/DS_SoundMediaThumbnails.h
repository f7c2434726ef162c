#pragma once

// The pictures of sound and media cells, made anew at every paint: the
// slice of a sound's waveform that falls in a frame, and the media's picture
// at a frame. Colours are packed red + green * 256 + blue * 65536.

#include <QPixmap>

#include <cstdint>

class AS_MediaLinkLevelObj;
class AS_SoundLevel;

class DS_SoundThumbnailMgr
{
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 50;
    // Time runs down; each (left, right) peak pair is a box around its axis.
    static QPixmap GetPixmap(const AS_SoundLevel* level, int frame, std::uint32_t background);
};

class DS_MediaThumbnailMgr
{
public:
    static constexpr int kSize = 50;
    // The background colour when no media shows there or it cannot be loaded.
    static QPixmap GetPixmap(const AS_MediaLinkLevelObj* level, int frame, std::uint32_t background);
};
