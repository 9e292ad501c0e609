// The PC speaker on the sound timeline, its filters, volumes, the audio
// queue and the WAV copy.
#include "platform/audio.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/host.h"

namespace {

// Positions inside the renderer are in PIT clocks x 44100, so that both a
// clock and a sample (1,193,182 of these units) are whole numbers.
constexpr uint64_t SAMPLE_UNITS = PIT_HZ;
constexpr double FULL_SAMPLE = double(PIT_HZ) * 100;  // a whole sample high at volume 100
constexpr double HIGH_PASS = 0.99715;
constexpr double LOW_PASS = 0.7603;
constexpr double GAIN = 10000;
constexpr int BUF_SAMPLES = 2048;
constexpr int QUEUE_MAX_BYTES = 22051;      // about a quarter of a second
constexpr int REFILL_SILENCE_BYTES = 3528;  // 40 ms
constexpr int START_SILENCE_BYTES = 8820;   // 100 ms
constexpr uint32_t WAV_HEADER = 44;
// RIFF sizes are 32-bit: 36 + 2 x samples must fit.
constexpr uint32_t WAV_MAX_SAMPLES = (0xFFFFFFFFu - 36) / 2;
constexpr uint32_t WAV_HEADER_EVERY = AUDIO_RATE;  // samples between header updates

struct Speaker {
  uint8_t port61 = 0;
  uint32_t pit2_latch = 65536;
  bool out2 = true;        // channel 2's output level
  uint64_t out2_next = 0;  // timeline clock of its next change (gate on)

  uint64_t r_pos = 0;                    // rendered up to here (clocks x 44100)
  uint64_t r_sample_end = SAMPLE_UNITS;  // end of the sample being built
  uint64_t r_acc = 0;                    // high time x volume inside that sample
  double hp_x1 = 0, hp_y1 = 0, lp_z = 0;
  int16_t r_buf[BUF_SAMPLES] = {};
  int r_n = 0;

  int vol_music = 100, vol_effects = 100;
  bool src_music = false;
  int vol_now = 100;

  SDL_AudioStream* stream = nullptr;  // null without a sound device
  std::FILE* dump_f = nullptr;
  uint32_t dump_samples = 0;
  uint32_t dump_header_at = 0;  // count written into the header last
};

Speaker s;
SpeakerListener listener = nullptr;

bool gate() { return s.port61 & 1; }
bool speaker_on() { return s.port61 & 2; }

// Clocks until the next change after the output turned to `high`: an odd
// divisor is high one clock longer than it is low.
uint64_t half_cycle(bool high) {
  uint64_t n = high ? (uint64_t(s.pit2_latch) + 1) / 2 : s.pit2_latch / 2;
  return std::max<uint64_t>(n, 1);
}

void end_sample() {
  double x = double(s.r_acc) / FULL_SAMPLE;
  double y = (x - s.hp_x1) + HIGH_PASS * s.hp_y1;
  s.hp_x1 = x;
  s.hp_y1 = y;
  s.lp_z = s.lp_z + LOW_PASS * (y - s.lp_z);
  double v = std::clamp(s.lp_z * GAIN, -32767.0, 32767.0);
  s.r_buf[s.r_n++] = int16_t(v);  // toward zero
  if (s.r_n == BUF_SAMPLES) audio_flush();
  s.r_sample_end += SAMPLE_UNITS;
  s.r_acc = 0;
}

void put_le(uint8_t* p, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) p[i] = uint8_t(v >> (8 * i));
}

void write_wav_header() {
  uint8_t h[WAV_HEADER];
  uint32_t data = s.dump_samples * 2;
  std::memcpy(h, "RIFF", 4);
  put_le(h + 4, 36 + data, 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put_le(h + 16, 16, 4);
  put_le(h + 20, 1, 2);  // PCM
  put_le(h + 22, 1, 2);  // mono
  put_le(h + 24, AUDIO_RATE, 4);
  put_le(h + 28, AUDIO_RATE * 2, 4);
  put_le(h + 32, 2, 2);
  put_le(h + 34, 16, 2);
  std::memcpy(h + 36, "data", 4);
  put_le(h + 40, data, 4);
  std::fseek(s.dump_f, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, s.dump_f);
  std::fseek(s.dump_f, 0, SEEK_END);
  s.dump_header_at = s.dump_samples;
}

void dump_append(const int16_t* samples, int n) {
  uint32_t room = WAV_MAX_SAMPLES - s.dump_samples;
  uint32_t take = std::min<uint32_t>(uint32_t(n), room);
  if (take == 0) return;
  uint8_t bytes[BUF_SAMPLES * 2];
  for (uint32_t i = 0; i < take; ++i) put_le(bytes + 2 * i, uint16_t(samples[i]), 2);
  std::fwrite(bytes, 2, take, s.dump_f);
  s.dump_samples += take;
  // A header that is kept up to date leaves a playable file even when the
  // program is killed.
  if (s.dump_samples - s.dump_header_at >= WAV_HEADER_EVERY) write_wav_header();
}

}  // namespace

// ---- Ports ---------------------------------------------------------------------

void host_port61(uint8_t value) {
  uint64_t now = host_timeline_now();
  if (listener) listener(SpeakerOp::port61, value, now);
  render_to(now);
  bool was = gate();
  s.port61 = value;
  if (!was && gate()) {
    s.out2 = true;
    s.out2_next = now + half_cycle(true);
  } else if (!gate()) {
    s.out2 = true;  // held high while the gate is off
  }
}

