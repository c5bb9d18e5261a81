/*
 * Gives an audible signal and holds the caller until it is over, while a nested event loop keeps
 * timers and repaints going. An installed sink takes the call first, and then no audio device is
 * touched. Otherwise a file goes through a sound effect object, and a tone is computed as samples
 * and fed from memory to an audio sink. Without an audio output, or in a build without multimedia,
 * the application beep stands in. The sink pointer is shared by all calls and is not owned here.
 */
#include "app/SoundPlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#if defined(ZANT_HAVE_MULTIMEDIA)
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QSoundEffect>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace
{
CSoundPlayer::ISink* g_pSink = nullptr;

// Runs the event loop until done() or the time is up; the loop's timers keep running.
template <class Done> void WaitUntil(Done done, int nMaxMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < nMaxMs)
    {
        // Each pass spins a fresh loop for about 10 ms and then asks done() again. Key and mouse
        // events are held back, so the user cannot start another command from inside the wait.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

void DefaultSound()
{
    QApplication::beep();
}

#if defined(ZANT_HAVE_MULTIMEDIA)
bool HaveAudioOutput()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}
#endif
} // namespace

void CSoundPlayer::SetSink(ISink* pSink)
{
    g_pSink = pSink;
}

void CSoundPlayer::PlaySoundFile(const std::string& path)
{
    if (g_pSink)
    {
        g_pSink->PlaySoundFile(path);
        return;
    }
#if defined(ZANT_HAVE_MULTIMEDIA)
    const QString file = QString::fromStdString(path);
    if (!QFileInfo(file).isFile() || !HaveAudioOutput())
    {
        DefaultSound();
        return;
    }
    QSoundEffect effect;
    effect.setSource(QUrl::fromLocalFile(file));
    // The source loads asynchronously, so the status settles only while events run; a file still
    // loading after two seconds counts as unplayable.
    WaitUntil([&] { return effect.status() == QSoundEffect::Ready || effect.status() == QSoundEffect::Error; }, 2000);
    if (effect.status() != QSoundEffect::Ready)
    {
        DefaultSound();
        return;
    }
    effect.play();
    // Playing may begin a little after play() returns. Without this wait the next one could see
    // "not playing" at once, and the effect would be destroyed before it was heard.
    WaitUntil([&] { return effect.isPlaying(); }, 500);
    // A sound file of the settings is a short signal; a long one is cut after a minute.
    WaitUntil([&] { return !effect.isPlaying(); }, 60000);
#else
    DefaultSound();
#endif
}

void CSoundPlayer::Beep(int nFrequencyHz, int nDurationMs)
{
    if (g_pSink)
    {
        g_pSink->Beep(nFrequencyHz, nDurationMs);
        return;
    }
#if defined(ZANT_HAVE_MULTIMEDIA)
    if (!HaveAudioOutput())
    {
        DefaultSound();
        return;
    }
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // The buffer reads pcm in place and the sink reads the buffer, so both are declared before the
    // sink and outlive it.
    QByteArray pcm = QByteArray::fromStdString(MakeTone(nFrequencyHz, nDurationMs));
    QBuffer buffer(&pcm);
    buffer.open(QIODevice::ReadOnly);
    QAudioSink sink(QMediaDevices::defaultAudioOutput(), format);
    sink.start(&buffer);
    WaitUntil([&] { return sink.state() == QAudio::IdleState || sink.state() == QAudio::StoppedState; },
              nDurationMs + 500);
    sink.stop();
#else
    (void)nFrequencyHz;
    (void)nDurationMs;
    DefaultSound();
#endif
}

std::string CSoundPlayer::MakeTone(int nFrequencyHz, int nDurationMs)
{
    // 100 ms gives 100 * 22050 / 1000 = 2205 samples, or 4410 bytes. A negative length counts as 0
    // and gives an empty string.
    const int nSamples = std::max(0, nDurationMs) * kSampleRate / 1000;
    const int nRamp = kSampleRate / 1000;
    std::string pcm(static_cast<std::size_t>(nSamples) * 2, '\0');
    for (int i = 0; i < nSamples; ++i)
    {
        // Half of full scale at most. The ramp is 22 samples, so sample 11 gets 0.5 * 11 / 22 =
        // 0.25.
        double gain = 0.5;
        if (i < nRamp)
            gain *= static_cast<double>(i) / nRamp;
        else if (nSamples - 1 - i < nRamp)
            gain *= static_cast<double>(nSamples - 1 - i) / nRamp;
        const double v = gain * std::sin(2.0 * std::numbers::pi * nFrequencyHz * i / kSampleRate);
        const auto s = static_cast<std::int16_t>(std::lround(v * 32767.0));
        // Low byte first: 0x1234 goes out as 0x34, 0x12.
        pcm[2 * static_cast<std::size_t>(i)] = static_cast<char>(s & 0xFF);
        pcm[2 * static_cast<std::size_t>(i) + 1] = static_cast<char>((s >> 8) & 0xFF);
    }
    return pcm;
}
