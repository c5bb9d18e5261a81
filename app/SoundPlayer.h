#pragma once
// The pass and fail signals of the test loop: a sound file played to its end, or a tone of a
// given pitch and length from the speaker. A sound file that cannot be played (missing, not a
// sound, no audio output) gives the system's default sound instead. Both calls return only
// once the sound is over. Tests and benchmarks install a sink that records the calls.
#include <string>

class CSoundPlayer
{
public:
    // Receives the signals in place of the audio output.
    class ISink
    {
    public:
        virtual ~ISink() = default;
        virtual void PlaySoundFile(const std::string& path) = 0;
        virtual void Beep(int nFrequencyHz, int nDurationMs) = 0;
    };

    static constexpr int kSampleRate = 22050;

    // Plays the file and waits for its end.
    static void PlaySoundFile(const std::string& path);
    // Sounds a tone and waits for its end.
    static void Beep(int nFrequencyHz, int nDurationMs);
    // nullptr: the audio output again.
    static void SetSink(ISink* pSink);

    // The tone as a 16-bit mono PCM sine at kSampleRate, rising and falling over its first and
    // last millisecond so that it does not click.
    static std::string MakeTone(int nFrequencyHz, int nDurationMs);
};
