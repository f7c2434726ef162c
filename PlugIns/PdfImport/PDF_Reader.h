#pragma once

// PDF_Reader: reads the pages of a PDF file into vector drawings through
// the program's drawing factory. qpdf opens the file (repairing what it
// can) and decompresses the content streams; the interpreter here walks
// each page's operators, with its Form XObjects, and turns painted paths
// into strokes, colours and gradients into palette entries. Each page is
// one drawing; with layers kept, each optional-content group of a page is
// a layer of its own.
//
// What it cannot reproduce (text, images, even-odd rules, dashes, other
// shadings...) is reported once per file to the framework's message
// handler. A file qpdf cannot open gives a negative result; an error in a
// page's content ends that page, keeping what it drew, and the next page
// is read.

#include "Service/Import/SDK/SDK_Importer.h"

#include <cstddef>
#include <string>

class PDF_Reader
{
public:
    // Limits that keep hostile files bounded.
    static constexpr int kMaxFormDepth = 16;
    static constexpr int kMaxStateDepth = 4096;
    static constexpr std::size_t kMaxPathPoints = 65535;
    static constexpr long kMaxOperatorsPerPage = 4000000;
    static constexpr int kMaxFormsPerPage = 20000;
    // The Illustrator reader's scale from points to model units.
    static constexpr double kScale = 4.8;
    // The layer kind the program gives imported vector art.
    static constexpr int kImportLayerType = 101;

    PDF_Reader(SDK_DrawingFactory& factory, const bool* cancelled);

    // The number of pages read; negative when the file cannot be opened or
    // has no page that could be read.
    int ReadFile(const std::string& path);
    int ReadMemory(const char* data, std::size_t size);

    // qpdf's share of a read: the objects of every page's content, parsed
    // and dropped (for the benchmark); -1 when the file does not open.
    static long CountContentObjects(const std::string& path);

private:
    template <typename Open>
    int Read(Open open);

    SDK_DrawingFactory& m_factory;
    const bool* m_cancelled;
};

// A file spec's UTF-16 path as UTF-8, up to its terminator.
std::string PDF_PathOf(const SDK_FileSpec& file);
