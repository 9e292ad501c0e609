// Sample data of RAD_ERED: the plan of its blocks, each covering exactly one
// table of DGROUP, and the tables the game flow reads: the car models' names,
// classes, prices and the chain of the models on sale, the opponents' names
// and the models' body options. The other tables stay zero until their areas
// fill them.
#include <algorithm>
#include <string>
#include <vector>

#include "gen/art.h"
#include "gen/sample_parts.h"
#include "gen/sample_ui.h"

namespace kxgen {

namespace {

// The blocks in the order of the file.
struct PlannedBlock {
  uint16_t off, len;
  const char* what;
};
constexpr PlannedBlock kPlan[] = {
    {0x70E4, 26 * 20, "car places"},
    {0x7682, 0x7879 + 1 - 0x7682, "car layout and stickers 1-8"},
    {0x7D16, 1, "first model on sale"},
    {0x7D68, 18, "engine strength"},
    {0x7D86, SAMPLE_MODELS * 10, "car models"},
    {0x7FF8, 22 * 18, "opponents"},
    {0x818C, 26 * 6, "body points"},
    {0x8BAE, 18, "acceptance margins"},
    {0x8DD8, 24 + SAMPLE_MODELS * 10, "base acceptance and model options"},
};
constexpr uint16_t MODELS = 0x7D86, OPPONENTS = 0x7FF8, OPTIONS = 0x8DF0;
constexpr uint16_t OPPONENT_NAMES = 0x0400, NAME_ROOM = 16;
constexpr uint16_t DEMO_NAME = 0x0629;

// Body options a model takes: 1 a rear wing, 2 side pipes, 4 a chopped roof.
enum : uint8_t { WING = 1, PIPES = 2, ROOF = 4 };

struct Model {
  const char* name;
  uint8_t cls;
  uint16_t price;
  uint8_t options;
};
// Classes 0-2: nine models, the top car (24) last among them; 3-5 and 6-8:
// eight each. Model 25 is the police car, never on sale.
const Model kModels[SAMPLE_MODELS] = {
    {"'54 PRESCOTT", 0, 450, 0},
    {"'55 ALDRIDGE", 1, 690, 0},
    {"'57 MARLOWE", 2, 1150, PIPES | WING},
    {"'60 HOLBROOK", 3, 1600, PIPES | WING},
    {"'61 FENWICK", 3, 1900, 0},
    {"'59 BECKWITH", 2, 1400, ROOF},
    {"'63 BRAXTON", 4, 2300, PIPES | WING | ROOF},
    {"'66 STRATTON", 7, 4200, ROOF},
    {"'56 WEXLER", 2, 980, 0},
    {"'64 HOLBROOK", 5, 2700, PIPES | WING},
    {"'67 FENWICK", 6, 3800, PIPES | WING | ROOF},
    {"'55 CORLISS", 1, 820, 0},
    {"'67 BRAXTON", 7, 4900, PIPES | WING},
    {"'63 ALDRIDGE", 4, 2500, ROOF},
    {"'68 MARLOWE", 8, 6200, PIPES | WING | ROOF},
    {"'65 DUNMORE", 5, 3100, PIPES | WING},
    {"'67 STRATTON", 6, 4400, ROOF},
    {"'53 CORLISS", 0, 600, 0},
    {"'69 BRAXTON", 8, 7400, PIPES | WING},
    {"'58 PRESCOTT", 2, 1250, 0},
    {"'66 WEXLER", 7, 5600, PIPES | WING | ROOF},
    {"'62 DUNMORE", 4, 2100, PIPES | WING},
    {"'69 GRANTHAM", 8, 8300, PIPES | WING | ROOF},
    {"'64 BECKWITH", 5, 3300, ROOF},
    {"'69 WHITCOMB", 2, 9500, PIPES | WING | ROOF},
    {"'66 HARGROVE", 8, 5200, 0},
};

}  // namespace

Body sample_model_body(int model) {
  if (model == SAMPLE_MODELS - 1) return Body::police;
  return Body(model % (BODY_COUNT - 1));
}

uint8_t sample_model_class(int model) { return kModels[model].cls; }
uint16_t sample_model_price(int model) { return kModels[model].price; }

const std::vector<std::string>& sample_model_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Model& m : kModels) n.push_back(m.name);
    return n;
  }();
  return names;
}

