/*
 * Produces PDFs with known contents in three ways. The two cairo functions draw straight onto a
 * PDF surface and report its status once it is finished, while GhostscriptArt writes PostScript
 * next to the target and has ps2pdf convert it. MiniPdf gathers object bodies in memory, where an
 * object's number is its position plus one, and Bytes joins them into a whole file with header,
 * cross-reference table and trailer. Write stores that result, and Read loads a file back as raw
 * bytes.
 */
#include "PlugIns/PdfImport/tests/PdfFixtures.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <cmath>
#include <fstream>
#include <sstream>

namespace PdfFixtures {

bool CairoArt(const std::string& path)
{
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 300, 200);
    cairo_t* cr = cairo_create(surface);
    // Page 1. Cairo's y axis points down; PDF's up: cairo flips it for us.
    cairo_set_source_rgb(cr, 0.5, 0.0, 0.0);
    cairo_rectangle(cr, 10, 10, 80, 50);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.45);
    cairo_arc(cr, 150, 40, 28, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.0, 0.3, 0.0);
    const double widths[] = {1, 4, 10};
    for (int i = 0; i < 3; ++i) {
        cairo_set_line_width(cr, widths[i]);
        cairo_move_to(cr, 200, 15 + 20 * i);
        // Each curve lies 20 points below the last: for i = 2 it runs from (200, 55) to (290, 55)
        // with control points (230, 40) and (250, 80).
        cairo_curve_to(cr, 230, 0 + 20 * i, 250, 40 + 20 * i, 290, 15 + 20 * i);
        cairo_stroke(cr);
    }
    // The axis runs from x = 10 to x = 130, the left and right edges of the rectangle filled with
    // it, so the two end colours fall exactly on its sides.
    cairo_pattern_t* linear = cairo_pattern_create_linear(10, 0, 130, 0);
    cairo_pattern_add_color_stop_rgb(linear, 0, 0.4, 0, 0);
    cairo_pattern_add_color_stop_rgb(linear, 1, 0, 0, 0.4);
    cairo_set_source(cr, linear);
    cairo_rectangle(cr, 10, 100, 120, 80);
    cairo_fill(cr);
    // The context keeps its own reference to the source pattern, so this one can be dropped at
    // once.
    cairo_pattern_destroy(linear);
    cairo_pattern_t* radial = cairo_pattern_create_radial(220, 140, 0, 220, 140, 45);
    cairo_pattern_add_color_stop_rgb(radial, 0, 0.1, 0.1, 0.1);
    cairo_pattern_add_color_stop_rgb(radial, 1, 0.3, 0, 0.3);
    cairo_set_source(cr, radial);
    cairo_arc(cr, 220, 140, 45, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(radial);
    cairo_show_page(cr);
    // Page 2: a stroked circle, a filled one inside it, and a triangle.
    cairo_set_source_rgb(cr, 0.2, 0.0, 0.4);
    cairo_set_line_width(cr, 12);
    cairo_arc(cr, 90, 100, 70, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_arc_negative(cr, 90, 100, 35, 2 * M_PI, 0);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.3, 0.2, 0.0);
    cairo_move_to(cr, 190, 170);
    cairo_line_to(cr, 290, 170);
    cairo_line_to(cr, 240, 30);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_show_page(cr);
    cairo_destroy(cr);
    // Finishing writes out the rest of the PDF, so the status is read after it to catch output
    // errors, and before the surface is released.
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

bool CairoFeatures(const std::string& path)
{
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 300, 200);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 20);
    cairo_move_to(cr, 10, 30);
    cairo_show_text(cr, "Celvane");
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // Both rectangles run the same way round, so the winding rule would fill the inner one too;
    // even-odd leaves it as a hole inside a border 25 wide.
    cairo_rectangle(cr, 10, 60, 100, 100);
    cairo_rectangle(cr, 35, 85, 50, 50);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    const double dash[] = {6, 4};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 130, 60);
    cairo_line_to(cr, 290, 60);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
    cairo_surface_flush(image);
    unsigned char* pixels = cairo_image_surface_get_data(image);
    // Goes by stride, the byte distance between rows: 4 rows of 16 bytes make 64. The cast keeps
    // the low byte, so i = 7 gives 259 and stores 3.
    for (int i = 0; i < 4 * cairo_image_surface_get_stride(image); ++i)
        pixels[i] = static_cast<unsigned char>(i * 37);
    cairo_surface_mark_dirty(image);
    cairo_set_source_surface(cr, image, 200, 120);
    cairo_paint(cr);
    cairo_surface_destroy(image);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

