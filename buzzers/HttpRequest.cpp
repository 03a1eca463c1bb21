/*
 * Turns the bytes received so far into a request head or into the status code of a refusal.
 * ParseHttpHead() cuts them into lines, gives the first non-empty one to ParseRequestLine() and
 * later ones to ParseField(), and at the closing blank line has CheckFields() judge the fields
 * together. These helpers return 0 for success and an HTTP status otherwise, which Bad() wraps.
 * Nothing is kept between calls, so after an incomplete result the caller passes the head again
 * from its first byte. Lookups by name compare exactly and need lower-case names.
 */
#include "buzzers/HttpRequest.h"

namespace pryx::buzzers {

namespace {

// RFC 9110's tchar: the characters of a method or a field name.
bool IsTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // The view leaves out the literal's terminating zero; looping over the bare literal would let
    // a NUL byte pass as a token character.
    for (const char allowed : QByteArrayView("!#$%&'*+-.^_`|~"))
        if (c == allowed)
            return true;
    return false;
}

bool IsToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (!IsTokenChar(c))
            return false;
    return true;
}

// Visible characters, blanks and bytes above ASCII; no control characters.
bool IsFieldValue(QByteArrayView text)
{
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and count as a control
        // character without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u != '\t' && (u < 0x20 || u == 0x7f))
            return false;
    }
    return true;
}

bool IsTarget(QByteArrayView text)
{
    if (text.isEmpty() || text.front() != '/')
        return false; // origin form only: no "*", no absolute URL
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f)
            return false;
    }
    return true;
}

QByteArrayView Trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

bool IsDigits(QByteArrayView text)
{
    // Eighteen digits also fit a 64-bit integer, so the conversion in hasBody() can't overflow on
    // a parsed head.
    if (text.isEmpty() || text.size() > 18)
        return false; // no length here comes near 10^18
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

HttpHead Bad(int status)
{
    HttpHead head;
    head.result = HttpHead::Result::Bad;
    head.status = status;
    return head;
}

// "GET /path HTTP/1.1": exactly three parts, one blank between them.
int ParseRequestLine(QByteArrayView line, HttpRequest &request)
{
    const qsizetype first = line.indexOf(' ');
    // Counted from the character after the first blank, not from the start of the line. For "GET
    // /a HTTP/1.1" first is 3 and second is 2: the target is the 2 bytes from 4, and the version
    // starts at 7.
    const qsizetype second = first < 0 ? -1 : line.sliced(first + 1).indexOf(' ');
    if (first < 0 || second < 0)
        return 400;
    const QByteArrayView method = line.first(first);
    const QByteArrayView target = line.sliced(first + 1, second);
    // A further blank ends up in the version text, which then matches no accepted form and gives
    // 400.
    const QByteArrayView version = line.sliced(first + 2 + second);
    if (!IsToken(method) || !IsTarget(target))
        return 400;
    if (version == "HTTP/1.1" || version == "HTTP/1.0") {
        request.minorVersion = version.back() - '0';
    } else if (version.size() == 8 && version.startsWith("HTTP/") && version[5] >= '0' && version[5] <= '9' &&
               version[6] == '.' && version[7] >= '0' && version[7] <= '9') {
        return 505;
    } else {
        return 400;
    }
    request.method = method.toByteArray();
    request.target = target.toByteArray();
    return 0;
}

int ParseField(QByteArrayView line, HttpRequest &request)
{
    // front() needs a non-empty line; ParseHttpHead() handles empty ones before it calls this.
    if (line.front() == ' ' || line.front() == '\t')
        return 400; // a folded line, which RFC 9112 no longer allows
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || !IsToken(line.first(colon)))
        return 400; // blanks before the colon are refused too
    const QByteArrayView value = Trimmed(line.sliced(colon + 1));
    if (!IsFieldValue(value))
        return 400;
    // The 64th field is still stored; a well-formed 65th gives 431.
    if (request.fields.size() >= kMaxRequestHeaderFields)
        return 431;
    request.fields.append({line.first(colon).toByteArray().toLower(), value.toByteArray()});
    return 0;
}

