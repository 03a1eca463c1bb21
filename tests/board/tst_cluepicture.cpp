// A clue's picture on the real board: above the answer and under the clue
// header, growing with the TV during the zoom, which never waits for it (the
// picture joins the frames once the picture worker has it), gone with the
// reply; after the daily-double screen and with the final answer; and for a
// hostile set, the text alone with the reason told to the host, once.
#include "BoardPlay.h"
#include "tests/support/PictureMakers.h"

#include "board/TvPicture.h"
#include "console/frmConsole.h"
#include "core/questionset/CluePicture.h"
#include "game/CluePictureService.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

using pryxtest::BoardPlay;

namespace {

constexpr int kCell = 0; // Round1Category0, Picture0

QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray RedPicture(const QSize &size, const char *format = "PNG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    return Encoded(image, format);
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Messages written to standard error (qWarning and the like) while alive.
class WarningLog {
public:
    WarningLog()
    {
        current_ = this;
        previous_ = qInstallMessageHandler(&WarningLog::handle);
    }
    ~WarningLog()
    {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (current_ && type == QtWarningMsg)
            current_->lines << text;
    }
    static inline WarningLog *current_ = nullptr;
    QtMessageHandler previous_ = nullptr;
};

// A board on the full sample set whose clues may carry pictures, in the
// set's media folder "Game.media".
struct PictureGame {
    BoardPlay play;
    pryx::QuestionSet set = pryx::FullSampleSet();

    QString media() const { return play.dir.filePath(QStringLiteral("Game.media")); }
    bool addPicture(const QString &name, const QByteArray &bytes)
    {
        return QDir().mkpath(media()) && WriteFile(media() + QLatin1Char('/') + name, bytes);
    }
    frmMain *start(const QSize &size = QSize(1024, 768), int teams = 2)
    {
        if (!play.writeSet(set))
            return nullptr;
        play.game->context.state.ChosenSetPath = play.setPath();
        play.board = &play.game->Board();
        play.board->resize(size);
        play.board->StartGame(teams);
        return play.board.data();
    }
    bool dailyDouble(int cell) const
    {
        const auto dd = play.game->context.session.play().DailyDoubleCells;
        return dd[0] == cell || dd[1] == cell;
    }
};

pryx::CluePictureService &Pictures(const frmMain &board)
{
    return *board.findChild<pryx::CluePictureService *>();
}

// The picture worker done with what it was given, its results handed over
// (the round's pictures decoded ahead too, once the board asked for them).
// Only the board's queued calls run: the window keeps the size it was given.
void Settle(frmMain &board)
{
    QCoreApplication::sendPostedEvents(&board, QEvent::MetaCall);
    Pictures(board).settle();
}

double HeaderShare(const frmMain &board)
{
    const int bottom = qMax(board.lblCategory->geometry().bottom(), board.lblValue->geometry().bottom()) + 1;
    return double(bottom) / board.vseTV->height();
}

// Red, give or take what JPEG makes of it.
bool IsRed(const QColor &c)
{
    return c.red() > 240 && c.green() < 24 && c.blue() < 24;
}

bool ShowsTextAlone(const frmMain &board)
{
    return !board.CluePictureShown() && !board.picClue->isVisible() && board.picClue->image().isNull() &&
           board.vseTV->captionArea().isNull();
}

} // namespace

class CluePictureTest : public QObject {
    Q_OBJECT
private slots:
    void pictureAboveTheAnswer_data();
    void pictureAboveTheAnswer();
    void pictureGrowsWithTheZoom_data();
    void pictureGrowsWithTheZoom();
    void brokenPictureGivesTheAnswerTheWholeTv();
    void dailyDoubleShowsItAfterItsScreen();
    void finalShowsItWithTheAnswer();
    void hostileSetPlaysWithText_data();
    void hostileSetPlaysWithText();
    void withoutConsoleTheProblemGoesToStandardError();
    void consoleShowsTheProblem();
};

void CluePictureTest::pictureAboveTheAnswer_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("1024 x 768, a wide PNG") << QSize(1024, 768) << QSize(800, 300) << QByteArray("PNG");
    QTest::newRow("1024 x 768, a large JPEG") << QSize(1024, 768) << QSize(1600, 1200) << QByteArray("JPEG");
    QTest::newRow("1920 x 1080, a tall PNG") << QSize(1920, 1080) << QSize(300, 900) << QByteArray("PNG");
    QTest::newRow("1920 x 1080, a small PNG") << QSize(1920, 1080) << QSize(40, 30) << QByteArray("PNG");
}

