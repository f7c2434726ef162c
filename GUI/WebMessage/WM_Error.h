#pragma once

// WM_Error: why a request to the message server failed, and which one.

#include <QString>

class WM_Error
{
public:
    enum Type {
        NoError = 0,
        UnknownError = 1,
        HostNotFound = 2,
        ConnectionRefused = 3,
        UnexpectedClose = 4,
        InvalidResponse = 5,
        WrongContentLength = 6,
        Aborted = 7,
        FileCorrupted = 8,
    };

    WM_Error() = default;
    WM_Error(Type type, int relatedRequest);
    // From the HTTP client's error code: 2 to 7 keep their meaning, 0 is no
    // error, anything else unknown.
    WM_Error(int httpError, int relatedRequest);
    virtual ~WM_Error() = default;
    WM_Error(const WM_Error&) = default;
    WM_Error& operator=(const WM_Error&) = default;

    Type type() const { return m_type; }
    int relatedRequest() const { return m_relatedRequest; }
    static QString toString(Type type);
    QString userFriendlyMessage() const;

private:
    Type m_type = NoError;
    int m_relatedRequest = 0;
};
