/*
 * Reduces a peer's address to one spelling, so that an IPv4 peer is shown and counted alike
 * whether its address arrives plain or mapped into IPv6.
 */
#include "buzzers/PeerAddress.h"

namespace pryx::buzzers {

namespace {

QHostAddress Unmapped(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    if (mapped)
        return QHostAddress(ipv4);
    QHostAddress bare = address;
    bare.setScopeId(QString());
    return bare;
}

} // namespace

QString PeerText(const QHostAddress &address)
{
    return Unmapped(address).toString();
}

QByteArray PeerGroup(const QHostAddress &address)
{
    const QHostAddress bare = Unmapped(address);
    if (bare.protocol() != QAbstractSocket::IPv6Protocol)
        return bare.toString().toLatin1();
    Q_IPV6ADDR bytes = bare.toIPv6Address();
    // Zeroing bytes 8 to 15 leaves the first 64 bits, the group's prefix.
    for (int i = 8; i < 16; ++i)
        bytes[i] = 0;
    return QHostAddress(bytes).toString().toLatin1() + "/64";
}

} // namespace pryx::buzzers
