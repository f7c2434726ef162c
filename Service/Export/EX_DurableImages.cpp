/*
 * Redirects a movie component's image files to temporary ones, then moves them all into place.
 * Attach's opener fills the two lists in step and Commit works through them.
 */
#include "Service/Export/EX_DurableImages.h"

#include "Platform/Movies/PLMV_MovieExport.h"

void EX_DurableImages::Attach(PLMV_MovieExport& component)
{
    component.SetImageOpener([this](const std::string& name) -> std::string {
        auto file = std::make_unique<PLF_Durable::TempFile>();
        const std::size_t dot = name.find_last_of('.');
        const std::size_t slash = name.find_last_of('/');
        // A dot counts only after the last slash: "out/a.png" gives ".png", while "shot.v1/frame"
        // has its dot in the folder and gives none.
        const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        if ((m_openError = file->Open(name, 0666, extension ? name.substr(dot) : std::string())) != 0)
            return std::string();
        m_files.push_back(std::move(file));
        m_names.push_back(name);
        return m_files.back()->TemporaryPath();
    });
}

int EX_DurableImages::Commit()
{
    int err = 0;
    for (const auto& file : m_files)
        if ((err = PLF_Durable::SyncFile(file->TemporaryPath())) != 0)
            return err;
    for (const auto& file : m_files)
        if ((err = file->CommitUnflushed()) != 0)
            return err;
    // Flushes the folder of the first name, which covers the renames of images sharing that
    // folder.
    return m_names.empty() ? 0 : PLF_Durable::SyncFolder(PLF_Durable::FolderOf(m_names.front()));
}
