#pragma once

class QImage;

// Halves the red, green and blue of every pixel in place and keeps alpha
// (the toggled look of a tool-bar icon without its background picture).
// An empty image is left alone.
void GUT_DarkenImage(QImage& image);
