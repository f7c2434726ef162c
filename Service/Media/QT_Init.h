#pragma once

// QT_Init: whether the movie layer can be used. The program's stills go
// through the platform's image codecs and its sounds through FFmpeg
// (Platform/Movies), both linked with the program; what can still be
// missing is an image encoder or a recent enough FFmpeg.

class QT_Init
{
public:
    // 0 when the movie layer can be used.
    static int InitQTML();
    // Whether an image encoder can be opened (PNG, the program's own still
    // format, is asked for).
    static bool CheckForImageCompresionMgr();
};
