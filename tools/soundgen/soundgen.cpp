// Makes every sound clip of content/audio from scratch: each is synthesised from oscillators,
// filtered noise and envelopes, then written as Ogg Vorbis. The output is the same on every run
// (fixed random seed, fixed stream serial), so regenerating changes no file that was not edited.
//
//   pawbound-soundgen OUTPUT_FOLDER
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Samples per second. Tones must stay below half of this, 11025 Hz, or they fold back to a wrong
// pitch.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Wave = std::vector<float>;

// A xorshift generator. The state must never be zero, because zero would stay zero for good.
// Dividing by two to the 31st and subtracting 1 maps the state to the range -1 to 1.
struct Noise {
    uint32_t state = 0x9e3779b9u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.f - 1.f;
    }
};

// The length is cut down to whole samples: 0.45 s gives 9922, not 9922.5.
Wave silence(double seconds) {
    return Wave(static_cast<size_t>(seconds * kRate), 0.f);
}

double t(size_t i) {
    return static_cast<double>(i) / kRate;
}

// Adds `fn(time)` to `w` from `start` seconds for `length` seconds.
void add(Wave& w, double start, double length, const std::function<double(double)>& fn) {
    // The time given to the function counts from the sound's own start, not from the start of the
    // wave. It is called once per sample in rising order, which the callers that carry a phase or
    // a filter from sample to sample depend on. Samples past the end of the wave are dropped.
    const size_t from = static_cast<size_t>(start * kRate);
    const size_t n = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < n && from + i < w.size(); ++i) w[from + i] += static_cast<float>(fn(t(i)));
}

// Rises in a straight line from 0 to 1 over the attack, then falls exponentially. The decay is the
// time to drop to about 37 percent, not to silence: with attack 0.008 and decay 0.05 the value at
// 0.058 s is 0.37.
double env(double x, double attack, double decay) {
    if (x < attack) return x / attack;
    return std::exp(-(x - attack) / decay);
}

// A one-pole low-pass over noise: `cut` 0..1, higher is brighter.
struct Filtered {
    Noise noise;
    float low = 0;
    float cut;
    // Multiplying by an odd constant keeps different seeds different, so clips with their own seed
    // do not share one run of noise.
    explicit Filtered(float c, uint32_t seed = 1) : cut(c) { noise.state ^= seed * 2654435761u; }
    float next() {
        // Moves the level a fraction of the way to the new noise value. A cut of 1 passes the
        // noise unchanged, and a small cut lets through little but slow movement.
        low += cut * (noise.next() - low);
        return low;
    }
    // Gives what the low-pass leaves out. It advances the same noise and level as next(), so
    // mixing the two calls on one filter changes what both return.
    float high() {
        const float n = noise.next();
        low += cut * (n - low);
        return n - low;
    }
};

void normalise(Wave& w, float peak) {
    float m = 0;
    for (float s : w) m = std::max(m, std::fabs(s));
    // A silent wave has no peak to scale by and is left as it is, which avoids dividing by zero.
    if (m > 0)
        for (float& s : w) s *= peak / m;
}

// A tone with a pitch glide and a few harmonics, for voices.
double voice(double x, double f0, double f1, double len, double& phase, double bright) {
    // The pitch moves in a straight line from f0 to f1 and then holds: a bark gliding from 520 to
    // 330 Hz over 0.18 s is at 425 Hz halfway.
    const double f = f0 + (f1 - f0) * std::min(x / len, 1.0);
    // Adding up the phase keeps the wave continuous while the pitch changes. The caller owns the
    // phase, and the step is one sample long, so this must be called exactly once per sample.
    phase += 2 * kPi * f / kRate;
    return std::sin(phase) + bright * std::sin(2 * phase) * 0.5 + bright * std::sin(3 * phase) * 0.25;
}

Wave bark() {
    Wave w = silence(0.45);
    Filtered n(0.3f, 2);
    // Each bark starts its tone from phase zero, but the noise filter is shared, so the breath of
    // the second differs from the first.
    for (double start : {0.0, 0.22}) {
        double ph = 0;
        add(w, start, 0.18, [&](double x) {
            return env(x, 0.008, 0.05) * (0.8 * voice(x, 520, 330, 0.18, ph, 0.9) + 0.5 * n.next());
        });
    }
    return w;
}

