// Draws the render list with WebGL: the shared quad batch's triangles from
// one texture (the sprite atlas, glyphs in its spare rows), in one draw call
// a frame, through the GLES2 API that Emscripten maps onto WebGL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <GLES2/gl2.h>

#include "platform/core/Math.h"
#include "platform/render/QuadBatch.h"
#include "platform/render/SpriteAtlas.h"

namespace gf {

class RenderList;

class WebRenderer {
 public:
  static constexpr int kGlyphRows = QuadBatch::kGlyphRows;

  // Needs a current WebGL context. The atlas must leave kGlyphRows free rows
  // at its bottom. False with `error` when the texture, the shaders or the
  // font cannot be had.
  bool Init(SpriteAtlas atlas, const std::string& fontPath, std::string& error);
  void SetBackdrop(std::string sprite) { batch_.SetBackdrop(std::move(sprite)); }

  // Draws a frame into the canvas (target pixels): the game's screen
  // (screenSize pixels, origin bottom left) fitted into `viewport`.
  void Draw(const RenderList& list, Vec2 screenSize, Vec2i target, TargetRect viewport);

  int DrawCalls() const { return drawCalls_; }
  // The last frame's ms in building its triangles (the rest of Draw is WebGL's).
  double BatchMs() const { return batchMs_; }
  size_t Quads() const { return batch_.Quads(); }
  // The bytes of the last frame's buffers, and of them those sent to WebGL.
  size_t BufferBytes() const { return vertices_.sent.size() + indices_.sent.size(); }
  size_t SentBytes() const { return sentBytes_; }

 private:
  // A GL buffer and a copy of what it holds, so that a frame sends only
  // the stretches that differ from the last one: most of a board stands
  // still while a few groups slide, and every byte sent is copied again in
  // the browser on its way to the GPU.
  struct SyncedBuffer {
    GLenum target = 0;
    GLuint id = 0;
    GLsizeiptr capacity = 0;
    std::vector<uint8_t> sent;
  };

  bool BuildProgram(std::string& error);
  void Upload();
  // The bytes sent.
  static size_t Sync(SyncedBuffer& buffer, const void* data, size_t bytes);

  QuadBatch batch_;
  GLuint texture_ = 0, program_ = 0;
  SyncedBuffer vertices_, indices_;
  GLint targetSize_ = -1;
  int drawCalls_ = 0;
  double batchMs_ = 0;
  size_t sentBytes_ = 0;
  Rgba barColor_{0.07f, 0.07f, 0.1f, 1};
};

}  // namespace gf
