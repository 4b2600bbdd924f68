/*
 * Turns a played record into text and back, fingerprints a level's data, and trims or compares
 * records. Format and Parse are two halves of one format: both go through the head lines in the
 * same fixed order, then one line per action, then "end", so a change to one needs the same change
 * to the other. Floats travel as their bits, so that a replay starts from the very values that
 * were recorded. HashLevel gives a number to hold against the levelHash a record carries.
 * LastRestTap and CutFrom work as a pair, the first finding the frame from which the second drops
 * actions.
 */
#include "history/PlayRecord.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "level/LevelList.h"

namespace gf {
namespace {

// memcpy rather than std::bit_cast, which the browser build's library lacks.
uint32_t BitsOf(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

float FloatOf(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Floats go as the hex of their bits: read back, they are the same float.
std::string Hex(float f) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", BitsOf(f));
  return text;
}

std::string Hex64(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

std::string Hex32(uint32_t v) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", v);
  return text;
}

// Takes exactly `digits` characters, lower case only, as the Hex functions write them. Up to 16
// digits fit the 64 bits without overflow. On a bad character `out` is left half built, so callers
// must not use it after false.
bool ParseHex(const std::string& word, size_t digits, uint64_t& out) {
  if (word.size() != digits) return false;
  out = 0;
  for (char c : word) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return false;
    out = out * 16 + static_cast<uint64_t>(d);
  }
  return true;
}

// The limit of 10 characters, sign included, keeps `v` far from overflow, so the range test can
// come after the digits are summed. A lone "-" and a leading "+" are refused, and `out` is written
// only on success.
bool ParseInt(const std::string& word, int min, int max, int& out) {
  if (word.empty() || word.size() > 10) return false;
  long long v = 0;
  size_t i = word[0] == '-' ? 1 : 0;
  if (i == word.size()) return false;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return false;
    v = v * 10 + (word[i] - '0');
  }
  if (word[0] == '-') v = -v;
  if (v < min || v > max) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseFloat(const std::string& word, float& out) {
  uint64_t bits;
  if (!ParseHex(word, 8, bits)) return false;
  out = FloatOf(static_cast<uint32_t>(bits));
  return out == out;  // no NaN plays
}

// Tests the shape alone, not the calendar. The length is checked first, so the fixed indexes stay
// inside the string.
bool IsDate(const std::string& s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// An hour of frames at 60 a second: played again in an instant, a longer
// record would hold the game up for minutes (and a made-up one for ever).
constexpr int kMaxFrame = 60 * 60 * 60;

// FNV-1a, over the bytes of plain values.
struct Hasher {
  uint32_t h = 2166136261u;
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  }
  void Int(int v) { Bytes(&v, sizeof v); }
  void Float(float v) { Bytes(&v, sizeof v); }
  // Hashed member by member, so that any padding in the struct could not reach the hash.
  void Vec(Vec3 v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
};

}  // namespace

// The order and choice of fields here define the hash: adding, dropping or moving one changes the
// hash of levels, and records written earlier no longer match. Each list's length goes in before
// its items, so rows of 1 and 2 slots hash differently from rows of 2 and 1 holding the same
// colours.
uint32_t HashLevel(const LevelData& level) {
  Hasher h;
  const BoardData& board = level.levelTemplate;
  h.Int(board.width);
  h.Int(board.height);
  h.Vec(board.position);
  h.Float(board.scale);
  h.Int(static_cast<int>(board.cells.size()));
  for (const CellData& cell : board.cells) {
    h.Vec(cell.position);
    h.Int(cell.index.x);
    h.Int(cell.index.y);
    h.Int(static_cast<int>(cell.colorId));
    h.Int(static_cast<int>(cell.direction));
    h.Int(cell.groupId);
    h.Float(cell.speed);
    h.Int(cell.isTutorialCell ? 1 : 0);
  }
  h.Int(board.tray.formsCount);
  h.Int(board.tray.width);
  for (const SlotsForm& form : board.tray.forms) {
    h.Int(static_cast<int>(form.rows.size()));
    for (const SlotsRow& row : form.rows) {
      h.Int(static_cast<int>(row.slots.size()));
      for (const SlotData& slot : row.slots) h.Int(static_cast<int>(slot.colorId));
    }
  }
  h.Vec(level.formsPosition);
  h.Vec(level.bufferPosition);
  h.Int(level.bufferSlotsCount);
  // Each switch has its own bit, so no two combinations give the same number: drag with a hard
  // level is 1 + 8 = 9.
  h.Int((level.allowDrag ? 1 : 0) | (level.allowZoom ? 2 : 0) | (level.showZoomSlider ? 4 : 0) |
        (level.isHardLevel ? 8 : 0));
  return h.h;
}

int PlayRecord::Undos() const {
  int n = 0;
  for (const PlayAction& a : actions) n += a.kind == PlayAction::Kind::Tap && a.flag;
  return n;
}

// Walks back from the newest action and gives the frame of the first flagged tap it meets, or -1
// when there is none. Callers must test for -1, since CutFrom(-1) would drop every action.
int PlayRecord::LastRestTap() const {
  for (auto a = actions.rbegin(); a != actions.rend(); ++a)
    if (a->kind == PlayAction::Kind::Tap && a->flag) return a->frame;
  return -1;
}

// Drops the actions of `frame` itself too. With flagged taps at 100 and 180 and an unflagged one
// at 130, LastRestTap gives 180 and cutting there keeps 100 and 130. `end` is left as it was.
void PlayRecord::CutFrom(int frame) {
  std::erase_if(actions, [frame](const PlayAction& a) { return a.frame >= frame; });
}

// Written by hand, so a new field has to be added here as well. safeArea is a plain array, for
// which == would compare addresses, hence memcmp over its bytes.
bool PlayRecord::operator==(const PlayRecord& o) const {
  return version == o.version && level == o.level && daily == o.daily && levelHash == o.levelHash &&
         requested == o.requested && loadInFrame == o.loadInFrame && loadScaled == o.loadScaled &&
         loadUnscaled == o.loadUnscaled && dt == o.dt && random == o.random && emission == o.emission &&
         seeds == o.seeds && screen == o.screen && std::memcmp(safeArea, o.safeArea, sizeof safeArea) == 0 &&
         end == o.end && actions == o.actions;
}

std::string PlayRecord::Format() const {
  std::ostringstream out;
  out << kHeader << "\n";
  out << "version " << version << "\n";
  // The text counts levels from 1 and the record from 0: level 6 is written as "level 7", and
  // Parse takes the 1 off again. A daily record writes its date in place of the number.
  if (daily.empty()) out << "level " << level + 1 << " " << Hex32(levelHash) << "\n";
  else out << "daily " << daily << " " << Hex32(levelHash) << "\n";
  out << "start " << requested << " " << (loadInFrame ? 1 : 0) << " " << Hex(loadScaled) << " " << Hex(loadUnscaled)
      << "\n";
  out << "dt " << Hex(dt) << "\n";
  out << "random " << Hex64(random) << " " << Hex64(emission) << " " << Hex32(seeds) << "\n";
  // Only whole pixels are kept, so a fraction in the size or an inset is lost on the way through
  // text.
  out << "screen " << static_cast<int>(screen.x) << " " << static_cast<int>(screen.y);
  for (float inset : safeArea) out << " " << static_cast<int>(inset);
  out << "\n";
  for (const PlayAction& a : actions) {
    // The kind's own value is the letter that opens the line, and Parse casts it straight back.
    // Changing a letter makes stored replays unreadable.
    out << static_cast<char>(a.kind) << " " << a.frame;
    switch (a.kind) {
      case PlayAction::Kind::Tap: out << " " << a.cell.x << " " << a.cell.y << " " << (a.flag ? "r" : "m"); break;
      case PlayAction::Kind::View:
        out << " " << Hex(a.x) << " " << Hex(a.y) << " " << Hex(a.scale) << " " << (a.flag ? "k" : "-");
        break;
      case PlayAction::Kind::Slider: out << " " << Hex(a.value); break;
      case PlayAction::Kind::Pause: out << " " << (a.on ? 1 : 0); break;
      case PlayAction::Kind::Drag:
      case PlayAction::Kind::Pinch: break;
    }
    // Must stay the last word, since Parse looks for it only at the end of the line.
    if (a.between) out << " b";
    out << "\n";
  }
  out << "end " << end << "\n";
  return out.str();
}

// Reads in stages: the header, the head lines in order, the actions, then "end". The first fault
// stops it with nullopt and a message in `error`, so no half-read record gets out.
std::optional<PlayRecord> PlayRecord::Parse(const std::string& text, std::string& error) {
  PlayRecord r;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Captures `number` by reference, so the message names the line being read at the time of the
  // failure. Blank lines count too, which keeps it in step with a text editor.
  auto fail = [&](const std::string& why) {
    error = "replay line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  // The lines before the actions, in their order.
  const char* const heads[] = {"version", "level", "start", "dt", "random", "screen"};
  size_t head = 0;
  bool sawHeader = false, ended = false;
  int lastFrame = 0;
  while (std::getline(in, line)) {
    ++number;
    // getline splits at "\n" alone, so text with Windows line endings would otherwise fail the
    // header comparison.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // A line of blanks alone is not empty but yields no words, and w[0] below would then be out of
    // range.
    if (w.empty()) continue;
    if (!sawHeader) {
      if (line != kHeader) return fail("not a replay (it should start with \"" + std::string(kHeader) + "\")");
      sawHeader = true;
      continue;
    }
    if (ended) return fail("nothing may follow \"end\"");
    if (head < std::size(heads)) {
      const std::string want = heads[head];
      const bool daily = want == "level" && w[0] == "daily";
      if (w[0] != want && !daily) return fail("expected \"" + want + "\", found \"" + w[0] + "\"");
      ++head;
      uint64_t a = 0, b = 0, c = 0;
      if (want == "version") {
        if (w.size() != 2) return fail("expected the game's version");
        r.version = w[1];
      } else if (want == "level") {
        if (w.size() != 3 || !ParseHex(w[2], 8, a)) return fail("expected a level and its 8-digit hash");
        r.levelHash = static_cast<uint32_t>(a);
        if (daily) {
          if (!IsDate(w[1])) return fail("expected a date as YYYY-MM-DD");
          r.daily = w[1];
          r.level = -1;
        } else {
          if (!ParseInt(w[1], 1, 1000000, r.level)) return fail("expected a level number from 1");
          r.level -= 1;
        }
      } else if (want == "start") {
        int inFrame = 0;
        if (w.size() != 5 || !ParseInt(w[1], -1000000, 1000000, r.requested) || !ParseInt(w[2], 0, 1, inFrame) ||
            !ParseFloat(w[3], r.loadScaled) || !ParseFloat(w[4], r.loadUnscaled))
          return fail("expected the level asked for, 0 or 1 and two frame times");
        r.loadInFrame = inFrame == 1;
      } else if (want == "dt") {
        // The range also shuts out infinity, which ParseFloat lets through.
        if (w.size() != 2 || !ParseFloat(w[1], r.dt) || !(r.dt > 0 && r.dt <= 1))
          return fail("expected a frame time over 0 and at most 1 second");
      } else if (want == "random") {
        if (w.size() != 4 || !ParseHex(w[1], 16, a) || !ParseHex(w[2], 16, b) || !ParseHex(w[3], 8, c))
          return fail("expected the random sources' states");
        r.random = a;
        r.emission = b;
        r.seeds = static_cast<uint32_t>(c);
      } else {
        int v[6];
        if (w.size() != 7) return fail("expected the screen's width and height and four insets");
        for (int i = 0; i < 6; ++i)
          if (!ParseInt(w[static_cast<size_t>(i) + 1], 0, 100000, v[i])) return fail("expected whole pixels");
        if (v[0] < 1 || v[1] < 1) return fail("the screen needs a width and a height");
        r.screen = {static_cast<float>(v[0]), static_cast<float>(v[1])};
        for (int i = 0; i < 4; ++i) r.safeArea[i] = static_cast<float>(v[i + 2]);
      }
      continue;
    }
    if (w[0] == "end") {
      // The bound is wider than kMaxFrame on purpose of the next test: an end of 216001 parses and
      // gets the message about length rather than a vaguer one.
      if (w.size() != 2 || !ParseInt(w[1], 0, 1 << 30, r.end)) return fail("expected the last frame");
      if (r.end > kMaxFrame) return fail("the replay is longer than an hour of play, too long to play again");
      if (r.end < lastFrame) return fail("the end comes before the last action");
      ended = true;
      continue;
    }
    if (w[0].size() != 1) return fail("unknown line \"" + w[0] + "\"");
    PlayAction a;
    // Any character is accepted here; the switch's default case refuses those that are no kind.
    a.kind = static_cast<PlayAction::Kind>(w[0][0]);
    // Taken off before the words are counted, so each case below checks one fixed count with or
    // without it.
    if (w.size() > 2 && w.back() == "b") {
      a.between = true;
      w.pop_back();
    }
    if (w.size() < 2 || !ParseInt(w[1], 0, kMaxFrame, a.frame)) return fail("expected a frame");
    // Equal frames are allowed, as several actions can share one, and they keep the order of their
    // lines.
    if (a.frame < lastFrame) return fail("the frames go back in time");
    lastFrame = a.frame;
    int on = 0;
    switch (a.kind) {
      case PlayAction::Kind::Tap:
        if (w.size() != 5 || !ParseInt(w[2], 0, 1000000, a.cell.x) || !ParseInt(w[3], 0, 1000000, a.cell.y) ||
            (w[4] != "r" && w[4] != "m"))
          return fail("expected a tap's cell and r or m");
        a.flag = w[4] == "r";
        break;
      case PlayAction::Kind::View:
        if (w.size() != 6 || !ParseFloat(w[2], a.x) || !ParseFloat(w[3], a.y) || !ParseFloat(w[4], a.scale) ||
            (w[5] != "k" && w[5] != "-"))
          return fail("expected the map's place, scale and k or -");
        a.flag = w[5] == "k";
        break;
      case PlayAction::Kind::Slider:
        if (w.size() != 3 || !ParseFloat(w[2], a.value)) return fail("expected the slider's value");
        break;
      case PlayAction::Kind::Pause:
        if (w.size() != 3 || !ParseInt(w[2], 0, 1, on)) return fail("expected 0 or 1");
        a.on = on == 1;
        break;
      case PlayAction::Kind::Drag:
      case PlayAction::Kind::Pinch:
        if (w.size() != 2) return fail("expected only a frame");
        break;
      default:
        return fail("unknown line \"" + w[0] + "\"");
    }
    r.actions.push_back(a);
  }
  if (!sawHeader) {
    error = "replay: the text is empty";
    return std::nullopt;
  }
  if (head < std::size(heads)) return fail("the replay stops before its \"" + std::string(heads[head]) + "\" line");
  // "end" is the last thing Format writes, so its absence shows that text was lost, even when
  // every line present is sound.
  if (!ended) return fail("the replay has no \"end\" line: it was cut short");
  return r;
}

}  // namespace gf
