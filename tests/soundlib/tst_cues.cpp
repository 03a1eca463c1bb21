// The eight built-in sounds: sizes, raw 8-bit format, levels and clean ends.
#include "Compositions.h"
#include "CueData.h"
#include "CueTable.h"

#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <span>

namespace {

std::span<const uint8_t> Embedded(int id)
{
    for (const auto &cue : pryxsnd::kEmbeddedCues)
        if (cue.id == id)
            return {cue.data, cue.size};
    return {};
}

int LargestStep(std::span<const uint8_t> s)
{
    int largest = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        largest = std::max(largest, std::abs(int(s[i]) - int(s[i - 1])));
    return largest;
}

} // namespace

class tst_Cues : public QObject {
    Q_OBJECT

private slots:
    void eachCue_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("bytes");
        QTest::newRow("101 daily double") << 101 << 25022;
        QTest::newRow("102 round cleared") << 102 << 23616;
        QTest::newRow("103 board fills") << 103 << 30835;
        QTest::newRow("104 final category") << 104 << 15357;
        QTest::newRow("105 thinking time") << 105 << 345261;
        QTest::newRow("106 game over") << 106 << 161492;
        QTest::newRow("107 game starts") << 107 << 38699;
        QTest::newRow("108 time is up") << 108 << 5280;
    }

    void eachCue()
    {
        QFETCH(int, id);
        QFETCH(int, bytes);
        const std::span<const uint8_t> cue = Embedded(id);
        QCOMPARE(int(cue.size()), bytes);

        // Raw samples, no header: silence (128) at both ends.
        const std::size_t edge = 200; // 18 ms
        QVERIFY(std::all_of(cue.begin(), cue.begin() + edge, [](uint8_t b) { return b == 128; }));
        QVERIFY(std::all_of(cue.end() - edge, cue.end(), [](uint8_t b) { return b == 128; }));

        // Near full scale, never at the rails.
        const auto [low, high] = std::minmax_element(cue.begin(), cue.end());
        QVERIFY2(*low > 0 && *high < 255, "a sample reaches the end of the range");
        const int peak = std::max(128 - int(*low), int(*high) - 128);
        QVERIFY2(peak >= 110, qPrintable(QStringLiteral("peak only %1 of 127").arg(peak)));

        // No click where the sound starts or stops: it rises out of the
        // silence and sinks back into it over a few samples.
        const auto first = std::find_if(cue.begin(), cue.end(), [](uint8_t b) { return b != 128; });
        const auto last = std::find_if(cue.rbegin(), cue.rend(), [](uint8_t b) { return b != 128; });
        const std::size_t start = std::size_t(first - cue.begin());
        const std::size_t end = cue.size() - std::size_t(last - cue.rbegin());
        const std::size_t twoMs = 22;
        QVERIFY(LargestStep(cue.subspan(start - 1, twoMs)) <= 32);
        QVERIFY(LargestStep(cue.subspan(end - twoMs, twoMs + 1)) <= 32);
    }

    // The library carries exactly what the generator composes, and the
    // composition is the same every time.
    void embeddedCuesAreTheComposedOnes()
    {
        for (const pryxsnd::CueInfo &info : pryxsnd::kCueTable) {
            const std::vector<uint8_t> composed = pryxsnd::ComposeCue(info.id);
            const std::span<const uint8_t> embedded = Embedded(info.id);
            QVERIFY(std::equal(composed.begin(), composed.end(), embedded.begin(), embedded.end()));
        }
        QVERIFY(pryxsnd::ComposeCue(100).empty());
        QVERIFY(pryxsnd::ComposeCue(109).empty());
    }

    void cuesDifferFromEachOther()
    {
        for (const auto &a : pryxsnd::kEmbeddedCues)
            for (const auto &b : pryxsnd::kEmbeddedCues)
                if (a.id < b.id && a.size == b.size)
                    QVERIFY(!std::equal(a.data, a.data + a.size, b.data));
    }
};

QTEST_GUILESS_MAIN(tst_Cues)
#include "tst_cues.moc"
