#pragma once

// AS_CameraLevelObj: a camera level: a position in space (x east-west, y
// north-south, z front-back), a frame size in pixels and a field of view.
// So far the field of view is constant; its curve comes with the rest of
// the camera.

#include "Service/Scene/AS_DopeSheetLevelObj.h"

class AS_CameraLevelObj : public AS_DopeSheetLevelObj
{
public:
    // A width or height of 0 takes 640 by 480.
    AS_CameraLevelObj(DopeSheetLevelId id, int width, int height);

    double GetPositionEW() const { return m_positionEW; }
    double GetPositionNS() const { return m_positionNS; }
    double GetPositionFB() const { return m_positionFB; }
    void SetPosition(double ew, double ns, double fb);
    double GetWidth() const { return m_width; }
    double GetHeight() const { return m_height; }
    void SetSize(double width, double height);

    // Degrees at the frame, limited to [10, 150].
    double GetFOVValueAt(double frame) const;
    void SetStaticFOV(double degrees) { m_staticFOV = degrees; }
    static double ClipFOV(double degrees);

private:
    double m_positionNS = 0.0;
    double m_positionEW = 0.0;
    // 12 in length unit 5 as unit 2.
    double m_positionFB = 12 * 777.18847113;
    double m_height;
    double m_width;
    double m_staticFOV = 30.0;
};
