/*
 * Builds the shared separator on first use, alive until program exit.
 */
#include "GUI/TimelineControls/TL_Menu.h"

const TL_MenuSeparator& TL_MenuSeparator::GetGlobalInstance()
{
    static const TL_MenuSeparator s_separator;
    return s_separator;
}
