// Sections, each opening with a "// ---- " line:
//   Places and values              the path of a value in its file, and how a bad one reads
//   Typed reads                    Reader: a refusal names the file, the place, what was expected
//   Files and colours              reading a whole file, hex colours
//   Boards                         BoardReader: a board file's size, cells and tray
//   The level list                 every level's settings and its board
//   Boards and the colour library  the public readers of one board and of the colours
//   Grid indices                   a cell's index from its position; the out-of-grid warning

#include "level/LevelLoader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "level/BoardCheck.h"
#include "level/FastBoardReader.h"

namespace gf {

namespace {

// Objects keep their keys in file order, in one block each.
using json = nlohmann::ordered_json;

constexpr double kMaxCellCoordinate = LevelLoader::kMaxCellCoordinate;

// ---- Places and values ----------------------------------------------

std::string KeyText(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string ItemText(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

// A value's place in its file ("cells[12].direction"), spelled out only when
// a refusal names it: a board reads thousands of places and names none. A
// place refers to its parent place, which must outlive it.
class Place {
 public:
  Place(const char* root) : key_(root) {}
  Place(const std::string& root) : key_(root) {}
  Place(const Place& parent, std::string_view key) : parent_(&parent), key_(key) {}
  Place(const Place& parent, std::size_t index) : parent_(&parent), index_(index), isItem_(true) {}

  std::string Text() const {
    const std::string path = parent_ ? parent_->Text() : std::string();
    if (isItem_) return ItemText(path, index_);
    return KeyText(path, key_);
  }

 private:
  const Place* parent_ = nullptr;
  std::string_view key_;
  std::size_t index_ = 0;
  bool isItem_ = false;
};

Place Key(const Place& path, std::string_view key) { return {path, key}; }

Place Item(const Place& path, std::size_t index) { return {path, index}; }

// A short account of a value for messages; never walks into containers.
std::string Describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return value.dump();
    case json::value_t::string: {
      std::string text = value.get<std::string>();
      if (text.size() > 40) text = text.substr(0, 40) + "...";
      return "the string " + json(text).dump(-1, ' ', false, json::error_handler_t::replace);
    }
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return "an unreadable value";
  }
}

// ---- Typed reads ----------------------------------------------------

class Reader;

// Builds a parsed file's tree as the parser reads it, refusing a key that
// repeats in its object. Each object and array is gathered on a stack that
// is kept from one to the next and then moved into a value of its exact
// size: a board of thousands of cells costs a few allocations a cell.
class TreeBuilder {
 public:
  explicit TreeBuilder(const Reader& reader) : reader_(reader) {}

  json Result() { return std::move(root_); }

  bool null() { return Add(json(nullptr)); }
  bool boolean(bool value) { return Add(json(value)); }
  bool number_integer(json::number_integer_t value) { return Add(json(value)); }
  bool number_unsigned(json::number_unsigned_t value) { return Add(json(value)); }
  bool number_float(json::number_float_t value, const std::string&) { return Add(json(value)); }
  bool string(std::string& value) { return Add(json(std::move(value))); }
  bool binary(json::binary_t& value) { return Add(json(std::move(value))); }
  bool start_object(std::size_t) { return Open(true); }
  bool start_array(std::size_t) { return Open(false); }
  bool key(std::string& key);
  bool end_object();
  bool end_array();
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    throw error;
  }

 private:
  // Objects of more keys than this check repeats in a tree, so that no file
  // can make the check slow.
  static constexpr std::size_t kListedKeys = 16;

  struct Level {
    bool isObject = false;
    // Where its keys and items start on the stacks; its values start
    // apart from its keys, which run ahead of them by one per open object.
    std::size_t first = 0;
    std::size_t firstValue = 0;
    std::set<std::string> manyKeys;
  };

  bool Open(bool isObject) {
    if (depth_ == levels_.size()) levels_.emplace_back();
    Level& level = levels_[depth_++];
    level.isObject = isObject;
    level.first = isObject ? keys_.size() : items_.size();
    level.firstValue = members_.size();
    level.manyKeys.clear();
    return true;
  }

  bool Add(json value) {
    if (depth_ == 0) root_ = std::move(value);
    else if (levels_[depth_ - 1].isObject) members_.push_back(std::move(value));
    else items_.push_back(std::move(value));
    return true;
  }

  std::string PathOfKey() const;

