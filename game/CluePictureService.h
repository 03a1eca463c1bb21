#pragma once
// Clue pictures decoded off the game's thread. One worker thread decodes one
// picture at a time, so no more than one decode's memory (kDecodeMemoryBudget)
// is ever in use; each result comes back on the thread the service lives on,
// the game's.
//
// The clue's picture: open() asks for it, drop() lets it go when the clue
// closes. A result that comes after drop() or after the next open() is
// thrown away, and the decoding still running for it is stopped.
//
// Between clues the worker may decode the round's pictures ahead
// (prefetch()), each at the size its clue shows it, keeping at most
// kPrefetchBudget bytes of them; open() hands such a picture over at once.
#include "game/CluePictures.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace pryx {

inline constexpr qint64 kPrefetchBudget = qint64(32) * 1024 * 1024;

struct CluePictureRequest {
    QString setFilePath;
    QString value; // as the set names the picture
    QSize bound;   // the box it is shown in
};

class CluePictureService final : public QObject {
    Q_OBJECT
public:
    using Ready = std::function<void(const DecodedCluePicture &)>;

    explicit CluePictureService(QObject *parent = nullptr);
    ~CluePictureService() override; // stops the decoding under way, hands nothing over

    // Asks for the clue's picture, in place of the one asked for before.
    // `ready` is called once, on this object's thread, with the picture or
    // the reason it is not shown. A value that breaks the path rules, and a
    // picture decoded ahead, are answered at once: `ready` is then called
    // before open() returns. Otherwise the worker decodes it meanwhile.
    void open(const CluePictureRequest &request, Ready ready);
    // The clue's picture is no longer wanted.
    void drop();
    // From open() until `ready` was called or drop().
    bool waiting() const;

    // The pictures to decode ahead, in this order, whenever no clue's
    // picture is being decoded. Pictures decoded ahead for an earlier list
    // are let go unless this one names them too.
    void prefetch(const QList<CluePictureRequest> &requests);
    qint64 prefetchedBytes() const;
    int prefetchedCount() const;

    // Decodes begun by the worker so far.
    int decodesBegun() const;

    // Waits until the worker has nothing left to do, handing over each
    // result as it comes. For tests and benchmarks: the game never waits.
    void settle();

private:
    struct State;
    std::unique_ptr<State> d_;
};

} // namespace pryx
