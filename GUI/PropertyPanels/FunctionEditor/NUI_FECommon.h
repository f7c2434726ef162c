#pragma once

// Names shared by the widgets of the function-curve editor.

namespace NUI_FECommon {

// The tool bar's buttons; the curve view takes the first three as its tools.
enum enFEDTools_t : int {
    eFEDSelect = 0,
    eFEDZoom = 1,
    eFEDGrabber = 2,
    eFEDGrid = 3,
    eFEDFitToWindow = 4,
    eFEDAddPoint = 5,
    eFEDDeletePoint = 6,
    eFEDLockInTime = 7,
};

} // namespace NUI_FECommon
