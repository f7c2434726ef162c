/*
 * Holds the one out-of-line destructor body that derived helpers' destructors call.
 */
#include "GUI/Windows/DS_GridItemTypeHelperAbstract.h"

DS_GridItemTypeHelperAbstract::~DS_GridItemTypeHelperAbstract() = default;
