/*
 * Binds the PDF writer library at run time, so the program can start without it. initFramework
 * loads the library and fills one static pointer for each entry in kEntryPoints; callers such as
 * PDFExport then call through these pointers. Binding is all or nothing: frameworkDLL is set only
 * once every name has been found, and on failure all pointers go back to null. The state is shared
 * by the whole process, so it must not be reset while an export is running.
 */
#include "Service/Export/PDF_Framework.h"

#include "Service/UtilitiesSrv/oswUtil.h"

#include <QString>

#include <utility>

// Not null exactly while the library is loaded and fully bound.
void* PDF_Framework::frameworkDLL = nullptr;
// decltype takes the type from the library's own declaration without needing the function at link
// time. A new entry point needs its definition here and a row in kEntryPoints; without the row its
// pointer would stay null even after a successful load.
decltype(&::panda_setfillcolor) PDF_Framework::panda_setfillcolor = nullptr;
decltype(&::panda_setlinecolor) PDF_Framework::panda_setlinecolor = nullptr;
decltype(&::panda_setlinestart) PDF_Framework::panda_setlinestart = nullptr;
decltype(&::panda_addlinesegment) PDF_Framework::panda_addlinesegment = nullptr;
decltype(&::panda_addcubiccurvesegment) PDF_Framework::panda_addcubiccurvesegment = nullptr;
decltype(&::panda_closeline) PDF_Framework::panda_closeline = nullptr;
decltype(&::panda_rectangle) PDF_Framework::panda_rectangle = nullptr;
decltype(&::panda_endline) PDF_Framework::panda_endline = nullptr;
decltype(&::panda_strokeline) PDF_Framework::panda_strokeline = nullptr;
decltype(&::panda_fillline) PDF_Framework::panda_fillline = nullptr;
decltype(&::panda_setlinewidth) PDF_Framework::panda_setlinewidth = nullptr;
decltype(&::panda_setlinecap) PDF_Framework::panda_setlinecap = nullptr;
decltype(&::panda_setlinejoin) PDF_Framework::panda_setlinejoin = nullptr;
decltype(&::panda_setlinedash) PDF_Framework::panda_setlinedash = nullptr;
// PDFExport calls this once per gradient name and document, before panda_fillwithgradient uses
// that name.
decltype(&::panda_definegradientfill) PDF_Framework::panda_definegradientfill = nullptr;
decltype(&::panda_fillwithgradient) PDF_Framework::panda_fillwithgradient = nullptr;
decltype(&::panda_newpage) PDF_Framework::panda_newpage = nullptr;
decltype(&::panda_close) PDF_Framework::panda_close = nullptr;
// PDFExport takes a null result as failure and gives up the export.
decltype(&::panda_open) PDF_Framework::panda_open = nullptr;
// PDFExport calls none of the text, memory, font and image functions from here on, yet
// initFramework requires them too: a library lacking one of them is refused.
decltype(&::panda_textbox) PDF_Framework::panda_textbox = nullptr;
decltype(&::panda_textboxalign) PDF_Framework::panda_textboxalign = nullptr;
decltype(&::panda_textboxrot) PDF_Framework::panda_textboxrot = nullptr;
decltype(&::panda_textboxrotalign) PDF_Framework::panda_textboxrotalign = nullptr;
decltype(&::panda_xmalloc) PDF_Framework::panda_xmalloc = nullptr;
decltype(&::panda_xrealloc) PDF_Framework::panda_xrealloc = nullptr;
decltype(&::panda_xfree) PDF_Framework::panda_xfree = nullptr;
decltype(&::panda_createfont) PDF_Framework::panda_createfont = nullptr;
decltype(&::panda_setfont) PDF_Framework::panda_setfont = nullptr;
decltype(&::panda_setfontsize) PDF_Framework::panda_setfontsize = nullptr;
decltype(&::panda_setfontmode) PDF_Framework::panda_setfontmode = nullptr;
decltype(&::panda_setcharacterspacing) PDF_Framework::panda_setcharacterspacing = nullptr;
decltype(&::panda_setwordspacing) PDF_Framework::panda_setwordspacing = nullptr;
decltype(&::panda_sethorizontalscaling) PDF_Framework::panda_sethorizontalscaling = nullptr;
decltype(&::panda_setleading) PDF_Framework::panda_setleading = nullptr;
decltype(&::panda_imagebox) PDF_Framework::panda_imagebox = nullptr;
decltype(&::panda_imageboxmemoryfile) PDF_Framework::panda_imageboxmemoryfile = nullptr;
decltype(&::panda_imageboxrawmemoryfile) PDF_Framework::panda_imageboxrawmemoryfile = nullptr;

