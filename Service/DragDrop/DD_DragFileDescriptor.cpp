#include "Service/DragDrop/DD_DragFileDescriptor.h"

#include "Service/DragDrop/DD_FileKinds.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QUrl>

#include <utility>

CVN_REGISTER_STORED_CLASS(DD_DragFileDescriptor, "DragFileDescriptor", DD_DragFileDescriptor::kTypeId)
CVN_REGISTER_STORED_CLASS(DD_DragTemplateFileDescriptor, "DragTemplateFileDescriptor", 57)
CVN_REGISTER_STORED_CLASS(DD_DragSoundFileDescriptor, "DragSoundFileDescriptor", 58)
CVN_REGISTER_STORED_CLASS(DD_DragImageFileDescriptor, "DragImageFileDescriptor", 59)
CVN_REGISTER_STORED_CLASS(DD_DragMovieFileDescriptor, "DragMovieFileDescriptor", 60)
CVN_REGISTER_STORED_CLASS(DD_DragCatalogFileDescriptor, "DD_DragCatalogFileDescriptor", 74)
CVN_REGISTER_STORED_CLASS(DD_DragExternalFileDescriptor, "DD_DragExternalFileDescriptor",
                          DD_DragExternalFileDescriptor::kTypeId)

namespace {

const DD_FileKinds* g_fileKinds = nullptr;

} // namespace

void DD_FileKinds::InstallFileKinds(const DD_FileKinds* kinds)
{
    g_fileKinds = kinds;
}

const DD_FileKinds* DD_FileKinds::Get()
{
    return g_fileKinds;
}

bool DD_FileKinds::IsKnownFile(const UT_String& path)
{
    const DD_FileKinds* kinds = g_fileKinds;
    if (!kinds || path.empty())
        return false;
    const UT_String extension = PL_FileSpec::ExtensionOf(path);
    return kinds->IsTemplateExtension(extension) || kinds->IsBitmapFile(path) || kinds->IsMovieExtension(extension)
           || kinds->IsSoundExtension(extension);
}

DD_DragFileDescriptor* DD_DragFileDescriptor::CreateFileDescriptor(const UT_String& extension)
{
    const DD_FileKinds* kinds = DD_FileKinds::Get();
    if (kinds && kinds->IsTemplateExtension(extension))
        return new DD_DragTemplateFileDescriptor;
    if (kinds && kinds->IsBitmapExtension(extension))
        return new DD_DragImageFileDescriptor;
    // SWF is a movie whatever the import provider says.
    if (UT_CompareNoCase(extension, UT_String("swf")) == 0 || (kinds && kinds->IsMovieExtension(extension)))
        return new DD_DragMovieFileDescriptor;
    if (kinds && kinds->IsSoundExtension(extension))
        return new DD_DragSoundFileDescriptor;
    return nullptr;
}

UT_String DD_CleanExtFilePath::Path(const char* line, std::size_t size)
{
    // Only the line end goes; a last line may have none.
    if (size > 0 && line[size - 1] == '\n')
        --size;
    if (size > 0 && line[size - 1] == '\r')
        --size;
    // Comment lines of a URI list name no file.
    if (size == 0 || line[0] == '#')
        return UT_String();
    const QUrl url = QUrl::fromEncoded(QByteArray::fromRawData(line, int(size)));
    // Only local files can be imported; other schemes, and files of another
    // machine, are left out.
    if (!url.isValid() || !url.isLocalFile())
        return UT_String();
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return UT_String();
    // A relative path would be taken against wherever the program runs (and
    // a resource path is no file at all), and a NUL would cut the name short
    // where the file is opened.
    const QString local = url.path(QUrl::FullyDecoded);
    if (!local.startsWith(QLatin1Char('/')) || local.contains(QChar(0)))
        return UT_String();
    // Kept canonical ("///tmp/a" is "/tmp/a"), so that a path written back
    // as a URL reads as itself.
    return UT_String(QDir::cleanPath(local));
}

void DD_CleanExtFilePath::operator()(UT_String& path) const
{
    const QByteArray line = path.ToQString().toUtf8();
    path = Path(line.constData(), std::size_t(line.size()));
}

DD_DragExternalFileDescriptor::DD_DragExternalFileDescriptor(std::vector<UT_String> paths, bool clean)
{
    for (UT_String& path : paths) {
        if (clean)
            DD_CleanExtFilePath()(path);
        if (DD_FileKinds::IsKnownFile(path))
            m_paths.push_back(std::move(path));
        else if (!path.empty())
            m_unknown.push_back(std::move(path));
    }
}

std::vector<UT_String> DD_DragExternalFileDescriptor::GetDroppedPaths() const
{
    std::vector<UT_String> paths = m_paths;
    paths.insert(paths.end(), m_unknown.begin(), m_unknown.end());
    return paths;
}
