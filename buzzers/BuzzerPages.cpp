/*
 * Decides what each HTTP request to the buzzer server gets and turns that decision into bytes. The
 * constructor loads the pages into a map once; answer() checks the Host field, passes WebSocket
 * upgrades to upgradeAnswer() and looks other paths up in the map. The result is an HttpAnswer, a
 * plain value that serialize() later writes out, so deciding and sending stay apart. serialize()
 * does not look at the answer's close flag: the caller has to pass a keepAlive that agrees with
 * it.
 */
#include "buzzers/BuzzerPages.h"

#include "buzzers/WebSocketFrames.h"

#include <QFile>

namespace pryx::buzzers {

namespace {

// A resource that can't be opened gives an empty body, which answer() reports as 404 instead of
// sending a blank page.
QByteArray Resource(const char *name)
{
    QFile file(QStringLiteral(":/buzzers/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 101:
        return "Switching Protocols";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 421:
        return "Misdirected Request";
    case 426:
        return "Upgrade Required";
    case 431:
        return "Request Header Fields Too Large";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Error";
    }
}

HttpAnswer Refused(int status, const QByteArray &text)
{
    HttpAnswer answer;
    answer.status = status;
    answer.body = text + '\n';
    answer.close = true;
    return answer;
}

// The page may run only its own script and style, and talk only to this
// server's WebSocket; nothing from elsewhere, no inline script.
QByteArray SecurityPolicy(const QByteArray &local)
{
    return "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self' ws://" + local +
           "; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

} // namespace

BuzzerPages::BuzzerPages(ServedHosts hosts) : hosts_(std::move(hosts))
{
    pages_["/"] = {Resource("index.html"), "text/html; charset=utf-8"};
    pages_["/buzz.js"] = {Resource("buzz.js"), "text/javascript; charset=utf-8"};
    pages_["/buzz.css"] = {Resource("buzz.css"), "text/css; charset=utf-8"};
    pages_["/icon.png"] = {Resource("icon.png"), "image/png"};
}

// For 408 this gives the body "Request Timeout" and a line feed, and the answer asks for the
// connection to close.
HttpAnswer BuzzerPages::refusal(int status)
{
    return Refused(status, ReasonPhrase(status));
}

HttpAnswer BuzzerPages::answer(const HttpRequest &request) const
{
    // Comes before any lookup: a foreign name that merely resolves to this machine still arrives
    // in the Host field and is turned away whatever the path.
    if (!hosts_.hostAllowed(request.value("host")))
        return Refused(421, "This server answers only to its own address");
    // "/ws" is not in pages_, so without the upgrade field it ends as a 404 below.
    if (request.hasToken("upgrade", "websocket"))
        return upgradeAnswer(request);
    // The path as it came, still encoded: "/%2e%2e/" or "/a%2Fb" match nothing.
    const auto page = pages_.find(request.path());
    HttpAnswer answer;
    if (page == pages_.end() || page->second.body.isEmpty()) {
        answer.status = 404;
        answer.body = "Not found\n";
    } else if (request.method != "GET" && request.method != "HEAD") {
        answer.status = 405;
        answer.fields.append(std::pair<QByteArray, QByteArray>("Allow", "GET, HEAD"));
        answer.body = "Only GET and HEAD\n";
    } else {
        // HEAD gets the full body here too; serialize() needs it for the length and leaves it out
        // when withBody is false.
        answer.body = page->second.body;
        answer.type = page->second.type;
    }
    answer.close = request.hasBody(); // a body is never read: the connection ends
    return answer;
}

HttpAnswer BuzzerPages::upgradeAnswer(const HttpRequest &request) const
{
    if (request.path() != "/ws")
        return Refused(404, "Not found");
    if (request.method != "GET")
        return Refused(405, "A WebSocket opens with GET");
    // Upgrading needs HTTP/1.1 and "upgrade" among the Connection tokens; a body would leave bytes
    // that could be taken for frames.
    if (request.minorVersion != 1 || request.hasBody() || !request.hasToken("connection", "upgrade"))
        return Refused(400, "Not a WebSocket handshake");
    // A browser names the page that opens a WebSocket; only our own page
    // may. Clients that are no browser (a button box) send no origin.
    if (request.count("origin") > 1 || (request.count("origin") == 1 && !hosts_.originAllowed(request.value("origin"))))
        return Refused(403, "Only the game's own page may open a WebSocket");
    // Exactly one field is wanted, so a repeated one is refused even if its values agree. The 426
    // names version 13 for the client to try again with.
    if (request.count("sec-websocket-version") != 1 || request.value("sec-websocket-version") != "13") {
        HttpAnswer answer = Refused(426, "WebSocket version 13 only");
        answer.fields.append(std::pair<QByteArray, QByteArray>("Sec-WebSocket-Version", "13"));
        return answer;
    }
    if (request.count("sec-websocket-key") != 1 || !IsWebSocketKey(request.value("sec-websocket-key")))
        return Refused(400, "No valid Sec-WebSocket-Key");
    HttpAnswer answer;
    answer.status = 101;
    answer.upgrade = true;
    answer.fields = {{"Upgrade", "websocket"},
                     {"Connection", "Upgrade"},
                     {"Sec-WebSocket-Accept", WebSocketAccept(request.value("sec-websocket-key"))}};
    return answer;
}

QByteArray BuzzerPages::serialize(const HttpAnswer &answer, bool withBody, bool keepAlive, const QByteArray &local)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + ReasonPhrase(answer.status) + "\r\n";
    for (const auto &[name, value] : answer.fields)
        out += name + ": " + value + "\r\n";
    // After a 101 the next bytes are WebSocket frames, so it ends at the blank line with neither
    // body nor length.
    if (answer.upgrade)
        return out + "\r\n";
    out += "Content-Type: " + answer.type + "\r\n";
    out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    out += "Cache-Control: no-store\r\n"
           "X-Content-Type-Options: nosniff\r\n"
           "Content-Security-Policy: " +
           SecurityPolicy(local) +
           "\r\n"
           "Referrer-Policy: no-referrer\r\n"
           "X-Frame-Options: DENY\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    if (withBody)
        out += answer.body;
    return out;
}

} // namespace pryx::buzzers