  const Reader& reader_;
  json root_;
  std::vector<Level> levels_;
  std::size_t depth_ = 0;
  // The open objects' keys and values, and the open arrays' items, in order.
  std::vector<std::string> keys_;
  std::vector<json> members_;
  std::vector<json> items_;
};


// Reads one parsed file; every refusal names the file and the JSON path.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  [[noreturn]] void Fail(const Place& place, const std::string& what) const {
    const std::string path = place.Text();
    throw LevelFileError(file_ + ": " + (path.empty() ? "top level" : path) + ": " + what);
  }

  [[noreturn]] void Expected(const Place& path, std::string_view what, const json& got) const {
    Fail(path, "expected " + std::string(what) + ", got " + Describe(got));
  }

  const std::string& File() const { return file_; }

  // The file's text as JSON, refusing duplicate keys, which would otherwise
  // let a later value silently hide an earlier one.
  json Parse(std::string_view text) const {
    TreeBuilder builder(*this);
    try {
      json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const json::parse_error& e) {
      throw LevelFileError(file_ + ": " + SyntaxPlace(text, e.byte) + ": invalid JSON: " +
                           SyntaxReason(e.what()));
    } catch (const json::exception& e) {
      throw LevelFileError(file_ + ": invalid JSON: " + SyntaxReason(e.what()));
    }
    return builder.Result();
  }

  void ExpectObject(const json& value, const Place& path,
                    std::initializer_list<const char*> keys) const {
    if (!value.is_object()) Expected(path, "an object", value);
    // Of several unknown keys, the first in sorted order is named.
    const std::string* unknown = nullptr;
    for (const auto& [key, item] : value.get_ref<const json::object_t&>()) {
      bool known = false;
      for (const char* allowed : keys) known = known || key == allowed;
      if (!known && (!unknown || key < *unknown)) unknown = &key;
    }
    if (unknown) Fail(Key(path, *unknown), "unknown key; expected one of " + List(keys));
  }

  static const json* Find(const json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
  }

  const json& Require(const json& object, const Place& path, const char* key) const {
    const json* value = Find(object, key);
    if (!value) Fail(Key(path, key), "missing; this key is required");
    return *value;
  }

  int Int(const json& value, const Place& path, long long min, long long max,
          std::string_view what) const {
    if (!value.is_number_integer()) Expected(path, what, value);
    if (value.is_number_unsigned()) {
      const std::uint64_t number = value.get<std::uint64_t>();
      if (number > static_cast<std::uint64_t>(max) ||
          static_cast<long long>(number) < min)
        Expected(path, what, value);
      return static_cast<int>(number);
    }
    const std::int64_t number = value.get<std::int64_t>();
    if (number < min || number > max) Expected(path, what, value);
    return static_cast<int>(number);
  }

  int AnyInt(const json& value, const Place& path) const {
    return Int(value, path, std::numeric_limits<std::int32_t>::min(),
               std::numeric_limits<std::int32_t>::max(), "a 32-bit integer");
  }

  float Float(const json& value, const Place& path, double limit = FLT_MAX) const {
    float number = 0;
    if (!value.is_number() || !ToFloat(value.get<double>(), limit, number))
      Expected(path,
               limit == FLT_MAX ? "a number"
                                : "a number from " + Number(-limit) + " to " + Number(limit),
               value);
    return number;
  }

  float Between(const json& value, const Place& path, float min, float max) const {
    float number = 0;
    // The test is on the stored float, so whatever the board writer saves
    // reads back.
    if (!value.is_number() || !ToFloat(value.get<double>(), FLT_MAX, number) ||
        !(number >= min && number <= max))
      Expected(path, "a number from " + Number(min) + " to " + Number(max), value);
    return number;
  }

  // A list of at most `max` items, named `what` in the refusal.
  void AtMost(const json& list, const Place& path, int max, const std::string& what) const {
    if (list.size() > static_cast<std::size_t>(max))
      Fail(path, "expected at most " + std::to_string(max) + " " + what + ", got " +
                     std::to_string(list.size()));
  }

  bool Bool(const json& value, const Place& path) const {
    if (!value.is_boolean()) Expected(path, "true or false", value);
    return value.get<bool>();
  }

  std::string String(const json& value, const Place& path) const {
    if (!value.is_string()) Expected(path, "a string", value);
    return value.get<std::string>();
  }

  // 2 or 3 numbers; z is 0 when left out.
  Vec3 Position(const json& value, const Place& path, double limit = FLT_MAX) const {
    if (!value.is_array() || value.size() < 2 || value.size() > 3)
      Expected(path, "an array of 2 or 3 numbers", value);
    Vec3 v{Float(value[0], Item(path, 0), limit), Float(value[1], Item(path, 1), limit)};
    if (value.size() == 3) v.z = Float(value[2], Item(path, 2), limit);
    return v;
  }

  Vec3 Position3(const json& value, const Place& path, double limit) const {
    if (!value.is_array() || value.size() != 3) Expected(path, "an array of 3 numbers", value);
    return {Float(value[0], Item(path, 0), limit), Float(value[1], Item(path, 1), limit),
            Float(value[2], Item(path, 2), limit)};
  }

  const json& Array(const json& value, const Place& path, std::string_view what) const {
    if (!value.is_array()) Expected(path, what, value);
    return value;
  }

  // Each entry of a root list, checked to be an object of only these keys,
  // handed on with its place in the file.
  template <typename Each>
  void EachEntry(const json& list, const char* key, std::initializer_list<const char*> keys,
                 Each each) const {
    const Place listPlace(key);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Place path = Item(listPlace, i);
      ExpectObject(list[i], path, keys);
      each(list[i], path);
    }
  }

  // A file's root holding `key` alone: an array, `what`, of at least `one`.
  const json& RootList(const json& root, const char* key, const std::string& what,
                       const std::string& one) const {
    ExpectObject(root, "", {key});
    const json& list = Array(Require(root, "", key), key, what);
    if (list.empty()) Fail(key, "expected at least " + one + ", got an empty array");
    return list;
  }

 private:
  // A finite number that fits a float once rounded. Values just past FLT_MAX
  // that round to it are kept, so whatever the board writer saves reads back.
  static bool ToFloat(double number, double limit, float& out) {
    static const double kRoundsToFloatMax = double{FLT_MAX} + std::ldexp(1.0, 103);
    const double bound = limit == FLT_MAX ? kRoundsToFloatMax : limit;
    if (!(std::fabs(number) <= bound) || std::fabs(number) >= kRoundsToFloatMax) return false;
    out = static_cast<float>(std::clamp(number, -double{FLT_MAX}, double{FLT_MAX}));
    return true;
  }

  static std::string List(std::initializer_list<const char*> keys) {
    std::string text;
    for (const char* key : keys) text += (text.empty() ? "" : ", ") + std::string(key);
    return text;
  }

  static std::string Number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
  }

  static std::string SyntaxPlace(std::string_view text, std::size_t byte) {
    // The parser counts bytes from 1; the line and column are of that byte.
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + " (byte " +
           std::to_string(end) + ")";
  }

  // The parser's own reason, without its exception id and its place.
  static std::string SyntaxReason(const std::string& what) {
    std::string reason = what;
    if (const auto close = reason.find("] "); reason.rfind("[json.exception", 0) == 0 &&
                                              close != std::string::npos)
      reason = reason.substr(close + 2);
    if (const auto column = reason.find("column "); column != std::string::npos) {
      if (const auto colon = reason.find(": ", column); colon != std::string::npos)
        reason = reason.substr(colon + 2);
    }
    return reason;
  }

  std::string file_;
};

