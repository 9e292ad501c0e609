// The game's random generator: three combined multiplicative generators
// (Wichmann and Hill in Schrage's form), combined by remainders.
#include "data/lib.h"
#include "platform/clock.h"

namespace {

struct Generator {
  int32_t a, b, m;  // v := a * (v mod q) - b * (v / q), q = (m / a)
  int32_t q;
  int32_t step(int32_t v) const { return a * (v % q) - b * (v / q); }
};
constexpr Generator X{171, 2, 30269, 177}, Y{172, 35, 30307, 176}, Z{170, 63, 30323, 178};

// One step of a generator. A state of 0 (or one that steps to 0) would stay 0
// for ever and take that generator's share of randomness with it; it is
// moved to 1 instead.
int16_t advance(DsVar<int16_t> state, const Generator& g) {
  int32_t v = state.get();
  if (v % g.m == 0) v = 1;
  v = g.step(v);
  if (v < 0) v += g.m;
  state.set(int16_t(v));
  return int16_t(v);
}

int32_t derive(int32_t x, const Generator& g) {
  int32_t v = g.step(x);
  if (v > 30000) v = g.step(v);
  while (v < 0) {
    v += g.m;
    if (v > 30000) v = g.step(v);
  }
  return v;
}

}  // namespace

void rnd_seed(int16_t t) {
  int32_t x = t % 30000 + 1;
  if (x == 0) x = 1;  // t = -1 would seed a state of 0
  ds_rnd_x.set(int16_t(x));
  ds_rnd_y.set(int16_t(derive(x, X)));
  ds_rnd_z.set(int16_t(derive(x, Z)));
}

int16_t rnd(int16_t n) {
  if (n <= 0) {
    rnd_seed(int16_t(host_clock_seconds()));
    return -1;
  }
  int32_t x = advance(ds_rnd_x, X), y = advance(ds_rnd_y, Y), z = advance(ds_rnd_z, Z);
  int32_t s = x % n + y % n + z % n;  // in 32 bits: three remainders of a large n overflow 16
  return int16_t(s % n);
}

int32_t rnd_for_sound(int32_t n) { return rnd(int16_t(n)); }