Wave howl() {
    Wave w = silence(2.2);
    double ph = 0;
    add(w, 0, 2.2, [&](double x) {
        // Climbs from 300 to 700 Hz in 0.6 s, then sinks to 520 Hz at 2.2 s. Both branches give
        // 700 at the join, so the pitch does not jump.
        const double shape = x < 0.6 ? 300 + 400 * x / 0.6 : 700 - 180 * (x - 0.6) / 1.6;
        const double f = shape * (1 + 0.015 * std::sin(2 * kPi * 5.5 * x));
        ph += 2 * kPi * f / kRate;
        // Fades in over a quarter of a second and out over the last half, reaching zero where the
        // clip ends.
        const double a = std::min(x / 0.25, 1.0) * std::min((2.2 - x) / 0.5, 1.0);
        return a * (std::sin(ph) + 0.2 * std::sin(2 * ph));
    });
    return w;
}

Wave growl() {
    Wave w = silence(0.9);
    Filtered n(0.2f, 3);
    double ph = 0;
    add(w, 0, 0.9, [&](double x) {
        ph += 2 * kPi * (85 + 10 * std::sin(2 * kPi * 3 * x)) / kRate;
        // The phase counted in turns, less its whole part, runs from 0 to 1; stretching that to -1
        // to 1 gives a saw wave.
        const double saw = std::fmod(ph / (2 * kPi), 1.0) * 2 - 1;
        // Swings the loudness between 0.2 and 1.0, 23 times a second, for the rasp.
        const double rough = 0.6 + 0.4 * std::sin(2 * kPi * 23 * x);
        return std::min(x / 0.05, 1.0) * std::min((0.9 - x) / 0.2, 1.0) * rough *
               (saw * 0.7 + n.next() * 0.6);
    });
    return w;
}

Wave bite() {
    Wave w = silence(0.22);
    Filtered n(0.7f, 4);
    add(w, 0, 0.22, [&](double x) { return env(x, 0.001, 0.025) * n.high(); });
    // A second, tonal click follows the noisy snap by 50 milliseconds.
    add(w, 0.05, 0.1, [&](double x) { return 0.6 * env(x, 0.001, 0.015) * std::sin(2 * kPi * 1800 * x); });
    return w;
}

Wave hit() {
    Wave w = silence(0.3);
    Filtered n(0.15f, 5);
    add(w, 0, 0.3, [&](double x) {
        const double f = 140 - 80 * std::min(x / 0.15, 1.0);
        return env(x, 0.002, 0.06) * (std::sin(2 * kPi * f * x) + 0.5 * n.next());
    });
    return w;
}

// A wasp's wings: a bright saw wavering round 230 Hz, beating fast.
Wave buzz() {
    Wave w = silence(0.7);
    double ph = 0;
    add(w, 0, 0.7, [&](double x) {
        ph += 2 * kPi * (230 + 18 * std::sin(2 * kPi * 7 * x)) / kRate;
        const double saw = std::fmod(ph / (2 * kPi), 1.0) * 2 - 1;
        // Swings between 0.4 and 1.0, so the buzz throbs without ever falling silent between
        // beats.
        const double beat = 0.7 + 0.3 * std::sin(2 * kPi * 31 * x);
        return std::min(x / 0.04, 1.0) * std::min((0.7 - x) / 0.15, 1.0) * beat * saw * 0.6;
    });
    return w;
}

// A pig's or a boar's grunt: two short, low, breathy pulses.
Wave grunt() {
    Wave w = silence(0.5);
    Filtered n(0.25f, 15);
    for (double start : {0.0, 0.22}) {
        double ph = 0;
        add(w, start, 0.18, [&](double x) {
            // Falls from 110 to 70 Hz over the pulse, adding up the phase so that the slide stays
            // smooth.
            ph += 2 * kPi * (110 - 40 * x / 0.18) / kRate;
            return env(x, 0.01, 0.05) * (0.7 * std::sin(ph) + 0.5 * n.next());
        });
    }
    return w;
}

