#pragma once

// WM_Config: "wmessageconfig.xml", read once: the message server (host,
// request path and arguments, least hours between two refreshes) and the
// contexts, each with the default message it shows until the server has
// supplied one. Nothing in it is fatal: what is missing keeps its default
// and is reported.

#include <QString>

#include <list>

struct WM_Context
{
    WM_Context() = default;
    WM_Context(int id, const QString& sdesc, const QString& reqArg, const QString& fileName)
        : id(id)
        , sdesc(sdesc)
        , reqArg(reqArg)
        , fileName(fileName)
    {}

    int id = 0;
    QString sdesc;
    QString reqArg;
    QString fileName;
};

class WM_Config
{
public:
    // No server and no contexts, nothing read or reported.
    WM_Config() = default;
    explicit WM_Config(const QString& filePath);
    virtual ~WM_Config() = default;

    const QString& host() const { return m_host; }
    const QString& urlPath() const { return m_urlPath; }
    const QString& argFormat() const { return m_argFormat; }
    int refreshRate() const { return m_refreshRate; }
    const std::list<WM_Context>& contexts() const { return m_contexts; }
    // Refused, changing nothing, when a context of the same id is there.
    bool addContext(const WM_Context& context);
    bool removeContext(int id);

private:
    QString m_host;
    QString m_urlPath;
    QString m_argFormat;
    int m_refreshRate = 0;
    std::list<WM_Context> m_contexts;
};
