#pragma once

// Lets a shell test save its project: signs with the shipped identity,
// answers Save As with `path` and closes the progress at once; gives back
// what start-up installs when it goes.

#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Service/Persistence/DB_FileIO.h"

#include <QString>

#include <functional>

class ShellSaveAs
{
public:
    explicit ShellSaveAs(const QString& path)
        : ShellSaveAs([path] { return path; })
    {}
    // Answers with the path as it is when Save As asks.
    explicit ShellSaveAs(const QString* path)
        : ShellSaveAs([path] { return *path; })
    {}
    explicit ShellSaveAs(std::function<QString()> answer)
    {
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        GUT_AdvancedProgress::SetClosingDelay(0);
        GUT_FileDialog::SetSaveAsScript([answer](const PL_FileSpec&, const UT_String&, const UT_String&) {
            return PL_FileSpec(UT_String(answer()));
        });
    }
    ~ShellSaveAs()
    {
        GUT_FileDialog::SetSaveAsScript(nullptr);
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        DB_FileIO::setIdentityFile(UT_String());
    }
    ShellSaveAs(const ShellSaveAs&) = delete;
    ShellSaveAs& operator=(const ShellSaveAs&) = delete;
};
