// Sections: recording (---- Recording), undo (---- Undo), playing a level again
// (---- Playing again) and the record kept in the store (---- The store).
#include "history/PlayHistory.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "board/Cell.h"
#include "board/LevelController.h"
#include "game/GameManager.h"
#include "game/UIManager.h"
#include "hint/LiveState.h"
#include "input/LevelTouchController.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiButton.h"
#include "tray/FormView.h"
#include "tray/FormsManager.h"
#include "tray/SlotView.h"
#include "tutorial/TutorialManager.h"

namespace gf {
namespace {

// The text's length in bytes. StoredText looks for this key first: without it nothing is kept.
constexpr const char* kLengthKey = "RESUME_LENGTH";
constexpr const char* kCheckKey = "RESUME_CHECK";
// Four bytes of the record's text to a key.
constexpr size_t kChunk = 4;

std::string ChunkKey(size_t n) { return "RESUME_" + std::to_string(n); }

// A running 32-bit hash that wraps in unsigned arithmetic, then becomes an int because that is
// what the store holds. It tells a damaged or mixed-up text from the one written.
int TextCheck(const std::string& text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return static_cast<int>(h);
}

void Say(const std::string& what) { std::cerr << "grainfall: " << what << "\n"; }

}  // namespace

// ---- Recording

PlayHistory* PlayHistory::Listener() { return Instance && Instance->Listening() ? Instance : nullptr; }

// Hooks into the static callbacks of the tiles, the touch control and the game. The lambdas
// capture nothing and look up Instance at each call, so they hold no pointer to a destroyed
// history.
void PlayHistory::Awake() {
  Instance = this;
  Cell::tapped = [](Cell& cell) {
    if (Instance) Instance->OnTap(cell.Index);
  };
  LevelTouchController::mapMoved = [](bool stopped) {
    PlayHistory* self = Listener();
    if (!self) return;
    const LevelTouchController* touch = GameManager::Instance ? GameManager::Instance->levelTouchController.Get() : nullptr;
    const SceneNode* map = touch ? touch->mapRoot.Get() : nullptr;
    if (!map) return;
    PlayAction view = PlayAction::At(PlayAction::Kind::View, self->LevelFrame());
    view.x = map->WorldPosition().x;
    view.y = map->WorldPosition().y;
    view.scale = map->LocalScale().x;
    view.flag = stopped;
    // A frame's moves add up to where the map stood after the last one.
    std::vector<PlayAction>& actions = self->record_.actions;
    if (!actions.empty() && actions.back().kind == PlayAction::Kind::View && actions.back().frame == view.frame) {
      // A stop anywhere in the frame has to survive the merge, because on replay it is what ends
      // the map's tweens.
      view.flag = view.flag || actions.back().flag;
      actions.back() = view;
    } else {
      self->Add(view);
    }
  };
  LevelTouchController::sliderMoved = [](float value) {
    PlayHistory* self = Listener();
    if (!self) return;
    PlayAction slider = PlayAction::At(PlayAction::Kind::Slider, self->LevelFrame());
    slider.value = value;
    self->Add(slider);
  };
  LevelTouchController::gestured = [](LevelTouchController::Gesture gesture) {
    PlayHistory* self = Listener();
    if (!self) return;
    const auto kind = gesture == LevelTouchController::Gesture::Drag ? PlayAction::Kind::Drag : PlayAction::Kind::Pinch;
    // The lessons need hear of a gesture once a frame.
    const std::vector<PlayAction>& actions = self->record_.actions;
    // Only the actions at the end of the list that carry this frame's number are looked at.
    for (auto a = actions.rbegin(); a != actions.rend() && a->frame == self->LevelFrame(); ++a)
      if (a->kind == kind) return;
    self->Add(PlayAction::At(kind, self->LevelFrame()));
  };
  GameManager::paused = [](bool on) {
    PlayHistory* self = Listener();
    if (!self) return;
    PlayAction pause = PlayAction::At(PlayAction::Kind::Pause, self->LevelFrame());
    pause.on = on;
    self->Add(pause);
  };
  GameManager::levelLoading = [](int requested) {
    // Goes to Instance and not to Listener, so that a load starts its record whether or not
    // actions are being listened to.
    if (Instance) Instance->StartRecord(requested);
  };
}

void PlayHistory::OnDestroy() {
  // When another instance has taken over, the hooks serve that one and stay.
  if (Instance != this) return;
  Instance = nullptr;
  Cell::tapped = nullptr;
  LevelTouchController::mapMoved = nullptr;
  LevelTouchController::sliderMoved = nullptr;
  LevelTouchController::gestured = nullptr;
  // A feed may have been under way, and nothing else would let go of this after it.
  LevelTouchController::playerHeld = false;
  GameManager::paused = nullptr;
  GameManager::levelLoading = nullptr;
}

// Frames are counted from the load, which is frame 0, so that a record does not depend on how long
// the game had run before.
int PlayHistory::LevelFrame() const { return static_cast<int>(Engine::Get().clock.frameCount - loadFrame_); }

// Takes down the state a replay has to start from. It must run before the load draws a random
// number, because RebuildNow puts these states back before it loads.
void PlayHistory::StartRecord(int requestedIndex) {
  Engine& engine = Engine::Get();
  record_ = PlayRecord{};
  record_.version = GRAINFALL_VERSION;
  record_.requested = requestedIndex;
  record_.loadInFrame = engine.InFrame();
  // A load in mid-frame leaves the rest of that frame to run on the new level; RebuildNow hands
  // these two times to FinishFrame to do the same.
  if (record_.loadInFrame) {
    record_.loadScaled = engine.clock.deltaTime;
    record_.loadUnscaled = engine.clock.unscaledDeltaTime;
  }
  record_.dt = 0;  // the first frame's
  record_.random = engine.random.State();
  const Particles::EmissionState emission = engine.particles.Emission();
  record_.emission = emission.random;
  record_.seeds = emission.seeds;
  record_.screen = screen;
  for (int i = 0; i < 4; ++i) record_.safeArea[i] = safeArea[i];
  loadFrame_ = engine.clock.frameCount;
  recording_ = true;
  headerDone_ = false;
  levelOver_ = false;
  wasInPlay_ = false;
  // Zero stands for no rest stored yet, so the first steady one is written.
  storedSignature_ = lastSignature_ = 0;
  stableFrames_ = 0;
  // A new level in play: the one kept for resuming is over, unless the
  // store's is still to be read.
  if (resumeChecked_ && !rebuilding_) ForgetStored();
}

// Fills in what is known only once the level is loaded. Update applies it to record_ itself,
// Record to a copy, so it has to bear being run more than once.
void PlayHistory::CompleteHeader(PlayRecord& record) const {
  const GameManager* game = GameManager::Instance;
  if (!game) return;
  record.level = game->LevelIndex();
  record.daily = game->Daily() ? game->Daily()->Text() : "";
  if (const LevelData* data = game->CurrentData()) record.levelHash = HashLevel(*data);
  // A dt already set, by the first frame or by a rebuild, is kept.
  if (record.dt == 0) record.dt = Engine::Get().clock.unscaledDeltaTime;
}

PlayRecord PlayHistory::Record() const {
  PlayRecord record = record_;
  CompleteHeader(record);
  record.end = std::max(LevelFrame(), 0);
  return record;
}

void PlayHistory::Add(PlayAction action) {
  // Done between frames (the driver's slider): it belongs before the next
  // frame, which is where a replay does it.
  if (!Engine::Get().InFrame()) {
    // A slider moved after frame 7 is noted as frame 8 with between set, and a replay applies it
    // in the PreRender of frame 7.
    action.frame += 1;
    action.between = true;
  }
  record_.actions.push_back(action);
  // Taps and pauses are written at once; other actions wait for the next write, so that dragging
  // the map does not write to the store each frame.
  if (action.kind == PlayAction::Kind::Tap || action.kind == PlayAction::Kind::Pause) Store();
}

void PlayHistory::OnTap(Vec2i cell) {
  if (!Listening()) return;
  PlayAction tap = PlayAction::At(PlayAction::Kind::Tap, LevelFrame());
  tap.cell = cell;
  tap.flag = AtRest();
  // Lets the rest after this tap be stored even if it looks like the last one, as when a tile
  // bounces back to its place.
  storedSignature_ = 0;
  Add(tap);
}

bool PlayHistory::AtRest() const {
  const LevelController* board = LevelController::instance;
  const FormsManager* tray = board ? board->formsManager.Get() : nullptr;
  return board && tray && LiveState::IsSettled(*board, *tray);
}

void PlayHistory::Update() {
  if (!recording_) return;
  // Waits for the first update, when the level is loaded and the frame's time is known.
  if (!headerDone_) {
    CompleteHeader(record_);
    headerDone_ = true;
  }
  if (feeding_) ApplyFeed(LevelFrame(), /*between=*/false);
  const GameManager* game = GameManager::Instance;
  if (game && game->IsGame()) wasInPlay_ = true;
  // wasInPlay_ keeps the time before play begins from being taken for the end of the level.
  if (game && wasInPlay_ && !game->IsGame() && !levelOver_) {
    // Won or lost: nothing is left to resume.
    levelOver_ = true;
    ForgetStored();
  }
  ShowButton();
}

// After the frame's tweens: a level that has come to rest and stayed so for
// a moment (a full form waits before it rises, the others slide after it)
// is kept as it stands, so that a resume finds it at rest too.
void PlayHistory::PreRender() {
  // What was done between this frame and the next is done now, when all of
  // this frame has run but its end.
  if (feeding_) ApplyFeed(LevelFrame() + 1, /*between=*/true);
  // While a feed runs nothing is kept from here; RebuildNow stores once it has finished.
  if (!recording_ || feeding_ || levelOver_) return;
  if (!AtRest()) {
    stableFrames_ = 0;
    return;
  }
  const uint64_t signature = RestSignature();
  // Settled tiles are not enough, as a full form may still be rising: the places must also match
  // the frame before, or the count starts again.
  if (signature != lastSignature_) {
    lastSignature_ = signature;
    stableFrames_ = 0;
    return;
  }
  // Tested for equality, so that a long rest is written once, in the frame the count reaches
  // kStableFrames, and not in each frame after it.
  if (++stableFrames_ != kStableFrames || signature == storedSignature_) return;
  // A level not yet tapped starts as it always does: nothing to keep.
  const auto tapped = [](const PlayAction& a) { return a.kind == PlayAction::Kind::Tap; };
  if (std::none_of(record_.actions.begin(), record_.actions.end(), tapped)) return;
  storedSignature_ = signature;
  Store();
}

// What a rest is made of: the tiles left, the forms shown and where they
// stand, the slots taken, the queue.
uint64_t PlayHistory::RestSignature() const {
  uint64_t h = 1469598103934665603ull;
  // Each value is mixed into the result so far, so the order counts as well as the values.
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  // A place by its exact bits: a rest is the same only where nothing moved.
  auto mixPlace = [&mix](Vec3 at) {
    uint32_t x, y;
    // Copies the float's bits into an integer; a pointer cast would break the language's aliasing
    // rules.
    std::memcpy(&x, &at.x, sizeof x);
    std::memcpy(&y, &at.y, sizeof y);
    mix(x);
    mix(y);
  };
  const LevelController* board = LevelController::instance;
  const FormsManager* tray = board ? board->formsManager.Get() : nullptr;
  if (!board || !tray) return 0;
  mix(board->ActiveCells().size());
  // The tiles in the tray too, where they stand: a full form rises with its
  // tiles after the rest has begun.
  for (const Cell* cell : board->Node().GetComponentsInChildren<Cell>(true)) {
    if (!cell->Node().ActiveInHierarchy()) continue;
    mixPlace(cell->Node().WorldPosition());
  }
  mix(tray->formsQueue.size());
  for (const Ref<FormView>& form : tray->activeForms) {
    if (!form) continue;
    mixPlace(form->Node().LocalPosition());
    // A missing slot is mixed in as 0, like a free one.
    for (const Ref<SlotView>& slot : form->slots) mix(slot && !slot->IsFree());
  }
  for (const Ref<SlotView>& slot : tray->bufferSlots) mix(slot && !slot->IsFree());
  return h;
}

// ---- Undo

int PlayHistory::Undos() const {
  const GameManager* game = GameManager::Instance;
  // Levels before firstLevel report no undos, which also makes CanUndo refuse there.
  if (!game || (game->LevelIndex() < firstLevel && !game->IsDaily())) return 0;
  return record_.Undos();
}

bool PlayHistory::CanUndo() const {
  const GameManager* game = GameManager::Instance;
  // Undos is above 0 only when there is a game, so it must be tested before game is used. A feed
  // or a waiting rebuild refuses the undo, since the record is about to change.
  return Undos() > 0 && game->IsGame() && !game->IsPause() && !feeding_ && !pending_;
}

// Nothing is moved back on the board. The record is cut before the last tap made at rest, and the
// level is then played again from its start up to there.
void PlayHistory::Undo() {
  if (!CanUndo()) return;
  PlayRecord target = Record();
  const int tap = target.LastRestTap();
  target.CutFrom(tap);
  // For a tap in frame 120 the rebuild stops at frame 119, just before it.
  target.end = tap - 1;
  if (GameManager* game = GameManager::Instance) game->NoteAid();
  pending_ = std::move(target);
  pendingInstant_ = true;
}

void PlayHistory::ShowButton() {
  const GameManager* game = GameManager::Instance;
  SceneNode* node = undoButton.Get();
  if (!node) return;
  SetShown(undoButton, game && game->CurrentData() && (game->LevelIndex() >= firstLevel || game->IsDaily()));
  if (!node->ActiveSelf()) return;
  if (auto* button = node->GetComponent<UiButton>()) {
    const bool ready = CanUndo();
    button->SetInteractable(ready);
    button->SetColor(ready ? Rgba::White() : Rgba{1, 1, 1, 0.45f});
  }
}

// ---- Playing again

bool PlayHistory::Check(const PlayRecord& record, std::string& error) const {
  const GameManager* game = GameManager::Instance;
  // Any difference in version refuses the record, since the same actions could then lead
  // elsewhere.
  if (record.version != GRAINFALL_VERSION) {
    error = "the replay was made by version " + record.version + " of the game, and this is version " +
            GRAINFALL_VERSION + ": it would not play the same";
    return false;
  }
  // A daily is made from its date and has no place in the level list, so a date that can be read
  // is enough here; RebuildNow compares the level itself.
  if (!record.daily.empty()) {
    std::string dateError;
    if (DailyDate::Parse(record.daily, dateError)) return true;
    error = "the replay's daily level: " + dateError;
    return false;
  }
  // Without a game or a list the count is 0, and a record of a pack level is refused.
  const int count = game && game->levelList ? static_cast<int>(game->levelList->levels.size()) : 0;
  if (record.level < 0 || record.level >= count) {
    error = "the replay is of level " + std::to_string(record.level + 1) + ", and this game has " +
            std::to_string(count);
    return false;
  }
  return true;
}

// Checks and queues only. True does not yet mean the level matches: its hash can be compared only
// after the load, and a mismatch then ends up in lastError_.
bool PlayHistory::Play(const PlayRecord& record, bool instant, std::string& error) {
  if (!Check(record, error)) return false;
  pending_ = record;
  pendingInstant_ = instant;
  return true;
}

// A rebuild runs engine frames of its own, so Undo, Play and ResumeFromStore leave their record in
// pending_ for this call to carry out.
bool PlayHistory::RunPending(Engine& engine) {
  if (!pending_) return false;
  // Taken out before the rebuild, so that nothing counts as pending while its frames run.
  PlayRecord target = std::move(*pending_);
  pending_.reset();
  RebuildNow(engine, target, pendingInstant_);
  return true;
}

// Loads the record's level from the recorded random and particle states. An instant rebuild then
// runs through the frames here; otherwise the feed stays on, and Update and PreRender apply it as
// the frames come.
void PlayHistory::RebuildNow(Engine& engine, const PlayRecord& target, bool instant) {
  GameManager* game = GameManager::Instance;
  if (!game) return;
  // Up during the load and the frames, so that StartRecord does not drop the stored record and
  // Store does not write a half-built one.
  rebuilding_ = true;
  engine.audio.muted = engine.haptics.muted = instant;
  // Both states have to be back before the load, which may draw on them and whose StartRecord
  // copies them into the new record.
  engine.random.SetState(target.random);
  engine.particles.SetEmission({target.emission, target.seeds});
  feed_ = target;
  feedNext_ = 0;
  feeding_ = true;
  std::string dateError;
  if (const std::optional<DailyDate> date = DailyDate::Parse(target.daily, dateError); !target.daily.empty() && date)
    game->LoadDaily(*date);
  else
    game->LoadLevel(target.requested);
  // Stands as the load it plays again, wherever this one came.
  record_.loadInFrame = target.loadInFrame;
  record_.loadScaled = target.loadScaled;
  record_.loadUnscaled = target.loadUnscaled;
  record_.dt = target.dt;
  if (target.loadInFrame) engine.FinishFrame(target.loadScaled, target.loadUnscaled);
  CompleteHeader(record_);
  headerDone_ = true;
  // On a mismatch the loaded level stays in play from its start, and none of the actions are fed
  // to it.
  if (record_.levelHash != target.levelHash) {
    feeding_ = false;
    lastError_ = target.daily.empty() ? "the replay's level " + std::to_string(target.level + 1) +
                                            " is not this game's level of that number: it would not play the same"
                                      : "the replay's daily level of " + target.daily +
                                            " is not the one this game makes for that date: it would not play the same";
    Say(lastError_);
  } else if (instant) {
    // Each frame gets the recorded dt and not the real time passed, so that movements end in the
    // same frames as they did in play. ApplyFeed may switch the feed off before the frame count
    // does.
    while (feeding_ && LevelFrame() < target.end) {
      engine.RunFrame(target.dt, {});
      engine.log.Clear();
    }
    // With an end of 0 no frame runs at all, and the feed would still be on.
    feeding_ = false;
  }
  // Still true only for a replay that is being watched; an instant one has ended its feed by now.
  LevelTouchController::playerHeld = feeding_;
  engine.audio.muted = engine.haptics.muted = false;
  // Has to be down before the Store below, which writes nothing during a rebuild.
  rebuilding_ = false;
  // Apply pauses the GameManager directly; going through the UIManager also brings up the pause
  // window and stops the clock.
  if (instant && game->IsPause())
    if (UIManager* windows = UIManager::Instance) windows->SetPause(true);
  // Marks this rest as stored, so that PreRender does not write it a second time.
  storedSignature_ = RestSignature();
  Store();
}

void PlayHistory::ApplyFeed(int frame, bool between) {
  while (feedNext_ < feed_.actions.size()) {
    const PlayAction& action = feed_.actions[feedNext_];
    // Actions lie in order, so the first one not yet due ends the loop. Frame 8 is asked for
    // twice: with between set at the end of frame 7, then without it in frame 8's own update.
    if (action.frame > frame || (action.frame == frame && action.between != between)) break;
    ++feedNext_;
    // An action whose frame has already passed is dropped, not applied late.
    if (action.frame == frame) Apply(action);
  }
  // Only the pass inside a frame ends the feed, so actions due in the end frame itself are still
  // applied.
  if (!between && frame >= feed_.end) {
    feeding_ = false;
    LevelTouchController::playerHeld = false;
  }
}

void PlayHistory::Apply(const PlayAction& action) {
  GameManager* game = GameManager::Instance;
  LevelTouchController* touch = game ? game->levelTouchController.Get() : nullptr;
  SceneNode* map = touch ? touch->mapRoot.Get() : nullptr;
  applying_ = true;
  switch (action.kind) {
    case PlayAction::Kind::Tap:
      if (const LevelController* board = LevelController::instance)
        if (Cell* cell = board->GetCell(action.cell)) cell->OnMouseTap();
      break;
    case PlayAction::Kind::View:
      if (!map) break;
      // A glide still running would carry the map on from the place set below.
      if (action.flag) Engine::Get().tweens.Kill(map);
      if (map->LocalScale().x != action.scale) {
        map->SetLocalScale({action.scale, action.scale, action.scale});
        touch->UpdateSlider(action.scale);
      }
      map->SetWorldPosition({action.x, action.y, map->WorldPosition().z});
      break;
    case PlayAction::Kind::Slider:
      if (!touch) break;
      touch->UpdateSlider(action.value);
      touch->OnSliderValueChanged(action.value);
      break;
    case PlayAction::Kind::Pause:
      if (game) game->SetPause(action.on);
      break;
    // A drag or pinch only tells the tutorial; the movement of the map comes from the View
    // actions.
    case PlayAction::Kind::Drag:
      if (TutorialManager* tutorial = TutorialManager::Instance) tutorial->OnMapDragged();
      break;
    case PlayAction::Kind::Pinch:
      if (TutorialManager* tutorial = TutorialManager::Instance) tutorial->OnPinchZoom();
      break;
  }
  // Added as it was recorded, with its own frame and flags, so that the rebuilt level can be
  // undone or stored in turn.
  record_.actions.push_back(action);
  applying_ = false;
}

// ---- The store

void PlayHistory::Store() {
  // Nothing is written before the resume has been looked at, or a fresh level would replace the
  // record it is about to read.
  if (!keepForResume || !recording_ || levelOver_ || rebuilding_ || !resumeChecked_) return;
  const std::string text = Record().Format();
  KeyValueStore::Changes changes;
  // Rounded up: 10 bytes take 3 chunks, the last one filled with two zero bytes.
  const size_t chunks = (text.size() + kChunk - 1) / kChunk;
  for (size_t n = 0; n < chunks; ++n) {
    uint32_t packed = 0;
    for (size_t i = 0; i < kChunk; ++i) {
      const size_t at = n * kChunk + i;
      const auto byte = at < text.size() ? static_cast<unsigned char>(text[at]) : 0u;
      // The first byte goes lowest, by shifts and not by copying memory, so the numbers are the
      // same on any machine. StoredText unpacks in the same order.
      packed |= static_cast<uint32_t>(byte) << (8 * i);
    }
    changes[ChunkKey(n)] = static_cast<int>(packed);
  }
  KeyValueStore& store = Engine::Get().Store();
  // A longer record kept before leaves its tail behind.
  for (const auto& [key, value] : store.All())
    if (key.starts_with("RESUME_") && !changes.count(key) && key != kLengthKey && key != kCheckKey)
      changes[key] = std::nullopt;
  // Length and check go in the same update as the chunks they describe.
  changes[kLengthKey] = static_cast<int>(text.size());
  changes[kCheckKey] = TextCheck(text);
  store.Update(changes);
}

void PlayHistory::ForgetStored() {
  KeyValueStore& store = Engine::Get().Store();
  KeyValueStore::Changes changes;
  // The removals are gathered first, so that the store does not change while it is being walked.
  for (const auto& [key, value] : store.All())
    if (key.starts_with("RESUME_")) changes[key] = std::nullopt;
  if (!changes.empty()) store.Update(changes);
}

// Empty with no problem set means that nothing was kept; empty with a problem means that what was
// kept cannot be used.
std::optional<std::string> PlayHistory::StoredText(std::string& problem) const {
  const KeyValueStore& store = Engine::Get().Store();
  if (!store.HasKey(kLengthKey)) return std::nullopt;
  const int length = store.GetInt(kLengthKey, 0);
  // A damaged length must not drive the loop below; the limit is 16,777,216 bytes.
  if (length <= 0 || length > (1 << 24)) {
    problem = "its length is " + std::to_string(length);
    return std::nullopt;
  }
  std::string text;
  const size_t chunks = (static_cast<size_t>(length) + kChunk - 1) / kChunk;
  for (size_t n = 0; n < chunks; ++n) {
    if (!store.HasKey(ChunkKey(n))) {
      problem = ChunkKey(n) + " is missing";
      return std::nullopt;
    }
    const auto packed = static_cast<uint32_t>(store.GetInt(ChunkKey(n)));
    for (size_t i = 0; i < kChunk; ++i) text.push_back(static_cast<char>((packed >> (8 * i)) & 0xff));
  }
  // Cuts the filling off the last chunk: for a length of 10, 12 bytes were read and 2 go.
  text.resize(static_cast<size_t>(length));
  if (TextCheck(text) != store.GetInt(kCheckKey, 0)) {
    problem = "its check does not match its text";
    return std::nullopt;
  }
  return text;
}

void PlayHistory::ResumeFromStore() {
  if (resumeChecked_) return;
  // Set before any of the returns below, since Store writes nothing until this is true.
  resumeChecked_ = true;
  if (!keepForResume) return;
  const GameManager* game = GameManager::Instance;
  std::string problem;
  // The problem is filled in by whichever step fails: reading the text, parsing it or checking the
  // record.
  const std::optional<std::string> text = StoredText(problem);
  std::optional<PlayRecord> record;
  if (text) record = PlayRecord::Parse(*text, problem);
  if (record && !Check(*record, problem)) record.reset();
  // A daily is resumed over whichever pack level the store names, but not
  // over one the command line asked for.
  const bool otherLevel = record && game &&
                          (record->daily.empty() ? record->level != game->LevelIndex() : game->startLevel >= 0);
  if (otherLevel) {
    // Started on another level (the command line's): the kept one is left.
    ForgetStored();
    return;
  }
  if (!record) {
    // With nothing kept there is no problem to tell, and the level starts without a message.
    if (!problem.empty()) Say("the level in play could not be resumed (" + problem + "); it starts afresh");
    ForgetStored();
    return;
  }
  // The level already loaded stays until RunPending replaces it with the rebuilt one.
  pending_ = std::move(*record);
  pendingInstant_ = true;
}

}  // namespace gf
