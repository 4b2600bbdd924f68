// Sections, each opening with a "// ---- " line:
//   The text      Cursor: plain JSON's strings, numbers and literals, nothing else
//   The board     Reader: the board's keys, its cells and its tray, within the loader's bounds
//   Reading       the public entry

#include "level/FastBoardReader.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "level/LevelLoader.h"

namespace gf {

namespace {

constexpr long long kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr long long kInt32Max = std::numeric_limits<std::int32_t>::max();

// ---- The text -------------------------------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A JSON number as the strict reader's parser holds it: written as an
// integer, or as a double read by strtod.
struct Number {
  double value = 0;
  long long integer = 0;
  bool isInteger = false;
};

// Walks the text; every read is false on anything but the plain form, and
// the caller gives up at the first false.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool AtEnd() {
    SkipSpace();
    return p_ == end_;
  }

  bool Eat(char c) {
    SkipSpace();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  // Printable ASCII only: an escape or any other byte goes to the strict
  // reader, which knows how JSON spells them.
  bool String(std::string_view& out) {
    if (!Eat('"')) return false;
    const char* start = p_;
    while (p_ != end_ && *p_ != '"') {
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c < 0x20 || c > 0x7e || c == '\\') return false;
      ++p_;
    }
    if (p_ == end_) return false;
    out = std::string_view(start, static_cast<std::size_t>(p_ - start));
    ++p_;
    return true;
  }

  // The quoted `word` if it stands next, taken whole; otherwise nothing is
  // taken. `word` holds plain characters only.
  bool EatQuoted(std::string_view word) {
    SkipSpace();
    const std::size_t size = word.size();
    if (static_cast<std::size_t>(end_ - p_) < size + 2 || p_[0] != '"' || p_[size + 1] != '"' ||
        std::memcmp(p_ + 1, word.data(), size) != 0)
      return false;
    p_ += size + 2;
    return true;
  }

  bool Bool(bool& out) {
    SkipSpace();
    if (Literal("true")) {
      out = true;
      return true;
    }
    if (Literal("false")) {
      out = false;
      return true;
    }
    return false;
  }

  bool Read(Number& out) {
    SkipSpace();
    const char* start = p_;
    const bool negative = p_ != end_ && *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_) return false;
    if (*p_ == '0') {
      ++p_;
    } else if (IsDigit(*p_)) {
      Digits();
    } else {
      return false;
    }
    out.isInteger = true;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (!Digits()) return false;
      out.isInteger = false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!Digits()) return false;
      out.isInteger = false;
    }
    const std::size_t length = static_cast<std::size_t>(p_ - start);
    if (out.isInteger) {
      // 18 digits always fit 64 bits; longer ones the parser may hold as a
      // double instead, which is the strict reader's to judge.
      if (length - (negative ? 1 : 0) > 18) return false;
      long long magnitude = 0;
      for (const char* q = start + (negative ? 1 : 0); q != p_; ++q) magnitude = magnitude * 10 + (*q - '0');
      out.integer = negative ? -magnitude : magnitude;
      out.value = static_cast<double>(out.integer);
      return true;
    }
    if (ExactDecimal(start, negative, out.value)) return true;
    char buffer[64];
    if (length >= sizeof buffer) return false;
    std::memcpy(buffer, start, length);
    buffer[length] = '\0';
    char* stop = nullptr;
    out.value = std::strtod(buffer, &stop);
    return stop == buffer + length;
  }

 private:
  void SkipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  // A short decimal straight from its digits, where that is exact: up to 15
  // digits fit a double exactly, as does 10^k up to 10^22, and one rounded
  // multiplication or division of the two is the correctly rounded value
  // strtod gives.
  bool ExactDecimal(const char* start, bool negative, double& out) const {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* q = start + (negative ? 1 : 0);
    long long digits = 0;
    int count = 0, scale = 0;
    bool fraction = false;
    for (; q != p_ && (IsDigit(*q) || *q == '.'); ++q) {
      if (*q == '.') {
        fraction = true;
        continue;
      }
      digits = digits * 10 + (*q - '0');
      if (++count > 15) return false;
      if (fraction) --scale;
    }
    if (q != p_) {  // the exponent
      ++q;
      const bool down = *q == '-';
      if (*q == '+' || *q == '-') ++q;
      int exponent = 0;
      for (; q != p_; ++q) {
        exponent = exponent * 10 + (*q - '0');
        if (exponent > 400) return false;
      }
      scale += down ? -exponent : exponent;
    }
    if (scale < -22 || scale > 22) return false;
    const double magnitude = scale < 0 ? static_cast<double>(digits) / kPowers[-scale]
                                       : static_cast<double>(digits) * kPowers[scale];
    out = negative ? -magnitude : magnitude;
    return true;
  }

  bool Digits() {
    const char* start = p_;
    while (p_ != end_ && IsDigit(*p_)) ++p_;
    return p_ != start;
  }

  bool Literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::string_view(p_, word.size()) != word)
      return false;
    p_ += word.size();
    return true;
  }

  const char* p_;
  const char* end_;
};