Wave yelp() {
    Wave w = silence(0.35);
    double ph = 0;
    add(w, 0, 0.3, [&](double x) { return env(x, 0.01, 0.09) * voice(x, 1100, 650, 0.3, ph, 0.6); });
    return w;
}

Wave footstep(float bright, double len, uint32_t seed) {
    Wave w = silence(len);
    Filtered n(bright, seed);
    // The brightness sets the filter and also picks which side of it is heard: 0.25 for grass
    // takes the dull low part, 0.8 for stone the crisp remainder. The decay follows the length, so
    // the step has fallen to about 2 percent when the clip ends.
    add(w, 0, len, [&](double x) { return env(x, 0.004, len / 4) * (bright > 0.5f ? n.high() : n.next()); });
    return w;
}

Wave water() {
    Wave w = silence(3.0);
    Filtered n(0.05f, 6);
    add(w, 0, 3.0, [&](double) { return 0.3 * n.next(); });
    // A separate generator with the default state places the drops, so they fall at the same
    // moments on every run.
    Noise pick;
    for (int i = 0; i < 24; ++i) {
        // Maps noise from -1..1 to 0..1, so drops start between 0 and 2.8 s and the last can
        // finish its 0.08 s inside the clip.
        const double start = 2.8 * (pick.next() * 0.5 + 0.5);
        const double f = 400 + 500 * (pick.next() * 0.5 + 0.5);
        // The phase f(1 + 3x)x advances at f(1 + 6x), so a drop that starts at 400 Hz rises to
        // about 592 Hz by its end.
        add(w, start, 0.08,
            [&](double x) { return 0.4 * env(x, 0.002, 0.02) * std::sin(2 * kPi * f * (1 + 3 * x) * x); });
    }
    // Fade the seam so the loop does not click.
    for (size_t i = 0; i < 2205; ++i) {
        // The 2205 samples are a tenth of a second at kRate and must change along with it. The
        // factor starts at 0, so the first and last samples are both silent.
        const float a = static_cast<float>(i) / 2205.f;
        w[i] *= a;
        w[w.size() - 1 - i] *= a;
    }
    return w;
}

Wave click() {
    Wave w = silence(0.06);
    add(w, 0, 0.06, [](double x) { return env(x, 0.0005, 0.008) * std::sin(2 * kPi * 1500 * x); });
    return w;
}

// Imitates a struck body: a sum of fading sines with a burst of noise for the contact. Each
// partial is a frequency in Hz with its decay time in seconds, so long decays ring like metal and
// short ones knock like wood.
Wave modes(double len, const std::vector<std::pair<double, double>>& partials, double noiseDecay, float cut,
           uint32_t seed) {
    Wave w = silence(len);
    for (auto [f, decay] : partials)
        add(w, 0, len,
            [f = f, decay = decay](double x) { return env(x, 0.001, decay) * std::sin(2 * kPi * f * x); });
    Filtered n(cut, seed);
    add(w, 0, len, [&](double x) { return 0.8 * env(x, 0.001, noiseDecay) * n.next(); });
    return w;
}

Wave impactGrass() {
    Wave w = silence(0.45);
    Filtered n(0.5f, 7);
    add(w, 0, 0.45, [&](double x) {
        // The slow rise of 40 milliseconds makes a rustle and not a blow. The fall runs from the
        // very start, so the peak is about 0.72.
        const double a = std::min(x / 0.04, 1.0) * std::exp(-x / 0.12);
        return a * n.high() * (0.7 + 0.3 * std::sin(2 * kPi * 31 * x));
    });
    return w;
}

// Equal temperament with note 69 at 440 Hz; twelve notes up doubles the frequency, so 57 is 220 Hz
// and 81 is 880 Hz.
double midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A soft plucked note: triangle with a decaying brightness.
void pluck(Wave& w, double start, double len, int note, double level) {
    const double f = midi(note);
    add(w, start, len, [=](double x) {
        const double p = std::fmod(f * x, 1.0);
        // Folds the position within the cycle into a triangle: 0 gives 1, a half gives -1, and the
        // end returns to 1.
        const double tri = 4 * std::fabs(p - 0.5) - 1;
        return level * env(x, 0.01, len / 3) * tri;
    });
}

