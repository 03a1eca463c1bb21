#include "Compositions.h"

#include "CueTable.h"
#include "Synth.h"

#include <initializer_list>

namespace pryxsnd {

namespace {

using namespace synth;

constexpr int kRest = 0;

std::size_t SizeOf(uint16_t id)
{
    for (const CueInfo &cue : kCueTable)
        if (cue.id == id)
            return cue.bytes;
    return 0;
}

Mix MixFor(uint16_t id)
{
    return Mix(SizeOf(id));
}

void Chord(Mix &mix, double at, double seconds, std::initializer_list<int> notes, double gain,
           std::vector<double> (*voice)(double, double))
{
    for (int midi : notes)
        mix.add(at, voice(NoteHz(midi), seconds), gain);
}

struct Note {
    double beats;
    int midi; // kRest for a rest
};

// Plays a line of notes from `at`; returns the time after its last note.
double Line(Mix &mix, double at, double beat, std::initializer_list<Note> notes, double gain,
            std::vector<double> (*voice)(double, double), double legato = 0.9)
{
    for (const Note &n : notes) {
        if (n.midi != kRest)
            mix.add(at, voice(NoteHz(n.midi), n.beats * beat * legato), gain);
        at += n.beats * beat;
    }
    return at;
}

// 107: a game starts. Brass triplets that climb to a held major chord over a
// timpani roll and a cymbal.
std::vector<uint8_t> Opening()
{
    Mix mix = MixFor(107);
    const double t = 0.13;
    const double start = 0.04;
    for (int i = 0; i < 3; ++i)
        Chord(mix, start + i * t, t * 0.8, {64, 67}, 0.30, Brass);
    Chord(mix, start + 3 * t, 0.42, {67, 72}, 0.30, Brass);
    Chord(mix, start + 3 * t + 0.5, 0.12, {72, 76}, 0.30, Brass);
    Chord(mix, start + 3 * t + 0.65, 0.12, {76, 79}, 0.30, Brass);
    const double hold = start + 3 * t + 0.82;
    Chord(mix, hold, 1.45, {48, 60, 64, 67, 72, 76, 84}, 0.22, BrassRing);
    mix.add(hold, Cymbal(2.2, 11), 0.2);
    for (int i = 0; i < 3; ++i)
        mix.add(start + 3 * t + 0.5 + i * 0.11, Timpani(NoteHz(43), 0.3), 0.35);
    for (double at = hold; at < hold + 1.6; at += 0.065)
        mix.add(at, Timpani(NoteHz(36), 0.25), 0.18 + 0.12 * (at - hold));
    mix.add(hold + 1.7, Timpani(NoteHz(36), 0.45), 0.55);
    return Render(mix, SizeOf(107));
}

// 103: the board fills. Thirty quick marimba notes, one per cell, climbing in
// waves through a bright scale, then a bell chord.
std::vector<uint8_t> BoardFill()
{
    Mix mix = MixFor(103);
    const int scale[] = {72, 74, 76, 79, 81, 84, 86, 88, 91, 93, 96};
    const double step = 0.064;
    for (int cell = 0; cell < 30; ++cell) {
        const int row = cell / 6;
        const int col = cell % 6;
        const int midi = scale[row + col];
        mix.add(0.03 + cell * step, Marimba(NoteHz(midi)), 0.45);
        if (col == 0)
            mix.add(0.03 + cell * step, Pluck(NoteHz(48 + row * 2), 0.3), 0.25);
    }
    const double end = 0.03 + 30 * step + 0.02;
    Chord(mix, end, 0.5, {84, 88, 91, 96}, 0.22, Bell);
    Chord(mix, end, 0.05, {60, 67, 72}, 0.15, BrassRing);
    mix.add(end, Cymbal(0.75, 5), 0.2);
    return Render(mix, SizeOf(103));
}

// 101: a daily double. A rising rush into a bright brass hit with cymbal and
// timpani, then a sparkle of bells falling over the ringing chord.
std::vector<uint8_t> DailyDouble()
{
    Mix mix = MixFor(101);
    mix.add(0.03, Whoosh(0.42, 300.0, 4200.0, 21), 0.5);
    for (int i = 0; i < 6; ++i)
        mix.add(0.05 + i * 0.055, Marimba(NoteHz(70 + i * 3)), 0.25);
    const double hit = 0.45;
    Chord(mix, hit, 0.8, {46, 58, 65, 70, 74, 77, 82}, 0.2, BrassRing);
    mix.add(hit, Timpani(NoteHz(34), 1.2), 0.7);
    mix.add(hit, Cymbal(1.7, 3), 0.45);
    const int sparkle[] = {94, 89, 86, 82, 77, 74, 70};
    for (int i = 0; i < 7; ++i)
        mix.add(hit + 0.35 + i * 0.075, Bell(NoteHz(sparkle[i]), 0.2), 0.18);
    return Render(mix, SizeOf(101));
}

// 104: the final category appears. A short "ta-daa" of two brass chords
// with a bell on top.
std::vector<uint8_t> Reveal()
{
    Mix mix = MixFor(104);
    Chord(mix, 0.03, 0.11, {55, 62, 67, 71}, 0.28, Brass);
    Chord(mix, 0.2, 0.4, {48, 60, 64, 67, 72, 76}, 0.24, BrassRing);
    mix.add(0.2, Bell(NoteHz(84), 0.6), 0.3);
    mix.add(0.2, Cymbal(0.9, 8), 0.2);
    mix.add(0.2, Timpani(NoteHz(36), 0.9), 0.4);
    return Render(mix, SizeOf(104));
}

// 108: time is up. Two low, slightly mistuned sawtooths: a flat, rasping
// buzzer.
std::vector<uint8_t> Buzzer()
{
    Mix mix = MixFor(108);
    mix.add(0.022, Buzz(98.0, 0.40), 0.5);
    mix.add(0.022, Buzz(104.0, 0.40), 0.5);
    mix.add(0.022, Buzz(196.5, 0.40), 0.2);
    return Render(mix, SizeOf(108));
}

// 102: round 1 is cleared. A climbing bell arpeggio that settles into a
// ringing major chord.
std::vector<uint8_t> RoundCleared()
{
    Mix mix = MixFor(102);
    const int arpeggio[] = {79, 84, 88, 91};
    for (int i = 0; i < 4; ++i)
        mix.add(0.03 + i * 0.14, Bell(NoteHz(arpeggio[i]), 0.25), 0.3);
    Chord(mix, 0.62, 0.9, {84, 88, 91, 96}, 0.22, Bell);
    Chord(mix, 0.62, 0.9, {60, 64, 67}, 0.18, Pad);
    return Render(mix, SizeOf(102));
}

// 105: the thinking time. A tense original tune in A minor over a ticking
// clock and a walking bass, sixteen bars that end on a firm cadence.
std::vector<uint8_t> ThinkingTime()
{
    Mix mix = MixFor(105);
    const double beat = 0.48;
    const double bar = 4 * beat;
    const double start = 0.03;

    struct Harmony {
        int bass;
        std::initializer_list<int> pad;
    };
    const Harmony harmony[16] = {
        {45, {57, 60, 64}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {40, {56, 59, 64}},
        {45, {57, 60, 64}}, {45, {57, 60, 64}}, {38, {57, 62, 65}}, {40, {56, 59, 64}},
        {41, {57, 60, 65}}, {43, {55, 59, 62}}, {40, {55, 59, 64}}, {45, {57, 60, 64}},
        {38, {57, 62, 65}}, {41, {57, 60, 65}}, {40, {56, 59, 62}}, {45, {57, 60, 64}},
    };

    // Clock and bass for the first fifteen bars; the drums come in halfway.
    for (int b = 0; b < 15; ++b) {
        const double at = start + b * bar;
        for (int q = 0; q < 4; ++q)
            mix.add(at + q * beat, Tick(q % 2 == 0 ? 3000.0 : 2200.0, 100 + b * 4 + q), 0.35);
        const int root = harmony[b].bass;
        const int walk[8] = {root, root + 12, root + 7, root + 12, root, root + 12, root + 7, root + 10};
        for (int e = 0; e < 8; ++e)
            mix.add(at + e * beat / 2, Pluck(NoteHz(walk[e]), beat / 2 * 0.8), 0.32);
        for (int midi : harmony[b].pad)
            mix.add(at, Pad(NoteHz(midi), bar - 0.1), 0.07);
        if (b >= 8) {
            mix.add(at + beat, Snare(0.15, 300 + b), 0.22);
            mix.add(at + 3 * beat, Snare(0.15, 400 + b), 0.22);
            for (int e = 0; e < 8; ++e)
                mix.add(at + e * beat / 2, HiHat(0.05, 500 + b * 8 + e), 0.12);
        }
        if (b == 14)
            for (int s = 0; s < 8; ++s)
                mix.add(at + s * beat / 2, Snare(0.1, 600 + s), 0.1 + 0.03 * s);
    }

    double at = start;
    at = Line(mix, at, beat, {{1, 69}, {1, 72}, {1, 76}, {1, 74}}, 0.2, Brass);
    at = Line(mix, at, beat, {{1.5, 72}, {0.5, 71}, {2, 69}}, 0.2, Brass);
    at = Line(mix, at, beat, {{1, 69}, {1, 72}, {1, 77}, {1, 76}}, 0.2, Brass);
    at = Line(mix, at, beat, {{1.5, 74}, {0.5, 72}, {2, 71}}, 0.2, Brass);
    at = Line(mix, at, beat, {{1, 76}, {1, 79}, {1, 81}, {1, 79}}, 0.2, Brass);
    at = Line(mix, at, beat, {{1.5, 77}, {0.5, 76}, {2, 72}}, 0.2, Brass);
    at = Line(mix, at, beat, {{1, 74}, {1, 77}, {1, 81}, {1, 77}}, 0.2, Brass);
    at = Line(mix, at, beat, {{2, 76}, {1, 80}, {1, 76}}, 0.2, Brass);
    at = Line(mix, at, beat, {{1, 81}, {0.5, 79}, {0.5, 77}, {2, 72}}, 0.2, Brass);
    at = Line(mix, at, beat, {{1, 79}, {0.5, 77}, {0.5, 74}, {2, 71}}, 0.2, Brass);
    at = Line(mix, at, beat, {{1, 76}, {1, 79}, {1, 83}, {1, 79}}, 0.2, Brass);
    at = Line(mix, at, beat, {{2, 81}, {1, 76}, {1, 72}}, 0.2, Brass);
    at = Line(mix, at, beat, {{1, 74}, {1, 77}, {1, 74}, {1, 69}}, 0.2, Brass);
    at = Line(mix, at, beat, {{1, 72}, {1, 77}, {1, 81}, {1, 84}}, 0.2, Brass);
    at = Line(mix, at, beat, {{1, 83}, {1, 80}, {1, 76}, {1, 74}}, 0.2, Brass);
    // A countermelody of marimba in the second half keeps the tension rising.
    const int counter[8] = {84, 83, 79, 76, 81, 77, 80, 83};
    for (int b = 8; b < 15; ++b)
        for (int q = 0; q < 4; ++q)
            mix.add(start + b * bar + q * beat + beat / 2, Marimba(NoteHz(counter[(b + q) % 8])), 0.12);

    // The end: the tonic chord struck once and left to ring out.
    const double end = start + 15 * bar;
    Chord(mix, end, 1.0, {45, 57, 64, 69, 72, 76, 81}, 0.1, BrassRing);
    mix.add(end, Timpani(NoteHz(33), 2.3), 0.25);
    mix.add(end, Cymbal(2.3, 77), 0.15);
    return Render(mix, SizeOf(105));
}

// 106: the game is over. A bright, marching closing theme in C major with
// bass, chords and drums, ending on a held tonic chord.
std::vector<uint8_t> Closing()
{
    Mix mix = MixFor(106);
    const double beat = 0.45;
    const double bar = 4 * beat;
    const double start = 0.03;

    struct Harmony {
        int bass;
        std::initializer_list<int> chord;
    };
    const Harmony harmony[7] = {
        {48, {60, 64, 67}}, {41, {60, 65, 69}}, {43, {59, 62, 67}}, {48, {60, 64, 67}},
        {45, {60, 64, 69}}, {41, {60, 65, 69}}, {43, {59, 62, 65}},
    };
    for (int b = 0; b < 7; ++b) {
        const double at = start + b * bar;
        const int root = harmony[b].bass;
        const int bassLine[4] = {root, root + 7, root + 12, root + 7};
        for (int q = 0; q < 4; ++q) {
            mix.add(at + q * beat, Pluck(NoteHz(bassLine[q]), beat * 0.85), 0.4);
            for (int midi : harmony[b].chord)
                mix.add(at + q * beat + beat / 2, Marimba(NoteHz(midi)), 0.12);
            mix.add(at + q * beat, HiHat(0.04, 900 + b * 8 + q * 2), 0.12);
            mix.add(at + q * beat + beat / 2, HiHat(0.04, 901 + b * 8 + q * 2), 0.08);
        }
        mix.add(at + beat, Snare(0.16, 700 + b), 0.28);
        mix.add(at + 3 * beat, Snare(0.16, 750 + b), 0.28);
    }
    double at = start;
    at = Line(mix, at, beat, {{1, 67}, {1, 72}, {1, 76}, {1, 79}}, 0.24, Brass);
    at = Line(mix, at, beat, {{1.5, 81}, {0.5, 79}, {1, 77}, {1, 76}}, 0.24, Brass);
    at = Line(mix, at, beat, {{1, 74}, {1, 79}, {1.5, 83}, {0.5, 81}}, 0.24, Brass);
    at = Line(mix, at, beat, {{3, 79}, {1, kRest}}, 0.24, Brass);
    at = Line(mix, at, beat, {{1, 76}, {0.5, 79}, {0.5, 76}, {1, 72}, {1, 76}}, 0.24, Brass);
    at = Line(mix, at, beat, {{1, 77}, {1, 81}, {1.5, 84}, {0.5, 81}}, 0.24, Brass);
    at = Line(mix, at, beat, {{1, 79}, {0.5, 77}, {0.5, 76}, {1, 74}, {1, 71}}, 0.24, Brass);
    // Fill into the last chord.
    for (int s = 0; s < 4; ++s)
        mix.add(at - beat + s * beat / 4, Snare(0.1, 800 + s), 0.2);

    Chord(mix, at, 0.9, {36, 48, 60, 64, 67, 72, 76, 84}, 0.1, BrassRing);
    mix.add(at, Timpani(NoteHz(36), 1.9), 0.25);
    mix.add(at, Cymbal(1.95, 99), 0.15);
    return Render(mix, SizeOf(106));
}

} // namespace

std::vector<uint8_t> ComposeCue(uint16_t id)
{
    switch (id) {
    case 101:
        return DailyDouble();
    case 102:
        return RoundCleared();
    case 103:
        return BoardFill();
    case 104:
        return Reveal();
    case 105:
        return ThinkingTime();
    case 106:
        return Closing();
    case 107:
        return Opening();
    case 108:
        return Buzzer();
    default:
        return {};
    }
}

} // namespace pryxsnd