// ---- The board ------------------------------------------------------

class Reader {
 public:
  explicit Reader(std::string_view text) : in_(text) {}

  bool Board(BoardData& board) {
    std::vector<bool> indexed;
    unsigned seen = 0;
    const bool read = Object(seen, {"width", "height", "position", "scale", "cells", "tray"},
                             [&](int key) {
                               switch (key) {
                                 case 0: return Int(0, LevelLoader::kMaxGridSide, board.width);
                                 case 1: return Int(0, LevelLoader::kMaxGridSide, board.height);
                                 case 2: return Position(LevelLoader::kMaxPosition, board.position);
                                 case 3: return Between(LevelLoader::kMinScale, LevelLoader::kMaxScale, board.scale);
                                 case 4: return Cells(board.cells, indexed);
                                 default: return Tray(board.tray);
                               }
                             });
    if (!read || !in_.AtEnd()) return false;
    if (static_cast<long long>(board.width) * board.height > LevelLoader::kMaxGridCells) return false;
    // Computed indices need the board's size, wherever the file puts it.
    for (std::size_t i = 0; i < board.cells.size(); ++i) {
      CellData& cell = board.cells[i];
      if (!indexed[i]) cell.index = LevelLoader::CacheIndex(cell.position, board.width, board.height);
      if (!LevelLoader::InGrid(cell.index, board.width, board.height))
        warnings_.push_back(LevelLoader::OutOfGridWarning(cell.name, cell.index));
    }
    return true;
  }

  std::vector<std::string>& Warnings() { return warnings_; }

 private:
  // An object whose keys are all among `keys`, each at most once; `field`
  // reads the value of the key at its place in `keys`.
  template <class Field>
  bool Object(unsigned& seen, std::initializer_list<std::string_view> keys, Field field) {
    if (!in_.Eat('{')) return false;
    if (in_.Eat('}')) return true;
    int next = 0;
    do {
      const int key = Key(keys, next);
      const unsigned bit = 1u << key;
      if (key == static_cast<int>(keys.size()) || !in_.Eat(':') || (seen & bit) || !field(key))
        return false;
      seen |= bit;
      next = key + 1;
    } while (in_.Eat(','));
    return in_.Eat('}');
  }

  // Reads a key: its place among `keys`, or their count when it is none of
  // them. Files list keys in the order the writer saves them, which is the
  // order of `keys`, so the one after the last is tried first, in place.
  int Key(std::initializer_list<std::string_view> keys, int next) {
    const int count = static_cast<int>(keys.size());
    if (next < count && in_.EatQuoted(keys.begin()[next])) return next;
    std::string_view name;
    if (!in_.String(name)) return count;
    int key = 0;
    while (key < count && keys.begin()[key] != name) ++key;
    return key;
  }

  // An array, `item` reading each element.
  template <class Item>
  bool Array(Item item) {
    if (!in_.Eat('[')) return false;
    if (in_.Eat(']')) return true;
    do {
      if (!item()) return false;
    } while (in_.Eat(','));
    return in_.Eat(']');
  }

  bool Int(long long min, long long max, int& out) {
    Number n;
    if (!in_.Read(n) || !n.isInteger || n.integer < min || n.integer > max) return false;
    out = static_cast<int>(n.integer);
    return true;
  }

  // Within the limit and short of the float range: past it, the strict
  // reader's rounding rule decides.
  bool Float(double limit, float& out) {
    Number n;
    if (!in_.Read(n) || !(std::fabs(n.value) <= limit) || !(std::fabs(n.value) < FLT_MAX)) return false;
    out = static_cast<float>(n.value);
    return true;
  }

  // Tested on the stored float, as the strict reader does.
  bool Between(float min, float max, float& out) {
    return Float(FLT_MAX, out) && out >= min && out <= max;
  }

