// What the library plays, captured byte for byte: OpenAL's wave writer
// records the device output at the sounds' own format (11025 Hz, mono,
// unsigned 8-bit, no dither, no resampling, no limiter), so the recording
// must hold each embedded sound exactly.
#include "CueData.h"
#include "RealSoundLibrary.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>
#include <algorithm>

namespace {

struct Wave {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    QByteArray data;
};

// Reads the RIFF chunks of a WAV file; an empty result when it is not one.
Wave ReadWave(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    Wave wave;
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return {};
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const auto size = qsizetype(qFromLittleEndian<quint32>(bytes.constData() + at + 4));
        const char *body = bytes.constData() + at + 8;
        const qsizetype available = std::min(size, bytes.size() - at - 8);
        if (id == "fmt " && available >= 16) {
            wave.channels = qFromLittleEndian<quint16>(body + 2);
            wave.rate = int(qFromLittleEndian<quint32>(body + 4));
            wave.bits = qFromLittleEndian<quint16>(body + 14);
        } else if (id == "data") {
            wave.data = QByteArray(body, available);
        }
        at += 8 + size + (size & 1);
    }
    return wave;
}

QByteArray CueBytes(int id)
{
    for (const auto &cue : pryxsnd::kEmbeddedCues)
        if (cue.id == id)
            return QByteArray(reinterpret_cast<const char *>(cue.data), qsizetype(cue.size));
    return {};
}

} // namespace

class tst_PryxTSndCapture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        capturePath = folder.filePath(QStringLiteral("capture.wav"));
        QFile conf(folder.filePath(QStringLiteral("alsoft.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[general]\n"
                   "drivers=wave\n"
                   "frequency=11025\n"
                   "channels=mono\n"
                   "sample-type=uint8\n"
                   "dither=false\n"
                   "resampler=point\n"
                   "output-limiter=false\n"
                   "[wave]\n"
                   "file=" +
                   capturePath.toUtf8() + "\n");
        conf.close();
        // OpenAL reads its settings once, at its first use in the process.
        qputenv("ALSOFT_CONF", conf.fileName().toUtf8());
        qputenv("ALSOFT_DRIVERS", "wave");
        QVERIFY2(sound.load(), qPrintable(sound.library.errorString()));
    }

    void recordingHoldsTheSoundExactly_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("108 buzzer") << 108;
        QTest::newRow("104 reveal") << 104;
    }
    void recordingHoldsTheSoundExactly()
    {
        QFETCH(int, id);
        const Wave wave = play(id, 0);
        checkFormat(wave);
        const QByteArray cue = CueBytes(id);
        QVERIFY(wave.data.size() >= cue.size());
        QVERIFY2(wave.data.contains(cue), "the recording does not hold the sound byte for byte");
    }

    // Playing a sound again while it plays starts it over from its first
    // byte: the recording holds a cut-off beginning, then the whole sound.
    void playingAgainRestartsFromTheFirstByte()
    {
        const Wave wave = play(108, 250);
        checkFormat(wave);
        const QByteArray cue = CueBytes(108);
        const qsizetype whole = wave.data.indexOf(cue);
        QVERIFY2(whole > 0, "the restarted sound is not in the recording whole");
        const QByteArray opening = cue.left(600);
        const qsizetype cutOff = wave.data.indexOf(opening);
        QVERIFY(cutOff >= 0 && cutOff + opening.size() <= whole);
    }

private:
    void checkFormat(const Wave &wave)
    {
        QCOMPARE(wave.channels, 1);
        QCOMPARE(wave.rate, 11025);
        QCOMPARE(wave.bits, 8);
    }

    // Plays a sound to its end (restarting it after `restartAfterMs` when
    // that is not 0), closes the device and reads the recording.
    Wave play(int id, int restartAfterMs)
    {
        QFile::remove(capturePath);
        if (sound.api.PRYX_InitSound(1) != 0)
            return {};
        int32_t handle = 0;
        sound.api.PRYX_LoadSound(id, &handle);
        sound.api.PRYX_PlaySound(handle);
        if (restartAfterMs > 0) {
            QThread::msleep(restartAfterMs);
            sound.api.PRYX_PlaySound(handle);
        }
        while (sound.api.PRYX_GetSoundStatus(handle) == 1)
            QThread::msleep(5);
        QThread::msleep(50); // let the mixer write out its last block
        sound.api.PRYX_UnloadSound(&handle);
        sound.api.PRYX_Shutdown();
        return ReadWave(capturePath);
    }

    QTemporaryDir folder;
    QString capturePath;
    pryxsndtest::RealSoundLibrary sound;
};

QTEST_GUILESS_MAIN(tst_PryxTSndCapture)
#include "tst_pryxtsnd_capture.moc"
