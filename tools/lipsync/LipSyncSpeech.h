#pragma once

// Speech with known phonemes for the lip-sync trainer and tests: the
// synthesiser speaks a sentence and reports each phoneme with its sample
// position at 22,050 Hz. Never linked into the program.

#include <espeak-ng/speak_lib.h>

#include <string>
#include <vector>

namespace LipSyncSpeech {

struct Phoneme
{
    std::string name;
    int sample; // at the synthesiser's rate
};

struct Utterance
{
    int rate = 22050;
    std::vector<short> samples;
    std::vector<Phoneme> phonemes;
};

namespace detail {
inline Utterance*& Current()
{
    static Utterance* u = nullptr;
    return u;
}
inline int Collect(short* wav, int count, espeak_EVENT* events)
{
    Utterance* u = Current();
    if (!u)
        return 1;
    if (wav && count > 0)
        u->samples.insert(u->samples.end(), wav, wav + count);
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e)
        if (e->type == espeakEVENT_PHONEME) {
            char name[9] = {};
            for (int i = 0; i < 8 && e->id.string[i]; ++i)
                name[i] = e->id.string[i];
            u->phonemes.push_back({name, e->sample});
        }
    return 0;
}
} // namespace detail

// False when the synthesiser cannot start.
inline bool Start()
{
    static int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                        espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0)
        return false;
    espeak_SetSynthCallback(&detail::Collect);
    return true;
}

inline std::string Version()
{
    const char* path = nullptr;
    const char* v = espeak_Info(&path);
    return std::string("espeak-ng ") + (v ? v : "?");
}

// voice: "en-us+m3" and the like. Empty samples when the voice is missing.
inline Utterance Speak(const std::string& text, const std::string& voice, int wordsPerMinute = 160)
{
    Utterance u;
    if (!Start() || espeak_SetVoiceByName(voice.c_str()) != EE_OK)
        return u;
    espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
    detail::Current() = &u;
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_AUTO, nullptr, nullptr);
    espeak_Synchronize();
    detail::Current() = nullptr;
    return u;
}

// The phoneme sounding at a time (seconds); "_" before the first and after
// the end of the speech.
inline std::string PhonemeAt(const Utterance& u, double seconds)
{
    const double s = seconds * u.rate;
    if (u.phonemes.empty() || s >= double(u.samples.size()))
        return "_";
    std::string current = "_";
    for (const Phoneme& p : u.phonemes) {
        if (double(p.sample) > s)
            break;
        current = p.name;
    }
    return current;
}

} // namespace LipSyncSpeech