bool TreeBuilder::key(std::string& key) {
  Level& level = levels_[depth_ - 1];
  bool repeated = false;
  if (!level.manyKeys.empty()) {
    repeated = !level.manyKeys.insert(key).second;
  } else {
    repeated = std::find(keys_.begin() + static_cast<std::ptrdiff_t>(level.first), keys_.end(),
                         key) != keys_.end();
    if (!repeated && keys_.size() - level.first + 1 > kListedKeys) {
      level.manyKeys.insert(keys_.begin() + static_cast<std::ptrdiff_t>(level.first), keys_.end());
      level.manyKeys.insert(key);
    }
  }
  keys_.push_back(std::move(key));
  if (repeated) reader_.Fail(PathOfKey(), "duplicate key");
  return true;
}

bool TreeBuilder::end_object() {
  const Level& level = levels_[--depth_];
  json object(json::value_t::object);
  auto& members = object.get_ref<json::object_t&>();
  const std::size_t count = keys_.size() - level.first;
  members.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    members.Container::emplace_back(std::move(keys_[level.first + i]),
                                    std::move(members_[level.firstValue + i]));
  keys_.resize(level.first);
  members_.resize(level.firstValue);
  return Add(std::move(object));
}

bool TreeBuilder::end_array() {
  const Level& level = levels_[--depth_];
  json array(json::value_t::array);
  auto& items = array.get_ref<json::array_t&>();
  items.reserve(items_.size() - level.first);
  for (std::size_t i = level.first; i < items_.size(); ++i) items.push_back(std::move(items_[i]));
  items_.resize(level.first);
  return Add(std::move(array));
}

