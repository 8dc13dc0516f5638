/*
 * Renders two 16-bar loops from text patterns to finished stereo. Each theme creates a Song, which
 * turns beats into seconds and owns the circular track and the random source. ParseChords lays the
 * progression on a beat grid that pads, bass and marimba read, while melodies and 16-step patterns
 * are parsed as they are played. All parts add to the same track, and Master runs last because it
 * empties it. The noise drums share one Rng, so moving a clap, hat or shaker call changes the
 * noise of later hits.
 */
#include "Music.h"

#include "Dsp.h"
#include "Instruments.h"

#include <cmath>
#include <functional>
#include <string>
#include <string_view>

namespace sfx {

namespace {

// A chord of the progression: pitch classes 0..11 (C = 0).
struct Chord {
    double beat = 0, beats = 4;
    // `bass` equals `root` except in slash chords: C/E has root 0 and bass 4.
    int root = 0, bass = 0;
    bool minor = false;
};

int PitchClass(std::string_view name) {
    // ParseNote is given a full note name, so an octave is added and % 12 drops it again; a
    // negative result falls back to C.
    int midi = ParseNote(std::string(name) + "4");
    return midi < 0 ? 0 : midi % 12;
}

// "C" "Am" "Bb" "C/E"; a bar "F G" splits its four beats between the chords.
std::vector<Chord> ParseChords(std::string_view text) {
    std::vector<Chord> out;
    double barStart = 0;
    while (!text.empty()) {
        size_t bar = text.find('|');
        std::string_view barText = text.substr(0, bar);
        text = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
        std::vector<std::string_view> names;
        for (size_t i = 0; i < barText.size();) {
            size_t start = barText.find_first_not_of(' ', i);
            if (start == std::string_view::npos) break;
            size_t end = barText.find(' ', start);
            // With no space left, `end` is npos and substr cuts the excess length at the end of
            // the bar.
            names.push_back(barText.substr(start, end - start));
            i = end == std::string_view::npos ? barText.size() : end;
        }
        for (size_t k = 0; k < names.size(); ++k) {
            std::string_view n = names[k];
            Chord c;
            // In ThemeMenu's seventh bar, "F G" gives F beats 24 to 26 and G beats 26 to 28.
            c.beats = 4.0 / static_cast<double>(names.size());
            c.beat = barStart + c.beats * static_cast<double>(k);
            size_t slash = n.find('/');
            std::string_view head = n.substr(0, slash);
            // The m has to go before PitchClass appends the octave: Am becomes A, root 9, minor.
            c.minor = head.size() > 1 && head.back() == 'm';
            c.root = PitchClass(c.minor ? head.substr(0, head.size() - 1) : head);
            c.bass = slash == std::string_view::npos ? c.root : PitchClass(n.substr(slash + 1));
            out.push_back(c);
        }
        // Advances even for a blank bar, so the following bars keep their place.
        barStart += 4;
    }
    return out;
}

const Chord& ChordAt(const std::vector<Chord>& chords, double beat) {
    for (const Chord& c : chords)
        if (beat >= c.beat && beat < c.beat + c.beats) return c;
    // Covers beats that no chord spans, such as those past the end, and needs at least one chord
    // in the list.
    return chords.back();
}

// Chord tone `degree` (0 root, 1 third, 2 fifth, 3 octave) built on the lowest root at or above `floor`.
int ChordTone(const Chord& c, int degree, int floor) {
    static constexpr int kMajor[] = {0, 4, 7, 12};
    static constexpr int kMinor[] = {0, 3, 7, 12};
    // The double modulo keeps the step up from `floor` in 0..11 even when the difference is
    // negative: with floor 55, C gives 5 and so 60, while G gives 0 and so 55 itself.
    int root = floor + ((c.root - floor) % 12 + 12) % 12;
    return root + (c.minor ? kMinor : kMajor)[degree];
}

// One piece under construction. Parts place their notes by absolute beat and add to the same
// track, so they may overlap freely. Call Master once, after the last of them, since it moves the
// channels out.
class Song {
public:
    // The track is as long as its bars, rounded once to a whole frame: 16 bars at 128 BPM are 64
    // beats, or 30 s.
    Song(double bpm, int bars, uint32_t seed)
        : bpm_(bpm), track_(static_cast<int>(std::lround(bars * 4 * 60.0 / bpm * kRate))), rng_(seed) {}

    double Seconds(double beat) const { return beat * 60.0 / bpm_; }
    Track& track() { return track_; }
    Rng& rng() { return rng_; }

