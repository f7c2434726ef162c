#pragma once

// The entry points of "libpanda", the PDF writer the program loads at run
// time by name. Handles are opaque. Page coordinates are in points with the
// origin at the page's top left and y growing downwards; colours are
// 0..255 per channel, alpha included. A path is collected by the line calls
// and painted (or dropped) by fill, stroke, fill-with-gradient or end.
//
// Only the module defines these; the program binds them by name and calls
// them through pointers (decltype of the declarations below).

#include <cstddef>

extern "C" {

struct panda_pdf;
struct panda_page;
struct panda_font;

// One stop of a gradient: its position along the gradient (0..1) and its
// colour.
struct panda_gradientstop
{
    float position;
    int red;
    int green;
    int blue;
    int alpha;
};

void panda_setfillcolor(panda_page* page, int red, int green, int blue, int alpha);
void panda_setlinecolor(panda_page* page, int red, int green, int blue, int alpha);
// Starts a new sub-path of the current path at the point.
void panda_setlinestart(panda_page* page, double x, double y);
void panda_addlinesegment(panda_page* page, double x, double y);
// A cubic segment to (x, y) through the two control points.
void panda_addcubiccurvesegment(panda_page* page, double x, double y, double x1, double y1, double x2, double y2);
void panda_closeline(panda_page* page);
// A closed rectangular sub-path.
void panda_rectangle(panda_page* page, double top, double left, double bottom, double right);
// Ends the path without painting what was not painted yet.
void panda_endline(panda_page* page);
void panda_strokeline(panda_page* page);
// Fills with the fill colour (non-zero winding: sub-paths of opposite
// orientation are holes).
void panda_fillline(panda_page* page);
void panda_setlinewidth(panda_page* page, double width);
// 0 butt, 1 round, 2 projecting square.
void panda_setlinecap(panda_page* page, int cap);
// 0 mitre, 1 round, 2 bevel.
void panda_setlinejoin(panda_page* page, int join);
// Dashes of `on` and `off` points starting `phase` into the pattern; on 0
// draws solid lines.
void panda_setlinedash(panda_page* page, int on, int off, int phase);
// Defines a named gradient once per document (a second definition of the
// name is refused): linear from (0, 0) to (1, 0), or radial around (0, 0)
// with radius 1, in the space its fill's matrix places on the page. The
// stops are copied; their order does not matter. 0 on success.
int panda_definegradientfill(panda_pdf* document, panda_page* page, const char* name, int radial,
                             const panda_gradientstop* stops, int count);
// Fills the path with the named gradient; the matrix (a, b, c, d, tx, ty)
// maps gradient space to page coordinates: (x a + y c + tx, x b + y d + ty).
void panda_fillwithgradient(panda_page* page, const char* name, float a, float b, float c, float d, float tx,
                            float ty);
// A new page of the document. The boxes are "[x0 y0 x1 y1]" in points
// measured from the page's bottom left: the page (media box, its first
// corner 0 0) and the frame within it (the art box). `flags` must be 0.
// Null when a box cannot be read or the page is refused.
panda_page* panda_newpage(panda_pdf* document, const char* pageBox, const char* frameBox, int flags);
// Writes the document to its file and releases it; 0 on success, else the
// writer's error code (nothing complete is left at the path then).
int panda_close(panda_pdf* document);
// A new document that panda_close writes to the path (UTF-8 bytes). Only
// mode "w" is known. Null on failure.
panda_pdf* panda_open(const char* path, const char* mode);

// Text in the current font, size, mode and spacing, inside the box (top,
// left, bottom, right in page coordinates); alignment 0 left, 1 right,
// 2 centre, 3 justify; the rotated forms turn the box about its top left
// corner by the angle in degrees, anticlockwise.
void panda_textbox(panda_pdf* document, panda_page* page, double top, double left, double bottom, double right,
                   const char* text);
void panda_textboxalign(panda_pdf* document, panda_page* page, double top, double left, double bottom,
                        double right, const char* text, int align);
void panda_textboxrot(panda_pdf* document, panda_page* page, double top, double left, double bottom, double right,
                      double angle, const char* text);
void panda_textboxrotalign(panda_pdf* document, panda_page* page, double top, double left, double bottom,
                           double right, double angle, const char* text, int align);

// Memory that the caller and the module share; null when none is left.
void* panda_xmalloc(std::size_t size);
void* panda_xrealloc(void* memory, std::size_t size);
void panda_xfree(void* memory);

// One of the standard fonts by name ("Helvetica", "Times-Bold"...), null
// when unknown. The font belongs to the document.
panda_font* panda_createfont(panda_pdf* document, const char* name);
void panda_setfont(panda_pdf* document, panda_font* font);
void panda_setfontsize(panda_pdf* document, double size);
// The text rendering mode 0..7 (0 fill, 1 stroke, 2 fill and stroke...).
void panda_setfontmode(panda_pdf* document, int mode);
void panda_setcharacterspacing(panda_pdf* document, double spacing);
void panda_setwordspacing(panda_pdf* document, double spacing);
// Horizontal scaling in percent (100 is normal).
void panda_sethorizontalscaling(panda_pdf* document, double percent);
void panda_setleading(panda_pdf* document, double leading);

// Pictures stretched over the box. Kind 0 is PNG, 1 JPEG. The raw form
// takes rows of 8-bit RGB. 0 on success.
int panda_imagebox(panda_pdf* document, panda_page* page, double top, double left, double bottom, double right,
                   const char* path, int kind);
int panda_imageboxmemoryfile(panda_pdf* document, panda_page* page, double top, double left, double bottom,
                             double right, const unsigned char* data, std::size_t size, int kind);
int panda_imageboxrawmemoryfile(panda_pdf* document, panda_page* page, double top, double left, double bottom,
                                double right, const unsigned char* rgb, int width, int height);

} // extern "C"
