#include "GUI/WebMessage/WM_Error.h"

WM_Error::WM_Error(Type type, int relatedRequest)
    : m_type(type)
    , m_relatedRequest(relatedRequest)
{}

WM_Error::WM_Error(int httpError, int relatedRequest)
    : m_type(httpError == 0 ? NoError : httpError >= 2 && httpError <= 7 ? Type(httpError) : UnknownError)
    , m_relatedRequest(relatedRequest)
{}

QString WM_Error::toString(Type type)
{
    // Kept word for word, spelling included: logs are compared against them.
    switch (type) {
    case HostNotFound:
        return QStringLiteral("Host not found");
    case ConnectionRefused:
        return QStringLiteral("Connection to server refused");
    case UnexpectedClose:
        return QStringLiteral("Server has close connection unexpectly");
    case InvalidResponse:
        return QStringLiteral("Invalid response from server");
    case WrongContentLength:
        return QStringLiteral("Invalid response length from sereur");
    case Aborted:
        return QStringLiteral("Connection aborted");
    case FileCorrupted:
        return QStringLiteral("Received file corupted");
    default:
        return QStringLiteral("Unknown error");
    }
}

QString WM_Error::userFriendlyMessage() const
{
    if (m_relatedRequest != 0)
        return QStringLiteral("An error occurred while receiving request (id = %1) because of the error: %2")
            .arg(m_relatedRequest)
            .arg(toString(m_type));
    return QStringLiteral("An error occurred : %1").arg(toString(m_type));
}
