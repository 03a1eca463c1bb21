#pragma once
// Which names a request may give in its Host and Origin: the addresses the
// game serves on, with its port. A page that a browser loaded from any other
// name (a rebound DNS name among them) is refused, whatever the Host header
// its request carries, so another site cannot reach the buzzers through the
// player's browser.
#include <QByteArray>
#include <QByteArrayView>
#include <QHostAddress>
#include <QList>

namespace pryx::buzzers {

class ServedHosts {
public:
    ServedHosts() = default;
    // "localhost" counts as a name of loopback when loopback is served.
    ServedHosts(const QList<QHostAddress> &addresses, quint16 port);

    // "192.168.1.20:8765", "[fe80::1]:8765", "localhost:8765"; without a
    // port only when it names a served address (HTTP's default-port form,
    // which no browser sends for this port, so no page elsewhere can).
    bool hostAllowed(QByteArrayView host) const;
    // "http://" and a served address with the port; empty (a client that
    // is no browser) is the caller's to decide.
    bool originAllowed(QByteArrayView origin) const;

private:
    QList<QByteArray> names_; // lower case, IPv6 in brackets
    QByteArray port_;
};

} // namespace pryx::buzzers