    // Tokens "E5:1.5" (note, beats) and "R:1" (rest) from `startBeat`; each note sounds for
    // `legato` of its beats.
    void Melody(std::string_view text, double startBeat, Tone tone, float velocity, float pan, float send,
                int transpose, double legato, double release) {
        double beat = startBeat;
        for (size_t i = 0; i < text.size();) {
            size_t start = text.find_first_not_of(' ', i);
            if (start == std::string_view::npos) break;
            size_t end = std::min(text.find(' ', start), text.size());
            std::string_view token = text.substr(start, end - start);
            i = end;
            size_t colon = token.find(':');
            // Each token needs a number after its colon, or std::stod throws.
            double beats = std::stod(std::string(token.substr(colon + 1)));
            int midi = ParseNote(token.substr(0, colon));
            // A rest yields a negative midi and plays nothing, yet still moves `beat` on. The test
            // comes before transposing, which could otherwise lift it to a valid note.
            if (midi >= 0) {
                Note n{Seconds(beat), Seconds(beats * legato), NoteHz(midi + transpose), velocity, pan, send};
                PlayNote(track_, n, tone, release);
            }
            beat += beats;
        }
    }

    // A 16-step bar: 'x' full, 'o' soft, anything else silent.
    void Steps(std::string_view pattern, int bar, const std::function<void(double at, float velocity, int step)>& hit) {
        for (int step = 0; step < 16 && step < static_cast<int>(pattern.size()); ++step) {
            char c = pattern[static_cast<size_t>(step)];
            // A step is a quarter of a beat: bar 7, step 12 falls on beat 31.
            if (c == 'x' || c == 'o') hit(Seconds(bar * 4 + step * 0.25), c == 'x' ? 1.f : 0.6f, step);
        }
    }

    // A 16-step bass bar: 'R' the chord's bass note, 'O' its octave, '5' the chord's fifth;
    // each note lasts `legato` of the time to the next one.
    void BassLine(std::string_view pattern, int bar, const std::vector<Chord>& chords, float velocity, double legato) {
        for (int step = 0; step < 16; ++step) {
            // Reads 16 characters without a length check, so the pattern must have that many.
            char c = pattern[static_cast<size_t>(step)];
            if (c == '.') continue;
            // The search stops at 16, so a bar's last note never crosses the bar line. In
            // "R.....5.R...5.O." the first note spans 6 steps, 1.5 beats, and is held for 1.275 at
            // legato 0.85.
            int next = step + 1;
            while (next < 16 && pattern[static_cast<size_t>(next)] == '.') ++next;
            double beat = bar * 4 + step * 0.25;
            const Chord& chord = ChordAt(chords, beat);
            int bass = 36 + chord.bass;
            // The fifth is counted from the root, not the slash bass: over C/E, R plays 40 (E), O
            // plays 52 and 5 plays 43 (G).
            int midi = c == 'O' ? bass + 12 : c == '5' ? 36 + chord.root + 7 : bass;
            Note n{Seconds(beat), Seconds((next - step) * 0.25 * legato), NoteHz(midi), velocity, 0, 0};
            PlayNote(track_, n, Bass, 0.04);
        }
    }

    void PadChords(const std::vector<Chord>& chords, double fromBeat, float velocity) {
        static constexpr float kPan[] = {-0.4f, 0.f, 0.4f};
        for (const Chord& c : chords) {
            if (c.beat < fromBeat) continue;
            for (int d = 0; d < 3; ++d) {
                Note n{Seconds(c.beat), Seconds(c.beats), NoteHz(ChordTone(c, d, 55)), velocity, kPan[d], 0.5f};
                PlayNote(track_, n, Pad, 0.2);
            }
        }
    }

