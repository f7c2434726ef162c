#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// Image files read without asking every image plug-in whether it reads
// them: Qt loads all of its plug-ins for that question, which costs a
// noticeable part of start-up. A file whose name says a format Qt reads
// itself (png, bmp, ppm, xpm) is read as that format; any other file, or
// one whose content is not what its name says, is read the usual way.
QImage UT_ReadImageFile(const QString& path);
// Through the pixmap cache, as QPixmap(path) is.
QPixmap UT_ReadPixmapFile(const QString& path);
// Whether the file is an image Qt can read (decoding it when its name
// says a built-in format).
bool UT_IsImageFile(const QString& path);
// Loads Qt's image plug-ins (and the codec libraries behind them) on a
// worker thread of the global pool, so that the first picture read by its
// contents (the style's standard icons at the window's first paint) finds
// them loaded instead of loading them then. Once a process.
void UT_LoadImagePluginsAhead();