const std::vector<std::string>& sample_opponent_names() {
  static const std::vector<std::string> names = {
      "SLICK VINNIE", "BETTY BLAZE",  "HANK HOLLIS", "DOTTIE DEAN", "RUSTY RAMOS", "LOU LARUE",
      "MAX MULLIGAN", "PEGGY PISTON", "JOE JETT",    "CARLA CRUZ",  "BUD BARLOW",  "ROXY RIDGE",
      "TEX TUCKER",   "DINA DRAKE",   "SPIKE SOTO",  "VERA VANCE",  "DUKE DUVALL", "ZELDA ZANE",
      "BOOM BARNES",  "NICK NITRO",   "LUCKY LANE",  "THE KING",
  };
  return names;
}

void sample_models(GameImage& img) {
  for (const PlannedBlock& b : kPlan) img.rad_ered_block(b.off, b.len, b.what);

  // The models on sale from the cheapest up.
  std::vector<int> on_sale;
  for (int m = 0; m < SAMPLE_MODELS - 1; ++m) on_sale.push_back(m);
  std::sort(on_sale.begin(), on_sale.end(), [](int a, int b) { return kModels[a].price < kModels[b].price; });
  std::vector<int8_t> next(SAMPLE_MODELS, -1);
  for (size_t i = 0; i + 1 < on_sale.size(); ++i) next[size_t(on_sale[i])] = int8_t(on_sale[i + 1]);
  img.ds_u8(0x7D16, uint8_t(on_sale.front()), "first model on sale");
  // The chain from DS:0x7D16 visits the models on sale once each and ends;
  // a first car must be within a new player's means.
  {
    std::vector<bool> seen(SAMPLE_MODELS, false);
    int steps = 0, cheap = 0;
    for (int m = on_sale.front(); m >= 0; m = next[size_t(m)], ++steps) {
      if (m >= SAMPLE_MODELS - 1 || seen[size_t(m)]) throw PlacementError("the chain of models on sale loops");
      seen[size_t(m)] = true;
      if (kModels[m].price < 750) ++cheap;
    }
    if (steps != SAMPLE_MODELS - 1) throw PlacementError("the chain of models on sale misses a model");
    if (cheap < 2) throw PlacementError("fewer than two cars under 750 dollars");
  }

  for (int m = 0; m < SAMPLE_MODELS; ++m) {
    const Model& model = kModels[m];
    // On sale: the ad's block, the name, its price and the seller's lines.
    std::vector<std::string> lines = {model.name};
    if (m < SAMPLE_MODELS - 1) {
      lines.push_back("+ $" + std::to_string(model.price));
      for (const std::string& l : sample_car_ad_lines(m)) lines.push_back(l);
    }
    const uint16_t name = ad_block(img, lines, std::string("ad of ") + model.name);
    // Value, class, next on sale, the stock parts' word, name, body picture.
    const uint16_t stock = sample_model_stock_word(m), picture = body_picture(sample_model_body(m));
    const Bytes e = {uint8_t(model.price), uint8_t(model.price >> 8), model.cls,     uint8_t(next[size_t(m)]),
                     uint8_t(stock),       uint8_t(stock >> 8),       uint8_t(name), uint8_t(name >> 8),
                     uint8_t(picture),     uint8_t(picture >> 8)};
    img.ds_bytes(uint16_t(MODELS + 10 * m), e, "car model " + std::to_string(m));

    Bytes o(10, 0);
    auto word = [&o](int at, uint16_t v) {
      o[size_t(at)] = uint8_t(v);
      o[size_t(at) + 1] = uint8_t(v >> 8);
    };
    const Body body = sample_model_body(m);
    if (model.options & ROOF) word(2, option_picture(body, BodyOption::roof));
    if (model.options & PIPES) word(6, option_picture(body, BodyOption::pipes));
    if (model.options & WING) word(8, option_picture(body, BodyOption::wing));
    img.ds_bytes(uint16_t(OPTIONS + 10 * m), o, "options of model " + std::to_string(m));
  }

  // Opponents: only the names; the rest of each record is the drive-in's.
  const auto& names = sample_opponent_names();
  for (size_t i = 0; i < names.size(); ++i) {
    const uint16_t name = uint16_t(OPPONENT_NAMES + NAME_ROOM * i);
    message_text(img, name, names[i], "opponent name");
    Bytes r(18, 0);
    r[6] = uint8_t(name);
    r[7] = uint8_t(name >> 8);
    img.ds_bytes(uint16_t(OPPONENTS + 18 * i), r, "opponent " + std::to_string(i));
  }
  message_text(img, DEMO_NAME, "DEMO DAN", "the demo opponent's name");
  // Every other byte of the blocks stays 0 until its area fills it.
}

}  // namespace kxgen