void pad(Wave& w, double start, double len, const std::vector<int>& chord, double level) {
    for (int note : chord) {
        const double f = midi(note);
        add(w, start, len, [=](double x) {
            // Half a sine over the whole length is zero at both ends, so chords laid end to end
            // join without a click.
            const double a = std::sin(kPi * x / len);
            return level * a * (std::sin(2 * kPi * f * x) + 0.3 * std::sin(2 * kPi * 2 * f * x));
        });
    }
}

Wave musicCalm() {
    const double beat = 60.0 / 90;
    Wave w = silence(beat * 32);
    const std::vector<std::vector<int>> chords = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    // Four beats to a bar and eight bars fill the 32 beats, so the four chords go round twice.
    for (int bar = 0; bar < 8; ++bar) pad(w, bar * 4 * beat, 4 * beat, chords[bar % 4], 0.08);
    const int melody[] = {72, 74, 76, 79, 76, 74, 72, 69, 72, 74, 76, 74, 72, 69, 67, 69,
                          72, 76, 79, 81, 79, 76, 74, 72, 74, 76, 74, 72, 69, 67, 69, 72};
    // Reads the melody without wrapping, so it must hold at least 32 notes, one for each beat.
    for (int i = 0; i < 32; ++i) pluck(w, i * beat, beat * 0.95, melody[i], 0.25);
    return w;
}

Wave musicFight() {
    const double beat = 60.0 / 140;
    Wave w = silence(beat * 32);
    Filtered n(0.6f, 8);
    const int bass[] = {45, 45, 48, 45, 43, 43, 41, 43};
    for (int i = 0; i < 64; ++i) {
        // Each bass entry lasts eight half-beats, which is one bar, and is played an octave below
        // what is written: 45 becomes 33, or 55 Hz.
        const double f = midi(bass[(i / 8) % 8] - 12);
        add(w, i * beat / 2, beat / 2, [=](double x) {
            const double saw = std::fmod(f * x, 1.0) * 2 - 1;
            return 0.3 * env(x, 0.005, 0.12) * saw;
        });
    }
    for (int i = 0; i < 32; ++i) {
        // The drum's phase slows as it goes, so its pitch slides from 110 Hz down to 35 Hz in a
        // quarter of a second.
        add(w, i * beat, 0.25,
            [](double x) { return 0.7 * env(x, 0.002, 0.05) * std::sin(2 * kPi * (110 - 150 * x) * x); });
        // Counting from zero, the odd beats are the second and fourth of a bar; they get a burst
        // of bright noise.
        if (i % 2 == 1)
            add(w, i * beat, 0.15, [&](double x) { return 0.35 * env(x, 0.001, 0.04) * n.high(); });
    }
    const int lead[] = {69, 72, 76, 74, 72, 71, 69, 64};
    // Sixteen notes of two beats play the eight-note lead twice and fill the 32 beats.
    for (int i = 0; i < 16; ++i) pluck(w, i * 2 * beat, 2 * beat, lead[i % 8], 0.18);
    return w;
}

// The wave is taken by value because normalising changes it. Serial is the number of the Ogg
// stream.
bool writeOgg(const std::string& path, Wave w, int serial) {
    normalise(w, 0.85f);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.3f) != 0) return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "pawbound-soundgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet header, comm, code;
    // A Vorbis stream must open with these three header packets in this order. The flush that
    // follows puts them on pages of their own, so that audio begins on a new page.
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    auto writePage = [&] {
        std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out);
        std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out);
    };
    while (ogg_stream_flush(&os, &page)) writePage();
    size_t at = 0;
    bool eos = false;
    while (!eos) {
        // Feeds up to 1024 samples at a time. Once the wave is used up this is 0, and telling the
        // encoder that 0 samples were written marks the end of the stream; the last page then
        // carries the end flag that stops the outer loop.
        const size_t n = std::min<size_t>(1024, w.size() - at);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) buffer[0][i] = w[at + i];
        at += n;
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        // The encoder buffers its input, so one chunk may yield no block or several.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (!eos && ogg_stream_pageout(&os, &page)) {
                    writePage();
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    // The block and the encoder state refer to the info structure, so they are cleared first and
    // the info last.
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Closing writes out what is still buffered, so a failure here also counts as a failed clip.
    return std::fclose(out) == 0;
}