void CluePictureTest::pictureAboveTheAnswer()
{
    QFETCH(QSize, window);
    QFETCH(QSize, picture);
    QFETCH(QByteArray, format);
    PictureGame g;
    QVERIFY(g.addPicture(QStringLiteral("red.pic"), RedPicture(picture, format.constData())));
    g.set.Categories[0][0].Pictures[0] = QStringLiteral("Game.media/red.pic");
    g.set.Categories[0][0].Answers[0] = QStringLiteral("THIS FLAG FLIES OVER THE CAPITAL OF A LAND OF LAKES");
    frmMain *board = g.start(window);
    QVERIFY(board);
    QVERIFY(!g.dailyDouble(kCell));
    g.play.press(kCell);
    Settle(*board);

    QVERIFY(board->CluePictureShown());
    QVERIFY(board->picClue->isVisible());
    QCOMPARE(board->vseTV->geometry(), board->rect());
    const pryx::TvPictureLayout layout = pryx::LayOutPictureClue(board->vseTV->size(), HeaderShare(*board));
    QCOMPARE(board->picClue->geometry(), layout.picture);
    QCOMPARE(board->vseTV->captionArea(), layout.text);
    // Under the header, above the text, both inside the TV's middle 80 %.
    QVERIFY(layout.picture.top() > board->lblCategory->geometry().bottom());
    QVERIFY(layout.picture.top() > board->lblValue->geometry().bottom());
    QVERIFY(layout.picture.bottom() < layout.text.top());
    QCOMPARE(layout.text.width(), qRound(0.8 * window.width()));
    QVERIFY(layout.text.bottom() < qRound(0.875 * window.height()));
    QVERIFY(layout.picture.height() > window.height() / 3);
    // Decoded no larger than its box, in its own proportions.
    const QSize decoded = board->picClue->image().size();
    QVERIFY(decoded.width() <= layout.picture.width() && decoded.height() <= layout.picture.height());
    QVERIFY(qAbs(double(decoded.width()) / decoded.height() - double(picture.width()) / picture.height()) < 0.02);

    // The answer, fitted into the box below the picture.
    QCOMPARE(board->vseTV->caption().replace(QLatin1Char('\n'), QLatin1Char(' ')), g.set.Categories[0][0].Answers[0]);
    const QSizeF text = QFontMetricsF(board->vseTV->font(), board->vseTV)
                            .boundingRect(QRectF(layout.text), Qt::AlignCenter, board->vseTV->caption())
                            .size();
    QVERIFY(text.height() <= layout.text.height() && text.width() <= layout.text.width());
    QVERIFY(board->vseTV->fontSize() > 8);

    // On screen: the picture fills its box's width or height, centred.
    const QImage shot = board->grab().toImage();
    const QRect fitted = pryx::FittedPictureRect(decoded, layout.picture);
    QVERIFY(fitted.width() == layout.picture.width() || fitted.height() == layout.picture.height());
    QVERIFY(IsRed(shot.pixelColor(fitted.center())));
    QVERIFY(IsRed(shot.pixelColor(fitted.topLeft() + QPoint(1, 1))));
    QVERIFY(!IsRed(shot.pixelColor(fitted.center().x(), layout.text.center().y())));
    QVERIFY(!IsRed(shot.pixelColor(fitted.center().x(), fitted.top() - 2)));
    QVERIFY(board->lblCategory->isVisible() && board->lblValue->isVisible());

    // The reply alone, as every reply, and the picture let go.
    g.play.nextOnTV();
    QCOMPARE(g.play.tvText(), QStringLiteral("R1C0Q0"));
    QVERIFY(ShowsTextAlone(*board));
    g.play.nextOnTV();
    QVERIFY(!g.play.tvShown());
    QVERIFY(ShowsTextAlone(*board));
}

void CluePictureTest::pictureGrowsWithTheZoom_data()
{
    QTest::addColumn<bool>("ahead");
    QTest::newRow("decoded while the zoom runs") << false;
    QTest::newRow("decoded ahead") << true;
}

