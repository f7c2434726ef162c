#pragma once

// ICG_ThumbLoader: fetches the dashboard's thumbnails through the cloud
// library. For each listed thumbnail of a project kind it queries the file,
// on an answer tells the dashboard the time and loads it (a cloud thumbnail
// is copied to the staging folder first), and on load hands the file to
// the dashboard to compose into the project's icon.

#include "Nimbrel/IC.h"

class ICG_LoadDlg;

class ICG_ThumbLoader : public IC_ConnectionInterface
{
public:
    explicit ICG_ThumbLoader(ICG_LoadDlg* dashboard);

    void ICloudListOk(const std::vector<std::string>& names, bool onCloud) override;
    void ICloudQueryOk(const std::string& path, double time, bool onCloud) override;
    void ICloudLoadOk(const std::string& path) override;
    void ICloudLoadError(const std::string&) override {}
    void ICloudLoadFileDoesntExist(const std::string&) override {}

private:
    ICG_LoadDlg* m_dashboard;
};
