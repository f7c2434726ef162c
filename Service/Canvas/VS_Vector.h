#pragma once

// A canvas vertex or vector: x, y, z as floats, nothing else. Used both for
// points and for directions.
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

    // Component-wise float equality, so a NaN is never equal.
    bool operator==(VS_Vector const&) const = default;

    VS_Vector operator+(VS_Vector const& o) const { return VS_Vector(x + o.x, y + o.y, z + o.z); }
    VS_Vector operator-(VS_Vector const& o) const { return VS_Vector(x - o.x, y - o.y, z - o.z); }
    VS_Vector operator-() const { return VS_Vector(-x, -y, -z); }

    // Length, worked in single precision.
    float Magnitude() const;
    // The unit vector of the same direction; the zero vector stays zero.
    VS_Vector Normalize() const;
    // Every component times s; exactly zero when s is 0.
    VS_Vector operator*(float s) const;
    // Every component over s; the zero vector when s is 0.
    VS_Vector operator/(float s) const;
};

// a.z b.z + (a.x b.x + a.y b.y), in that order.
float DotProduct(VS_Vector const& a, VS_Vector const& b);
VS_Vector CrossProduct(VS_Vector const& a, VS_Vector const& b);

// A texture coordinate: u, v as floats.
struct VS_TextureCoord
{
    float u = 0.0f;
    float v = 0.0f;

    VS_TextureCoord() = default;
    VS_TextureCoord(float pu, float pv)
        : u(pu)
        , v(pv)
    {}

    bool operator==(VS_TextureCoord const&) const = default;
};