void CluePictureTest::pictureGrowsWithTheZoom()
{
    // The same zoom with and without a picture: the same five steps and
    // pauses, never waiting for the decoding; with it, the picture's place
    // in the TV's upper part at every step, and the picture in it from the
    // step after the picture worker handed it over, or from the first step
    // when it was decoded ahead.
    QFETCH(bool, ahead);
    QVector<int> pausesWithout;
    {
        PictureGame g;
        QVERIFY(g.start());
        QVERIFY(!g.dailyDouble(kCell));
        g.play.press(kCell);
        pausesWithout = g.play.sleeper.pauses;
    }
    PictureGame g;
    QVERIFY(g.addPicture(QStringLiteral("red.png"), RedPicture({400, 300})));
    g.set.Categories[0][0].Pictures[0] = QStringLiteral("Game.media/red.png");
    frmMain *board = g.start();
    QVERIFY(board);
    if (ahead)
        Settle(*board);
    else
        Pictures(*board).prefetch({});
    QCOMPARE(Pictures(*board).prefetchedCount(), ahead ? 1 : 0);
    struct Step {
        QSize tv;
        QRect picture;
        bool shown;
        bool drawn;
    };
    QVector<Step> steps;
    constexpr int kHandedOverAfter = 1; // the worker's picture comes during the second pause
    g.play.sleeper.onSleep = [&](int) {
        steps.append({board->vseTV->size(), board->picClue->geometry(), board->picClue->isVisible(),
                      !board->picClue->image().isNull()});
        if (steps.size() == kHandedOverAfter + 1)
            Settle(*board);
    };
    QVERIFY(!g.dailyDouble(kCell));
    g.play.press(kCell);
    g.play.sleeper.onSleep = nullptr;

    QCOMPARE(g.play.sleeper.pauses, pausesWithout);
    QCOMPARE(steps.size(), 5);
    for (int i = 0; i < steps.size(); ++i) {
        QVERIFY(steps[i].shown);
        QCOMPARE(steps[i].drawn, ahead || i > kHandedOverAfter);
        QCOMPARE(steps[i].picture.width(), pryx::LayOutPictureClue(steps[i].tv, 0).picture.width());
        QVERIFY(steps[i].picture.bottom() < qRound(0.6 * steps[i].tv.height()));
        if (i > 0)
            QVERIFY(steps[i].picture.width() > steps[i - 1].picture.width());
    }
    QCOMPARE(steps.last().tv, board->size());
    const QImage shot = board->grab().toImage();
    QVERIFY(IsRed(shot.pixelColor(board->picClue->geometry().center())));
}

void CluePictureTest::brokenPictureGivesTheAnswerTheWholeTv()
{
    // Found out on the picture worker once the answer stands below the
    // picture's place: the answer then fills the TV as it does without one.
    const QString answer = QStringLiteral("THIS FLAG FLIES OVER THE CAPITAL OF A LAND OF LAKES AND FORESTS");
    double fontAlone = 0;
    QString textAlone;
    {
        PictureGame g;
        g.set.Categories[0][0].Answers[0] = answer;
        QVERIFY(g.start());
        g.play.press(kCell);
        fontAlone = g.play.board->vseTV->fontSize();
        textAlone = g.play.tvText();
    }
    PictureGame g;
    QVERIFY(g.addPicture(QStringLiteral("broken.png"), RedPicture({400, 300}).left(200)));
    g.set.Categories[0][0].Pictures[0] = QStringLiteral("Game.media/broken.png");
    g.set.Categories[0][0].Answers[0] = answer;
    frmMain *board = g.start();
    QVERIFY(board);
    Pictures(*board).prefetch({});
    QSignalSpy problems(&g.play.game->context.session, &pryx::GameSession::pictureProblem);
    g.play.press(kCell);
    QVERIFY(board->CluePictureShown()); // its place kept while it is decoded
    QVERIFY(board->vseTV->fontSize() < fontAlone);
    QCOMPARE(problems.size(), 0);

    Settle(*board);
    QCOMPARE(problems.size(), 1);
    QVERIFY(ShowsTextAlone(*board));
    QCOMPARE(board->vseTV->fontSize(), fontAlone);
    QCOMPARE(g.play.tvText(), textAlone);
}

void CluePictureTest::dailyDoubleShowsItAfterItsScreen()
{
    PictureGame g;
    QVERIFY(g.start());
    const int cell = g.play.play().DailyDoubleCells[0];
    // The set again, with a picture for the daily double's clue.
    QVERIFY(g.addPicture(QStringLiteral("dd.png"), RedPicture({300, 300})));
    g.set.Categories[0][cell % 6].Pictures[cell / 6] = QStringLiteral("Game.media/dd.png");
    QVERIFY(g.play.writeSet(g.set));
    frmMain *board = g.play.board;

    g.play.press(cell);
    Settle(*board);
    QCOMPARE(board->TvMarker(), QStringLiteral("SQ|%1").arg(cell));
    QVERIFY(!board->picClue->isVisible()); // the daily-double screen alone
    QVERIFY(!board->picClue->image().isNull());
    g.play.nextOnTV();
    QCOMPARE(board->TvMarker(), QStringLiteral("SA|%1").arg(cell));
    QVERIFY(board->CluePictureShown());
    QVERIFY(board->picClue->isVisible());
    QVERIFY(board->picClue->geometry().top() > board->lblValue->geometry().bottom());
    QCOMPARE(g.play.tvText().simplified(), QStringLiteral("R1C%1A%2").arg(cell % 6).arg(cell / 6));
    g.play.nextOnTV();
    QVERIFY(ShowsTextAlone(*board));
}