namespace {

// The entry points in binding order, each with the pointer it fills.
const std::pair<const char*, void**> kEntryPoints[] = {
    {"panda_setfillcolor", reinterpret_cast<void**>(&PDF_Framework::panda_setfillcolor)},
    {"panda_setlinecolor", reinterpret_cast<void**>(&PDF_Framework::panda_setlinecolor)},
    {"panda_setlinestart", reinterpret_cast<void**>(&PDF_Framework::panda_setlinestart)},
    {"panda_addlinesegment", reinterpret_cast<void**>(&PDF_Framework::panda_addlinesegment)},
    {"panda_addcubiccurvesegment", reinterpret_cast<void**>(&PDF_Framework::panda_addcubiccurvesegment)},
    {"panda_closeline", reinterpret_cast<void**>(&PDF_Framework::panda_closeline)},
    {"panda_rectangle", reinterpret_cast<void**>(&PDF_Framework::panda_rectangle)},
    {"panda_endline", reinterpret_cast<void**>(&PDF_Framework::panda_endline)},
    {"panda_strokeline", reinterpret_cast<void**>(&PDF_Framework::panda_strokeline)},
    {"panda_fillline", reinterpret_cast<void**>(&PDF_Framework::panda_fillline)},
    {"panda_setlinewidth", reinterpret_cast<void**>(&PDF_Framework::panda_setlinewidth)},
    {"panda_setlinecap", reinterpret_cast<void**>(&PDF_Framework::panda_setlinecap)},
    {"panda_setlinejoin", reinterpret_cast<void**>(&PDF_Framework::panda_setlinejoin)},
    {"panda_setlinedash", reinterpret_cast<void**>(&PDF_Framework::panda_setlinedash)},
    {"panda_definegradientfill", reinterpret_cast<void**>(&PDF_Framework::panda_definegradientfill)},
    {"panda_fillwithgradient", reinterpret_cast<void**>(&PDF_Framework::panda_fillwithgradient)},
    {"panda_newpage", reinterpret_cast<void**>(&PDF_Framework::panda_newpage)},
    {"panda_close", reinterpret_cast<void**>(&PDF_Framework::panda_close)},
    {"panda_open", reinterpret_cast<void**>(&PDF_Framework::panda_open)},
    {"panda_textbox", reinterpret_cast<void**>(&PDF_Framework::panda_textbox)},
    {"panda_textboxalign", reinterpret_cast<void**>(&PDF_Framework::panda_textboxalign)},
    {"panda_textboxrot", reinterpret_cast<void**>(&PDF_Framework::panda_textboxrot)},
    {"panda_textboxrotalign", reinterpret_cast<void**>(&PDF_Framework::panda_textboxrotalign)},
    {"panda_xmalloc", reinterpret_cast<void**>(&PDF_Framework::panda_xmalloc)},
    {"panda_xrealloc", reinterpret_cast<void**>(&PDF_Framework::panda_xrealloc)},
    {"panda_xfree", reinterpret_cast<void**>(&PDF_Framework::panda_xfree)},
    {"panda_createfont", reinterpret_cast<void**>(&PDF_Framework::panda_createfont)},
    {"panda_setfont", reinterpret_cast<void**>(&PDF_Framework::panda_setfont)},
    {"panda_setfontsize", reinterpret_cast<void**>(&PDF_Framework::panda_setfontsize)},
    {"panda_setfontmode", reinterpret_cast<void**>(&PDF_Framework::panda_setfontmode)},
    {"panda_setcharacterspacing", reinterpret_cast<void**>(&PDF_Framework::panda_setcharacterspacing)},
    {"panda_setwordspacing", reinterpret_cast<void**>(&PDF_Framework::panda_setwordspacing)},
    {"panda_sethorizontalscaling", reinterpret_cast<void**>(&PDF_Framework::panda_sethorizontalscaling)},
    {"panda_setleading", reinterpret_cast<void**>(&PDF_Framework::panda_setleading)},
    {"panda_imagebox", reinterpret_cast<void**>(&PDF_Framework::panda_imagebox)},
    {"panda_imageboxmemoryfile", reinterpret_cast<void**>(&PDF_Framework::panda_imageboxmemoryfile)},
    {"panda_imageboxrawmemoryfile", reinterpret_cast<void**>(&PDF_Framework::panda_imageboxrawmemoryfile)},
};

// Shared by a failed load and the reset. The table is const, but its slots point at the writable
// static members, so they can be cleared through it.
void ClearEntryPoints()
{
    for (const auto& [name, slot] : kEntryPoints)
        *slot = nullptr;
}

} // namespace

// Once a library is loaded, further calls return true at once and ignore their path. After a
// failure nothing stays bound, so a later call may try another path.
bool PDF_Framework::initFramework(char const* path)
{
    if (frameworkDLL)
        return true;
    // Kept in a local until every name is bound, so a half-bound library never counts as loaded.
    // The path is read as UTF-8.
    void* handle = DllOpen(QString::fromUtf8(path ? path : ""));
    if (!handle)
        return false;
    for (const auto& [name, slot] : kEntryPoints) {
        *slot = DllSymbol(handle, name);
        // One missing name refuses the whole library. If the third is not found, the two pointers
        // already filled are cleared as well; after DllClose they would point into unloaded code.
        if (!*slot) {
            ClearEntryPoints();
            DllClose(handle);
            return false;
        }
    }
    // Stored last, as the sign that every pointer can be called.
    frameworkDLL = handle;
    return true;
}

// Returns to the state before the first load, so that initFramework loads afresh. Calling it with
// nothing loaded, or twice, closes nothing.
void PDF_Framework::ResetForTesting()
{
    if (frameworkDLL)
        DllClose(frameworkDLL);
    frameworkDLL = nullptr;
    // Without this the pointers would still hold addresses in the closed library.
    ClearEntryPoints();
}
