// Clue pictures decoded on the picture worker: handed over later on the
// game's thread, answered at once when the path is refused or the picture
// was decoded ahead, never handed over once dropped or replaced, and decoded
// ahead within the budget, giving way to the clue's own picture.
#include "game/CluePictureService.h"

#include "tests/support/PictureMakers.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <optional>

#include <sys/stat.h>

using pryx::CluePictureRequest;
using pryx::CluePictureService;
using pryx::DecodedCluePicture;
using pryx::PictureProblem;

// The data-driven tests carry this enum through addColumn() and QFETCH, which store values by
// metatype. The macro has to stand outside any namespace and ahead of those uses.
Q_DECLARE_METATYPE(pryx::PictureProblem)

namespace {

// Its sides are in the ratio of about 2.97 to 1. A larger picture that is wider than that is bound
// by the width, any other larger one by the height: 3000 x 1000 becomes 1536 x 512, 2000 x 1000
// becomes 1036 x 518.
const QSize kBox(1536, 518); // the picture's box on a 1920 x 1080 TV

// One flat colour in a lossless format, so a single pixel still tells which picture arrived, even
// after scaling.
QByteArray Png(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What one open() gave, and when.
struct Answer {
    // Empty until the callback has run. Comparing calls first ends a failing test before the empty
    // value is dereferenced.
    std::optional<DecodedCluePicture> picture;
    int calls = 0;
    bool onGameThread = false;
    // The callback holds a pointer to this Answer, not a copy, so the Answer must stay where it is
    // for as long as the callback can still be called.
    CluePictureService::Ready ready()
    {
        return [this](const DecodedCluePicture &p) {
            picture = p;
            ++calls;
            // The application object lives on the thread that runs the tests, so this is false if
            // the worker itself makes the call.
            onGameThread = QThread::currentThread() == qApp->thread();
        };
    }
};

// A set folder with its media folder.
struct SetFolder {
    QTemporaryDir dir;
    // Only a path: no test writes a file there. It fixes the folder that picture paths are
    // relative to.
    QString set() const { return dir.filePath(QStringLiteral("Quiz.TQ2")); }
    QString media(const QString &name) const { return dir.filePath(QStringLiteral("Quiz.media/") + name); }
    bool write(const QString &name, const QByteArray &bytes) const
    {
        // mkpath() also succeeds when the folder is already there, so a test can write several
        // pictures.
        QDir().mkpath(dir.filePath(QStringLiteral("Quiz.media")));
        QFile file(media(name));
        // WriteOnly truncates, so writing a name again replaces its content. A short or failed
        // write gives a count other than the full size and so returns false.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // The picture is named relative to the set's folder, with a forward slash, as in
    // Quiz.media/photo.png.
    CluePictureRequest request(const QString &name, const QSize &bound = kBox) const
    {
        return {set(), QStringLiteral("Quiz.media/") + name, bound};
    }
};

} // namespace

// Every test builds its own folder and service, so decode counts start from zero and the tests do
// not depend on their order. Slots ending in _data supply the rows for the test of the same name.
class CluePictureServiceTest : public QObject {
    Q_OBJECT
private slots:
    void handedOverLaterOnTheGameThread();
    void refusedPathsAnsweredAtOnce_data();
    void refusedPathsAnsweredAtOnce();
    void refusedBytesAnsweredLater_data();
    void refusedBytesAnsweredLater();
    void droppedPictureIsNeverHandedOver();
    void nextClueReplacesThePicture();
    void decodedAheadIsHandedOverAtOnce();
    void pictureBeingDecodedAheadIsTakenOver();
    void decodingAheadGivesWayToTheClue();
    void decodingAheadKeepsToItsBudget();
    void changedFileIsDecodedAgain();
    void newListLetsGoOfTheOld();
    void destroyedWhileDecoding();
};

void CluePictureServiceTest::handedOverLaterOnTheGameThread()
{
    SetFolder f;
    QVERIFY(f.write(QStringLiteral("photo.png"), Png({3000, 1000}, Qt::red)));
    CluePictureService service;
    Answer answer;
    service.open(f.request(QStringLiteral("photo.png")), answer.ready());
    QCOMPARE(answer.calls, 0); // open() does not wait for the decoding
    QVERIFY(service.waiting());
    service.settle();
    QCOMPARE(answer.calls, 1);
    QVERIFY(answer.onGameThread);
    QVERIFY(!service.waiting());
    QCOMPARE(answer.picture->problem, PictureProblem::None);
    // The width allows a scale of 1536/3000 = 0.512 and the height 518/1000 = 0.518. The smaller
    // one wins, giving 1536 x 512.
    QCOMPARE(answer.picture->image.size(), QSize(1536, 512));
    QCOMPARE(answer.picture->image.pixelColor(700, 300), QColor(Qt::red));
    QCOMPARE(service.decodesBegun(), 1);
}

void CluePictureServiceTest::refusedPathsAnsweredAtOnce_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<PictureProblem>("problem");
    QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << PictureProblem::Absolute;
    // The first ".." leads from the media folder back to the set's folder, the second one leaves
    // it.
    QTest::newRow("climbs out") << QStringLiteral("Quiz.media/../../x.png") << PictureProblem::ClimbsOut;
    QTest::newRow("missing") << QStringLiteral("Quiz.media/none.png") << PictureProblem::Missing;
    // Opening a FIFO for reading can block until someone writes to it, so it has to be told from a
    // file beforehand.
    QTest::newRow("a FIFO") << QStringLiteral("Quiz.media/pipe.png") << PictureProblem::NotAFile;
}

void CluePictureServiceTest::refusedPathsAnsweredAtOnce()
{
    QFETCH(QString, value);
    QFETCH(PictureProblem, problem);
    SetFolder f;
    QVERIFY(f.write(QStringLiteral("fine.png"), Png({10, 10}, Qt::red)));
    // The write above comes first because it creates the media folder, and mkfifo() would fail
    // without it. Each row gets a new folder, so the name is never already taken.
    QCOMPARE(::mkfifo(QFile::encodeName(f.media(QStringLiteral("pipe.png"))).constData(), 0600), 0);
    CluePictureService service;
    Answer answer;
    // The request is built by hand because request() would put Quiz.media/ in front of the value,
    // and the absolute path would no longer be absolute.
    service.open({f.set(), value, kBox}, answer.ready());
    QCOMPARE(answer.calls, 1);
    QCOMPARE(answer.picture->problem, problem);
    QVERIFY(!service.waiting());
    // Letting the service finish shows that no second answer follows the immediate one, and that
    // no decoding was begun.
    service.settle();
    QCOMPARE(answer.calls, 1);
    QCOMPARE(service.decodesBegun(), 0);
}

void CluePictureServiceTest::refusedBytesAnsweredLater_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PictureProblem>("problem");
    QTest::newRow("text") << QByteArray("just some text") << PictureProblem::NotAPicture;
    // A progressive JPEG needs the coefficients of the whole picture held at once. Here that is
    // 16384 x 6100 x 4 components, about 400 million, although the claim costs few bytes in the
    // file.
    QTest::newRow("a huge progressive CMYK JPEG")
        << pryxtest::JpegClaiming({16384, 6100}, 0xC2, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}) << PictureProblem::TooCostly;
}

