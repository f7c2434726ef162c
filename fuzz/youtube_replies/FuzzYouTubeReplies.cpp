// The video-sharing service's answers as they come off the network: the
// category document and the sign-in reply. The first input byte picks the
// reader (bit 0); the rest is the body. Neither may read past the body, and
// a token answer always carries both parts.

#include "Service/Export/EX_YouTubeProtocol.h"

#include "fuzz/FuzzSupport.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), int(size - 1));
    if (data[0] & 1) {
        const auto categories = EX_YouTubeProtocol::ExtractCategories(body);
        if (!categories.empty() && !body.contains("yt:assignable"))
            CvnFuzz::Fail("a category without yt:assignable was offered");
    } else {
        const EX_YouTubeProtocol::Reply reply = EX_YouTubeProtocol::ClassifyReply(body);
        if (reply.kind == EX_YouTubeProtocol::ReplyKind::Authenticated && !body.contains('\n'))
            CvnFuzz::Fail("a one-line answer was taken for a token");
        if (reply.kind != EX_YouTubeProtocol::ReplyKind::Authenticated && (!reply.token.isEmpty() || !reply.user.isEmpty()))
            CvnFuzz::Fail("a token came out of another answer");
    }
    return 0;
}
