// The floor the board's moving frame is held against: the same board of
// columns moving up, with the same per-frame work (each tile steps, is
// tested against the board's edges, and each group casts every member's
// shrunk box a frame and a fifth ahead, the first foreign hit stopping it),
// done the flat way in plain C: arrays of numbers, leading-edge casts, and
// an occupancy grid that a tile enters and leaves only as it crosses a line.
#pragma once

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// Occupants per grid square: a unit tile overlaps at most two squares a
// side, so a square holds at most four tiles of a lattice board.
#define FLAT_SQUARE_CAPACITY 4
// Rows and columns of grid around the board, for tiles that move past it.
#define FLAT_MARGIN 3
#define FLAT_CAST_SHRINK 0.05f
#define FLAT_LOOK_AHEAD 1.2f

typedef struct {
  int32_t count;
  int32_t tile[FLAT_SQUARE_CAPACITY];
} FlatSquare;

typedef struct {
  int side;
  int tiles;
  float* x;          // centre, board units
  float* y;
  float* speed;
  int32_t* group;    // the tile's group
  int32_t* next;     // the next member of its group, -1 at the end
  int32_t* x0;       // the squares it occupies, inclusive
  int32_t* x1;
  int32_t* y0;
  int32_t* y1;
  int32_t* head;     // by group: its first member
  uint8_t* moving;   // by group
  int groups;
  int left;          // tiles that have passed the board's edge
  int gridSide;
  float origin;      // the grid's lower-left corner, on both axes
  FlatSquare* grid;
} FlatBoard;

static inline int FlatClamp(int v, int n) { return v < 0 ? 0 : (v >= n ? n - 1 : v); }

// The square a coordinate lies in; the grid's margin keeps the board's
// coordinates positive from its origin, where truncation is the floor.
static inline int FlatSquareOf(const FlatBoard* b, float v) {
  const float f = v - b->origin;
  return f > 0 ? FlatClamp((int)f, b->gridSide) : 0;
}

// The same for a box's far edge, which on a line belongs to the square below.
static inline int FlatSquareBelow(const FlatBoard* b, float v) {
  const float f = v - b->origin;
  if (!(f > 0)) return 0;
  const int i = (int)f;
  return FlatClamp((float)i == f ? i - 1 : i, b->gridSide);
}

static inline FlatSquare* FlatAt(FlatBoard* b, int x, int y) { return &b->grid[(size_t)y * b->gridSide + x]; }

static inline void FlatOccupy(FlatBoard* b, int t) {
  b->x0[t] = FlatSquareOf(b, b->x[t] - 0.5f);
  b->x1[t] = FlatSquareBelow(b, b->x[t] + 0.5f);
  b->y0[t] = FlatSquareOf(b, b->y[t] - 0.5f);
  b->y1[t] = FlatSquareBelow(b, b->y[t] + 0.5f);
  for (int y = b->y0[t]; y <= b->y1[t]; ++y)
    for (int x = b->x0[t]; x <= b->x1[t]; ++x) {
      FlatSquare* s = FlatAt(b, x, y);
      if (s->count < FLAT_SQUARE_CAPACITY) s->tile[s->count++] = t;
    }
}

static inline void FlatVacate(FlatBoard* b, int t) {
  for (int y = b->y0[t]; y <= b->y1[t]; ++y)
    for (int x = b->x0[t]; x <= b->x1[t]; ++x) {
      FlatSquare* s = FlatAt(b, x, y);
      for (int k = 0; k < s->count; ++k)
        if (s->tile[k] == t) {
          s->tile[k] = s->tile[--s->count];
          break;
        }
    }
}

// Lays out every column at its authored place, idle, in an empty grid.
static inline void FlatReset(FlatBoard* b) {
  const float half = (float)(b->side - 1) * 0.5f;
  memset(b->grid, 0, sizeof(FlatSquare) * (size_t)b->gridSide * b->gridSide);
  for (int cx = 0; cx < b->side; ++cx) {
    for (int cy = 0; cy < b->side; ++cy) {
      const int t = cx * b->side + cy;
      b->x[t] = (float)cx - half;
      b->y[t] = (float)cy - half;
      b->speed[t] = 4;
      b->group[t] = cx;
      b->next[t] = cy + 1 < b->side ? t + 1 : -1;
      FlatOccupy(b, t);
    }
    b->head[cx] = cx * b->side;
    b->moving[cx] = 0;
  }
  b->left = 0;
}

