/*
 * Takes in sockets, decides whether there is room for each, and owns the resulting connections
 * until they report that they are finished. A descriptor goes from a listener through accept() and
 * makeRoom() into entries_, where it starts as a waiting connection; admit() moves it to the
 * players' count, onClosed() takes it out of the counts, and onFinished() sets it aside for
 * deletion. listenOn() has to succeed first, as accept() turns sockets away while pages_ is empty.
 * Counts go down only in uncount(), which keeps waiting_, players_ and waitingPerGroup_ in step
 * with the flags of the entries.
 */
#include "buzzers/ConnectionPool.h"

#include "buzzers/PeerAddress.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

namespace pryx::buzzers {

namespace {

// Closing connections at most; beyond, the oldest is cut off, so that no
// flood of goodbyes can run the process out of file descriptors.
constexpr int kMaxLingering = 128;
// After the system refused an accept (out of descriptors, say), try again.
constexpr int kAcceptRetryMs = 100;

// Overriding incomingConnection() hands the raw descriptor to the pool, so QTcpServer builds no
// socket of its own and queues nothing as pending.
class Listener final : public QTcpServer {
public:
    explicit Listener(std::function<void(qintptr)> accept) : accept_(std::move(accept)) {}

protected:
    void incomingConnection(qintptr descriptor) override { accept_(descriptor); }

private:
    std::function<void(qintptr)> accept_;
};

// Which connection makes room first: one idle between requests, then an
// unfinished request, then a WebSocket that has not given its PIN yet.
int EvictionRank(const BuzzerConnection &connection)
{
    switch (connection.phase()) {
    case BuzzerConnection::Phase::KeptAlive:
        return 0;
    case BuzzerConnection::Phase::WebSocket:
        return 2;
    default:
        return 1;
    }
}

} // namespace

ConnectionPool::ConnectionPool(const BuzzerSettings &settings, QObject *parent) : QObject(parent), settings_(settings)
{
}

ConnectionPool::~ConnectionPool()
{
    // Listeners go first so that no new descriptor arrives. Each connection is then cut off from
    // the pool before the map is cleared: a signal sent during destruction would otherwise
    // re-enter onFinished() and erase from the map being emptied.
    listeners_.clear();
    for (auto &[pointer, entry] : entries_)
        entry.connection->disconnect(this);
    entries_.clear();
    finished_.clear();
}

quint16 ConnectionPool::listenOn(const QList<QHostAddress> &addresses, quint16 port, QString *error)
{
    QStringList problems;
    for (const QHostAddress &address : addresses) {
        auto listener = std::make_unique<Listener>([this](qintptr descriptor) { accept(descriptor); });
        if (!listener->listen(address, port)) {
            problems << address.toString() + QStringLiteral(": ") + listener->errorString();
            continue;
        }
        // With port 0 the first address that binds might get 50123, and every later address is
        // then asked for 50123 as well.
        if (port == 0)
            port = listener->serverPort(); // the others listen on the same port
        QTcpServer *server = listener.get();
        // The server is the context object of the timer, so a retry still pending when the
        // listener is destroyed is dropped instead of using a dead pointer.
        connect(server, &QTcpServer::acceptError, this,
                [server] { QTimer::singleShot(kAcceptRetryMs, server, [server] { server->resumeAccepting(); }); });
        served_ << address;
        listeners_.push_back(std::move(listener));
    }
    // One bound address is enough; the collected problems are reported only when none could be
    // bound.
    if (listeners_.empty()) {
        if (error)
            *error = problems.join(QStringLiteral("; "));
        return 0;
    }
    // Built after the loop because only then are the final port and the full list of served
    // addresses known.
    pages_.emplace(ServedHosts(served_, port));
    return port;
}

int ConnectionPool::lingeringConnections() const
{
    int lingering = 0;
    for (const auto &[pointer, entry] : entries_)
        lingering += !entry.counted;
    return lingering;
}

qsizetype ConnectionPool::peakQueuedBytes() const
{
    qsizetype peak = peakQueued_;
    for (const auto &[pointer, entry] : entries_)
        peak = std::max(peak, entry.connection->peakQueuedBytes());
    return peak;
}

void ConnectionPool::accept(qintptr descriptor)
{
    auto socket = std::make_unique<QTcpSocket>();
    if (!socket->setSocketDescriptor(descriptor))
        return;
    const QByteArray group = PeerGroup(socket->peerAddress());
    // Room is made before the newcomer has an entry, so it can't be chosen as its own victim, and
    // a refusal leaves the counts as they are.
    if (!pages_ || !makeRoom(group)) {
        socket->abort();
        return;
    }
    // Serials only grow, so a lower serial means an older connection; the victim searches rely on
    // that.
    auto connection = std::make_unique<BuzzerConnection>(std::move(socket), *pages_, settings_, nextSerial_++);
    BuzzerConnection *c = connection.get();
    connect(c, &BuzzerConnection::webSocketOpened, this, &ConnectionPool::webSocketOpened);
    connect(c, &BuzzerConnection::textReceived, this, &ConnectionPool::textReceived);
    connect(c, &BuzzerConnection::closed, this, &ConnectionPool::onClosed);
    connect(c, &BuzzerConnection::finished, this, &ConnectionPool::onFinished);
    entries_.emplace(c, Entry{std::move(connection), group});
    // Matches the defaults of a new Entry (counted, not a player); uncount() takes both back.
    ++waiting_;
    ++waitingPerGroup_[group];
}

bool ConnectionPool::makeRoom(const QByteArray &group)
{
    const auto inGroup = [this, &group] {
        const auto found = waitingPerGroup_.find(group);
        return found == waitingPerGroup_.end() ? 0 : found->second;
    };
    // An address at its own limit pays for the newcomer with one of its own connections, before
    // the overall limit is looked at.
    if (inGroup() >= settings_.maxWaitingPerAddress) {
        BuzzerConnection *victim = victimIn(group);
        if (!victim)
            return false;
        victim->evict();
    }
    if (waiting_ >= settings_.maxWaitingConnections) {
        BuzzerConnection *victim = oldestIdle();
        if (!victim)
            victim = victimIn(heaviestGroup());
        if (!victim)
            return false;
        victim->evict();
    }
    // evict() lowers the counts only by way of onClosed() or onFinished(), so both limits are
    // tested again. If the victim still counts, the newcomer is refused rather than let in above
    // the limit.
    return waiting_ < settings_.maxWaitingConnections && inGroup() < settings_.maxWaitingPerAddress;
}

BuzzerConnection *ConnectionPool::victimIn(const QByteArray &group) const
{
    BuzzerConnection *victim = nullptr;
    for (const auto &[pointer, entry] : entries_) {
        if (!entry.counted || entry.player || entry.shielded || entry.group != group)
            continue;
        // Rank decides before age: a kept-alive connection with serial 9 goes before a WebSocket
        // with serial 3, while of two WebSockets with serials 3 and 5 the one with 3 goes.
        if (!victim || EvictionRank(*pointer) < EvictionRank(*victim) ||
            (EvictionRank(*pointer) == EvictionRank(*victim) && pointer->serial() < victim->serial()))
            victim = pointer;
    }
    return victim;
}

BuzzerConnection *ConnectionPool::oldestIdle() const
{
    BuzzerConnection *victim = nullptr;
    for (const auto &[pointer, entry] : entries_)
        if (entry.counted && !entry.player && pointer->phase() == BuzzerConnection::Phase::KeptAlive &&
            (!victim || pointer->serial() < victim->serial()))
            victim = pointer;
    return victim;
}

QByteArray ConnectionPool::heaviestGroup() const
{
    QByteArray heaviest;
    int most = 0;
    // The strict comparison leaves a tie with the group that sorts first.
    for (const auto &[group, count] : waitingPerGroup_)
        if (count > most)
            heaviest = group, most = count;
    return heaviest;
}

void ConnectionPool::admit(BuzzerConnection *connection)
{
    const auto found = entries_.find(connection);
    if (found == entries_.end() || !found->second.counted || found->second.player)
        return;
    // uncount() must run while player is still false, so that the place is taken from waiting_ and
    // the address group. Setting the flag first would lower players_ instead. With 5 waiting and 2
    // players the result is 4 and 3, and the total stays 7.
    uncount(found->second);
    found->second.counted = true;
    found->second.player = true;
    ++players_;
}

// A shielded connection keeps its place in the waiting counts until admit() or its close;
// victimIn() merely passes over it.
void ConnectionPool::protect(BuzzerConnection *connection)
{
    const auto found = entries_.find(connection);
    if (found != entries_.end())
        found->second.shielded = true;
}

void ConnectionPool::uncount(Entry &entry)
{
    if (!entry.counted)
        return;
    // The flag makes a second call harmless: a connection that closes and later finishes comes
    // through here twice but is deducted once.
    entry.counted = false;
    if (entry.player) {
        --players_;
        return;
    }
    --waiting_;
    const auto group = waitingPerGroup_.find(entry.group);
    // Groups that reach zero are erased, so the map doesn't grow with each address ever seen.
    if (group != waitingPerGroup_.end() && --group->second <= 0)
        waitingPerGroup_.erase(group);
}

void ConnectionPool::onClosed(BuzzerConnection *connection)
{
    const auto found = entries_.find(connection);
    if (found == entries_.end() || !found->second.counted)
        return;
    // Counts are lowered before the signal, so receivers already see the new figures. The entry
    // stays in entries_ uncounted, which is what lingering means here, until onFinished() removes
    // it.
    uncount(found->second);
    emit connectionClosed(connection);
    capLingering();
}

void ConnectionPool::onFinished(BuzzerConnection *connection)
{
    const auto found = entries_.find(connection);
    if (found == entries_.end())
        return;
    uncount(found->second);
    // Once the entry is gone peakQueuedBytes() can no longer ask this connection, so its peak is
    // kept here.
    peakQueued_ = std::max(peakQueued_, connection->peakQueuedBytes());
    connection->disconnect(this);
    // The connection is still emitting the signal that led here, so destroying it now would pull
    // the object from under its own call. It waits in finished_ for the zero timer; only the first
    // one starts that timer, and others that finish before it fires are cleared along with it.
    finished_.push_back(std::move(found->second.connection));
    entries_.erase(found);
    if (finished_.size() == 1)
        QTimer::singleShot(0, this, [this] { finished_.clear(); });
}

void ConnectionPool::capLingering()
{
    // Runs after each counted close, so cutting one connection per call is enough: at 129
    // lingering the oldest goes.
    if (lingeringConnections() <= kMaxLingering)
        return;
    BuzzerConnection *oldest = nullptr;
    for (const auto &[pointer, entry] : entries_)
        if (!entry.counted && (!oldest || pointer->serial() < oldest->serial()))
            oldest = pointer;
    // Aborted only after the loop, since abort() may lead to onFinished(), which erases from the
    // map.
    if (oldest)
        oldest->abort();
}

} // namespace pryx::buzzers