void CluePictureTest::finalShowsItWithTheAnswer()
{
    PictureGame g;
    QVERIFY(g.addPicture(QStringLiteral("final.jpg"), RedPicture({640, 480}, "JPEG")));
    g.set.Categories[pryx::kFinalRoundIndex][0].Pictures[0] = QStringLiteral("Game.media/final.jpg");
    frmMain *board = g.start(QSize(1920, 1080));
    QVERIFY(board);
    g.play.nextRoundKey();
    g.play.nextRoundKey();
    QCOMPARE(board->TvMarker(), QStringLiteral("FC|-1"));
    QVERIFY(!board->picClue->isVisible());
    g.play.nextOnTV();
    QCOMPARE(g.play.tvText(), QStringLiteral("FinalC"));
    QVERIFY(!board->picClue->isVisible());
    g.play.nextOnTV(); // the final answer, after the thinking music
    Settle(*board);
    QCOMPARE(board->TvMarker(), QStringLiteral("SA|-1"));
    QCOMPARE(g.play.tvText(), QStringLiteral("FinalA"));
    QVERIFY(board->CluePictureShown());
    QVERIFY(!board->picClue->image().isNull());
    // No header over the final: the picture starts near the top.
    QCOMPARE(board->picClue->geometry(), pryx::LayOutPictureClue(board->size(), 0).picture);
    QCOMPARE(board->picClue->geometry().top(), qRound(0.05 * 1080));
    g.play.nextOnTV();
    QCOMPARE(g.play.tvText(), QStringLiteral("FinalQ"));
    QVERIFY(ShowsTextAlone(*board));
}

void CluePictureTest::hostileSetPlaysWithText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("make"); // what the row puts in place first

    using P = pryx::PictureProblem;
    QTest::newRow("absolute") << QStringLiteral("OUTSIDE/red.png") << int(P::Absolute) << "";
    QTest::newRow("climbs out") << QStringLiteral("Game.media/../../x/red.png") << int(P::ClimbsOut) << "";
    QTest::newRow("a link out") << QStringLiteral("Game.media/link.png") << int(P::OutsideSetFolder) << "link";
    QTest::newRow("missing") << QStringLiteral("Game.media/none.png") << int(P::Missing) << "";
    QTest::newRow("a folder") << QStringLiteral("Game.media/folder") << int(P::NotAFile) << "folder";
    QTest::newRow("a FIFO") << QStringLiteral("Game.media/pipe.png") << int(P::NotAFile) << "fifo";
    QTest::newRow("21 MB") << QStringLiteral("Game.media/huge.png") << int(P::TooLarge) << "huge";
    QTest::newRow("a truncated JPEG") << QStringLiteral("Game.media/cut.jpg") << int(P::NotAPicture) << "cut";
    QTest::newRow("random bytes") << QStringLiteral("Game.media/noise.png") << int(P::NotAPicture) << "noise";
    QTest::newRow("a header claiming 100000 x 100000")
        << QStringLiteral("Game.media/claims.png") << int(P::NotAPicture) << "claims";
    QTest::newRow("a progressive JPEG too large to decode")
        << QStringLiteral("Game.media/progressive.jpg") << int(P::TooCostly) << "progressive";
}

