#pragma once
// Where the buzzer server listens and which address it shows the room.
#include <QHostAddress>
#include <QList>
#include <QString>

namespace pryx::buzzers {

// The machine's addresses on its running network interfaces (IPv4 and
// IPv6, loopback last), for listening while buzzers are on.
QList<QHostAddress> LanAddresses();

// The address the phones are told: the first private IPv4 address, else the
// first other IPv4, else the first IPv6 that is not link-local, else the
// first of the list.
QHostAddress AddressToShow(const QList<QHostAddress> &addresses);

bool IsPrivateIPv4(const QHostAddress &address);

// "http://192.168.1.20:8765/" (IPv6 in brackets).
QString JoinUrl(const QHostAddress &address, quint16 port);

} // namespace pryx::buzzers
