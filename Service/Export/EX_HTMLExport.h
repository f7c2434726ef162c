#pragma once

// EX_HTMLExport: the web page written beside an exported movie (".mov") or
// SWF movie (".swf") that embeds it for a browser at the movie's size (the
// camera's, 640 x 480 without a project), referring to it by name from the
// same folder. Where the page's player cannot play the movie, the page says
// so in plain words and links the movie.

#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <string>
#include <vector>

// The plug-in and home-page addresses the pages name (only their paths are
// fixed by the players).
struct EX_HTMLPageAddresses
{
    std::string quickTimeCabinet = "http://plugins.celvane.com/qtactivex/qtplugin.cab";
    std::string quickTimeDownload = "http://plugins.celvane.com/quicktime/download/";
    std::string flashCabinet =
        "http://plugins.celvane.com/pub/shockwave/cabs/flash/swflash.cab#version=8,0,0,0";
    std::string flashDownload = "http://plugins.celvane.com/go/getflashplayer";
    std::string homePage = "http://www.celvane.com";
};

class EX_HTMLExport
{
public:
    using Addresses = EX_HTMLPageAddresses;

    EX_HTMLExport();

    void SetExportFormat(unsigned long format) { m_format = format; }
    void SetSceneIterator(AS_SceneExportIterator& frames) { m_frames = frames; }
    // The movie's size, when it is not the project's camera's.
    void SetMovieSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }

    // Writes <folder>/<name>.html for a "mov" or "swf" file (extension
    // compared exactly); false for any other file. True once a page was
    // built, even when it could not be written.
    bool DoExport(PL_FileSpec& exported);
    // The page of an export that asked for one: written as DoExport writes
    // it; a page that could not be written is told to the user (false).
    bool WriteBeside(PL_FileSpec& exported);
    // Whether a file of that name gets a page, and the page's file.
    static bool HasPage(const PL_FileSpec& exported);
    static PL_FileSpec PageFor(const PL_FileSpec& exported);
    bool GenerateHTMLForMOV(PL_FileSpec& movie, PL_FileSpec& page);
    bool GenerateHTMLForSWF(PL_FileSpec& movie, PL_FileSpec& page);
    // Writes the lines in order, replacing the page whole; false (with a
    // line on the standard output) when it cannot.
    bool WriteHTMLFile(PL_FileSpec& page, std::vector<std::string> lines);

    // The page's lines for `movie` of that size, by kind.
    static std::vector<std::string> MovieLines(const PL_FileSpec& movie, int width = 640, int height = 480,
                                               const Addresses& addresses = Addresses());
    static std::vector<std::string> SwfLines(const PL_FileSpec& movie, int width = 640, int height = 480,
                                             const Addresses& addresses = Addresses());

    // A name as page text (Latin-1; markup characters and characters beyond
    // Latin-1 as character references) and as a link to the file
    // (percent-encoded UTF-8).
    static std::string PageText(const UT_String& text);
    static std::string FileReference(const UT_String& name);

private:
    int MovieWidth() const;
    int MovieHeight() const;

    AS_SceneExportIterator m_frames;
    unsigned long m_format = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_written = false;
};