  // One more item of a list that holds `count`, which may hold at most `max`.
  static bool Room(std::size_t count, int max) { return count < static_cast<std::size_t>(max); }

  // 2 or 3 numbers; z is 0 when left out.
  bool Position(double limit, Vec3& out) {
    out = {};
    if (!in_.Eat('[') || !Float(limit, out.x) || !in_.Eat(',') || !Float(limit, out.y)) return false;
    if (in_.Eat(',') && !Float(limit, out.z)) return false;
    return in_.Eat(']');
  }

  bool Cells(std::vector<CellData>& cells, std::vector<bool>& indexed) {
    cells.clear();
    indexed.clear();
    return Array([&] {
      if (!Room(cells.size(), LevelLoader::kMaxCells)) return false;
      CellData& cell = cells.emplace_back();
      bool hasIndex = false;
      if (!Cell(cells.size() - 1, cell, hasIndex)) return false;
      indexed.push_back(hasIndex);
      return true;
    });
  }

  bool Cell(std::size_t number, CellData& cell, bool& hasIndex) {
    unsigned seen = 0;
    bool named = false;
    const bool read = Object(
        seen,
        {"name", "position", "index", "colorId", "direction", "groupId", "speed", "isTutorialCell"},
        [&](int key) {
          switch (key) {
            case 0: {
              std::string_view name;
              if (!in_.String(name)) return false;
              cell.name = name;
              named = true;
              return true;
            }
            case 1: return Position(LevelLoader::kMaxCellCoordinate, cell.position);
            case 2: hasIndex = true; return Index(cell.index);
            case 3: {
              int id = 0;
              if (!Int(kFirstPlayColor, kLastPlayColor, id)) return false;
              cell.colorId = static_cast<ColorId>(id);
              return true;
            }
            case 4: {
              int direction = 0;
              if (!Int(0, 3, direction)) return false;
              cell.direction = static_cast<MoveDirection>(direction);
              return true;
            }
            case 5: return Int(kInt32Min, kInt32Max, cell.groupId);
            case 6: return Between(LevelLoader::kMinSpeed, LevelLoader::kMaxSpeed, cell.speed);
            default: return in_.Bool(cell.isTutorialCell);
          }
        });
    constexpr unsigned kRequired = (1u << 1) | (1u << 3) | (1u << 4);
    if (!read || (seen & kRequired) != kRequired) return false;
    if (!named) cell.name = "Cell " + std::to_string(number);
    return true;
  }

  bool Index(Vec2i& out) {
    const int limit = LevelLoader::kMaxCellIndex;
    return in_.Eat('[') && Int(-limit, limit, out.x) && in_.Eat(',') && Int(-limit, limit, out.y) &&
           in_.Eat(']');
  }

  bool Tray(TrayData& tray) {
    unsigned seen = 0;
    tray = {};
    return Object(seen, {"formsCount", "width", "height", "forms"}, [&](int key) {
      switch (key) {
        case 0: return Int(1, LevelLoader::kMaxFormsShown, tray.formsCount);
        case 1: return Int(1, LevelLoader::kMaxTrayWidth, tray.width);
        case 2: return Int(kInt32Min, kInt32Max, tray.height);
        default:
          tray.forms.clear();
          return Array([&] {
            return Room(tray.forms.size(), LevelLoader::kMaxForms) && Form(tray.forms.emplace_back());
          });
      }
    });
  }

  bool Form(SlotsForm& form) {
    return Array([&] {
      if (!Room(form.rows.size(), LevelLoader::kMaxFormSide)) return false;
      SlotsRow& row = form.rows.emplace_back();
      return Array([&] {
        if (!Room(row.slots.size(), LevelLoader::kMaxFormSide)) return false;
        int id = 0;
        if (!Int(kInt32Min, kInt32Max, id) || !IsDeclaredColorId(id)) return false;
        row.slots.push_back({static_cast<ColorId>(id)});
        return true;
      });
    });
  }

  Cursor in_;
  std::vector<std::string> warnings_;
};

}  // namespace

// ---- Reading --------------------------------------------------------

std::optional<BoardData> FastBoardReader::Read(std::string_view text,
                                               std::vector<std::string>& warnings) {
  Reader reader(text);
  BoardData board;
  if (!reader.Board(board)) return std::nullopt;
  warnings.insert(warnings.end(), reader.Warnings().begin(), reader.Warnings().end());
  return board;
}

}  // namespace gf
