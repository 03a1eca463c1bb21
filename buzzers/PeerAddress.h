#pragma once
// How the server's limits see a peer: its address as text, and the group it
// is counted in. An IPv4 address is a group of its own (a room behind one
// NAT address is one group); an IPv6 address counts with the rest of its
// /64, since whoever holds one address of a LAN's /64 can take any other.
#include <QByteArray>
#include <QHostAddress>
#include <QString>

namespace pryx::buzzers {

// An IPv4-mapped IPv6 address as the IPv4 address; no scope.
QString PeerText(const QHostAddress &address);
// "192.168.1.20", or "2001:db8:1:2::/64" for every address of that /64.
QByteArray PeerGroup(const QHostAddress &address);

} // namespace pryx::buzzers
