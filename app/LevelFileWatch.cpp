/*
 * Polls for edits by taking a fresh map of file stamps at each call and comparing it with the last
 * one, so a board added to or dropped from the list counts as a change too.
 */
#include "app/LevelFileWatch.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace gf {

// Stamps() reads listPath_, so that member must stay declared before last_.
LevelFileWatch::LevelFileWatch(std::string listPath) : listPath_(std::move(listPath)), last_(Stamps()) {}

bool LevelFileWatch::Changed() {
  std::map<std::string, Stamp> now = Stamps();
  if (now == last_) return false;
  last_ = std::move(now);
  return true;
}

// A list that does not parse (half written, say) names no boards yet; its
// own stamp still tells when it is whole again.
std::vector<std::string> LevelFileWatch::Files() const {
  std::vector<std::string> files = {listPath_};
  std::ifstream in(listPath_);
  // With exceptions off, a bad or missing list gives a discarded value, which is_object() refuses.
  const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
  if (!list.is_object() || !list.contains("levels") || !list["levels"].is_array()) return files;
  const std::filesystem::path folder = std::filesystem::path(listPath_).parent_path();
  for (const nlohmann::json& level : list["levels"])
    if (level.is_object() && level.contains("board") && level["board"].is_string())
      files.push_back((folder / level["board"].get<std::string>()).string());
  return files;
}

std::map<std::string, LevelFileWatch::Stamp> LevelFileWatch::Stamps() const {
  std::map<std::string, Stamp> stamps;
  for (const std::string& file : Files()) {
    std::error_code ec;
    Stamp s;
    s.time = std::filesystem::last_write_time(file, ec);
    s.exists = !ec;
    if (s.exists) s.size = std::filesystem::file_size(file, ec);
    // A file that vanishes between the two queries is recorded as absent, with the same empty
    // stamp as one never found.
    if (ec) s = {};
    stamps[file] = s;
  }
  return stamps;
}

}  // namespace gf
