// The sample's cars and parts: the 44 part types (prices, classes, the
// families they fit, categories and names), the wear of new parts, how many
// carburettors each intake takes, and every model's stock parts with their
// word in the model table. The generator checks that the game's reading of
// each stock-parts word finds the parts declared here.
#include <string>

#include "gen/sample_parts.h"
#include "gen/sample_ui.h"

namespace kxgen {

namespace {

constexpr uint16_t PART_TYPES_AT = 0x4806, START_WEAR_AT = 0x4966, UPPER_COUNT_AT = 0x5126;
// A part name fits a list row: at most 15 characters.
constexpr uint16_t NAME_ROOM = 16;

// Families: a six, a small-block V8, a big-block V8; a part for every family fits 7.
enum : uint8_t { SIX = 1, SB = 2, BB = 4, ANY = 7 };
enum : int8_t { ENGINE = 0, GEARBOX = 1, CARB = 2, INTAKE = 3, TYRES = 4 };

const SamplePartType kTypes[SAMPLE_PART_TYPES] = {
    // Engines 3e + k: class e stock, hot, blown; family k.
    {"STOCK SIX", 180, 0, SIX, ENGINE},
    {"STOCK SB V8", 320, 0, SB, ENGINE},
    {"STOCK BB V8", 480, 0, BB, ENGINE},
    {"HOT SIX", 450, 1, SIX, ENGINE},
    {"HOT SB V8", 700, 1, SB, ENGINE},
    {"HOT BB V8", 950, 1, BB, ENGINE},
    {"BLOWN SIX", 1100, 2, SIX, ENGINE},
    {"BLOWN SB V8", 1500, 2, SB, ENGINE},
    {"BLOWN BB V8", 2000, 2, BB, ENGINE},
    // Transmissions 9 + 3c + k (one more from c = 3 on): class c automatic,
    // three-speed, four-speed, close-ratio four-speed; 18 fits every family.
    {"SIX AUTOMATIC", 60, 0, SIX, GEARBOX},
    {"SB AUTOMATIC", 80, 0, SB, GEARBOX},
    {"BB AUTOMATIC", 100, 0, BB, GEARBOX},
    {"SIX 3-SPEED", 90, 1, SIX, GEARBOX},
    {"SB 3-SPEED", 110, 1, SB, GEARBOX},
    {"BB 3-SPEED", 140, 1, BB, GEARBOX},
    {"SIX 4-SPEED", 180, 2, SIX, GEARBOX},
    {"SB 4-SPEED", 220, 2, SB, GEARBOX},
    {"BB 4-SPEED", 260, 2, BB, GEARBOX},
    {"ROAD 4-SPEED", 300, 2, ANY, GEARBOX},
    {"SIX CLOSE 4-SPD", 380, 3, SIX, GEARBOX},
    {"SB CLOSE 4-SPD", 440, 3, SB, GEARBOX},
    {"BB CLOSE 4-SPD", 520, 3, BB, GEARBOX},
    // Carburettors 22..24, the parts of slots 12-16.
    {"1-BARREL CARB", 15, 0, ANY, CARB},
    {"2-BARREL CARB", 70, 1, ANY, CARB},
    {"4-BARREL CARB", 160, 2, ANY, CARB},
    // Intake manifolds 25 + 3s + k, the part of slot 10: class s takes 1, 1,
    // 2, 2 or 3 carburettors.
    {"SIX INTAKE", 30, 0, SIX, INTAKE},
    {"SB INTAKE", 40, 0, SB, INTAKE},
    {"BB INTAKE", 50, 0, BB, INTAKE},
    {"SIX HI-RISE", 70, 1, SIX, INTAKE},
    {"SB HI-RISE", 90, 1, SB, INTAKE},
    {"BB HI-RISE", 110, 1, BB, INTAKE},
    {"SIX TWIN CARB", 130, 2, SIX, INTAKE},
    {"SB TWIN CARB", 160, 2, SB, INTAKE},
    {"BB TWIN CARB", 190, 2, BB, INTAKE},
    {"SIX TUNNEL RAM", 220, 3, SIX, INTAKE},
    {"SB TUNNEL RAM", 260, 3, SB, INTAKE},
    {"BB TUNNEL RAM", 300, 3, BB, INTAKE},
    {"SIX TRIPLE CARB", 340, 4, SIX, INTAKE},
    {"SB TRIPLE CARB", 390, 4, SB, INTAKE},
    {"BB TRIPLE CARB", 450, 4, BB, INTAKE},
    // Tyres 40..43: the class picks the wheels drawn (whitewalls on street wheels).
    {"STREET TIRES", 15, 0, ANY, TYRES},
    {"WIDE TIRES", 90, 1, ANY, TYRES},
    {"RACING SLICKS", 160, 2, ANY, TYRES},
    {"WHITEWALLS", 70, 0, ANY, TYRES},
};

// The wear of a new part by category: engine, transmission, carburettor,
// intake, tyres (hundredths of a percent).
constexpr int16_t kStartWear[5] = {200, 150, 50, 100, 300};
// Carburettors an intake of class 0..4 takes.
constexpr int16_t kUpperCount[5] = {1, 1, 2, 2, 3};

// A model's stock parts: the engine family (0 six, 1 small block, 2 big
// block) and the classes of its engine, transmission, intake, carburettors
// and tyres.
struct Stock {
  uint8_t family, engine, gearbox, intake, carb, tyres;
};
const Stock kStock[SAMPLE_MODELS] = {
    {0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, {1, 0, 1, 1, 1, 0}, {1, 0, 2, 2, 1, 1}, {2, 0, 0, 1, 1, 0},
    {1, 0, 2, 1, 1, 0}, {1, 1, 2, 2, 1, 1}, {2, 1, 3, 3, 2, 1}, {0, 1, 1, 0, 1, 0}, {2, 1, 2, 2, 1, 1},
    {2, 1, 2, 3, 2, 1}, {0, 0, 1, 1, 0, 0}, {1, 2, 3, 3, 2, 1}, {1, 1, 1, 2, 1, 0}, {2, 2, 3, 4, 2, 2},
    {2, 1, 2, 3, 1, 1}, {2, 1, 2, 4, 2, 1}, {0, 0, 0, 0, 0, 0}, {2, 2, 3, 4, 2, 2}, {1, 0, 0, 1, 1, 0},
    {1, 2, 3, 3, 2, 1}, {1, 1, 1, 2, 1, 1}, {2, 2, 3, 4, 2, 2}, {1, 1, 2, 3, 2, 1}, {2, 2, 3, 4, 2, 2},
    {2, 1, 0, 3, 2, 1},  // the police car: a hot big block, automatic
};

// The one type of a category with a class that fits exactly the given families.
uint16_t find_type(int8_t category, uint8_t cls, uint8_t fits) {
  for (int t = 0; t < SAMPLE_PART_TYPES; ++t)
    if (kTypes[t].category == category && kTypes[t].cls == cls && kTypes[t].fits == fits) return uint16_t(t);
  throw PlacementError("no part type of category " + std::to_string(category) + " and class " + std::to_string(cls));
}

void check(bool ok, int model, const std::string& what) {
  if (!ok) throw PlacementError("model " + std::to_string(model) + ": " + what);
}

// The game's reading of a stock-parts word must find the declared parts.
void check_stock(int m) {
  const uint16_t q = sample_model_stock_word(m);
  const SampleStock want = sample_model_stock(m);
  const int k = (q >> 1) & 7, t = (q >> 4) & 3, c = (q >> 6) & 3, e = (q >> 8) & 7, s = (q >> 11) & 7, f = q >> 14;
  const int transmission = 9 + 3 * c + k + (c == 3), engine = 3 * e + k, slot10 = 25 + 3 * s + k, upper = 22 + f;
  const int tyres = 40 + t;
  for (int type : {transmission, engine, slot10, upper, tyres})
    check(type < SAMPLE_PART_TYPES, m, "stock type " + std::to_string(type) + " does not exist");
  check(kTypes[transmission].category == GEARBOX && transmission == want.transmission, m, "transmission");
  check(kTypes[engine].category == ENGINE && engine == want.engine && kTypes[engine].cls == e, m, "engine");
  check(kTypes[slot10].category == INTAKE && slot10 == want.slot10 && kTypes[slot10].cls == s && s <= 4, m, "intake");
  check(kTypes[upper].category == CARB && upper == want.upper, m, "carburettor");
  check(kTypes[tyres].category == TYRES && tyres == want.tyres && kTypes[tyres].cls == t && t <= 2, m, "tyres");
  check(kUpperCount[s] <= 3 && kUpperCount[s] == want.upper_count, m, "carburettor count");
  for (int type : {transmission, engine, slot10, upper, tyres})
    check((q & 0x0F & kTypes[type].fits) != 0, m, "stock part " + std::string(kTypes[type].name) + " does not fit");
}

}  // namespace

const SamplePartType& sample_part_type(int type) { return kTypes[type]; }
int16_t sample_start_wear(int category) { return kStartWear[category]; }

uint16_t sample_model_stock_word(int m) {
  const Stock& s = kStock[m];
  // Family 0 also sets bit 0: the engine bay's fit test reads the low four bits.
  return uint16_t((s.family == 0 ? 1 : 0) | s.family << 1 | s.tyres << 4 | s.gearbox << 6 | s.engine << 8 |
                  s.intake << 11 | s.carb << 14);
}

SampleStock sample_model_stock(int m) {
  const Stock& s = kStock[m];
  const uint8_t fam = uint8_t(1 << s.family);
  return {find_type(GEARBOX, s.gearbox, fam), find_type(ENGINE, s.engine, fam), find_type(TYRES, s.tyres, ANY),
          find_type(INTAKE, s.intake, fam),   find_type(CARB, s.carb, ANY),     kUpperCount[s.intake]};
}

void sample_part_types(GameImage& img) {
  for (int t = 0; t < SAMPLE_PART_TYPES; ++t) {
    const SamplePartType& p = kTypes[t];
    if (std::string(p.name).size() >= NAME_ROOM) throw PlacementError(std::string("part name too long: ") + p.name);
    // Advertised parts (20 dollars and more) carry their dealer's line.
    std::vector<std::string> lines = {p.name};
    if (p.price >= 20)
      for (const std::string& l : sample_part_ad_lines(t)) lines.push_back(l);
    const uint16_t name = ad_block(img, lines, std::string("part name ") + p.name);
    const Bytes b = {uint8_t(p.price), uint8_t(p.price >> 8), p.cls, p.fits, uint8_t(p.category), 0,
                     uint8_t(name),    uint8_t(name >> 8)};
    img.ds_bytes(uint16_t(PART_TYPES_AT + 8 * t), b, "part type " + std::to_string(t));
  }
  words(img, START_WEAR_AT, std::vector<int16_t>(std::begin(kStartWear), std::end(kStartWear)), "start wear");
  words(img, UPPER_COUNT_AT, std::vector<int16_t>(std::begin(kUpperCount), std::end(kUpperCount)),
        "carburettors per intake class");
  for (int m = 0; m < SAMPLE_MODELS; ++m) check_stock(m);
}

}  // namespace kxgen
