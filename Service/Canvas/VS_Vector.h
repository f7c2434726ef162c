#pragma once

// A canvas vertex or vector: x, y, z as floats.
struct VS_Vector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    VS_Vector() = default;
    VS_Vector(float px, float py, float pz = 0.0f)
        : x(px)
        , y(py)
        , z(pz)
    {}

    bool operator==(VS_Vector const&) const = default;

    // Length, worked in single precision.
    float Magnitude() const;
    // The unit vector of the same direction; the zero vector stays zero.
    VS_Vector Normalize() const;
    // Every component times s; exactly zero when s is 0.
    VS_Vector operator*(float s) const;
};
