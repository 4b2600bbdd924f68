// The level in play's history: every tap, map move, slider move, pause and
// lesson gesture, at its frame since the level's load. From it the level is
// played again from its start, in an instant, to take taps back (undo), to
// put a restarted game back where the player left (resume, kept in the
// store at each step), or to show a shared replay.
//
// Why a history rather than a snapshot of the board at rest: the game is
// deterministic, so the same actions at the same frames from the same start
// rebuild the same board, tray, forms, queue, buffer and tutorial, bit for
// bit, with no state to copy and none to forget.
#pragma once

#include <optional>
#include <string>

#include "history/PlayRecord.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneNode.h"

namespace gf {

class Engine;
class GameManager;

class PlayHistory final : public Component {
 public:
  static inline PlayHistory* Instance = nullptr;

  // Designer-set: the undo button in the top bar.
  Ref<SceneNode> undoButton;
  // Undo is offered from this level on (0-based), as the hint is.
  int firstLevel = 6;
  // The screen the level is played on, which places its tray and camera;
  // the app keeps it current.
  Vec2 screen{1080, 1920};
  float safeArea[4] = {0, 0, 0, 0};
  // Keep the level in play in the store, to resume it after a restart.
  bool keepForResume = true;

  static constexpr const char* kResumeKey = "RESUME";  // + "_LENGTH", "_CHECK", "_<n>"

  PlayHistory() { ReceivePreRender(); }

  // The record of the level in play, as far as it has been played.
  PlayRecord Record() const;
  // The level in play as a replay's text.
  std::string ReplayText() const { return Record().Format(); }
  int Undos() const;
  bool CanUndo() const;
  // Takes back the last tap made at rest, and any made while what it set
  // going still moved: the level is played again up to that rest, at the
  // end of this frame.
  void Undo();
  // Plays `record` from its level's start: at once (instant, the next time
  // the app runs pending work) or frame by frame as it was played, the
  // player's hands held off the board until it ends. False, with `error`,
  // when the record is of another build or level.
  bool Play(const PlayRecord& record, bool instant, std::string& error);
  bool IsPlayingBack() const { return feeding_; }
  // Why the last replay could not be played (its level differs), or empty.
  const std::string& LastError() const { return lastError_; }

  // Work that must run between frames (an undo, a resume, an instant
  // replay): the app calls this after each frame. True when it ran.
  bool RunPending(Engine& engine);
  // After the first frame: a level the store keeps in play is resumed;
  // a damaged record starts afresh and says so once on standard error.
  void ResumeFromStore();
  // Forgets the stored level in play.
  void ForgetStored();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void PreRender() override;

 private:
  int LevelFrame() const;
  void StartRecord(int requestedIndex);
  void CompleteHeader(PlayRecord& record) const;
  void Add(PlayAction action);
  void OnTap(Vec2i cell);
  void ApplyFeed(int frame, bool between);
  void Apply(const PlayAction& action);
  void ObserveMap();
  void ObservePause();
  void ShowButton();
  bool AtRest() const;
  // The record in the store: written at each step and at each rest after
  // one, removed once the level is over.
  void Store();
  std::optional<std::string> StoredText(std::string& problem) const;
  void RebuildNow(Engine& engine, const PlayRecord& target, bool instant);
  bool Check(const PlayRecord& record, std::string& error) const;

  // The player's own actions are heard while a level records and no record
  // is being played back into it.
  bool Listening() const { return recording_ && !applying_; }
  static PlayHistory* Listener();

  PlayRecord record_;
  bool recording_ = false;
  bool headerDone_ = false;
  int64_t loadFrame_ = 0;
  bool mapDirty_ = false, mapStopped_ = false;
  bool lastPause_ = false;
  // The rest last kept, and the one seen now and for how many frames.
  uint64_t RestSignature() const;
  static constexpr int kStableFrames = 20;
  uint64_t storedSignature_ = 0, lastSignature_ = 0;
  int stableFrames_ = 0;
  bool levelOver_ = false;
  // Playing a record back.
  PlayRecord feed_;
  size_t feedNext_ = 0;
  bool feeding_ = false;
  bool applying_ = false;
  std::optional<PlayRecord> pending_;
  bool pendingInstant_ = true;
  bool rebuilding_ = false;
  bool resumeChecked_ = false;
  bool wasInPlay_ = false;
  std::string lastError_;
};

}  // namespace gf
