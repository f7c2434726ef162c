/*
 * Runs queued steps one at a time. setHost() and get() append a step and call startNext(), which
 * takes the front step from the event loop: a host change is applied and reported at once, while a
 * GET leaves m_reply set until onReplyFinished() has passed on its body and result. Both ends call
 * startNext() again, so the queue drains by itself. m_reply and m_scheduled together keep a second
 * step from starting meanwhile.
 */
#include "GUI/WebMessage/WM_HttpConnection.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

// A 404 page carries a status, so it gives NoError and its body is delivered. A host that closes
// the connection early gives UnexpectedClose even after a status of 200, since the body may be cut
// short.
WM_HttpConnection::Error ErrorOf(QNetworkReply* reply)
{
    // An answer with a status is an answer, whatever the status.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
        && reply->error() != QNetworkReply::RemoteHostClosedError)
        return WM_HttpConnection::NoError;
    switch (reply->error()) {
    case QNetworkReply::NoError:
        return WM_HttpConnection::NoError;
    case QNetworkReply::HostNotFoundError:
        return WM_HttpConnection::HostNotFound;
    case QNetworkReply::ConnectionRefusedError:
        return WM_HttpConnection::ConnectionRefused;
    case QNetworkReply::RemoteHostClosedError:
        return WM_HttpConnection::UnexpectedClose;
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolInvalidOperationError:
        return WM_HttpConnection::InvalidResponseHeader;
    case QNetworkReply::OperationCanceledError:
        return WM_HttpConnection::Aborted;
    default:
        return WM_HttpConnection::UnknownError;
    }
}

} // namespace

WM_HttpConnection::WM_HttpConnection(QObject* parent)
    : QObject(parent)
{}

WM_HttpConnection::~WM_HttpConnection()
{
    if (m_reply) {
        // abort() emits finished() at once, so the slot is disconnected first; otherwise
        // onReplyFinished() would run on an object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

// The host is queued like a request, so it applies to the GETs queued after it and leaves earlier
// ones on the previous host.
int WM_HttpConnection::setHost(const QString& host, quint16 port)
{
    Step step;
    step.id = m_nextId++;
    step.setsHost = true;
    step.host = host;
    step.port = port;
    m_steps.push_back(step);
    startNext();
    return step.id;
}

int WM_HttpConnection::get(const QString& target, QIODevice* to)
{
    Step step;
    step.id = m_nextId++;
    step.target = target;
    step.to = to;
    m_steps.push_back(step);
    startNext();
    return step.id;
}

void WM_HttpConnection::startNext()
{
    // Steps start from the event loop, so that a caller has its id before
    // the step's end can be reported.
    if (m_reply || m_scheduled || m_steps.empty())
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        if (m_reply || m_steps.empty())
            return;
        Step& step = m_steps.front();
        if (step.setsHost) {
            m_host = step.host;
            m_port = step.port;
            // Copied out because step refers to the element that pop_front() destroys.
            const int id = step.id;
            m_steps.pop_front();
            emit requestFinished(id, false);
            startNext();
            return;
        }
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(m_host);
        url.setPort(m_port);
        // setPath() would encode a question mark, so "/m?a=1" is split into path "/m" and query
        // "a=1".
        const int query = step.target.indexOf(QLatin1Char('?'));
        url.setPath(query < 0 ? step.target : step.target.left(query), QUrl::TolerantMode);
        if (query >= 0)
            url.setQuery(step.target.mid(query + 1), QUrl::TolerantMode);
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // Made at the first request: making one starts the network
        // configuration (plug-ins, the system bus), which a start that
        // fetches nothing need not wait for.
        if (!m_network)
            m_network = new QNetworkAccessManager(this);
        m_reply = m_network->get(request);
        connect(m_reply, &QNetworkReply::finished, this, &WM_HttpConnection::onReplyFinished);
    });
}

void WM_HttpConnection::onReplyFinished()
{
    QNetworkReply* reply = m_reply;
    // Cleared before the signal, so that a get() called from a slot can schedule its step.
    m_reply = nullptr;
    const Step step = m_steps.front();
    m_steps.pop_front();
    m_error = ErrorOf(reply);
    if (m_error == NoError && step.to)
        step.to->write(reply->readAll());
    // Not deleted directly: the reply is still emitting finished().
    reply->deleteLater();
    emit requestFinished(step.id, m_error != NoError);
    startNext();
}
