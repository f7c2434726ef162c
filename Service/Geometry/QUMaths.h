#pragma once

// Two numeric helpers of the software rasteriser's directional blur.
namespace QUMaths {

// Smallest integer not below x.
inline int iceiling(double x)
{
    const int t = int(x);
    return x > t ? t + 1 : t;
}

inline double convertDegreesToRadians(double x)
{
    return x * 0.017453292519943295;
}

} // namespace QUMaths
