#pragma once

// CVNFramesProbe: the same frame of filled shapes drawn with OpenGL and
// with the software renderer, timed, so that the Camera View can show the
// frames of the faster one on this machine. On a graphics card OpenGL wins
// by far; on a software OpenGL (Mesa's llvmpipe) the software renderer's
// bands on every core may not.

#include <optional>

struct CVNFramesProbeTimes
{
    // Milliseconds a frame, the best of a few.
    double openGLMs = -1.0;
    // The frame's rows shaded on the band pool and its picture put on
    // OpenGL, as the Camera View shows a software frame.
    double softwareMs = -1.0;
};

// Both times for a frame of width x height, or nothing without OpenGL.
std::optional<CVNFramesProbeTimes> CVNMeasureFrames(int width, int height);

// Once a process, when the preferences ask for the faster of the two:
// measures at that size and keeps the times in the preferences. True when
// it measured now.
bool CVNMeasureFramesOnce(int width, int height);
