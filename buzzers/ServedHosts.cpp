/*
 * Lists the host names the server answers to and compares request headers with them as whole
 * strings. Names and headers are both brought to lower case, so letter case does not matter.
 */
#include "buzzers/ServedHosts.h"

namespace pryx::buzzers {

namespace {

QByteArray NameOf(const QHostAddress &address)
{
    QHostAddress bare = address;
    bool mapped = false;
    const quint32 ipv4 = bare.toIPv4Address(&mapped);
    if (mapped)
        bare = QHostAddress(ipv4);
    bare.setScopeId(QString());
    const QByteArray text = bare.toString().toLatin1().toLower();
    return bare.protocol() == QAbstractSocket::IPv6Protocol ? "[" + text + "]" : text;
}

} // namespace

ServedHosts::ServedHosts(const QList<QHostAddress> &addresses, quint16 port) : port_(QByteArray::number(port))
{
    for (const QHostAddress &address : addresses) {
        const QByteArray name = NameOf(address);
        if (!names_.contains(name))
            names_ << name;
        if (address.isLoopback() && !names_.contains("localhost"))
            names_ << "localhost";
    }
}

bool ServedHosts::hostAllowed(QByteArrayView host) const
{
    const QByteArray lower = host.toByteArray().toLower();
    for (const QByteArray &name : names_)
        if (lower == name || lower == name + ':' + port_)
            return true;
    return false;
}

bool ServedHosts::originAllowed(QByteArrayView origin) const
{
    const QByteArray lower = origin.toByteArray().toLower();
    // Browsers leave the default port 80 out of an http origin, so the form without a port counts
    // only when that is the port.
    for (const QByteArray &name : names_)
        if (lower == "http://" + name + ':' + port_ || (port_ == "80" && lower == "http://" + name))
            return true;
    return false;
}

} // namespace pryx::buzzers
