#include "Service/Scene/AS_CameraLevelObj.h"

#include <algorithm>

AS_CameraLevelObj::AS_CameraLevelObj(DopeSheetLevelId id, int width, int height)
    : AS_DopeSheetLevelObj(id, eCameraLevel)
    , m_height(height == 0 ? 480 : height)
    , m_width(width == 0 ? 640 : width)
{}

void AS_CameraLevelObj::SetPosition(double ew, double ns, double fb)
{
    m_positionEW = ew;
    m_positionNS = ns;
    m_positionFB = fb;
}

void AS_CameraLevelObj::SetSize(double width, double height)
{
    m_width = width;
    m_height = height;
}

double AS_CameraLevelObj::ClipFOV(double degrees)
{
    return std::clamp(degrees, 10.0, 150.0);
}

double AS_CameraLevelObj::GetFOVValueAt(double) const
{
    return ClipFOV(m_staticFOV);
}