static inline void FlatInit(FlatBoard* b, int side) {
  b->side = side;
  b->tiles = side * side;
  b->groups = side;
  b->gridSide = side + 2 * FLAT_MARGIN;
  b->origin = -(float)side * 0.5f - FLAT_MARGIN;
  const size_t n = (size_t)b->tiles;
  b->x = (float*)malloc(n * sizeof(float));
  b->y = (float*)malloc(n * sizeof(float));
  b->speed = (float*)malloc(n * sizeof(float));
  b->group = (int32_t*)malloc(n * sizeof(int32_t));
  b->next = (int32_t*)malloc(n * sizeof(int32_t));
  b->x0 = (int32_t*)malloc(n * sizeof(int32_t));
  b->x1 = (int32_t*)malloc(n * sizeof(int32_t));
  b->y0 = (int32_t*)malloc(n * sizeof(int32_t));
  b->y1 = (int32_t*)malloc(n * sizeof(int32_t));
  b->head = (int32_t*)malloc((size_t)side * sizeof(int32_t));
  b->moving = (uint8_t*)malloc((size_t)side);
  b->grid = (FlatSquare*)malloc(sizeof(FlatSquare) * (size_t)b->gridSide * b->gridSide);
  FlatReset(b);
}

static inline void FlatFree(FlatBoard* b) {
  free(b->x);
  free(b->y);
  free(b->speed);
  free(b->group);
  free(b->next);
  free(b->x0);
  free(b->x1);
  free(b->y0);
  free(b->y1);
  free(b->head);
  free(b->moving);
  free(b->grid);
}

// The first tile a member's shrunk box meets moving up over `distance`,
// from the squares its leading edge sweeps; -1 when none. Interiors only:
// a box slid along a side is not met.
static inline int FlatCastUp(FlatBoard* b, int t, float distance) {
  const float half = (1 - FLAT_CAST_SHRINK) * 0.5f;
  const float left = b->x[t] - half, right = b->x[t] + half;
  const float lead = b->y[t] + half;
  const int x0 = FlatSquareOf(b, left), x1 = FlatSquareOf(b, right);
  const int y0 = FlatSquareOf(b, lead), y1 = FlatSquareOf(b, lead + distance);
  int best = -1;
  float bestAt = INFINITY;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const FlatSquare* s = FlatAt(b, x, y);
      for (int k = 0; k < s->count; ++k) {
        const int o = s->tile[k];
        if (o == t) continue;
        if (!(b->x[o] - 0.5f < right && left < b->x[o] + 0.5f)) continue;
        const float bottom = b->y[o] - 0.5f, top = b->y[o] + 0.5f;
        if (!(top > lead - 2 * half)) continue;  // behind the box
        const float at = bottom - lead > 0 ? bottom - lead : 0;
        if (at > distance) continue;
        if (at < bestAt || (at == bestAt && o < best)) {
          best = o;
          bestAt = at;
        }
      }
    }
  return best;
}

static inline float FlatSnapToHalf(float v) {
  const float r = nearbyintf(v * 2.0f) * 0.5f;
  return fabsf(r) < 0.0005f ? 0.0f : r;
}

static inline void FlatStartAll(FlatBoard* b) {
  for (int g = 0; g < b->groups; ++g) b->moving[g] = 1;
}

// One frame: every moving tile steps and is checked against the board's
// edges, moving between squares as it crosses a line; then every moving
// group casts its members until one is blocked, which stops the group.
static inline void FlatFrame(FlatBoard* b, float dt) {
  const float edge = (float)b->side * 0.5f + 1;
  for (int g = 0; g < b->groups; ++g) {
    if (!b->moving[g]) continue;
    for (int t = b->head[g]; t >= 0; t = b->next[t]) {
      b->y[t] += b->speed[t] * dt;
      b->left += b->y[t] > edge || b->y[t] < -edge || b->x[t] > edge || b->x[t] < -edge;
      const int y0 = FlatSquareOf(b, b->y[t] - 0.5f);
      const int y1 = FlatSquareBelow(b, b->y[t] + 0.5f);
      if (y0 != b->y0[t] || y1 != b->y1[t]) {
        FlatVacate(b, t);
        FlatOccupy(b, t);
      }
    }
  }
  for (int g = 0; g < b->groups; ++g) {
    if (!b->moving[g]) continue;
    int blocked = 0;
    for (int t = b->head[g]; t >= 0 && !blocked; t = b->next[t]) {
      const int hit = FlatCastUp(b, t, b->speed[t] * FLAT_LOOK_AHEAD * dt);
      blocked = hit >= 0 && !(b->group[hit] == g && b->moving[g]);
    }
    if (!blocked) continue;
    b->moving[g] = 0;
    for (int t = b->head[g]; t >= 0; t = b->next[t]) {
      b->x[t] = FlatSnapToHalf(b->x[t]);
      b->y[t] = FlatSnapToHalf(b->y[t]);
    }
  }
}
