#pragma once

// Compressed sound fixtures made at test time by FFmpeg's own encoders: a
// sine of 440 Hz on the left (660 Hz on the right) at half level.

#include <vector>

// container: "mp3", "adts", "mp4"; codec: "mp3" or "aac". Empty when
// FFmpeg has no such encoder.
std::vector<unsigned char> CvnEncodeSine(const char* container, const char* codec, int rate, int channels,
                                         double seconds);

// A silent AVI movie of `frames` MPEG-4 pictures of w × h at `fps`; picture
// i is one flat grey of level 16 + 12 i (clamped at 235). Empty when FFmpeg
// has no such encoder.
std::vector<unsigned char> CvnEncodeGreyMovie(int frames, int fps, int width, int height);

// A QuickTime container with its file-type atom and an empty media atom, as
// the program's movie exporter writes it today: a movie without pictures.
std::vector<unsigned char> CvnMovieWithoutPictures();
