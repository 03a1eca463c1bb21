#pragma once
// What the buzzer server answers: its fixed routes (the page, its script,
// its style, its icon, and the WebSocket at /ws), served from the program's
// resources; 404 for every other path. Requests that name another host, a
// WebSocket upgrade from a foreign page or one that breaks the handshake's
// rules are refused with the status that says why. Nothing here touches a
// socket or the file system.
#include "buzzers/HttpRequest.h"
#include "buzzers/ServedHosts.h"

#include <QByteArray>
#include <QList>
#include <map>
#include <utility>

namespace pryx::buzzers {

struct HttpAnswer {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> fields; // besides the ones every answer has
    QByteArray body;
    QByteArray type = "text/plain; charset=utf-8";
    bool upgrade = false; // 101: the connection speaks WebSocket from here on
    bool close = false;   // the connection closes once this is sent
};

class BuzzerPages {
public:
    explicit BuzzerPages(ServedHosts hosts = {});

    HttpAnswer answer(const HttpRequest &request) const;
    // An answer of our own when a request could not be read at all.
    static HttpAnswer refusal(int status);

    // The bytes to send: status line, fields, and the body unless the
    // request was HEAD. local is "ADDRESS:PORT" of the connection (the
    // page may talk only to the WebSocket there).
    static QByteArray serialize(const HttpAnswer &answer, bool withBody, bool keepAlive, const QByteArray &local);

private:
    HttpAnswer upgradeAnswer(const HttpRequest &request) const;

    struct Page {
        QByteArray body;
        QByteArray type;
    };
    ServedHosts hosts_;
    std::map<QByteArray, Page> pages_;
};

} // namespace pryx::buzzers
