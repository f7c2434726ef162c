// What the social-video upload reads from outside: the browser's redirect
// request (first byte 0 mod 3), the token answer (1) and a service error
// (2). The code comes only from the query's code parameter, the token never
// runs past the first ampersand, and an error's description never past the
// next one.

#include "Service/Export/EX_FacebookProtocol.h"

#include "fuzz/FuzzSupport.h"

#include <QByteArray>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), int(size - 1));
    switch (data[0] % 3) {
    case 0: {
        const QString code = EX_FacebookProtocol::ParseLoginReply(body);
        if (!code.isEmpty() && !body.contains("code="))
            CvnFuzz::Fail("a code without a code parameter");
        if (code.contains(QLatin1Char('&')) && !body.contains("%26"))
            CvnFuzz::Fail("the code ran into the next parameter");
        break;
    }
    case 1: {
        const QString token = EX_FacebookProtocol::ParseAccessTokenReply(body);
        if (token.contains(QLatin1Char('&')))
            CvnFuzz::Fail("the token ran past an ampersand");
        if (!token.isEmpty() && !body.contains("access_token="))
            CvnFuzz::Fail("a token out of another answer");
        EX_FacebookProtocol::IsUploadAnswer(body);
        break;
    }
    default: {
        const QString text = EX_FacebookProtocol::ErrorMessage(QString::fromUtf8(body), true);
        const QString prefix = QStringLiteral("Facebook login error: \n");
        if (text.startsWith(prefix) && text.mid(prefix.size()).contains(QLatin1Char('&')))
            CvnFuzz::Fail("the description ran past an ampersand");
        break;
    }
    }
    return 0;
}