// The place of the key just read: each open object at its latest key, each
// open array at the item being read.
std::string TreeBuilder::PathOfKey() const {
  std::string path;
  for (std::size_t d = 0; d < depth_; ++d) {
    const Level& level = levels_[d];
    // A level's members end where the next level of its kind starts.
    std::size_t end = level.isObject ? keys_.size() : items_.size();
    for (std::size_t e = d + 1; e < depth_; ++e)
      if (levels_[e].isObject == level.isObject) {
        end = levels_[e].first;
        break;
      }
    path = level.isObject ? KeyText(path, keys_[end - 1]) : ItemText(path, end - level.first);
  }
  return path;
}

// ---- Files and colours ----------------------------------------------

void CheckReadable(const std::filesystem::path& file, const std::string& context) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  // Missing is the common case; anything else (a loop of links, a folder
  // that may not be searched) is said as the system words it.
  if (ec && status.type() != std::filesystem::file_type::not_found)
    throw LevelFileError(context + "cannot read " + file.string() + ": " + ec.message());
  if (!std::filesystem::exists(status))
    throw LevelFileError(context + "cannot read " + file.string() + ": no such file");
  if (!std::filesystem::is_regular_file(status))
    throw LevelFileError(context + "cannot read " + file.string() + ": not a regular file");
}

// A regular file whole, in as few calls as the system allows: the pack is
// read at every start, by every test and tool. Nothing on any trouble, which
// the careful read below then words.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file) {
  // Not blocking, so that a pipe in the pack's place is told, not waited on.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> text;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    std::string buffer(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    while (got < buffer.size()) {
      const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got == buffer.size()) text = std::move(buffer);
  }
  ::close(fd);
  return text;
}

std::string ReadFile(const std::filesystem::path& file, const std::string& context) {
  if (std::optional<std::string> text = ReadRegularFile(file)) return std::move(*text);
  CheckReadable(file, context);
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const std::streamoff size = in.is_open() ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size < 0) throw LevelFileError(context + "cannot read " + file.string());
  std::string text(static_cast<size_t>(size), '\0');
  in.seekg(0);
  in.read(text.data(), size);
  if (in.bad() || in.gcount() != size)
    throw LevelFileError(context + "cannot read " + file.string());
  return text;
}

int ColorChannel(std::string_view hex) {
  int value = 0;
  for (char c : hex) {
    value *= 16;
    if (c >= '0' && c <= '9') value += c - '0';
    else if (c >= 'a' && c <= 'f') value += c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') value += c - 'A' + 10;
    else return -1;
  }
  return value;
}

// "#RRGGBB" or "#RRGGBBAA".
bool ParseHexColor(const std::string& text, Rgba& color) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int value = ColorChannel(std::string_view(text).substr(1 + i * 2, 2));
    if (value < 0) return false;
    channels[i] = static_cast<float>(value) / 255.0f;
  }
  color = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

// ---- Boards ---------------------------------------------------------

class BoardReader {
 public:
  BoardReader(const Reader& reader, std::vector<std::string>& warnings)
      : r(reader), warnings(warnings) {}

