// The PC speaker: channel 2 of the PIT and port 0x61, emulated on the sound
// timeline (PIT input clocks), rendered to 44100 Hz 16-bit mono samples
// through a DC-blocking and a smoothing filter, with separate music and
// effects volumes, queued to the audio stream and optionally copied to a WAV
// file (KX_AUDIO_DUMP).
//
// Rendering is exact and event-driven: its cost grows with the number of
// output changes and samples, never with the number of clocks.
#pragma once

#include <cstdint>

// ---- The ports as the game programs them ------------------------------------
// Port 0x61: bit 0 gates channel 2, bit 1 lets its output reach the speaker.
void host_port61(uint8_t value);
uint8_t host_port61_get();
// Channel 2's divisor (0 means 65536); the half-cycle under way is finished.
void host_pit2_divisor(uint32_t d);
// Whether the speaker now plays music (else effects): picks the volume.
void host_speaker_source(bool music);
// Music and effects volumes in percent, clamped to 0..100.
void host_set_volumes(int music, int effects);

// ---- The stream -------------------------------------------------------------
// Opens the audio stream (after the host started SDL); without a sound device
// it says "audio unavailable" and the game runs silent.
void host_audio_open();
void host_audio_close();

// ---- Rendering and the WAV copy ----------------------------------------------
// Renders the speaker up to timeline position tl (PIT clocks).
void render_to(uint64_t tl);
// Hands the rendered samples to the WAV copy and the audio stream.
void audio_flush();
// Opens the WAV copy (a copy already open is finished first).
void host_audio_dump_open(const char* path);
// Renders up to the timeline, flushes, writes the final header and closes.
void host_audio_dump_finish();

// ---- For the host and the tests ---------------------------------------------
// The speaker back to its state at power-on and rendering from timeline 0;
// pending samples are dropped. Volumes and an open WAV copy stay.
void host_audio_reset();
// Samples in the WAV copy so far.
uint32_t host_audio_dump_samples();
// Continues the WAV copy's count from n (tests of its size limit).
void host_audio_dump_set_count(uint32_t n);

// What the queue does with rendered samples, given the bytes the stream still
// holds (-1: it could not tell).
enum class AudioQueue { drop, refill_first, append };
AudioQueue host_audio_queue_action(int queued_bytes);

inline constexpr int AUDIO_RATE = 44100;

// ---- A listener to the ports (tests) --------------------------------------------------
// Called with every port operation before it takes effect, with the value
// given and the timeline position (PIT clocks) at which it happens. Null (the
// default) listens to nothing.
enum class SpeakerOp : uint8_t { port61, divisor, source };
using SpeakerListener = void (*)(SpeakerOp op, uint32_t value, uint64_t tl);
void host_audio_set_listener(SpeakerListener f);
