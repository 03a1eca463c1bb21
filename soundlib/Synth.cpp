/*
 * Makes sounds as vectors of doubles at the cue sample rate and turns a finished mix into 8-bit
 * samples. Tone() sums decaying sine waves, FilteredNoise() and Whoosh() shape seeded noise, and
 * most instruments only choose numbers for these. A caller adds sounds to a Mix at their start
 * times and hands it to Render(), which sets the final loudness, so levels before it matter only
 * relative to one another. Nothing is kept between calls: the same arguments give the same
 * samples.
 */
#include "Synth.h"

#include "CueTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pryxsnd::synth {

namespace {

// A double, so that i / kRate divides in floating point.
constexpr double kRate = kSampleRate;
constexpr double kBandLimit = 4900.0; // below the 5512 Hz Nyquist frequency
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Rounds to the nearest sample: 0.04 s gives 441. The time must not be negative, as the cast would
// turn it into a huge length.
std::size_t Samples(double seconds)
{
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}

// Raised-cosine ramp from 0 to 1 over [0, 1].
double Ramp(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

// Holds full level until `seconds`, then falls to 0 over the release: with a release of 0.05, the
// level 0.025 s after the note's end is one half.
double Envelope(double t, double seconds, Shape shape)
{
    const double in = shape.attack > 0 ? Ramp(t / shape.attack) : 1.0;
    const double out = t <= seconds ? 1.0 : 1.0 - Ramp((t - seconds) / shape.release);
    return in * out;
}

// A reproducible noise source (no library generator: the cues must be the
// same on every build).
class Noise {
public:
    // The added 1 makes seed 0 start from state 1; a xorshift generator in state 0 would give 0
    // for ever.
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    double next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state to the range from just above -1 to just below 1.
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

// Two-pole resonant band-pass, for shaping noise.
class BandPass {
public:
    // Changes the coefficients but not the filter's memory, so Whoosh() can retune it at each
    // sample without a break. A higher q makes a narrower band.
    void tune(double hz, double q)
    {
        const double w = kTwoPi * std::min(hz, kBandLimit) / kRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0_ = alpha / a0;
        a1_ = -2.0 * std::cos(w) / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double run(double x)
    {
        // The previous input has no weight in this filter; x1_ is kept only to become x2_ on the
        // next call.
        const double y = b0_ * x - b0_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

std::vector<double> FilteredNoise(double seconds, double hz, double q, double decay, double attack, uint32_t seed)
{
    std::vector<double> out(Samples(seconds));
    Noise noise(seed);
    BandPass filter;
    filter.tune(hz, q);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        // The last factor is a 10 ms fade to the end. A Tick (0.04 s, decay 90) still has about 3%
        // of its level there and would otherwise stop abruptly. The attack must be above 0, since
        // t / attack is computed at t = 0.
        const double env = Ramp(t / attack) * std::exp(-decay * t) * (1.0 - Ramp((t - seconds + 0.01) / 0.01));
        out[i] = filter.run(noise.next()) * env;
    }
    return out;
}

// Higher harmonics start weaker and die sooner: Harmonics(8, 1.1, 2.5, 1.2) gives the third a
// level of about 0.30 and a decay of 4.9 per second.
std::vector<Partial> Harmonics(int count, double tilt, double baseDecay, double decayStep)
{
    std::vector<Partial> partials;
    for (int n = 1; n <= count; ++n)
        partials.push_back({double(n), 1.0 / std::pow(n, tilt), baseDecay + decayStep * (n - 1)});
    return partials;
}

} // namespace

double NoteHz(int midi)
{
    // Note 69 is 440 Hz and twelve notes double it, so 81 is 880 Hz.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

void Mix::add(double atSeconds, const std::vector<double> &sound, double gain)
{
    const std::size_t start = Samples(atSeconds);
    // What runs past the end of the mix is cut off; the mix never grows.
    for (std::size_t i = 0; i < sound.size() && start + i < samples_.size(); ++i)
        samples_[start + i] += gain * sound[i];
}

std::vector<double> Tone(double hz, double seconds, const std::vector<Partial> &partials, Shape shape,
                         double vibratoDepth)
{
    std::vector<double> out(Samples(seconds + shape.release));
    for (const Partial &p : partials) {
        const double f = hz * p.ratio;
        // A 1000 Hz Bell loses its 5.40 and 8.93 partials here.
        if (f >= kBandLimit)
            continue;
        double phase = 0.0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = i / kRate;
            // Vibrato fades in after the attack, as a player's would.
            const double vibrato = 1.0 + vibratoDepth * Ramp((t - 0.15) / 0.2) * std::sin(kTwoPi * 5.5 * t);
            // The phase is summed step by step because vibrato changes the frequency; computing it
            // from t alone would bend the pitch wrongly.
            phase += kTwoPi * f * vibrato / kRate;
            out[i] += p.level * std::exp(-p.decay * t) * std::sin(phase);
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] *= Envelope(i / kRate, seconds, shape);
    return out;
}

namespace {
std::vector<double> BrassWithRelease(double hz, double seconds, double release)
{
    // A short bright burst over the body: the brassy bite of the attack.
    std::vector<double> out = Tone(hz, seconds, Harmonics(10, 1.0, 0.3, 0.15), {0.025, release}, 0.006);
    // Fourteen harmonics with a slight tilt make this brighter than the body, and the cap of 0.06
    // s keeps it to the start of a long note.
    const std::vector<double> bite = Tone(hz, std::min(seconds, 0.06), Harmonics(14, 0.6, 8.0, 2.0), {0.005, 0.04});
    for (std::size_t i = 0; i < bite.size() && i < out.size(); ++i)
        out[i] += 0.35 * bite[i];
    return out;
}
} // namespace

std::vector<double> Brass(double hz, double seconds)
{
    return BrassWithRelease(hz, seconds, 0.08);
}

std::vector<double> BrassRing(double hz, double seconds)
{
    return BrassWithRelease(hz, seconds, 0.7);
}

std::vector<double> Bell(double hz, double seconds)
{
    return Tone(
        hz, seconds,
        {{1.0, 1.0, 1.2}, {2.0, 0.55, 2.0}, {2.76, 0.45, 3.0}, {4.07, 0.25, 4.5}, {5.40, 0.18, 6.0}, {8.93, 0.08, 9.0}},
        {0.003, 0.25});
}

std::vector<double> Marimba(double hz)
{
    // The length is fixed: 0.35 s and a 0.1 s release at any pitch.
    return Tone(hz, 0.35, {{1.0, 1.0, 6.0}, {3.93, 0.30, 16.0}, {9.2, 0.08, 30.0}}, {0.002, 0.1});
}

std::vector<double> Pluck(double hz, double seconds)
{
    return Tone(hz, seconds, Harmonics(8, 1.1, 2.5, 1.2), {0.004, 0.06});
}

std::vector<double> Pad(double hz, double seconds)
{
    return Tone(hz, seconds, {{1.0, 1.0, 0.0}, {2.0, 0.35, 0.1}, {3.0, 0.2, 0.2}, {4.0, 0.08, 0.3}}, {0.25, 0.4},
                0.004);
}

std::vector<double> Buzz(double hz, double seconds)
{
    // A band-limited sawtooth: every harmonic, falling as 1/n.
    std::vector<Partial> partials;
    // At 440 Hz this stops after the 11th harmonic (4840 Hz). hz must be above 0, or the loop
    // would not end.
    for (int n = 1; hz * n < kBandLimit; ++n)
        partials.push_back({double(n), 1.0 / n, 0.0});
    return Tone(hz, seconds, partials, {0.006, 0.03});
}

std::vector<double> Timpani(double hz, double seconds)
{
    std::vector<double> out(Samples(seconds));
    double phase = 0.0;
    Noise noise(7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        const double f = hz * (1.0 + 0.06 * std::exp(-25.0 * t)); // the head settles after the stroke
        phase += kTwoPi * f / kRate;
        const double body = std::sin(phase) + 0.35 * std::sin(1.5 * phase) * std::exp(-6.0 * t);
        const double fade = 1.0 - Ramp((t - seconds + 0.05) / 0.05);
        // The noise of the stroke decays at 40 per second and is nearly gone after 0.1 s, while
        // the body rings on at 3 per second.
        out[i] = (body * std::exp(-3.0 * t) + 0.15 * noise.next() * std::exp(-40.0 * t)) * Ramp(t / 0.003) * fade;
    }
    return out;
}

std::vector<double> Snare(double seconds, uint32_t seed)
{
    std::vector<double> out = FilteredNoise(seconds, 2200.0, 0.8, 18.0, 0.001, seed);
    const std::vector<double> body = Tone(190.0, 0.03, {{1.0, 1.0, 30.0}}, {0.001, 0.05});
    for (std::size_t i = 0; i < body.size() && i < out.size(); ++i)
        out[i] += 0.5 * body[i];
    return out;
}

std::vector<double> HiHat(double seconds, uint32_t seed)
{
    return FilteredNoise(seconds, 4200.0, 1.5, 45.0, 0.001, seed);
}

std::vector<double> Cymbal(double seconds, uint32_t seed)
{
    return FilteredNoise(seconds, 3800.0, 0.6, 2.2, 0.002, seed);
}

std::vector<double> Tick(double hz, uint32_t seed)
{
    std::vector<double> out = FilteredNoise(0.04, hz, 6.0, 90.0, 0.0008, seed);
    for (double &s : out)
        s *= 3.0; // a narrow band is quiet; bring it up to the others
    return out;
}

std::vector<double> Whoosh(double seconds, double fromHz, double toHz, uint32_t seed)
{
    std::vector<double> out(Samples(seconds));
    Noise noise(seed);
    BandPass filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = double(i) / out.size();
        // The sweep is even in pitch, not in hertz: halfway from 400 to 1600 Hz it is at 800. Both
        // ends must be above 0.
        filter.tune(fromHz * std::pow(toHz / fromHz, x), 3.0);
        out[i] = filter.run(noise.next()) * Ramp(x / 0.9) * (1.0 - Ramp((x - 0.93) / 0.07)) * 2.0;
    }
    return out;
}

std::vector<uint8_t> Render(const Mix &mix, std::size_t bytes, double peak, double edge)
{
    std::vector<double> s = mix.samples();
    s.resize(bytes, 0.0);
    const std::size_t quiet = Samples(edge);
    const std::size_t fade = Samples(0.008);
    // Exact silence at the ends, then a short fade, so neither end clicks.
    for (std::size_t i = 0; i < s.size(); ++i) {
        const std::size_t fromEnd = s.size() - 1 - i;
        // Distance to the nearer end, so one test handles both ends alike.
        const std::size_t margin = std::min(i, fromEnd);
        if (margin < quiet)
            s[i] = 0.0;
        else if (margin < quiet + fade)
            s[i] *= Ramp(double(margin - quiet) / fade);
    }
    double loudest = 0.0;
    for (double v : s)
        loudest = std::max(loudest, std::abs(v));
    // Measured after the fades, so a peak that was silenced does not count. An empty mix gets
    // scale 0 and comes out as plain kSilence.
    const double scale = loudest > 0 ? peak / loudest : 0.0;
    std::vector<uint8_t> out(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        // With the default peak of 0.94 the loudest sample lies about 119 steps from kSilence.
        const long level = std::lround(kSilence + 127.0 * scale * s[i]);
        out[i] = static_cast<uint8_t>(std::clamp(level, 1L, 254L));
    }
    return out;
}

} // namespace pryxsnd::synth