  BoardData Read(const json& value, const Place& path) const {
    r.ExpectObject(value, path, {"width", "height", "position", "scale", "cells", "tray"});
    BoardData board;
    // Each side is bounded as well as the product: a board 0 wide still
    // allocates one row per unit of height.
    const std::string side = "an integer from 0 to " + std::to_string(LevelLoader::kMaxGridSide);
    if (const json* v = Reader::Find(value, "width"))
      board.width = r.Int(*v, Key(path, "width"), 0, LevelLoader::kMaxGridSide, side);
    if (const json* v = Reader::Find(value, "height"))
      board.height = r.Int(*v, Key(path, "height"), 0, LevelLoader::kMaxGridSide, side);
    const long long cells = static_cast<long long>(board.width) * board.height;
    if (cells > LevelLoader::kMaxGridCells)
      r.Fail(Key(path, "height"), "expected width × height of at most " +
                                      std::to_string(LevelLoader::kMaxGridCells) + " cells, got " +
                                      std::to_string(board.width) + " × " +
                                      std::to_string(board.height));
    if (const json* v = Reader::Find(value, "position"))
      board.position = r.Position(*v, Key(path, "position"), LevelLoader::kMaxPosition);
    if (const json* v = Reader::Find(value, "scale"))
      board.scale = r.Between(*v, Key(path, "scale"), LevelLoader::kMinScale, LevelLoader::kMaxScale);
    if (const json* v = Reader::Find(value, "cells")) {
      const Place cellsPath = Key(path, "cells");
      const json& list = r.Array(*v, cellsPath, "an array of cells");
      r.AtMost(list, cellsPath, LevelLoader::kMaxCells, "cells");
      board.cells.reserve(list.size());
      for (std::size_t i = 0; i < list.size(); ++i)
        board.cells.push_back(ReadCell(list[i], Item(cellsPath, i), i, board));
    }
    if (const json* v = Reader::Find(value, "tray")) board.tray = ReadTray(*v, Key(path, "tray"));
    return board;
  }

 private:
  CellData ReadCell(const json& value, const Place& path, std::size_t number,
                    const BoardData& board) const {
    r.ExpectObject(value, path, {"name", "position", "index", "colorId", "direction", "groupId",
                                 "speed", "isTutorialCell"});
    CellData cell;
    cell.name = "Cell " + std::to_string(number);
    if (const json* v = Reader::Find(value, "name")) cell.name = r.String(*v, Key(path, "name"));
    cell.position =
        r.Position(r.Require(value, path, "position"), Key(path, "position"), kMaxCellCoordinate);
    cell.colorId = static_cast<ColorId>(r.Int(r.Require(value, path, "colorId"),
                                              Key(path, "colorId"), kFirstPlayColor,
                                              kLastPlayColor, "a play colour id from 1 to 12"));
    cell.direction = static_cast<MoveDirection>(
        r.Int(r.Require(value, path, "direction"), Key(path, "direction"), 0, 3,
              "a direction: 0 up, 1 down, 2 left or 3 right"));
    if (const json* v = Reader::Find(value, "groupId")) cell.groupId = r.AnyInt(*v, Key(path, "groupId"));
    if (const json* v = Reader::Find(value, "speed"))
      cell.speed = r.Between(*v, Key(path, "speed"), LevelLoader::kMinSpeed, LevelLoader::kMaxSpeed);
    if (const json* v = Reader::Find(value, "isTutorialCell"))
      cell.isTutorialCell = r.Bool(*v, Key(path, "isTutorialCell"));
    if (const json* v = Reader::Find(value, "index")) {
      const Place indexPath = Key(path, "index");
      if (!v->is_array() || v->size() != 2) r.Expected(indexPath, "an array of 2 integers", *v);
      cell.index = {Index((*v)[0], Item(indexPath, 0)), Index((*v)[1], Item(indexPath, 1))};
    } else {
      cell.index = LevelLoader::CacheIndex(cell.position, board.width, board.height);
    }
    if (!LevelLoader::InGrid(cell.index, board.width, board.height))
      warnings.push_back(LevelLoader::OutOfGridWarning(cell.name, cell.index));
    return cell;
  }

  // A cached index may lie outside the grid (it is kept, with a warning), but
  // not so far that stepping to a neighbour could overflow.
  int Index(const json& value, const Place& path) const {
    // Made once: a board reads two of these a cell.
    static const std::string what = "an integer from " +
                                    std::to_string(-LevelLoader::kMaxCellIndex) + " to " +
                                    std::to_string(LevelLoader::kMaxCellIndex);
    return r.Int(value, path, -LevelLoader::kMaxCellIndex, LevelLoader::kMaxCellIndex, what);
  }

