#include "Service/Media/QT_Init.h"

#include "Platform/Movies/PLMV_SoundDecoder.h"
#include "Platform/Movies/PLMV_Stills.h"

int QT_Init::InitQTML()
{
    // FFmpeg's libraries are linked; what can fail is their version.
    return PLMV_Sound::Available() ? 0 : -1;
}

bool QT_Init::CheckForImageCompresionMgr()
{
    return PLMV_Stills::CanWrite("png");
}
