#include "Service/DragDrop/DD_DragFileDescriptor.h"

#include "Service/Bitmap/BM_System.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

CVN_REGISTER_STORED_CLASS(DD_DragFileDescriptor, "DragFileDescriptor", DD_DragFileDescriptor::kTypeId)
CVN_REGISTER_STORED_CLASS(DD_DragTemplateFileDescriptor, "DragTemplateFileDescriptor", 57)
CVN_REGISTER_STORED_CLASS(DD_DragSoundFileDescriptor, "DragSoundFileDescriptor", 58)
CVN_REGISTER_STORED_CLASS(DD_DragImageFileDescriptor, "DragImageFileDescriptor", 59)
CVN_REGISTER_STORED_CLASS(DD_DragMovieFileDescriptor, "DragMovieFileDescriptor", 60)
CVN_REGISTER_STORED_CLASS(DD_DragExternalFileDescriptor, "DD_DragExternalFileDescriptor",
                          DD_DragExternalFileDescriptor::kTypeId)

void DD_CleanExtFilePath::operator()(UT_String& path) const
{
    // The line end goes; a last line may have none.
    if (!path.empty() && (path.back() == u'\r' || path.back() == u'\n'))
        path.pop_back();
    if (path.empty())
        return;
    const QString decoded = QUrl::fromPercentEncoding(path.ToQString().toLatin1());
    const QUrl url(decoded);
    if (url.isLocalFile()) {
        path = UT_String(url.toLocalFile());
        return;
    }
    // Anything else keeps what follows the scheme, less its first character.
    QString text = url.toString(QUrl::RemoveScheme);
    if (!text.isEmpty())
        text.remove(0, 1);
    path = UT_String(text);
}

DD_DragExternalFileDescriptor::DD_DragExternalFileDescriptor(std::vector<UT_String> paths, bool clean)
{
    BM_System* bitmaps = BM_System::GetInstance();
    for (UT_String& path : paths) {
        if (clean)
            DD_CleanExtFilePath()(path);
        if (!path.empty() && bitmaps->IsFormatSupported(PL_FileSpec(path)))
            m_paths.push_back(path);
    }
}