void CluePictureTest::hostileSetPlaysWithText()
{
    QFETCH(QString, value);
    QFETCH(int, problem);
    QFETCH(QString, make);
    QTemporaryDir outside;
    QVERIFY(WriteFile(outside.filePath(QStringLiteral("red.png")), RedPicture({100, 100})));
    value.replace(QStringLiteral("OUTSIDE"), outside.path());

    PictureGame g;
    QVERIFY(QDir().mkpath(g.media()));
    const QString file = g.media() + QLatin1Char('/') + QFileInfo(value).fileName();
    if (make == QLatin1String("link")) {
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("red.png")), file));
    } else if (make == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(file));
    } else if (make == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (make == QLatin1String("huge")) {
        QFile huge(file);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.write(RedPicture({100, 100})) > 0);
        QVERIFY(huge.resize(21 * 1024 * 1024));
    } else if (make == QLatin1String("cut")) {
        const QByteArray jpeg = RedPicture({400, 300}, "JPEG");
        QVERIFY(WriteFile(file, jpeg.left(jpeg.size() / 2)));
    } else if (make == QLatin1String("noise")) {
        QByteArray noise(8192, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        QVERIFY(WriteFile(file, noise));
    } else if (make == QLatin1String("progressive")) {
        QVERIFY(WriteFile(file, pryxtest::JpegClaiming({16384, 6100}, 0xC2, {{1, 1}, {1, 1}, {1, 1}, {1, 1}})));
    } else if (make == QLatin1String("claims")) {
        // A PNG header that claims 100000 x 100000 pixels (its check sum right).
        QByteArray png = RedPicture({1, 1});
        const auto put = [&](int at, quint32 v) {
            for (int i = 0; i < 4; ++i)
                png[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
        };
        put(16, 100000);
        put(20, 100000);
        // CRC-32 over the chunk's type and body.
        quint32 crc = 0xFFFFFFFFu;
        for (int i = 12; i < 29; ++i) {
            crc ^= quint8(png[i]);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        put(29, ~crc);
        QVERIFY(WriteFile(file, png));
    }
    g.set.Categories[0][0].Pictures[0] = value;
    frmMain *board = g.start();
    QVERIFY(board);
    QSignalSpy problems(&g.play.game->context.session, &pryx::GameSession::pictureProblem);

    QVERIFY(!g.dailyDouble(kCell));
    g.play.press(kCell);
    Settle(*board); // a picture read but not decoded is found out on the picture worker
    QCOMPARE(board->TvMarker(), QStringLiteral("SA|0"));
    QCOMPARE(g.play.tvText(), QStringLiteral("R1C0A0"));
    QVERIFY(ShowsTextAlone(*board));
    QCOMPARE(problems.size(), 1);
    const QString text = problems.first().first().toString();
    QVERIFY2(text.startsWith(QStringLiteral("Round 1, R1C0, $100: the picture \"")), qPrintable(text));
    QVERIFY2(text.contains(pryx::PictureProblemText(pryx::PictureProblem(problem))), qPrintable(text));
    QCOMPARE(g.play.game->context.session.lastPictureProblem(), text);

    // The clue plays on as any other.
    g.play.nextOnTV();
    QCOMPARE(g.play.tvText(), QStringLiteral("R1C0Q0"));
    g.play.nextOnTV();
    QVERIFY(!g.play.tvShown());
    QCOMPARE(problems.size(), 1);
    QVERIFY(g.play.game->context.session.lastPictureProblem().isEmpty());
}

void CluePictureTest::withoutConsoleTheProblemGoesToStandardError()
{
    PictureGame g;
    g.set.Categories[0][0].Pictures[0] = QStringLiteral("Game.media/none.png");
    QVERIFY(g.start());
    WarningLog log;
    QVERIFY(!g.dailyDouble(kCell));
    g.play.press(kCell);
    g.play.nextOnTV();
    g.play.nextOnTV();
    QCOMPARE(log.lines,
             QStringList{QStringLiteral("Round 1, R1C0, $100: the picture \"Game.media/none.png\" is not shown because "
                                        "the file does not exist. The clue shows its text alone.")});
}

void CluePictureTest::consoleShowsTheProblem()
{
    PictureGame g;
    g.set.Categories[0][0].Pictures[0] = QStringLiteral("/etc/passwd");
    g.set.Categories[0][1].Pictures[0] = QStringLiteral("Game.media/fine.png");
    QVERIFY(g.addPicture(QStringLiteral("fine.png"), RedPicture({100, 100})));
    QVERIFY(g.start());
    frmConsole &console = g.play.game->Console();
    WarningLog log;
    QVERIFY(!g.dailyDouble(kCell));
    g.play.press(kCell);
    QVERIFY2(console.lblMessage->text().startsWith(QStringLiteral("Round 1, R1C0, $100: the picture \"/etc/passwd\"")),
             qPrintable(console.lblMessage->text()));
    QVERIFY(console.lblMessage->text().contains(pryx::PictureProblemText(pryx::PictureProblem::Absolute)));
    QVERIFY(log.lines.isEmpty()); // the console told the host
    g.play.nextOnTV();
    g.play.nextOnTV();
    // The next clue, whose picture is fine, takes the message away.
    QVERIFY(!g.dailyDouble(1));
    g.play.press(1);
    QVERIFY(g.play.board->CluePictureShown());
    QVERIFY(console.lblMessage->text().isEmpty());
}

QTEST_MAIN(CluePictureTest)
#include "tst_cluepicture.moc"