// The city's tune: a walking bass under seventh chords, brisker than the village's.
Wave musicCity() {
    const double beat = 60.0 / 112;
    Wave w = silence(beat * 32);
    const std::vector<std::vector<int>> chords = {{62, 65, 69, 72}, {55, 59, 62, 65}, {60, 64, 67, 71}, {57, 60, 64, 67}};
    for (int bar = 0; bar < 8; ++bar) pad(w, bar * 4 * beat, 4 * beat, chords[bar % 4], 0.05);
    // Four notes to a bar spell out that bar's chord lower down: 38, 41, 45, 48 are the first
    // chord two octaves below.
    const int bass[] = {38, 41, 45, 48, 43, 47, 50, 53, 36, 40, 43, 47, 45, 48, 52, 45};
    for (int i = 0; i < 32; ++i) pluck(w, i * beat, beat * 0.9, bass[i % 16], 0.3);
    // A zero is a rest and is skipped below. The tune lands half a beat after the bass notes,
    // which gives it its lilt.
    const int melody[] = {74, 0, 77, 76, 74, 0, 71, 72, 76, 0, 79, 0, 76, 74, 72, 0};
    for (int i = 0; i < 32; ++i)
        if (melody[i % 16]) pluck(w, i * beat + beat / 2, beat * 0.7, melody[i % 16], 0.18);
    return w;
}

// A pigeon's two-note coo.
Wave coo() {
    Wave w = silence(0.7);
    for (auto [start, f0] : {std::pair{0.0, 520.0}, std::pair{0.32, 440.0}}) {
        // The pitch is copied under its own name because C++17 does not let a lambda capture a
        // structured binding directly.
        add(w, start, 0.3, [f0 = f0](double x) {
            const double f = f0 * (1 - 0.25 * x / 0.3);
            return 0.5 * env(x, 0.03, 0.12) * std::sin(2 * kPi * f * x) * (0.8 + 0.2 * std::sin(2 * kPi * 30 * x));
        });
    }
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pawbound-soundgen OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The order of this table is part of the output, since it gives each clip its stream serial. A
    // new clip put in the middle would shift the serials after it and change those files, so add
    // new ones at the end.
    const std::vector<std::pair<std::string, std::function<Wave()>>> clips = {
        {"bark", bark},
        {"howl", howl},
        {"growl", growl},
        {"bite", bite},
        {"hit", hit},
        {"yelp", yelp},
        {"footstep_grass", [] { return footstep(0.25f, 0.18, 9); }},
        {"footstep_stone", [] { return footstep(0.8f, 0.1, 10); }},
        {"water", water},
        {"menu_click", click},
        {"impact_wood",
         [] {
             return modes(0.35, {{230, 0.05}, {470, 0.035}, {910, 0.02}}, 0.015, 0.4f, 11);
         }},
        {"impact_metal",
         [] {
             return modes(1.0, {{523, 0.3}, {1347, 0.22}, {2211, 0.15}, {3105, 0.1}}, 0.01, 0.8f, 12);
         }},
        {"impact_grass", impactGrass},
        {"impact_building",
         [] {
             // Low partials and a long, dull noise tail make this a thud, where wood and metal
             // have a noise burst of 0.015 s or less.
             return modes(0.7, {{55, 0.15}, {82, 0.1}, {160, 0.05}}, 0.12, 0.08f, 13);
         }},
        {"impact_car",
         [] {
             return modes(0.8, {{310, 0.2}, {745, 0.12}, {1630, 0.08}, {70, 0.1}}, 0.06, 0.5f, 14);
         }},
        {"music_calm", musicCalm},
        {"music_fight", musicFight},
        {"music_city", musicCity},
        {"coo", coo},
        {"buzz", buzz},
        {"grunt", grunt},
    };
    int serial = 1;
    for (const auto& [name, make] : clips) {
        const std::string path = dir + "/" + name + ".ogg";
        // Stops at the first clip that fails and leaves the earlier files in place. The output
        // folder must already exist, because opening a file does not create it.
        if (!writeOgg(path, make(), serial++)) {
            std::fprintf(stderr, "pawbound-soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