bool GhostscriptArt(const std::string& path)
{
    const QString ps2pdf = QStandardPaths::findExecutable(QStringLiteral("ps2pdf"));
    if (ps2pdf.isEmpty())
        return false;
    const std::string source = path + ".ps";
    // The temporary stream dies at the end of this statement, which flushes and closes the file
    // before ps2pdf opens it.
    std::ofstream(source) << "%!PS-Adobe-3.0\n"
                             "%%BoundingBox: 0 0 300 200\n"
                             "<< /PageSize [300 200] >> setpagedevice\n"
                             "0.4 0 0 setrgbcolor newpath 20 20 moveto 120 20 lineto 120 90 lineto 20 90 lineto"
                             " closepath fill\n"
                             "0 0 0.4 setrgbcolor newpath 200 60 40 0 360 arc closepath fill\n"
                             "0 0.3 0 setrgbcolor 6 setlinewidth newpath 20 150 moveto 100 190 180 110 280 160"
                             " curveto stroke\n"
                             "showpage\n";
    QProcess process;
    process.start(ps2pdf, {QString::fromStdString(source), QString::fromStdString(path)});
    // A conversion that cannot start, takes over 60 seconds or exits with an error also gives
    // false.
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

// Returns the number to use in "N 0 R" references. Two slots are reserved from the start, so the
// first object added is number 3.
int MiniPdf::Add(const std::string& body)
{
    m_objects.push_back(body);
    return int(m_objects.size());
}

// /Length counts the data alone, not the line break before endstream: the data "0 g" gives /Length
// 3.
int MiniPdf::AddStream(const std::string& dictionary, const std::string& data)
{
    return Add("<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
}

// Adds two objects, the content stream first because the page dictionary must name its number. On
// a fresh MiniPdf they are 3 and 4, and 4 is what goes into the page list.
void MiniPdf::AddPage(const std::string& resources, const std::string& content, double width, double height,
                      const std::string& extra)
{
    const int contents = AddStream("", content);
    std::ostringstream page;
    page << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " << width << " " << height << "] /Resources "
         << (resources.empty() ? "<< >>" : resources) << " /Contents " << contents << " 0 R " << extra << " >>";
    m_pages.push_back(Add(page.str()));
}

std::string MiniPdf::Bytes() const
{
    // The catalogue and page tree are filled in on a copy, so more pages can be added after a call
    // and the next call lists them as well.
    std::vector<std::string> objects = m_objects;
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    std::string kids;
    for (int page : m_pages)
        kids += std::to_string(page) + " 0 R ";
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(m_pages.size()) + " >>";
    std::string out = "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is the offset of its first byte; object 1
        // starts at 15, right after the two header lines.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        // Table entries must be exactly 20 bytes, line end included, because readers find entry N
        // by multiplying. The space before the line break is part of that.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    // /Size is one more than the number of objects, since entry 0, the head of the free list,
    // counts too.
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

bool MiniPdf::Write(const std::string& path) const
{
    // Binary mode keeps line ends as they are; translating them would shift the bytes away from
    // the offsets in the table.
    std::ofstream file(path, std::ios::binary);
    file << Bytes();
    return bool(file);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace PdfFixtures
