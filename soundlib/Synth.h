#pragma once
// A small deterministic synthesiser for the eight cues: a mix bus in
// seconds, a few instruments built from band-limited partials and noise,
// and the final conversion to 8-bit samples.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pryxsnd::synth {

double NoteHz(int midi);

// Seconds-addressed mix of float samples at 11025 Hz.
class Mix {
public:
    explicit Mix(std::size_t samples) : samples_(samples, 0.0) {}
    void add(double atSeconds, const std::vector<double> &sound, double gain);
    std::size_t size() const { return samples_.size(); }
    const std::vector<double> &samples() const { return samples_; }

private:
    std::vector<double> samples_;
};

// One partial of a tone: frequency ratio, level and decay per second.
struct Partial {
    double ratio;
    double level;
    double decay;
};

struct Shape {
    double attack = 0.01;  // seconds to full level
    double release = 0.05; // seconds to fade out after the note's length
};

// A tone of `seconds` (plus its release) built from partials; partials above
// the band limit are left out so nothing folds back.
std::vector<double> Tone(double hz, double seconds, const std::vector<Partial> &partials, Shape shape,
                         double vibratoDepth = 0.0);

std::vector<double> Brass(double hz, double seconds);
// Brass left to die away: a final chord.
std::vector<double> BrassRing(double hz, double seconds);
std::vector<double> Bell(double hz, double seconds);
std::vector<double> Marimba(double hz);
std::vector<double> Pluck(double hz, double seconds);
std::vector<double> Pad(double hz, double seconds);
std::vector<double> Buzz(double hz, double seconds);
std::vector<double> Timpani(double hz, double seconds);
std::vector<double> Snare(double seconds, uint32_t seed);
std::vector<double> HiHat(double seconds, uint32_t seed);
std::vector<double> Cymbal(double seconds, uint32_t seed);
std::vector<double> Tick(double hz, uint32_t seed);
// A band of noise whose centre rises from one frequency to another.
std::vector<double> Whoosh(double seconds, double fromHz, double toHz, uint32_t seed);

// Scales the mix to `peak` of full scale, keeps `edge` seconds of exact
// silence at both ends with short fades next to them, and converts to
// unsigned 8-bit samples of exactly `bytes` bytes.
std::vector<uint8_t> Render(const Mix &mix, std::size_t bytes, double peak = 0.94, double edge = 0.02);

} // namespace pryxsnd::synth
