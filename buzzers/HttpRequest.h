#pragma once
// The head of an HTTP/1.x request (request line and header fields), read
// from the bytes a connection has received so far. The buzzer server never
// reads a request body, so the head is all there is to parse; it is bounded,
// checked field by field, and whatever does not follow the grammar is a
// "bad request" with its status code.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <utility>

namespace pryx::buzzers {

inline constexpr qsizetype kMaxRequestHeadBytes = 8 * 1024;
inline constexpr int kMaxRequestHeaderFields = 64;

struct HttpRequest {
    QByteArray method; // as sent (methods are case-sensitive)
    QByteArray target; // as sent, still percent-encoded; starts with "/"
    int minorVersion = 1;
    // Field names in lower case, values without the blanks around them.
    QList<std::pair<QByteArray, QByteArray>> fields;

    // The first value of a field, empty when it is missing.
    QByteArray value(QByteArrayView name) const;
    int count(QByteArrayView name) const;
    // Whether a comma-separated field (Connection, Upgrade) lists token,
    // in any letter case.
    bool hasToken(QByteArrayView name, QByteArrayView token) const;
    // The target up to its query.
    QByteArray path() const;
    // Whether a body follows the head (a length above 0, or chunks).
    bool hasBody() const;
    // Whether the client asked to keep the connection open afterwards.
    bool wantsKeepAlive() const;
};

struct HttpHead {
    enum class Result {
        Incomplete, // the blank line that ends the head has not come yet
        Complete,
        Bad, // answer status, then close
    };
    Result result = Result::Incomplete;
    HttpRequest request;
    qsizetype length = 0; // bytes of the head, its blank line included
    int status = 0;       // Bad: 400, 431 (too large) or 505 (version)
};

// Parses the head at the start of data. Empty lines before the request
// line are skipped, as RFC 9112 allows. Lines end in CRLF or a bare LF.
HttpHead ParseHttpHead(QByteArrayView data, qsizetype maxBytes = kMaxRequestHeadBytes);

} // namespace pryx::buzzers