  TrayData ReadTray(const json& value, const Place& path) const {
    r.ExpectObject(value, path, {"formsCount", "width", "height", "forms"});
    TrayData tray;
    if (const json* v = Reader::Find(value, "formsCount"))
      tray.formsCount = r.Int(*v, Key(path, "formsCount"), 1, LevelLoader::kMaxFormsShown,
                              "an integer from 1 to " + std::to_string(LevelLoader::kMaxFormsShown));
    if (const json* v = Reader::Find(value, "width"))
      tray.width = r.Int(*v, Key(path, "width"), 1, LevelLoader::kMaxTrayWidth,
                         "an integer from 1 to " + std::to_string(LevelLoader::kMaxTrayWidth));
    if (const json* v = Reader::Find(value, "height")) tray.height = r.AnyInt(*v, Key(path, "height"));
    if (const json* v = Reader::Find(value, "forms")) {
      const Place formsPath = Key(path, "forms");
      const json& forms = r.Array(*v, formsPath, "an array of forms");
      r.AtMost(forms, formsPath, LevelLoader::kMaxForms, "forms");
      for (std::size_t i = 0; i < forms.size(); ++i) tray.forms.push_back(ReadForm(forms[i], Item(formsPath, i)));
    }
    return tray;
  }

  SlotsForm ReadForm(const json& value, const Place& path) const {
    const json& rows = r.Array(value, path, "a form: an array of rows");
    r.AtMost(rows, path, LevelLoader::kMaxFormSide, "rows in a form");
    SlotsForm form;
    for (std::size_t y = 0; y < rows.size(); ++y) {
      const Place rowPath = Item(path, y);
      const json& slots = r.Array(rows[y], rowPath, "a row: an array of colour ids");
      r.AtMost(slots, rowPath, LevelLoader::kMaxFormSide, "slots in a row");
      SlotsRow row;
      for (std::size_t x = 0; x < slots.size(); ++x) {
        const Place slotPath = Item(rowPath, x);
        const int id = r.AnyInt(slots[x], slotPath);
        if (id != 0 && !IsDeclaredColorId(id))
          r.Expected(slotPath, "a slot colour id: 0 (a hole), 1 to 12, or 1000", slots[x]);
        row.slots.push_back({static_cast<ColorId>(id)});
      }
      form.rows.push_back(std::move(row));
    }
    return form;
  }

  const Reader& r;
  std::vector<std::string>& warnings;
};

}  // namespace

// ---- The level list -------------------------------------------------

LevelList LevelLoader::LoadLevelList(const std::filesystem::path& file, Boards boards) {
  return ParseLevelList(ReadFile(file, ""), file.string(), file.parent_path(), boards);
}

LevelList LevelLoader::ParseLevelList(std::string_view text, const std::string& fileName,
                                      const std::optional<std::filesystem::path>& folder,
                                      Boards boards) {
  const Reader r(fileName);
  const json root = r.Parse(text);
  const json& levels = r.RootList(root, "levels", "an array of levels", "one level");

  LevelList list;
  r.EachEntry(levels, "levels",
              {"board", "formsPosition", "bufferPosition", "bufferSlotsCount", "allowDrag", "allowZoom",
               "showZoomSlider", "isHardLevel"},
              [&](const json& value, const Place& path) {
    LevelData level;
    const json& board = r.Require(value, path, "board");
    const Place boardPath = Key(path, "board");
    if (board.is_string()) {
      if (!folder) r.Fail(boardPath, "expected an inline board here, got a board file path");
      // Relative to the list's own folder, wherever the game was started from.
      const std::filesystem::path boardFile = *folder / board.get<std::string>();
      const std::string context = fileName + ": " + boardPath.Text() + ": ";
      if (boards == Boards::OnLoad) {
        CheckReadable(boardFile, context);
        level.pendingBoard = boardFile.string();
      } else {
        level.levelTemplate = ParseBoard(ReadFile(boardFile, context), boardFile.string());
      }
    } else if (board.is_object()) {
      level.levelTemplate = BoardReader(r, warnings).Read(board, boardPath);
      CheckPlayable(level.levelTemplate, fileName, boardPath.Text() + ".");
    } else {
      r.Expected(boardPath, "a board file path or a board object", board);
    }
    if (const json* v = Reader::Find(value, "formsPosition"))
      level.formsPosition = r.Position3(*v, Key(path, "formsPosition"), kMaxPosition);
    if (const json* v = Reader::Find(value, "bufferPosition"))
      level.bufferPosition = r.Position3(*v, Key(path, "bufferPosition"), kMaxPosition);
    if (const json* v = Reader::Find(value, "bufferSlotsCount"))
      level.bufferSlotsCount = r.Int(*v, Key(path, "bufferSlotsCount"), 0, kMaxBufferSlots,
                                     "an integer from 0 to " + std::to_string(kMaxBufferSlots));
    if (const json* v = Reader::Find(value, "allowDrag")) level.allowDrag = r.Bool(*v, Key(path, "allowDrag"));
    if (const json* v = Reader::Find(value, "allowZoom")) level.allowZoom = r.Bool(*v, Key(path, "allowZoom"));
    if (const json* v = Reader::Find(value, "showZoomSlider"))
      level.showZoomSlider = r.Bool(*v, Key(path, "showZoomSlider"));
    if (const json* v = Reader::Find(value, "isHardLevel"))
      level.isHardLevel = r.Bool(*v, Key(path, "isHardLevel"));
    list.levels.push_back(std::move(level));
  });
  return list;
}

