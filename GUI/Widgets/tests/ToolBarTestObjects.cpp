#include "GUI/Widgets/tests/ToolBarTestObjects.h"
