#pragma once

// Scanners for tests.
//
// CvnUseSaneTestBackend points SANE at a folder of this process whose
// dll.conf lists only the "test" backend and whose test.conf holds the
// options given (SANE reads the folder's name once per process, the files
// at each start of the manager). CvnUseNoSaneDevices lists no backend.
//
// CvnScannerScript is a manager installed in place of SANE: its sources,
// pages and strips are what the test writes, and it can refuse to open,
// report the device offline or fail the image information.

#include "Platform/Scanner/PLSC_Twain.h"

#include <map>
#include <string>
#include <vector>

void CvnUseSaneTestBackend(const std::map<std::string, std::string>& options = {});
void CvnUseNoSaneDevices();
// The folder SANE reads; scanimage run with it as SANE_CONFIG_DIR sees the same devices.
std::string CvnSaneConfigDir();

struct CvnScannerStrip
{
    TW_IMAGEMEMXFER header{};   // as the source reports it, Memory left out
    std::vector<unsigned char> bytes; // copied into the program's buffer, as far as it goes
    TW_UINT16 code = TWRC_SUCCESS;
};

struct CvnScannerPage
{
    TW_IMAGEINFO info{};
    std::vector<CvnScannerStrip> strips;
};

struct CvnScannerScript
{
    std::vector<std::string> sources{"Scripted flatbed"};
    TW_UINT32 firstId = 1;
    bool refuseOpen = false;
    bool offline = false;         // status answers condition 23
    bool failImageInfo = false;
    TW_UINT32 preferred = 4096;   // the memory transfer's preferred size
    std::vector<CvnScannerPage> pages;
    int scansOnEnable = 1;        // presses of "Scan" before "Close"
    bool closeAfterScans = true;
    std::vector<std::string> calls; // every message received, by name

    // Installs a fresh script in place of SANE and returns it.
    static CvnScannerScript& Install();
    static void Remove();
    static CvnScannerScript& Current();

    // Raises a message through the registered callback.
    void Raise(TW_UINT16 message);

    TW_CALLBACK callback{};
    std::size_t page = 0;
    std::size_t strip = 0;
    TW_UINT32 openId = 0;
};

// A page of `rows` rows of `bytesPerRow` bytes each, in strips of at most
// `rowsPerStrip` rows, with the source's honest counts.
CvnScannerPage CvnScriptedPage(const TW_IMAGEINFO& info, const std::vector<unsigned char>& bytes,
                               std::size_t bytesPerRow, std::size_t rowsPerStrip);
TW_IMAGEINFO CvnImageInfo(int width, int length, int samples, int bitsPerSample);
