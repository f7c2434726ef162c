#pragma once

// Draws a waveform's polyline with the painter's pen straight into the
// pixels of the image the painter paints on, one pixel wide, without
// anti-aliasing: a waveform's zigzag has three segments a pixel column,
// and Qt's stroker spends most of a repaint on them. Each segment covers
// the pixels of its line without its last pixel; the polyline's last point
// is drawn.

class QPainter;
class QPolygon;

// False, drawing nothing, when the painter is not a plain opaque one-pixel
// solid pen on a 32-bit image without transform beyond a translation or
// with a clip that is no rectangle; the caller then lets Qt draw.
bool SE_DrawWavePolyline(QPainter& painter, const QPolygon& line);