// What the fields must agree on, whatever the route.
int CheckFields(const HttpRequest &request)
{
    const int hosts = request.count("host");
    // HTTP/1.0 may leave Host out, but more than one is refused in either version.
    if (hosts > 1 || (request.minorVersion == 1 && hosts == 0))
        return 400;
    QByteArray length;
    for (const auto &[name, value] : request.fields) {
        if (name != "content-length")
            continue;
        // A null length means none was seen yet. Repeats must match as text: "5" and "5" pass, "5"
        // and "05" don't.
        if (!IsDigits(value) || (!length.isNull() && value != length))
            return 400;
        length = value;
    }
    if (!length.isNull() && request.count("transfer-encoding") > 0)
        return 400; // both: the classic way to smuggle a second request
    return 0;
}

} // namespace

// A missing field and one sent with an empty value both come back empty; count() tells them apart.
QByteArray HttpRequest::value(QByteArrayView name) const
{
    for (const auto &[key, value] : fields)
        if (key == name)
            return value;
    return {};
}

int HttpRequest::count(QByteArrayView name) const
{
    int n = 0;
    for (const auto &[key, value] : fields)
        n += key == name;
    return n;
}

bool HttpRequest::hasToken(QByteArrayView name, QByteArrayView token) const
{
    for (const auto &[key, value] : fields) {
        if (key != name)
            continue;
        // Each occurrence of the field is searched, so "Upgrade" is found in "keep-alive, Upgrade"
        // as well as in a second Connection field.
        for (const QByteArray &part : value.split(','))
            if (Trimmed(part).compare(token, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

QByteArray HttpRequest::path() const
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

bool HttpRequest::hasBody() const
{
    // The presence of the field is enough, whatever coding it names.
    if (count("transfer-encoding") > 0)
        return true;
    const QByteArray length = value("content-length");
    return !length.isEmpty() && length.toLongLong() > 0;
}

bool HttpRequest::wantsKeepAlive() const
{
    // "close" wins even when "keep-alive" is listed too. Without either, 1.1 stays open and 1.0
    // closes.
    if (hasToken("connection", "close"))
        return false;
    return minorVersion == 1 || hasToken("connection", "keep-alive");
}

HttpHead ParseHttpHead(QByteArrayView data, qsizetype maxBytes)
{
    // The closing blank line must lie within maxBytes; bytes beyond that are not looked at, even
    // if they have already arrived.
    const QByteArrayView window = data.first(std::min(data.size(), maxBytes));
    HttpHead head;
    bool requestLineSeen = false;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < window.size(); ++i) {
        if (window[i] == '\0')
            return Bad(400);
        if (window[i] != '\n')
            continue;
        QByteArrayView line = window.sliced(lineStart, i - lineStart);
        lineStart = i + 1;
        // Only one CR belongs to the line end, so a line ending in CR CR LF still holds one and is
        // refused below.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.contains('\r'))
            return Bad(400); // a lone CR inside a line
        if (line.isEmpty()) {
            if (!requestLineSeen)
                continue; // an empty line before the request line
            if (const int status = CheckFields(head.request))
                return Bad(status);
            head.result = HttpHead::Result::Complete;
            head.length = i + 1;
            return head;
        }
        // Each line is judged as soon as its LF is there, so a malformed request is refused
        // without waiting for the rest of its head.
        const int status = requestLineSeen ? ParseField(line, head.request) : ParseRequestLine(line, head.request);
        if (status)
            return Bad(status);
        requestLineSeen = true;
    }
    // Equality counts as too large: with 8192 bytes scanned and no end found, further data could
    // not help.
    if (data.size() >= maxBytes)
        return Bad(431); // the head does not end within the limit
    // A fresh result, not head, so that the caller never sees the fields of a half-read request.
    return HttpHead{};
}

} // namespace pryx::buzzers
