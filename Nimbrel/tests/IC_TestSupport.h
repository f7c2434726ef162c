#pragma once

// The cloud library's test bench: a HOME of its own with the Documents
// folder and both containers made in it, and a callback object that
// records every answer with its thread and whether it came inside the
// starting call.

#include "Nimbrel/IC.h"
#include "TestSupport/CvnTestTemp.h"

#include <QString>
#include <QStringList>

#include <cstdlib>
#include <string>
#include <vector>

class ICRecorder : public IC_ConnectionInterface
{
public:
    struct Answer
    {
        std::string text;  // "ICloudLoadOk(/path)"
        bool onMainThread; // the thread of the application object
        bool insideCall;   // during the call that started the request
    };

    // Runs the starting call, marking answers made meanwhile.
    template<typename Call>
    void Start(Call call)
    {
        m_inside = true;
        call();
        m_inside = false;
    }
    // Lets later answers come: until `count` answers are in, at most five seconds.
    void WaitFor(std::size_t count);
    // Turns of the event loop and the background queue, for answers that must not come.
    void Settle();

    std::vector<Answer> answers;
    std::function<void(const std::string&)> onLoadOk;

    void ICloudSaveAskOverwrite(const std::string& p) override { Record("ICloudSaveAskOverwrite(" + p + ")"); }
    void ICloudSaveError(const std::string& p) override { Record("ICloudSaveError(" + p + ")"); }
    void ICloudSaveOk(const std::string& p) override { Record("ICloudSaveOk(" + p + ")"); }
    void ICloudLoadFileDoesntExist(const std::string& p) override { Record("ICloudLoadFileDoesntExist(" + p + ")"); }
    void ICloudLoadError(const std::string& p) override { Record("ICloudLoadError(" + p + ")"); }
    void ICloudLoadOk(const std::string& p) override;
    void ICloudDeleteFileDoesntExist(const std::string& p) override
    {
        Record("ICloudDeleteFileDoesntExist(" + p + ")");
    }
    void ICloudDeleteError(const std::string& p) override { Record("ICloudDeleteError(" + p + ")"); }
    void ICloudDeleteOk(const std::string& p) override { Record("ICloudDeleteOk(" + p + ")"); }
    void ICloudQueryFileDoesntExist(const std::string& p) override
    {
        Record("ICloudQueryFileDoesntExist(" + p + ")");
    }
    void ICloudQueryOk(const std::string& p, double time, bool onCloud) override;
    void ICloudListEmpty() override { Record("ICloudListEmpty()"); }
    void ICloudListOk(const std::vector<std::string>& names, bool onCloud) override;
    void ICloudDisable() override { Record("ICloudDisable()"); }

private:
    void Record(const std::string& text);
    bool m_inside = false;
};

// A fresh HOME (so a fresh Documents and staging folder) and two fresh
// containers, restored afterwards.
class ICBench
{
public:
    ICBench();
    ~ICBench();

    QString Documents() const { return temp.file("home/Documents"); }
    QString Desktop() const { return temp.file("cloud/Mac"); }
    QString Mobile() const { return temp.file("cloud/Mobile"); }
    QString Staging() const;

    static void Put(const QString& path, const QByteArray& bytes = "document");
    static QByteArray Bytes(const QString& path);

    CvnTestTemp temp;

private:
    std::string m_home;
};

// Collects the warning lines of the cloud library.
class ICLog
{
public:
    ICLog();
    ~ICLog();
    QStringList lines;
};
