/*
 * Builds every clip of the sound bank from short lists of synthesized notes. Each clip function
 * opens a ClipBuilder with a length in seconds, adds notes made by Tone, with pitches given in Hz
 * or through Midi, and ends with Build, which yields the finished clip. SynthesizeSounds runs them
 * all at one sample rate and puts each result in its slot. The functions share no state, so one
 * clip can be retuned without touching another. Start times and durations are in seconds from the
 * clip's start, so a longer note may need a longer clip.
 */
#include "content/Sounds.h"

#include <array>
#include <cmath>

#include "platform/audio/ClipBuilder.h"

namespace bv {
namespace {

// Equal temperament from A4 = 440 Hz; 60 is middle C.
float Midi(int note) {
    // Twelve steps double the frequency: 69 gives 440 Hz, 81 gives 880 Hz and 60 about 261.6 Hz.
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

// Sets only the fields that nearly every note needs. endHz, attack, release, vibrato, pan and
// highpass keep the defaults of Note, so a caller that wants one of them holds the note in a
// variable and sets it before Add.
Note Tone(Wave wave, float start, float duration, float hz, float amplitude, float decay = 0) {
    Note n;
    n.wave = wave;
    n.start = start;
    n.duration = duration;
    n.hz = hz;
    n.amplitude = amplitude;
    n.decay = decay;
    return n;
}

ClipRef Blast(int rate) {
    ClipBuilder b(0.9f, 1, rate);
    Note roar = Tone(Wave::Noise, 0, 0.9f, 3500, 1.0f, 0.22f);
    // The noise sweeps down from 3500 to 150 while the sine below it drops from 120 to 35 Hz and
    // ends sooner, at 0.5 s.
    roar.endHz = 150;
    roar.attack = 0.002f;
    Note thump = Tone(Wave::Sine, 0, 0.5f, 120, 0.9f, 0.16f);
    thump.endHz = 35;
    thump.attack = 0.002f;
    b.Add(roar).Add(thump);
    return b.Build("Blast", 0.9f);
}

ClipRef Button(int rate) {
    ClipBuilder b(0.09f, 1, rate);
    Note blip = Tone(Wave::Sine, 0, 0.09f, 1250, 0.7f, 0.025f);
    blip.endHz = 900;
    // 625 Hz is half of the blip's starting 1250, so the quiet square sits an octave below it.
    b.Add(blip).Add(Tone(Wave::Square, 0, 0.05f, 625, 0.08f, 0.015f));
    return b.Build("Button", 0.6f);
}

ClipRef Toggle(int rate) {
    ClipBuilder b(0.13f, 1, rate);
    // The second note starts at 0.055 s, 5 ms before the first ends, so there is no gap between
    // them. It ends at 0.055 + 0.075 = 0.13 s, exactly the clip's length.
    b.Add(Tone(Wave::Sine, 0, 0.06f, Midi(81), 0.6f, 0.02f))
        .Add(Tone(Wave::Sine, 0.055f, 0.075f, Midi(88), 0.6f, 0.025f));
    return b.Build("Toggle", 0.55f);
}

ClipRef Alert(int rate) {
    ClipBuilder b(0.5f, 1, rate);
    // Two notes falling from G5 to C5, each doubled by a faint square at the same pitch for an
    // edge. The second pair ends at 0.18 + 0.32 = 0.5 s, the clip's length.
    b.Add(Tone(Wave::Triangle, 0, 0.17f, Midi(79), 0.6f, 0.12f))
        .Add(Tone(Wave::Square, 0, 0.17f, Midi(79), 0.08f, 0.08f))
        .Add(Tone(Wave::Triangle, 0.18f, 0.32f, Midi(72), 0.6f, 0.15f))
        .Add(Tone(Wave::Square, 0.18f, 0.32f, Midi(72), 0.08f, 0.1f));
    return b.Build("Alert", 0.7f);
}

ClipRef Prompt(int rate) {
    ClipBuilder b(0.36f, 1, rate);
    // Rises from C5 to G5, the opposite direction to Alert. The faint triangle at 91 is the G an
    // octave above the second note.
    b.Add(Tone(Wave::Sine, 0, 0.14f, Midi(72), 0.5f, 0.08f))
        .Add(Tone(Wave::Sine, 0.09f, 0.27f, Midi(79), 0.5f, 0.1f))
        .Add(Tone(Wave::Triangle, 0.09f, 0.27f, Midi(91), 0.1f, 0.06f));
    return b.Build("Prompt", 0.6f);
}

ClipRef MegaCoin(int rate) {
    ClipBuilder b(0.7f, 1, rate);
    const std::array<int, 5> arpeggio{84, 88, 91, 96, 100};  // C6 E6 G6 C7 E7
    for (std::size_t i = 0; i < arpeggio.size(); ++i) {
        const float at = 0.055f * static_cast<float>(i);
        // Each note lasts until the clip's end, so the chord piles up: the fifth starts at 0.055 *
        // 4 = 0.22 s and gets the remaining 0.48 s.
        b.Add(Tone(Wave::Sine, at, 0.7f - at, Midi(arpeggio[i]), 0.45f, 0.14f));
        b.Add(Tone(Wave::Triangle, at, 0.2f, Midi(arpeggio[i] + 12), 0.08f, 0.05f));
    }
    Note sparkle = Tone(Wave::Noise, 0, 0.35f, 7000, 0.12f, 0.1f);
    sparkle.highpass = true;
    b.Add(sparkle);
    return b.Build("MegaCoin", 0.8f);
}

ClipRef Boost(int rate) {
    ClipBuilder b(0.7f, 1, rate);
    // Neither note passes a decay, so it stays 0 and the swell is shaped by attack and release
    // instead.
    Note rise = Tone(Wave::Saw, 0, 0.7f, 160, 0.35f);
    rise.endHz = 960;
    rise.attack = 0.03f;
    rise.release = 0.25f;
    Note whoosh = Tone(Wave::Noise, 0, 0.7f, 600, 0.5f);
    whoosh.endHz = 5000;
    whoosh.attack = 0.15f;
    whoosh.release = 0.3f;
    b.Add(rise).Add(whoosh);
    return b.Build("Boost", 0.75f);
}

ClipRef LevelComplete(int rate) {
    ClipBuilder b(1.5f, 1, rate);
    const std::array<int, 3> run{72, 76, 79};  // C5 E5 G5, then C6 held
    for (std::size_t i = 0; i < run.size(); ++i) {
        // The notes start at 0, 0.13 and 0.26 s and last 0.2 s, so each overlaps the next. The
        // held top note takes the fourth step, at 0.39 s.
        b.Add(Tone(Wave::Triangle, 0.13f * static_cast<float>(i), 0.2f, Midi(run[i]), 0.5f, 0.12f));
    }
    Note top = Tone(Wave::Triangle, 0.39f, 1.1f, Midi(84), 0.5f, 0.45f);
    top.vibratoHz = 5.5f;
    top.vibratoDepth = 0.004f;
    top.release = 0.3f;
    b.Add(top);
    // A C major chord enters together with the top note and ends with it, at 1.49 s of the clip's
    // 1.5.
    for (int chord : {60, 64, 67}) {
        Note pad = Tone(Wave::Sine, 0.39f, 1.1f, Midi(chord), 0.22f, 0.6f);
        pad.attack = 0.02f;
        pad.release = 0.3f;
        b.Add(pad);
    }
    return b.Build("LevelComplete", 0.8f);
}

// The coin (and glass pane) ping: a bright bell that is over quickly, so a
// fast run of coins stays distinct at each rising pitch.
ClipRef Glass(int rate) {
    // The second note is a fifth above the first. The third is 1% sharp of the octave, about 3555
    // Hz against 3520. The higher the note, the softer and shorter it is.
    ClipBuilder b(0.25f, 1, rate);
    b.Add(Tone(Wave::Sine, 0, 0.25f, Midi(93), 0.6f, 0.06f))  // A6
        .Add(Tone(Wave::Sine, 0, 0.18f, Midi(100), 0.3f, 0.035f))
        .Add(Tone(Wave::Sine, 0, 0.1f, Midi(105) * 1.01f, 0.12f, 0.02f));
    return b.Build("Glass", 0.6f);
}

// Four bars at 120 beats a minute (8 s) over C, G, Am, F: a bass on the
// downbeats, an arpeggio in eighths, a soft melody, kick and hats. Notes that
// ring past the end wrap to the start, so the loop is seamless.
ClipRef Music(int rate) {
    constexpr float kBeat = 0.5f;
    ClipBuilder b(16 * kBeat, 2, rate);
    // The last pluck needs this: it starts at 7.75 s and lasts 0.45 s, so 0.2 s of it runs past
    // the 8 s clip.
    b.Wrap();
    struct Chord {
        int bass;
        std::array<int, 4> arp;
    };
    const std::array<Chord, 4> bars{{
        {48, {60, 64, 67, 72}},  // C
        {43, {55, 59, 62, 67}},  // G
        {45, {57, 60, 64, 69}},  // Am
        {41, {53, 57, 60, 65}},  // F
    }};
    // Indices into a chord's arp, so each must be 0 to 3. Over the first bar they give 60, 64, 67,
    // 72, 67, 64, 60, 64.
    const std::array<int, 8> pattern{0, 1, 2, 3, 2, 1, 0, 1};
    // One note per beat, four per bar, read as bar * 4 + beat: bar 2, beat 1 takes entry 9, which
    // is 76. Another bar needs four more entries here and a longer clip above.
    const std::array<int, 16> melody{76, 74, 72, 74, 74, 71, 67, 71,
                                     72, 76, 81, 79, 77, 76, 72, 74};
    for (std::size_t bar = 0; bar < bars.size(); ++bar) {
        const float barStart = static_cast<float>(bar) * 4 * kBeat;
        const Chord& c = bars[bar];
        // The bass is struck twice a bar, one second apart, with a sine an octave below to give it
        // weight.
        for (int half = 0; half < 2; ++half) {
            Note bass = Tone(Wave::Triangle, barStart + half * 2 * kBeat, 2 * kBeat, Midi(c.bass),
                             0.32f, 0.6f);
            bass.release = 0.05f;
            b.Add(bass);
            b.Add(Tone(Wave::Sine, barStart + half * 2 * kBeat, 2 * kBeat, Midi(c.bass - 12), 0.22f,
                       0.5f));
        }
        for (std::size_t e = 0; e < pattern.size(); ++e) {
            Note pluck = Tone(Wave::Triangle, barStart + static_cast<float>(e) * kBeat / 2, 0.45f,
                              Midi(c.arp[static_cast<std::size_t>(pattern[e])]), 0.14f, 0.14f);
            // Even eighths go to one side and odd ones to the other, which spreads the arpeggio.
            // Of all the clips, this is the one built with 2 as its second argument and the one
            // that pans.
            pluck.pan = (e % 2 == 0) ? -0.35f : 0.35f;
            b.Add(pluck);
        }
        for (int beat = 0; beat < 4; ++beat) {
            const float at = barStart + static_cast<float>(beat) * kBeat;
            Note lead = Tone(Wave::Sine, at, kBeat * 0.95f,
                             Midi(melody[bar * 4 + static_cast<std::size_t>(beat)]), 0.12f, 0.35f);
            lead.attack = 0.02f;
            lead.vibratoHz = 5;
            lead.vibratoDepth = 0.003f;
            lead.pan = 0.1f;
            b.Add(lead);
            Note kick = Tone(Wave::Sine, at, 0.18f, 140, 0.5f, 0.05f);
            kick.endHz = 45;
            kick.attack = 0.001f;
            b.Add(kick);
            // Half a beat after the kick, so the hats fall between the beats, the last at 7.75 s.
            Note hat = Tone(Wave::Noise, at + kBeat / 2, 0.06f, 6000, 0.12f, 0.015f);
            hat.highpass = true;
            hat.attack = 0.001f;
            hat.pan = 0.25f;
            b.Add(hat);
        }
    }
    return b.Build("Music", 0.7f);
}

}  // namespace

// The rate is passed on unchanged to every builder. A new EnumSfx value gets its clip only once a
// Set for it is added here; glass and music have fields of their own outside the sfx table.
SoundBank SynthesizeSounds(int sampleRate) {
    SoundBank bank;
    bank.sfx.Set(EnumSfx::Blast, Blast(sampleRate));
    bank.sfx.Set(EnumSfx::Button, Button(sampleRate));
    bank.sfx.Set(EnumSfx::Toggle, Toggle(sampleRate));
    bank.sfx.Set(EnumSfx::Alert, Alert(sampleRate));
    bank.sfx.Set(EnumSfx::Prompt, Prompt(sampleRate));
    bank.sfx.Set(EnumSfx::MegaCoin, MegaCoin(sampleRate));
    bank.sfx.Set(EnumSfx::Boost, Boost(sampleRate));
    bank.sfx.Set(EnumSfx::LevelComplete, LevelComplete(sampleRate));
    bank.glass = Glass(sampleRate);
    bank.music = Music(sampleRate);
    return bank;
}

}  // namespace bv
