#pragma once

// QT_Init: whether the movie layer can be used. The program's stills and
// movies go through the platform's image codecs (Platform/Movies), which are
// part of the program, so the layer is always there; what can still be
// missing is an image encoder.

class QT_Init
{
public:
    // 0 when the movie layer can be used.
    static int InitQTML();
    // Whether an image encoder can be opened (PNG, the program's own still
    // format, is asked for).
    static bool CheckForImageCompresionMgr();
};
