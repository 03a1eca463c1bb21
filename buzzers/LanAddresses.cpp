/*
 * Collects the addresses of the running interfaces, picks one to display and turns it into a URL.
 * The list keeps the order in which Qt reports the interfaces, and AddressToShow depends on that
 * order because it takes the first match of each pass.
 */
#include "buzzers/LanAddresses.h"

#include <QNetworkInterface>

namespace pryx::buzzers {

QList<QHostAddress> LanAddresses()
{
    QList<QHostAddress> lan;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.isNull() || ip.isLoopback() || ip.isMulticast() || lan.contains(ip))
                continue;
            lan << ip;
        }
    }
    // The loop skipped loopback, so it is added here; the list is never empty, and with no other
    // address AddressToShow falls through to this one.
    lan << QHostAddress(QHostAddress::LocalHost);
    return lan;
}

bool IsPrivateIPv4(const QHostAddress &address)
{
    bool ok = false;
    const quint32 ip = address.toIPv4Address(&ok);
    if (!ok || address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    return (ip >> 24) == 10 || (ip >> 20) == ((172u << 4) | 1u) || (ip >> 16) == ((192u << 8) | 168u);
}

QHostAddress AddressToShow(const QList<QHostAddress> &addresses)
{
    for (const QHostAddress &a : addresses)
        if (IsPrivateIPv4(a))
            return a;
    for (const QHostAddress &a : addresses)
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a;
    for (const QHostAddress &a : addresses)
        if (a.protocol() == QAbstractSocket::IPv6Protocol && !a.isLoopback() && !a.isLinkLocal())
            return a;
    return addresses.isEmpty() ? QHostAddress(QHostAddress::LocalHost) : addresses.first();
}

QString JoinUrl(const QHostAddress &address, quint16 port)
{
    QString host = address.toString();
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        QHostAddress bare = address;
        bare.setScopeId(QString());
        host = QLatin1Char('[') + bare.toString() + QLatin1Char(']');
    }
    return QStringLiteral("http://") + host + QLatin1Char(':') + QString::number(port) + QLatin1Char('/');
}

} // namespace pryx::buzzers
