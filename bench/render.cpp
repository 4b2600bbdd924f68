// The window's drawing: a frame of a 64 x 64 board with 4,000 sand grains in
// flight, drawn by the SDL renderer (offscreen, SDL's software rasteriser),
// against a bare loop that submits the same quads to SDL_RenderGeometry in
// one call; building the render list; and the time from nothing to the
// first frame of the shipped game drawn.
#include <benchmark/benchmark.h>

#if GRAINFALL_HAVE_SDL

#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/Game.h"
#include "app/SpriteArt.h"
#include "game/BoardTemplate.h"
#include "board/Cell.h"
#include "records/CellLibrary.h"
#include "board/LevelController.h"
#include "level/LevelList.h"
#include "platform/engine/Engine.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/render/RenderList.h"
#include "platform/render/SpriteView.h"
#include "platform/backends/sdl/SdlOffscreen.h"
#include "platform/backends/sdl/SdlRenderer.h"

namespace gf {
namespace {

constexpr int kSide = 64;
constexpr int kGrains = 4000;
constexpr Vec2i kScreen{1080, 1920};

CellLibrary Library() {
  return CellLibrary({{ColorId::Cell, Rgba::White(), "tile"},
                      {ColorId::Blue, {0.23f, 0.47f, 1, 1}, "tile"},
                      {ColorId::Red, {1, 0.3f, 0.3f, 1}, "tile"},
                      {ColorId::Yellow, {1, 0.82f, 0.2f, 1}, "tile"},
                      {ColorId::Green, {0.3f, 0.8f, 0.35f, 1}, "tile"}});
}

// Blocks of 4 x 4 cells, one colour each, so the board has real group
// outlines, scaled to fit the board's area.
LevelData BigLevel() {
  LevelData level;
  BoardData& board = level.levelTemplate;
  board.width = board.height = kSide;
  board.scale = 10.0f / kSide;
  board.position = {0, 2.5f, 0};
  for (int x = 0; x < kSide; ++x)
    for (int y = 0; y < kSide; ++y) {
      CellData cell;
      cell.name = "Cell";
      cell.position = {x - (kSide - 1) * 0.5f, y - (kSide - 1) * 0.5f, 0};
      cell.index = {x, y};
      cell.colorId = static_cast<ColorId>(1 + (x / 4 + y / 4) % 4);
      cell.direction = MoveDirection::Up;
      board.cells.push_back(cell);
    }
  return level;
}

double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct BigScene {
  Engine engine;
  CellLibrary library = Library();
  LevelData level = BigLevel();
  std::unique_ptr<SdlOffscreen> renderer;
  RenderList list;
  LevelController* board = nullptr;

  explicit BigScene(std::string& error) {
    engine.camera.screenSize = {static_cast<float>(kScreen.x), static_cast<float>(kScreen.y)};
    board = &InstantiateBoard(engine.scene.Root(), level, library);
    board->Init(level);
    ParticleSettings sand;
    sand.maxParticles = sand.burstCount = kGrains;
    sand.startLifetime = 1e9f;
    sand.startSpeed = {0.5f, 3};
    sand.startSize = {0.08f, 0.14f};
    sand.shapeRadius = 4;
    sand.sprite = "grain";
    SceneNode& emitterNode = engine.scene.CreateNode("Sand");
    emitterNode.SetLocalPosition({0, -2, 0});
    ParticleEmitter& emitter = emitterNode.AddComponent<ParticleEmitter>(sand);
    engine.RunFrame(1 / 60.f);
    emitter.Play();
    engine.RunFrame(1 / 60.f);
    renderer = SdlOffscreen::Open(kScreen, BuildSpriteAtlas(128, SdlRenderer::kGlyphRows),
                                  GRAINFALL_DEFAULT_FONT, error);
    list.Build(engine.scene, engine.camera);
  }
};

// Each benchmark builds its own scene and drops it before the next begins:
// one engine and one SDL renderer alive at a time, none left for exit.
std::unique_ptr<BigScene> Scene(benchmark::State& state) {
  std::string error;
  auto scene = std::make_unique<BigScene>(error);
  if (!scene->renderer) {
    state.SkipWithError(("no SDL renderer: " + error).c_str());
    return nullptr;
  }
  return scene;
}

void BM_DrawFrame(benchmark::State& state) {
  const std::unique_ptr<BigScene> s = Scene(state);
  if (!s) return;
  SdlRenderer& renderer = s->renderer->Renderer();
  const SDL_Rect viewport{0, 0, kScreen.x, kScreen.y};
  for (auto _ : state) {
    renderer.Draw(s->list, s->engine.camera.screenSize, viewport);
    SDL_RenderFlush(s->renderer->Sdl());
  }
  state.counters["draw_calls"] = renderer.DrawCalls();
  state.counters["quads"] = static_cast<double>(renderer.Quads());
  state.counters["items"] = static_cast<double>(s->list.Size());
  state.counters["peak_rss_MB"] = PeakRssMb();
}

// The floor: the same quads (the list's corners, one sprite's texels),
// prepared beforehand and handed to SDL_RenderGeometry in one call.
void BM_BareGeometry(benchmark::State& state) {
  const std::unique_ptr<BigScene> s = Scene(state);
  if (!s) return;
  SdlRenderer& renderer = s->renderer->Renderer();
  renderer.Draw(s->list, s->engine.camera.screenSize, SDL_Rect{0, 0, kScreen.x, kScreen.y});
  const size_t quads = renderer.Quads();
  SDL_Renderer* sdl = s->renderer->Sdl();
  SDL_Texture* texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 2048, 2048);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  size_t added = 0;
  const float h = static_cast<float>(kScreen.y);
  for (const DrawItem& item : s->list.Items()) {
    if (item.kind != DrawKind::Quad) continue;
    const int base = static_cast<int>(vertices.size());
    const float uv[4][2] = {{0, 0.06f}, {0.06f, 0.06f}, {0.06f, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i)
      vertices.push_back({{item.corners[i].x, h - item.corners[i].y}, {255, 255, 255, 255}, {uv[i][0], uv[i][1]}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    ++added;
  }
  // Pad to the renderer's count (the backdrop's strips, overlays) with copies.
  for (size_t i = 0; added < quads; ++i, ++added) {
    const int base = static_cast<int>(vertices.size());
    for (int k = 0; k < 4; ++k) vertices.push_back(vertices[i * 4 + static_cast<size_t>(k)]);
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    SDL_RenderGeometry(sdl, texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
    SDL_RenderFlush(sdl);
  }
  SDL_DestroyTexture(texture);
  state.counters["draw_calls"] = 1;
  state.counters["quads"] = static_cast<double>(added);
}

// The game's camera zoomed in by the benchmark's argument, and off the
// middle when zoomed, so that the view holds no symmetric share of the board.
Camera ZoomedCamera(const BigScene& s, const benchmark::State& state) {
  Camera camera = s.engine.camera;
  camera.orthographicSize /= static_cast<float>(state.range(0));
  if (state.range(0) > 1) camera.position = {1.3f, 3.1f};
  return camera;
}

// What changes between two builds of the list.
enum class Change { Nothing, Pan, Moving, Leaving, Fresh };

// The sprites at and below each cell, for the cells that leave the board.
std::vector<std::vector<SpriteView*>> CellSprites(const BigScene& s) {
  std::vector<std::vector<SpriteView*>> out;
  for (Cell* cell : s.board->ActiveCells()) out.push_back(cell->Node().GetComponentsInChildren<SpriteView>());
  return out;
}

// A frame of 16 sliding columns: a cell at the top of each leaves, which
// lifts its sprites over the board and drops one; on the frame after, the
// same cells come back as they were, so that every build sees 16 change.
void LeaveOrReturn(std::vector<std::vector<SpriteView*>>& cells, int round) {
  constexpr int kColumns = 16;
  const bool leave = round % 2 == 0;
  const size_t n = cells.size();
  for (int k = 0; k < kColumns; ++k) {
    std::vector<SpriteView*>& sprites = cells[(static_cast<size_t>(k) * n / kColumns + static_cast<size_t>(round / 2)) % n];
    for (SpriteView* sprite : sprites) sprite->SetSortingOrder(sprite->SortingOrder() + (leave ? 30 : -30));
    if (!sprites.empty()) sprites.back()->SetEnabled(!leave);
  }
}

// Goals, the whole board on screen: nothing changed at most 0.05 ms, the
// camera panning at most 0.4 ms (every frame of a drag), every tile moving
// at most 0.5 ms, a list built from nothing at most 3 ms. `leaving`: the
// frames in which cells leave the board, which change the tree.
void BM_BuildList(benchmark::State& state, Change change) {
  const std::unique_ptr<BigScene> s = Scene(state);
  if (!s) return;
  Camera camera = ZoomedCamera(*s, state);
  std::vector<SceneNode*> cells;
  for (Cell* cell : s->board->ActiveCells()) cells.push_back(&cell->Node());
  std::vector<std::vector<SpriteView*>> leaving = CellSprites(*s);
  int round = 0;
  float step = 0.01f;
  for (auto _ : state) {
    step = -step;
    switch (change) {
      case Change::Nothing: break;
      // A pixel each way, as a slow drag moves it.
      case Change::Pan: camera.position = camera.position + Vec2{step, -step}; break;
      // The moves are the board's cost, not the list's.
      case Change::Moving:
        state.PauseTiming();
        for (SceneNode* node : cells) node->SetLocalPosition(node->LocalPosition() + Vec3{0, step, 0});
        state.ResumeTiming();
        break;
      case Change::Leaving:
        state.PauseTiming();
        LeaveOrReturn(leaving, round++);
        state.ResumeTiming();
        break;
      case Change::Fresh: {
        RenderList fresh;
        fresh.Build(s->engine.scene, camera);
        benchmark::DoNotOptimize(fresh.Size());
        continue;
      }
    }
    s->list.Build(s->engine.scene, camera);
  }
  state.counters["items"] = static_cast<double>(s->list.Size());
}

// The same while a play goes on: before each build the cells of 4 of the
// 64 columns step along, as sliding groups do.
void BM_BuildListMoving(benchmark::State& state) {
  const std::unique_ptr<BigScene> s = Scene(state);
  if (!s) return;
  const Camera camera = ZoomedCamera(*s, state);
  std::vector<SceneNode*> moving;
  for (Cell* cell : s->board->ActiveCells())
    if (cell->Index.x % 16 == 5) moving.push_back(&cell->Node());
  float step = 0.01f;
  for (auto _ : state) {
    step = -step;
    for (SceneNode* node : moving) node->SetLocalPosition(node->LocalPosition() + Vec3{0, step, 0});
    s->list.Build(s->engine.scene, camera);
  }
  state.counters["items"] = static_cast<double>(s->list.Size());
}

// A frame in which the tree changed (a cell's arrow shown or hidden, an
// effect made): only the changed cell is gathered again, the rest kept.
void BM_BuildListTreeChanged(benchmark::State& state) {
  const std::unique_ptr<BigScene> s = Scene(state);
  if (!s) return;
  const Camera camera = ZoomedCamera(*s, state);
  Cell& cell = *s->board->ActiveCells()[100];
  cell.SetArrowActive(true);  // made when first shown
  SceneNode& arrow = *cell.arrowSprite.Get();
  for (auto _ : state) {
    arrow.SetActive(!arrow.ActiveSelf());
    s->list.Build(s->engine.scene, camera);
  }
  state.counters["items"] = static_cast<double>(s->list.Size());
}

// From nothing to the first frame of the shipped game on screen: assets,
// scene, art, renderer, one frame and its drawing.
void BM_FirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    GameOptions options;
    std::unique_ptr<Game> game = Game::Create(std::move(options), error);
    auto renderer = SdlOffscreen::Open(kScreen, BuildSpriteAtlas(128, SdlRenderer::kGlyphRows),
                                       GRAINFALL_DEFAULT_FONT, error);
    if (!game || !renderer) {
      state.SkipWithError(error.c_str());
      return;
    }
    game->Frame(1 / 60.f);
    renderer->Render(game->GetEngine().scene, game->GetEngine().camera);
    benchmark::DoNotOptimize(renderer->Renderer().Quads());
  }
}

void BM_BuildAtlas(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BuildSpriteAtlas(static_cast<float>(state.range(0))));
}

BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGeometry)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildList, idle, Change::Nothing)->ArgName("zoom")->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildList, pan, Change::Pan)->ArgName("zoom")->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildList, moving, Change::Moving)->ArgName("zoom")->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildList, leaving, Change::Leaving)->ArgName("zoom")->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildList, fresh, Change::Fresh)->ArgName("zoom")->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildListMoving)->ArgName("zoom")->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildListTreeChanged)->ArgName("zoom")->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildAtlas)->Arg(128)->Arg(192)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gf

#else

// Without SDL2 there is no renderer to measure.
static void BM_NoRenderer(benchmark::State& state) {
  state.SkipWithError("built without SDL2");
  for (auto _ : state) {
  }
}
BENCHMARK(BM_NoRenderer);

#endif
