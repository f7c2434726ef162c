/*
 * Ties the class names found in project archives to the decode functions of the two model
 * families, and reads whole projects through the shared registry. Registration has to come first,
 * because both unarchive calls look their classes up there. TP_ArchiveKindOfFile goes by the root
 * class name alone, so a caller can choose the matching unarchive call from its result.
 */
#include "GUI/TabletProjects/Archive/HWPI_Decode.h"

#include "GUI/TabletProjects/Archive/HWPI_M_BrushStroke.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Drawing.h"
#include "GUI/TabletProjects/Archive/HWPI_M_PaintBucket.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Palette.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Project.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Text.h"
#include "GUI/TabletProjects/Archive/M_Project.h"
#include "GUI/TabletProjects/Archive/UI_BackgroundImageLayer.h"

#include "Platform/Archives/PLAR_KeyedArchive.h"

#include <fstream>
#include <iterator>
#include <vector>

void HWPI_RegisterModelClasses(PLAR_ClassRegistry& r)
{
    r.Register("HWPI_M_Project", &HWPI_M_Project::decode);
    r.Register("HWPI_M_Drawing", &HWPI_M_Drawing::decode);
    r.Register("HWPI_M_ModifCount", &HWPI_M_ModifCount::decode);
    // Five archive names share one stroke class and differ only in the kind passed to decode. The
    // registered function holds its own copy of the kind, so it stays valid after this call
    // returns; only the outer helper refers to the registry.
    auto stroke = [&r](const char* name, M_StrokeKind kind) {
        r.Register(name, [kind](PLAR_Decoder& c) { return HWPI_M_BrushStroke::decode(c, kind); });
    };
    stroke("HWPI_M_BrushStroke", M_StrokeKind::Brush);
    stroke("HWPI_M_EllipticalBrushStroke", M_StrokeKind::Elliptical);
    stroke("HWPI_M_EllipticalFeatherBrushStroke", M_StrokeKind::EllipticalFeather);
    stroke("HWPI_M_FeatherBrushStroke", M_StrokeKind::Feather);
    stroke("HWPI_M_EraserStroke", M_StrokeKind::Eraser);
    r.Register("HWPI_M_PaintBucket", &HWPI_M_PaintBucket::decode);
    r.Register("HWPI_CGPoint", &HWPI_CGPoint::decode);
    r.Register("HWPI_M_Palette", &HWPI_M_Palette::decode);
    r.Register("UI_BackgroundImageLayer", &UI_BackgroundImageLayer::decode);
    HWPI_M_Text::Register(r);
}

void WDK_RegisterModelClasses(PLAR_ClassRegistry& r)
{
    r.Register("M_Project", &M_Project::decode);
    r.Register("M_Drawing", &M_Drawing::decode);
    // The same scheme for the other model: the names differ from the tablet app's, and so does the
    // stroke class that decodes them.
    auto stroke = [&r](const char* name, M_StrokeKind kind) {
        r.Register(name, [kind](PLAR_Decoder& c) { return M_BrushStroke::decode(c, kind); });
    };
    stroke("M_BrushStroke", M_StrokeKind::Brush);
    stroke("M_EllipticalBrushStroke", M_StrokeKind::Elliptical);
    stroke("M_EllipticalFeatherBrushStroke", M_StrokeKind::EllipticalFeather);
    stroke("M_FeatherBrushStroke", M_StrokeKind::Feather);
    stroke("M_EraserStroke", M_StrokeKind::Eraser);
    r.Register("M_BackgroundImageLayer", &M_BackgroundImageLayer::decode);
}

namespace {

template <class T>
std::shared_ptr<T> Unarchive(const std::string& path, std::string* error)
{
    std::string why;
    std::shared_ptr<PLAR_Object> root = PLAR_KeyedUnarchiver::UnarchiveFile(path, PLAR_ClassRegistry::Shared(), &why);
    // The cast gives null both for a failed read and for a root of another type. Only the second
    // case needs a reason written here, since the reader was given the string to report the first.
    auto project = std::dynamic_pointer_cast<T>(root);
    if (root && !project)
        why = "the archive holds no project of this app";
    // Success clears the caller's string, so text from an earlier failure does not survive.
    if (error)
        *error = project ? std::string() : why;
    return project;
}

} // namespace

std::shared_ptr<HWPI_M_Project> HWPI_UnarchiveProject(const std::string& path, std::string* error)
{
    return Unarchive<HWPI_M_Project>(path, error);
}

std::shared_ptr<M_Project> WDK_UnarchiveProject(const std::string& path, std::string* error)
{
    return Unarchive<M_Project>(path, error);
}

TP_ArchiveKind TP_ArchiveKindOfFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened leaves the vector empty.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // No registry is passed, unlike in Unarchive, and the result is only compared with the two
    // project names.
    const std::string name = PLAR_KeyedUnarchiver::RootClassName(bytes.data(), bytes.size());
    if (name == "HWPI_M_Project")
        return TP_ArchiveKind::Tablet;
    if (name == "M_Project")
        return TP_ArchiveKind::Wendrel;
    return TP_ArchiveKind::None;
}
