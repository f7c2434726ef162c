#pragma once

// The constrained Delaunay triangulation entry point and its exchange record,
// over CGAL's constrained Delaunay triangulation and mesher.
//
// Switches (one string, no dashes): z indices from zero, p triangulate the
// segments as a planar straight-line graph, e edges, n neighbours, a<number>
// maximum triangle area, and P, N, I, Q (no output segments, no output-point
// suppression here: points are always returned, no iteration numbers, quiet).
// Any other switch is refused.
//
// Input: points (x, y pairs), segments (index pairs), hole points. Output
// blocks are taken with malloc and belong to the caller (free, or trifree).
// Input points keep their indices in the output; points the triangulation
// adds come after them, and a duplicate input point is kept unused. Corners
// run counter-clockwise; neighbour i lies opposite corner i, -1 at the border.
// Faces belong to the domain unless they are reached from the hull or from a
// hole point without crossing a segment. On any failure the output record is
// left with every block null and every count zero.

struct triangulateio
{
    double* pointlist = nullptr;
    int numberofpoints = 0;

    int* trianglelist = nullptr;
    int numberoftriangles = 0;
    int numberofcorners = 0;

    int* segmentlist = nullptr;
    int numberofsegments = 0;

    double* holelist = nullptr;
    int numberofholes = 0;

    int* neighborlist = nullptr;

    int* edgelist = nullptr;
    int numberofedges = 0;
};

// The fourth record (Voronoi output) is not supported and must be null.
// Returns false when the switches are refused or the triangulation failed.
bool triangulate(const char* switches, triangulateio* in, triangulateio* out, triangulateio* vorout);

void trifree(void* block);
