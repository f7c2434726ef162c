#include "Service/Media/QT_Init.h"

#include "Platform/Movies/PLMV_Stills.h"

int QT_Init::InitQTML()
{
    return 0;
}

bool QT_Init::CheckForImageCompresionMgr()
{
    return PLMV_Stills::CanWrite("png");
}