void CluePictureServiceTest::refusedBytesAnsweredLater()
{
    QFETCH(QByteArray, bytes);
    QFETCH(PictureProblem, problem);
    SetFolder f;
    // Both rows use the same .png name, so the differing problems can only come from the bytes.
    QVERIFY(f.write(QStringLiteral("bad.png"), bytes));
    CluePictureService service;
    Answer answer;
    service.open(f.request(QStringLiteral("bad.png")), answer.ready());
    // The path itself is acceptable, so open() returns without an answer and the problem arrives
    // the way a picture would.
    QCOMPARE(answer.calls, 0);
    service.settle();
    QCOMPARE(answer.calls, 1);
    QCOMPARE(answer.picture->problem, problem);
}

void CluePictureServiceTest::droppedPictureIsNeverHandedOver()
{
    SetFolder f;
    QVERIFY(f.write(QStringLiteral("photo.png"), Png({2000, 1000}, Qt::red)));
    CluePictureService service;
    Answer answer;
    service.open(f.request(QStringLiteral("photo.png")), answer.ready());
    service.drop();
    // Waiting ends with drop() itself, not when the decoding comes to its end.
    QVERIFY(!service.waiting());
    service.settle();
    // Delivers whatever may still be queued for this thread, so a late hand-over would show up in
    // the count.
    QCoreApplication::processEvents();
    QCOMPARE(answer.calls, 0);
}

