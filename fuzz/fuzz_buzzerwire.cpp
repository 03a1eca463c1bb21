// The buzzer server's wire as a client may send it: request heads one after
// another, each answered from the fixed routes, and after a handshake that
// the routes accept, WebSocket frames. Never a crash, a hang or a read out of
// bounds; a head never claims more bytes than it had, an answer always has
// its status line, a message never exceeds its limit and text is UTF-8.
#include "buzzers/BuzzerPages.h"
#include "buzzers/BuzzerProtocol.h"
#include "buzzers/HttpRequest.h"
#include "buzzers/WebSocketFrames.h"

#include <cstdlib>

namespace {

using namespace pryx::buzzers;

void ReadFrames(QByteArrayView input)
{
    WebSocketReader reader(kMaxMessageBytes);
    for (;;) {
        const WsEvent event = reader.next();
        switch (event.kind) {
        case WsEvent::Kind::NeedMore: {
            if (input.isEmpty())
                return;
            const qsizetype n = std::min(input.size(), std::max<qsizetype>(1, reader.room() / 3));
            reader.append(input.first(n));
            input = input.sliced(n);
            break;
        }
        case WsEvent::Kind::Error:
            return;
        case WsEvent::Kind::Text:
            if (!IsUtf8(event.payload))
                std::abort();
            [[fallthrough]];
        case WsEvent::Kind::Binary:
            if (event.payload.size() > kMaxMessageBytes)
                std::abort();
            break;
        default:
            if (event.payload.size() > kMaxControlPayload)
                std::abort();
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const BuzzerPages pages(ServedHosts({QHostAddress(QHostAddress::LocalHost)}, 8765));
    QByteArrayView input(data, qsizetype(size));
    while (!input.isEmpty()) {
        const HttpHead head = ParseHttpHead(input);
        if (head.result == HttpHead::Result::Bad && (head.status < 400 || head.status > 505))
            std::abort();
        if (head.result != HttpHead::Result::Complete)
            return 0;
        if (head.length <= 0 || head.length > input.size() || !head.request.target.startsWith('/'))
            std::abort();
        const HttpAnswer answer = pages.answer(head.request);
        if (!BuzzerPages::serialize(answer, true, true, "127.0.0.1:8765").startsWith("HTTP/1.1 "))
            std::abort();
        input = input.sliced(head.length);
        if (answer.upgrade) {
            ReadFrames(input);
            return 0;
        }
    }
    return 0;
}
