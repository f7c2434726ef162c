#pragma once

// Compressed sound fixtures made at test time by FFmpeg's own encoders: a
// sine of 440 Hz on the left (660 Hz on the right) at half level.

#include <vector>

// container: "mp3", "adts", "mp4"; codec: "mp3" or "aac". Empty when
// FFmpeg has no such encoder.
std::vector<unsigned char> CvnEncodeSine(const char* container, const char* codec, int rate, int channels,
                                         double seconds);
