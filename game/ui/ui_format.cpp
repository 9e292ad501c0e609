// The game's text formatter.
#include "ui/ui_format.h"

#include <algorithm>

namespace {

// Longest text an argument can bring in (the whole segment).
constexpr uint32_t TEXT_LIMIT = 0x10000;
// Widths and precisions beyond this are read but do not grow the output further.
constexpr size_t MAX_FIELD = 255;

// One parsed conversion: its flags, its width and precision (each capped at MAX_FIELD), whether an
// 'l' came before it, and the conversion letter.
struct Conversion {
  bool left = false, zero = false, plus = false, space = false;
  size_t width = 0;
  bool has_precision = false;
  size_t precision = 0;
  bool is_long = false;
  char conv = 0;
};

// Reads a conversion from s[pos] (just after the '%'); false when it is not one we know.
bool parse_conversion(const std::string& s, size_t& pos, Conversion& sp) {
  // Works on a copy, and pos moves past the conversion only when this returns true.
  size_t p = pos;
  for (; p < s.size(); ++p) {
    const char c = s[p];
    if (c == '-')
      sp.left = true;
    else if (c == '0')
      sp.zero = true;
    else if (c == '+')
      sp.plus = true;
    else if (c == ' ')
      sp.space = true;
    else
      break;
  }
  // Each digit is read but the value stops growing at 255, so "%300d" reads all three digits and
  // gives a width of 255.
  auto digits = [&](size_t& v) {
    for (; p < s.size() && s[p] >= '0' && s[p] <= '9'; ++p)
      v = std::min<size_t>(v * 10 + size_t(s[p] - '0'), MAX_FIELD);
  };
  digits(sp.width);
  if (p < s.size() && s[p] == '.') {
    ++p;
    sp.has_precision = true;
    digits(sp.precision);
  }
  if (p < s.size() && s[p] == 'l') {
    sp.is_long = true;
    ++p;
  }
  // A format that ends in the middle of a conversion is not a conversion.
  if (p >= s.size()) return false;
  const char c = s[p];
  if (c != 'd' && c != 'i' && c != 'u' && c != 'x' && c != 'X' && c != 'c' && c != 's') return false;
  // %lc and %ls are refused, so they are copied as text.
  if (sp.is_long && (c == 'c' || c == 's')) return false;
  sp.conv = c;
  pos = p + 1;
  return true;
}

std::string digits_of(uint32_t v, unsigned base, bool upper) {
  const char* d = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string r;
  // Digits are put in front one at a time; the do-while makes 0 give "0", and 255 in base 16 gives
  // "ff".
  do {
    r.insert(r.begin(), d[v % base]);
    v /= base;
  } while (v);
  return r;
}

// The converted argument, before padding to the width.
std::string convert(const Conversion& sp, const FmtArg& a, std::string& sign) {
  if (sp.conv == 's') {
    const uint32_t n = sp.has_precision ? uint32_t(sp.precision) : TEXT_LIMIT;
    return mem_string(a.text, n);
  }
  if (sp.conv == 'c') return std::string(1, char(uint8_t(a.number)));
  uint32_t magnitude = 0;
  if (sp.conv == 'd' || sp.conv == 'i') {
    // Without 'l' only the low 16 bits count, read as signed: 0x18000 gives -32768.
    const int32_t v = sp.is_long ? a.number : int16_t(a.number);
    // Negated in unsigned arithmetic, so the lowest long becomes 2147483648 without overflow.
    magnitude = v < 0 ? uint32_t(0) - uint32_t(v) : uint32_t(v);
    // '+' wins over ' ' when both are given.
    sign = v < 0 ? "-" : sp.plus ? "+" : sp.space ? " " : "";
  } else {
    magnitude = sp.is_long ? uint32_t(a.number) : uint16_t(a.number);
  }
  const bool hex = sp.conv == 'x' || sp.conv == 'X';
  std::string body = digits_of(magnitude, hex ? 16 : 10, sp.conv == 'X');
  if (sp.has_precision) {
    // A precision of 0 with a value of 0 prints no digits, so "%.0d" of 0 gives an empty text.
    if (sp.precision == 0 && magnitude == 0) body.clear();
    if (body.size() < sp.precision) body.insert(0, sp.precision - body.size(), '0');
  }
  return body;
}

}  // namespace

std::string ui_format_text(const std::string& format, std::span<const FmtArg> args, size_t limit) {
  std::string out;
  size_t next = 0;
  // Appends only as much of s as still fits under limit; the loop's test stops single characters
  // at limit as well.
  auto put = [&](const std::string& s) { out.append(s, 0, std::min(s.size(), limit - out.size())); };
  for (size_t i = 0; i < format.size() && out.size() < limit;) {
    if (format[i] != '%') {
      out.push_back(format[i++]);
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out.push_back('%');
      i += 2;
      continue;
    }
    size_t pos = i + 1;
    Conversion sp;
    const bool known = parse_conversion(format, pos, sp);
    const bool wants_text = sp.conv == 's';
    // The '%' is copied and i moves on by one, so the flags and digits after it come out as
    // ordinary text. The argument index does not move.
    if (!known || next >= args.size() || (args[next].kind == FmtArg::TEXT) != wants_text) {
      // Not one of ours: the '%' stands for itself and the rest follows as text.
      out.push_back('%');
      ++i;
      continue;
    }
    std::string sign;
    std::string body = convert(sp, args[next++], sign);
    const size_t len = sign.size() + body.size();
    // '-' puts spaces after the digits. '0' puts zeros between the sign and the digits, only for
    // numbers without a precision: "%05d" of -42 gives "-0042". Otherwise spaces go before the
    // sign.
    if (len < sp.width) {
      const size_t pad = sp.width - len;
      if (sp.left)
        body.append(pad, ' ');
      else if (sp.zero && !sp.has_precision && !wants_text && sp.conv != 'c')
        body.insert(0, pad, '0');
      else
        sign.insert(0, pad, ' ');
    }
    put(sign + body);
    i = pos;
  }
  return out;
}

uint16_t ui_format(farptr out, uint16_t room, farptr format, std::span<const FmtArg> args) {
  if (room == 0) return 0;
  // One byte of room stays free for the terminating zero.
  const std::string text = ui_format_text(mem_string(format, TEXT_LIMIT), args, size_t(room) - 1);
  mem_write(out, text.data(), uint32_t(text.size()));
  far_wb(out, uint16_t(text.size()), 0);
  return uint16_t(text.size());
}

uint16_t ui_format(farptr out, uint16_t room, farptr format, std::initializer_list<FmtArg> args) {
  return ui_format(out, room, format, std::span<const FmtArg>(args.begin(), args.size()));
}