// ---- Boards and the colour library ----------------------------------

void LevelLoader::ReadPendingBoard(LevelData& level) {
  if (level.pendingBoard.empty()) return;
  level.levelTemplate = LoadBoard(level.pendingBoard);
  level.pendingBoard.clear();
}

BoardData LevelLoader::LoadBoard(const std::filesystem::path& file) {
  return ParseBoard(ReadFile(file, ""), file.string());
}

BoardData LevelLoader::ParseBoard(std::string_view text, const std::string& fileName) {
  // Files in the plain form the pack is saved in skip the JSON tree; the
  // strict reader takes the rest and words any refusal.
  std::optional<BoardData> board = FastBoardReader::Read(text, warnings);
  if (!board) {
    const Reader r(fileName);
    board = BoardReader(r, warnings).Read(r.Parse(text), "");
  }
  CheckPlayable(*board, fileName, "");
  return std::move(*board);
}

void LevelLoader::CheckPlayable(const BoardData& board, const std::string& fileName,
                                const std::string& boardPlace) const {
  if (check_ != Check::Play) return;
  const std::vector<BoardError> errors = BoardCheck::Errors(board);
  if (!errors.empty())
    throw LevelFileError(fileName + ": " + boardPlace + errors[0].place + ": " + errors[0].message);
}

CellLibrary LevelLoader::LoadCellLibrary(const std::filesystem::path& file) {
  return ParseCellLibrary(ReadFile(file, ""), file.string());
}

CellLibrary LevelLoader::ParseCellLibrary(std::string_view text, const std::string& fileName) {
  const Reader r(fileName);
  const json root = r.Parse(text);
  const json& colors = r.RootList(root, "colors", "an array of colour entries", "one colour entry");

  CellLibrary library;
  r.EachEntry(colors, "colors", {"colorId", "color", "sprite"}, [&](const json& item, const Place& path) {
    ColorEntry entry;
    const json& id = r.Require(item, path, "colorId");
    const int value = r.AnyInt(id, Key(path, "colorId"));
    if (!IsDeclaredColorId(value))
      r.Expected(Key(path, "colorId"), "a colour id: 0 to 12 or 1000", id);
    entry.colorId = static_cast<ColorId>(value);
    const json& color = r.Require(item, path, "color");
    if (!color.is_string() || !ParseHexColor(color.get<std::string>(), entry.color))
      r.Expected(Key(path, "color"), "a colour \"#RRGGBB\" or \"#RRGGBBAA\"", color);
    entry.sprite = r.String(r.Require(item, path, "sprite"), Key(path, "sprite"));
    if (entry.sprite.empty()) r.Fail(Key(path, "sprite"), "expected a sprite name, got an empty string");
    library.colors.push_back(std::move(entry));
  });
  return library;
}

// ---- Grid indices ---------------------------------------------------

Vec2i LevelLoader::CacheIndex(Vec3 position, int width, int height) {
  // nearbyint rounds in the default mode, which sends halves to the even integer.
  const float column = std::nearbyint(static_cast<float>(width - 1) * 0.5f + position.x);
  const float row = std::nearbyint(static_cast<float>(height - 1) * 0.5f + position.y);
  return {static_cast<int>(column), static_cast<int>(row)};
}

bool LevelLoader::InGrid(Vec2i index, int width, int height) {
  return index.x >= 0 && index.x < width && index.y >= 0 && index.y < height;
}

// A name is shown up to a length that a line can carry; past it, cut on a
// character's boundary, so that a runaway name does not fill the log.
std::string LevelLoader::OutOfGridWarning(const std::string& cellName, Vec2i index) {
  constexpr std::size_t kShown = 80;
  std::string name = cellName;
  if (name.size() > kShown) {
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name = name.substr(0, cut) + "...";
  }
  return "Cell " + name + " out of grid: (" + std::to_string(index.x) + ", " + std::to_string(index.y) + ")";
}

}  // namespace gf