void CluePictureServiceTest::nextClueReplacesThePicture()
{
    SetFolder f;
    QVERIFY(f.write(QStringLiteral("red.png"), Png({2000, 1000}, Qt::red)));
    QVERIFY(f.write(QStringLiteral("blue.png"), Png({2000, 1000}, Qt::blue)));
    CluePictureService service;
    Answer first, second;
    service.open(f.request(QStringLiteral("red.png")), first.ready());
    // No drop() in between: a second open() alone must silence the first callback. The pictures
    // are equal in size, so the colour tells them apart.
    service.open(f.request(QStringLiteral("blue.png")), second.ready());
    service.settle();
    QCOMPARE(first.calls, 0);
    QCOMPARE(second.calls, 1);
    QCOMPARE(second.picture->image.pixelColor(10, 10), QColor(Qt::blue));
}

void CluePictureServiceTest::decodedAheadIsHandedOverAtOnce()
{
    SetFolder f;
    QVERIFY(f.write(QStringLiteral("a.png"), Png({2000, 1000}, Qt::red)));
    QVERIFY(f.write(QStringLiteral("b.png"), Png({200, 100}, Qt::blue)));
    QVERIFY(f.write(QStringLiteral("tall.png"), Png({500, 1000}, Qt::green)));
    CluePictureService service;
    service.prefetch({f.request(QStringLiteral("a.png")), f.request(QStringLiteral("b.png")),
                      f.request(QStringLiteral("tall.png"))});
    service.settle();
    QCOMPARE(service.decodesBegun(), 3);
    QCOMPARE(service.prefetchedCount(), 3);

    Answer a;
    service.open(f.request(QStringLiteral("a.png")), a.ready());
    QCOMPARE(a.calls, 1); // before open() returned
    QCOMPARE(a.picture->image.size(), QSize(1036, 518));
    // Handing a picture over takes it out of the store: 3 - 1 = 2.
    QCOMPARE(service.prefetchedCount(), 2);
    // A box of another height gives the same picture when its width binds
    // it, or when the picture is smaller than both.
    Answer b;
    service.open(f.request(QStringLiteral("b.png"), QSize(1536, 480)), b.ready());
    QCOMPARE(b.calls, 1);
    QCOMPARE(b.picture->image.size(), QSize(200, 100));
    // Not when its height binds it: decoded again at the new size.
    Answer tall;
    // In the usual box this picture was decoded at 259 x 518, bound by the height. A height of 400
    // needs 200 x 400, so the stored one cannot serve.
    service.open(f.request(QStringLiteral("tall.png"), QSize(1536, 400)), tall.ready());
    QCOMPARE(tall.calls, 0);
    service.settle();
    QCOMPARE(tall.picture->image.size(), QSize(200, 400));
    // Three decoded ahead and one again for the tall picture. The other two were answered without
    // a new decode.
    QCOMPARE(service.decodesBegun(), 4);
}

void CluePictureServiceTest::pictureBeingDecodedAheadIsTakenOver()
{
    SetFolder f;
    QVERIFY(f.write(QStringLiteral("a.png"), Png({2000, 1000}, Qt::red)));
    CluePictureService service;
    service.prefetch({f.request(QStringLiteral("a.png"))});
    Answer a;
    service.open(f.request(QStringLiteral("a.png")), a.ready());
    service.settle();
    QCOMPARE(a.calls, 1);
    QCOMPARE(a.picture->problem, PictureProblem::None);
    // The clue waits for the decoding already asked for instead of starting a second one, and the
    // result goes to the clue rather than into the store.
    QCOMPARE(service.decodesBegun(), 1);
    QCOMPARE(service.prefetchedCount(), 0);
}

void CluePictureServiceTest::decodingAheadGivesWayToTheClue()
{
    SetFolder f;
    QList<CluePictureRequest> round;
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("ahead%1.png").arg(i);
        QVERIFY(f.write(name, Png({2000, 1000}, Qt::red)));
        round << f.request(name);
    }
    QVERIFY(f.write(QStringLiteral("clue.png"), Png({2000, 1000}, Qt::blue)));
    CluePictureService service;
    service.prefetch(round);
    Answer clue;
    // Starts at -1 so that a callback that never ran cannot pass for a count of 0.
    int aheadWhenHandedOver = -1;
    const CluePictureService::Ready ready = clue.ready();
    service.open(f.request(QStringLiteral("clue.png")), [&](const DecodedCluePicture &p) {
        // The count has to be taken inside the callback. After settle() the whole round is
        // decoded, and the order could no longer be seen.
        aheadWhenHandedOver = service.prefetchedCount();
        ready(p);
    });
    service.settle();
    QCOMPARE(clue.calls, 1);
    QCOMPARE(aheadWhenHandedOver, 0);       // the picture being decoded ahead gave way
    QCOMPARE(service.prefetchedCount(), 4); // and was decoded afterwards
}

