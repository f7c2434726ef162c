#include "GUI/ToolFramework/FUI_FontPropObservable.h"

FUI_FontPropObservable FUI_GlobalFontPropObservable;
