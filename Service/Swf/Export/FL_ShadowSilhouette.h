#pragma once

// The shadow a drop shadow casts of pictures that may overlap, as one
// bitmap: the shadow's colour flat over the union of the pictures' boxes,
// as the frame shades its flattened copy once, however many pictures lie
// over a point. (The shadow's colour transform keeps nothing of a
// picture's own pixels but its box.)

#include "Service/Canvas/VS_Matrix.h"

#include <cstdint>
#include <memory>
#include <vector>

class GR_BitmapDrawingObj;

struct FL_SilhouettePart
{
    // The picture's size in pixels: its world box's aspect and its pixels'.
    unsigned width = 0, height = 0;
    // Where the picture's world box (GR_BitmapDrawingObj's) lies.
    VS_Matrix matrix;
};

struct FL_Silhouette
{
    std::unique_ptr<GR_BitmapDrawingObj> drawing;
    // Where the silhouette's own world box lies.
    VS_Matrix matrix;
};

constexpr unsigned kLargestSilhouetteSide = 2048;

// The union of the parts' boxes in the colour (alpha the colour's inside,
// falling off over a pixel at the edges). Null drawing when a part has no
// pixels, the parts lie at different depths or under a matrix that is not a
// plane's. The silhouette's pixels are as fine as the finest part's, at most
// kLargestSilhouetteSide a side.
FL_Silhouette FL_ShadowSilhouette(std::vector<FL_SilhouettePart> const& parts, std::uint8_t const (&rgba)[4]);
