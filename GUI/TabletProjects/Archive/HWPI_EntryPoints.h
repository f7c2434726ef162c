#pragma once

// The companion apps' projects turned into what the bitmap system hands
// its callers: one bitmap per position rendered off screen, and the text
// layers and background images with the position each belongs to. Every
// call runs on the caller's (GUI) thread, reads the file once, and appends
// to the caller's vectors without clearing them; a file that is no project
// of the app appends nothing and answers false or 0.

#include "Service/Bitmap/BM_CompanionProjects.h"

#include <cstdint>
#include <string>
#include <vector>

class HWPI_M_Project;
class HWPI_M_TextGraphic;
class M_Project;
class PL_FileSpec;

bool HWPI_Render(const PL_FileSpec& file, std::vector<BM_Bitmap*>& bitmaps, std::vector<HWPI_DrawingInfo>& infos,
                 int width, int height, float scale);
int HWPI_GetBkgImages(const PL_FileSpec& file, std::vector<HWPI_BkgImageInfo>& images, int width, int height);
int HWPI_GetText(const PL_FileSpec& file, std::vector<HWPI_TextInfo>& texts, int width, int height);
int HWPI_GetTextAndBkgImages(const PL_FileSpec& file, std::vector<HWPI_TextInfo>& texts,
                             std::vector<HWPI_BkgImageInfo>& images, int width, int height);
bool WDK_Render(const PL_FileSpec& file, std::vector<BM_Bitmap*>& bitmaps, int width, int height, float scale);
int WDK_GetBkgImages(const PL_FileSpec& file, std::vector<WDK_BkgImageInfo>& images);

// The project forms: the number of positions (drawings), 0 without a
// project. A background whose stored size is unsound (beyond the bound, or
// not the PNG's own) gives no record and allocates nothing.
int HWPI_GetBkgImages(HWPI_M_Project* project, std::vector<HWPI_BkgImageInfo>& images);
int HWPI_GetText(HWPI_M_Project* project, std::vector<HWPI_TextInfo>& texts);
int WDK_GetBkgImages(M_Project* project, std::vector<WDK_BkgImageInfo>& images);

// One text graphic's record: its place and size in this program's units
// and its family's index in the installed font manager's list.
HWPI_TextInfo HWPI_MakeTextInfo(std::uint32_t position, const HWPI_M_TextGraphic& text);