    // Reverb over the circular send, then a gentle saturation and the final level.
    Stereo Master(float reverbWet, float peak) {
        Reverb reverb(0.82f, 0.3f);
        const auto n = static_cast<size_t>(track_.frames);
        // Two passes: the first only fills the tail, which then rings from the end into the start.
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < n; ++i) {
                float wl, wr;
                reverb.Step(track_.send[i], wl, wr);
                if (pass == 0) continue;
                track_.left[i] += reverbWet * wl;
                track_.right[i] += reverbWet * wr;
            }
        // Moving leaves the track's channels empty, so nothing can be rendered into this Song
        // afterwards.
        Stereo out{std::move(track_.left), std::move(track_.right)};
        // Sets the peak to 1 first, so the curve below acts the same whatever level the parts add
        // up to.
        Normalize(out.left, out.right, 1.f);
        const float drive = 1.4f, norm = std::tanh(drive);
        // Dividing by tanh(1.4), about 0.885, maps 1 back to 1 while quieter samples rise: 0.5
        // becomes 0.68.
        for (float& s : out.left) s = std::tanh(drive * s) / norm;
        for (float& s : out.right) s = std::tanh(drive * s) / norm;
        Normalize(out.left, out.right, peak);
        return out;
    }

private:
    double bpm_;
    Track track_;
    Rng rng_;
};

constexpr float kMusicPeak = 0.89f; // -1 dBFS

} // namespace

// Verse and bridge each add up to 32 beats, filling bars 0 to 7 and 8 to 15; a text of another
// length would drift from the chords, which are placed separately.
Stereo ThemeMenu() {
    Song s(112, 16, 1);
    auto chords = ParseChords("C | G | Am | F | C | G | F G | C | F | G | Em | Am | Dm | G | C/E F | G");
    const char* verse =
        "E5:1 G5:0.5 E5:0.5 C5:1 G4:1  D5:1 G5:0.5 F5:0.5 E5:1 D5:1  C5:1 E5:0.5 A5:0.5 G5:1 E5:1  "
        "F5:1.5 E5:0.5 D5:1 C5:1  E5:1 G5:0.5 E5:0.5 C6:1 B5:0.5 A5:0.5  G5:1 D5:0.5 E5:0.5 F5:1 D5:1  "
        "C5:0.5 D5:0.5 E5:0.5 F5:0.5 G5:1 B4:1  C5:2 R:1 G4:0.5 B4:0.5";
    const char* bridge =
        "A5:1.5 G5:0.5 F5:1 A5:1  G5:1.5 F5:0.5 D5:1 B4:1  E5:1 G5:1 B5:1 G5:1  A5:2 E5:1 C5:1  "
        "D5:0.5 E5:0.5 F5:1 A5:1 F5:1  G5:1 B5:1 D6:1 B5:1  C6:1 G5:1 A5:1 F5:1  G5:2 D5:0.5 E5:0.5 F5:0.5 D5:0.5";
    s.Melody(verse, 0, ToyPiano, 0.5f, -0.15f, 0.25f, 0, 0.9, 0.15);
    s.Melody(bridge, 32, ToyPiano, 0.5f, -0.15f, 0.25f, 0, 0.9, 0.15);
    s.Melody(bridge, 32, Glock, 0.12f, 0.35f, 0.35f, 12, 0.5, 0.3);
    s.PadChords(chords, 0, 0.06f);

    // Marimba arpeggio in eighths over whatever chord is sounding.
    static constexpr int kArpeggio[] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int step = 0; step < 16 * 8; ++step) {
        double beat = step * 0.5;
        // Step 52 is beat 26, where the bar has moved on to G: root 67 plus a fifth gives 74.
        int midi = ChordTone(ChordAt(chords, beat), kArpeggio[step % 8], 60);
        Note n{s.Seconds(beat), s.Seconds(0.4), NoteHz(midi), step % 2 ? 0.11f : 0.15f, 0.4f, 0.3f};
        PlayNote(s.track(), n, Mallet, 0.08);
    }

    for (int bar = 0; bar < 16; ++bar) {
        bool bridgeBar = bar >= 8;
        s.BassLine("R.....5.R...5.O.", bar, chords, 0.55f, 0.85);
        s.Steps(bridgeBar ? "x.....o.x.o....." : "x.......x.o.....", bar,
                [&](double at, float v, int) { Kick(s.track(), at, 0.9f * v); });
        s.Steps(bar == 15 ? "....x.......xoxx" : "....x.......x...", bar,
                [&](double at, float v, int) { Clap(s.track(), at, 0.45f * v, s.rng()); });
        s.Steps(bridgeBar ? "o.x.o.x.o.x.o.x." : "..x...x...x...x.", bar,
                [&](double at, float v, int) { Hat(s.track(), at, 0.18f * v, false, s.rng()); });
        if (bar == 7) {
            static constexpr double kToms[] = {220, 196, 165, 147};
            // Hits fall only on steps 12 to 15, so step - 12 stays inside the four pitches.
            s.Steps("............xxxx", bar,
                    [&](double at, float v, int step) { Tom(s.track(), at, 0.5f * v, kToms[step - 12]); });
        }
    }
    return s.Master(0.3f, kMusicPeak);
}