uint8_t host_port61_get() { return s.port61; }

void host_audio_set_listener(SpeakerListener f) { listener = f; }

void host_pit2_divisor(uint32_t d) {
  if (listener) listener(SpeakerOp::divisor, d, host_timeline_now());
  render_to(host_timeline_now());
  s.pit2_latch = d ? d : 65536;
}

void host_speaker_source(bool music) {
  if (listener) listener(SpeakerOp::source, music, host_timeline_now());
  if (music == s.src_music) return;
  render_to(host_timeline_now());
  s.src_music = music;
  s.vol_now = music ? s.vol_music : s.vol_effects;
}

void host_set_volumes(int music, int effects) {
  render_to(host_timeline_now());
  s.vol_music = std::clamp(music, 0, 100);
  s.vol_effects = std::clamp(effects, 0, 100);
  s.vol_now = s.src_music ? s.vol_music : s.vol_effects;
}

// ---- Rendering -------------------------------------------------------------------

void render_to(uint64_t tl) {
  const uint64_t end = tl * AUDIO_RATE;
  while (s.r_pos < end) {
    uint64_t stop = std::min(end, s.r_sample_end);
    if (gate()) {
      uint64_t change = s.out2_next * AUDIO_RATE;
      if (change <= s.r_pos) {
        s.out2 = !s.out2;
        s.out2_next += half_cycle(s.out2);
        // Whole periods from this change on that end inside the stretch are
        // taken at once: each adds its high part.
        uint64_t hi = half_cycle(true), lo = half_cycle(false);
        uint64_t period = (hi + lo) * AUDIO_RATE;
        if (s.r_pos + period <= stop) {
          uint64_t k = (stop - s.r_pos) / period;
          if (speaker_on()) s.r_acc += k * hi * AUDIO_RATE * uint64_t(s.vol_now);
          s.r_pos += k * period;
          s.out2_next += k * (hi + lo);
          if (s.r_pos == s.r_sample_end) end_sample();
        }
        continue;
      }
      stop = std::min(stop, change);
    }
    if (speaker_on() && s.out2) s.r_acc += (stop - s.r_pos) * uint64_t(s.vol_now);
    s.r_pos = stop;
    if (s.r_pos == s.r_sample_end) end_sample();
  }
}

AudioQueue host_audio_queue_action(int queued_bytes) {
  if (queued_bytes > QUEUE_MAX_BYTES) return AudioQueue::drop;
  if (queued_bytes <= 1) return AudioQueue::refill_first;
  return AudioQueue::append;
}

void audio_flush() {
  if (s.r_n == 0) return;
  if (s.dump_f) dump_append(s.r_buf, s.r_n);
  if (SDL_AudioStream* stream = s.stream) {
    switch (host_audio_queue_action(SDL_GetAudioStreamQueued(stream))) {
      case AudioQueue::drop:  // latency is not allowed to grow
        break;
      case AudioQueue::refill_first: {
        static const uint8_t silence[REFILL_SILENCE_BYTES] = {};
        SDL_PutAudioStreamData(stream, silence, sizeof silence);
        SDL_PutAudioStreamData(stream, s.r_buf, s.r_n * 2);
        break;
      }
      case AudioQueue::append:
        SDL_PutAudioStreamData(stream, s.r_buf, s.r_n * 2);
        break;
    }
  }
  s.r_n = 0;
}

// ---- The stream --------------------------------------------------------------------

void host_audio_open() {
  host_audio_close();
  // Without a sound device the game runs silent.
  SDL_AudioSpec format{SDL_AUDIO_S16LE, 1, AUDIO_RATE};
  if (SDL_InitSubSystem(SDL_INIT_AUDIO))
    s.stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &format, nullptr, nullptr);
  if (!s.stream) {
    std::fprintf(stderr, "audio unavailable: %s\n", SDL_GetError());
    return;
  }
  static const uint8_t silence[START_SILENCE_BYTES] = {};
  SDL_ResumeAudioStreamDevice(s.stream);
  SDL_PutAudioStreamData(s.stream, silence, sizeof silence);
}

void host_audio_close() {
  if (s.stream) SDL_DestroyAudioStream(s.stream);
  s.stream = nullptr;
}

void host_audio_reset() {
  SDL_AudioStream* stream = s.stream;
  std::FILE* f = s.dump_f;
  uint32_t samples = s.dump_samples, header_at = s.dump_header_at;
  int music = s.vol_music, effects = s.vol_effects;
  s = Speaker{};
  s.stream = stream;
  s.dump_f = f;
  s.dump_samples = samples;
  s.dump_header_at = header_at;
  s.vol_music = music;
  s.vol_effects = effects;
  s.vol_now = effects;
}

// ---- The WAV copy ------------------------------------------------------------------

void host_audio_dump_open(const char* path) {
  if (s.dump_f) host_audio_dump_finish();
  s.dump_samples = 0;
  s.dump_f = std::fopen(path, "wb");
  if (!s.dump_f) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return;
  }
  write_wav_header();
}

void host_audio_dump_finish() {
  if (!s.dump_f) return;
  render_to(host_timeline_now());
  audio_flush();
  write_wav_header();
  std::fclose(s.dump_f);
  s.dump_f = nullptr;
}

uint32_t host_audio_dump_samples() { return s.dump_samples; }

void host_audio_dump_set_count(uint32_t n) { s.dump_samples = std::min(n, WAV_MAX_SAMPLES); }
