#pragma once

// PDF files for the reader's tests, made at test time: by cairo (a second
// program's output), by Ghostscript's ps2pdf from hand-written PostScript,
// and object by object for the cases no tool writes on purpose (layers,
// forms that draw themselves, other shadings).

#include <string>
#include <vector>

namespace PdfFixtures {

// Page 1: filled shapes, strokes of widths 1, 4 and 10, curves, a linear
// and a radial gradient. Page 2: a stroked circle around a filled one
// drawn the other way round, and a triangle. 300 x 200 points each; only dark colours, so ink is any grey
// below the middle.
bool CairoArt(const std::string& path);
// One page with text, an even-odd fill, a dashed line and an image.
bool CairoFeatures(const std::string& path);
// ps2pdf of a page of filled and stroked PostScript paths; false when
// Ghostscript is not installed.
bool GhostscriptArt(const std::string& path);

// A file of numbered objects, written with a correct cross-reference table.
class MiniPdf
{
public:
    // Object 1 is the catalogue and 2 the page tree; pages come next.
    int Add(const std::string& body);
    // A stream object with the dictionary entries given (no /Length).
    int AddStream(const std::string& dictionary, const std::string& data);
    // A page of the media box with these resources and content.
    // `extra`: more entries of the page dictionary.
    void AddPage(const std::string& resources, const std::string& content, double width = 300, double height = 200,
                 const std::string& extra = std::string());
    std::string Bytes() const;
    bool Write(const std::string& path) const;

private:
    std::vector<std::string> m_objects{"", ""};
    std::vector<int> m_pages;
};

std::string Read(const std::string& path);

} // namespace PdfFixtures
