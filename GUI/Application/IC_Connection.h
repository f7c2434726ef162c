#pragma once

// IC_Connection: the application's connection to the cloud library. It
// makes the load, rename and delete requests and counts those that wait
// for an answer (those of the Documents folder answer inside the call); a
// load answer hands back to the application, which lets the connection go
// once nothing made through it is outstanding.

#include "Nimbrel/IC.h"

#include <QObject>

#include <string>

class MainApplication;

class IC_Connection : public QObject, public IC_ConnectionInterface
{
    Q_OBJECT

public:
    explicit IC_Connection(MainApplication* application);
    ~IC_Connection() override;

    // A desktop project path (".wdp") asks the desktop container, a tablet
    // one (".wdpi") the tablet container; any other path is not requested
    // and gets no answer.
    void Load(const std::string& path, bool merge, bool onCloud);
    void Rename(const std::string& oldPath, const std::string& newPath, bool onCloud);
    // Tablet project paths, and paths of neither kind, ask the tablet
    // container; desktop ones the desktop container.
    void Delete(const std::string& path, bool onCloud);

    void SetMerge(bool merge) { m_merge = merge; }
    bool Merge() const { return m_merge; }
    int Outstanding() const { return m_outstanding; }

    void ICloudSaveError(const std::string& path) override;
    void ICloudSaveOk(const std::string& path) override;
    void ICloudLoadFileDoesntExist(const std::string& path) override;
    void ICloudLoadError(const std::string& path) override;
    void ICloudLoadOk(const std::string& path) override;
    void ICloudDeleteFileDoesntExist(const std::string& path) override;
    void ICloudDeleteError(const std::string& path) override;
    void ICloudDeleteOk(const std::string& path) override;

private:
    void Answered();

    MainApplication* m_application;
    bool m_merge = false;
    int m_outstanding = 0;
};