// Verse and bridge again fill 32 beats each. From bar 8 the pad and glockenspiel join and the hats
// open.
Stereo ThemeGame() {
    Song s(128, 16, 2);
    auto chords = ParseChords("F | Dm | Bb | C | F | Dm | Bb C | F | Bb | C | Am | Dm | Gm | C | Bb | C");
    const char* verse =
        "C5:0.5 F5:0.5 R:0.5 A5:0.5 G5:0.5 F5:0.5 C5:1  D5:0.5 F5:0.5 R:0.5 A5:0.5 G5:0.5 F5:0.5 D5:1  "
        "D5:0.5 F5:0.5 R:0.5 Bb5:0.5 A5:0.5 G5:0.5 F5:1  E5:0.5 G5:0.5 C6:1 Bb5:0.5 A5:0.5 G5:1  "
        "C5:0.5 F5:0.5 R:0.5 A5:0.5 C6:0.5 A5:0.5 F5:1  D6:0.5 C6:0.5 A5:0.5 F5:0.5 D5:1 F5:1  "
        "Bb5:0.5 A5:0.5 G5:0.5 F5:0.5 E5:0.5 G5:0.5 C6:1  F5:1.5 C5:0.5 F5:0.5 R:1.5";
    const char* bridge =
        "F5:1 D5:0.5 F5:0.5 Bb5:1 A5:1  G5:1 E5:0.5 G5:0.5 C6:1 Bb5:1  A5:1 E5:0.5 A5:0.5 C6:1 A5:0.5 G5:0.5  "
        "F5:1.5 E5:0.5 D5:1 A4:1  Bb4:0.5 D5:0.5 G5:0.5 Bb5:0.5 A5:1 G5:1  E5:0.5 G5:0.5 C6:0.5 E6:0.5 D6:1 C6:1  "
        "D6:1 C6:0.5 Bb5:0.5 A5:1 F5:1  G5:0.5 A5:0.5 G5:0.5 E5:0.5 C5:0.5 D5:0.5 E5:0.5 G5:0.5";
    s.Melody(verse, 0, PulseLead, 0.4f, -0.1f, 0.2f, 0, 0.85, 0.05);
    s.Melody(bridge, 32, PulseLead, 0.4f, -0.1f, 0.2f, 0, 0.85, 0.05);
    s.Melody(bridge, 32, Glock, 0.1f, 0.35f, 0.35f, 12, 0.5, 0.3);
    s.PadChords(chords, 32, 0.05f);

    for (int bar = 0; bar < 16; ++bar) {
        bool bridgeBar = bar >= 8;
        // Off-beat marimba chords.
        s.Steps("..x...x...x...x.", bar, [&](double at, float v, int step) {
            // Steps passes seconds, so the beat is rebuilt from bar and step. Quarters are exact
            // in a double, so a chord change falls on the right step.
            const Chord& c = ChordAt(chords, bar * 4 + step * 0.25);
            for (int d = 0; d < 3; ++d) {
                Note n{at, s.Seconds(0.2), NoteHz(ChordTone(c, d, 60)), 0.09f * v, 0.35f, 0.25f};
                PlayNote(s.track(), n, Mallet, 0.05);
            }
        });
        s.BassLine("R.O.R.O.R.O.R.O.", bar, chords, 0.5f, 0.7);
        s.Steps(bar == 15 ? "x...x...x...x.x." : "x...x...x...x...", bar,
                [&](double at, float v, int) { Kick(s.track(), at, 0.9f * v); });
        s.Steps(bar == 15 ? "....x.......xxxx" : "....x.......x...", bar,
                [&](double at, float v, int) { Clap(s.track(), at, 0.45f * v, s.rng()); });
        s.Steps("..x...x...x...x.", bar,
                [&](double at, float v, int) { Hat(s.track(), at, 0.2f * v, bridgeBar, s.rng()); });
        s.Steps("xoxoxoxoxoxoxoxo", bar, [&](double at, float v, int) { Shaker(s.track(), at, 0.1f * v, s.rng()); });
        if (bar == 7) {
            static constexpr double kToms[] = {220, 196, 165, 147};
            s.Steps("............xxxx", bar,
                    [&](double at, float v, int step) { Tom(s.track(), at, 0.5f * v, kToms[step - 12]); });
        }
    }
    return s.Master(0.25f, kMusicPeak);
}

} // namespace sfx
