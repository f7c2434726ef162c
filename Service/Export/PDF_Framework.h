#pragma once

// PDF_Framework: the PDF writer "libpanda", loaded at run time and bound
// entry point by entry point. It stays loaded until the program ends; a
// library lacking any entry point is not kept.

#include "Platform/Pdf/Api/panda.h"

class PDF_Framework
{
public:
    // Loads the library at the path (as DllBuildFrameworkName gives it) and
    // binds all 37 entry points; true at once when it is loaded already.
    static bool initFramework(char const* path);
    static bool frameworkIsValid() { return frameworkDLL != nullptr; }
    // Unloads the library and clears every entry point.
    static void ResetForTesting();

    static void* frameworkDLL;
    static decltype(&::panda_setfillcolor) panda_setfillcolor;
    static decltype(&::panda_setlinecolor) panda_setlinecolor;
    static decltype(&::panda_setlinestart) panda_setlinestart;
    static decltype(&::panda_addlinesegment) panda_addlinesegment;
    static decltype(&::panda_addcubiccurvesegment) panda_addcubiccurvesegment;
    static decltype(&::panda_closeline) panda_closeline;
    static decltype(&::panda_rectangle) panda_rectangle;
    static decltype(&::panda_endline) panda_endline;
    static decltype(&::panda_strokeline) panda_strokeline;
    static decltype(&::panda_fillline) panda_fillline;
    static decltype(&::panda_setlinewidth) panda_setlinewidth;
    static decltype(&::panda_setlinecap) panda_setlinecap;
    static decltype(&::panda_setlinejoin) panda_setlinejoin;
    static decltype(&::panda_setlinedash) panda_setlinedash;
    static decltype(&::panda_definegradientfill) panda_definegradientfill;
    static decltype(&::panda_fillwithgradient) panda_fillwithgradient;
    static decltype(&::panda_newpage) panda_newpage;
    static decltype(&::panda_close) panda_close;
    static decltype(&::panda_open) panda_open;
    static decltype(&::panda_textbox) panda_textbox;
    static decltype(&::panda_textboxalign) panda_textboxalign;
    static decltype(&::panda_textboxrot) panda_textboxrot;
    static decltype(&::panda_textboxrotalign) panda_textboxrotalign;
    static decltype(&::panda_xmalloc) panda_xmalloc;
    static decltype(&::panda_xrealloc) panda_xrealloc;
    static decltype(&::panda_xfree) panda_xfree;
    static decltype(&::panda_createfont) panda_createfont;
    static decltype(&::panda_setfont) panda_setfont;
    static decltype(&::panda_setfontsize) panda_setfontsize;
    static decltype(&::panda_setfontmode) panda_setfontmode;
    static decltype(&::panda_setcharacterspacing) panda_setcharacterspacing;
    static decltype(&::panda_setwordspacing) panda_setwordspacing;
    static decltype(&::panda_sethorizontalscaling) panda_sethorizontalscaling;
    static decltype(&::panda_setleading) panda_setleading;
    static decltype(&::panda_imagebox) panda_imagebox;
    static decltype(&::panda_imageboxmemoryfile) panda_imageboxmemoryfile;
    static decltype(&::panda_imageboxrawmemoryfile) panda_imageboxrawmemoryfile;
};