void CluePictureServiceTest::decodingAheadKeepsToItsBudget()
{
    SetFolder f;
    QList<CluePictureRequest> round;
    // The round must hold more pictures than the budget admits, or the budget would not be what
    // stops the decoding and none would be left to fill the freed place.
    for (int i = 0; i < 20; ++i) {
        const QString name = QStringLiteral("p%1.png").arg(i);
        QVERIFY(f.write(name, Png({1536, 512}, Qt::red)));
        round << f.request(name);
    }
    CluePictureService service;
    service.prefetch(round);
    service.settle();
    const qint64 each = 1536 * 512 * 4;
    // Room is reckoned by the full box, 1536 x 518 x 4 = 3182592 bytes, not by the 3145728 bytes a
    // picture here really takes. The number kept is therefore the budget divided by the box,
    // rounded down.
    QCOMPARE(service.prefetchedCount(), int(pryx::kPrefetchBudget / (1536 * 518 * 4)));
    QVERIFY(service.prefetchedBytes() <= pryx::kPrefetchBudget);
    QCOMPARE(service.prefetchedBytes(), service.prefetchedCount() * each);
    // Handing one over makes room for the next.
    const int before = service.prefetchedCount();
    Answer answer;
    service.open(round[0], answer.ready());
    QCOMPARE(answer.calls, 1);
    service.drop();
    service.settle();
    QCOMPARE(service.prefetchedCount(), before);
    // The hand-over leaves before - 1 pictures in the store and one further decode brings it back.
    // The handed-over picture is not decoded again.
    QCOMPARE(service.decodesBegun(), before + 1);
}

void CluePictureServiceTest::changedFileIsDecodedAgain()
{
    SetFolder f;
    QVERIFY(f.write(QStringLiteral("a.png"), Png({2000, 1000}, Qt::red)));
    CluePictureService service;
    service.prefetch({f.request(QStringLiteral("a.png"))});
    service.settle();
    // Same name, new content: another colour and one row more. The picture decoded ahead no longer
    // matches the file, so open() must not answer from it.
    QVERIFY(f.write(QStringLiteral("a.png"), Png({2000, 1001}, Qt::blue)));
    Answer answer;
    service.open(f.request(QStringLiteral("a.png")), answer.ready());
    QCOMPARE(answer.calls, 0);
    service.settle();
    QCOMPARE(answer.picture->image.pixelColor(10, 10), QColor(Qt::blue));
}

void CluePictureServiceTest::newListLetsGoOfTheOld()
{
    SetFolder f;
    QVERIFY(f.write(QStringLiteral("a.png"), Png({2000, 1000}, Qt::red)));
    QVERIFY(f.write(QStringLiteral("b.png"), Png({2000, 1000}, Qt::blue)));
    CluePictureService service;
    service.prefetch({f.request(QStringLiteral("a.png")), f.request(QStringLiteral("b.png"))});
    service.settle();
    QCOMPARE(service.prefetchedCount(), 2);
    service.prefetch({f.request(QStringLiteral("b.png"))});
    service.settle();
    QCOMPARE(service.prefetchedCount(), 1);
    // Still the two decodes of the first list: b.png is on both lists and is kept, while a.png is
    // let go.
    QCOMPARE(service.decodesBegun(), 2);
    // An empty list frees the store within the call, without a settle().
    service.prefetch({});
    QCOMPARE(service.prefetchedBytes(), 0);
}

void CluePictureServiceTest::destroyedWhileDecoding()
{
    SetFolder f;
    QVERIFY(f.write(QStringLiteral("photo.png"), Png({4000, 3000}, Qt::red)));
    // Declared outside the inner block so that it outlives the service, and a call made during or
    // after destruction would still be counted.
    Answer answer;
    {
        CluePictureService service;
        // The boxes differ, so the 800 x 600 result could not serve the clue, which needs a height
        // of 518. The service is destroyed with both requests made and neither settled.
        service.prefetch({f.request(QStringLiteral("photo.png"), QSize(800, 600))});
        service.open(f.request(QStringLiteral("photo.png")), answer.ready());
    }
    QCoreApplication::processEvents();
    QCOMPARE(answer.calls, 0);
}

// Creates the application object that Answer compares its thread with and that processEvents()
// needs.
QTEST_MAIN(CluePictureServiceTest)
#include "tst_cluepictureservice.moc"
