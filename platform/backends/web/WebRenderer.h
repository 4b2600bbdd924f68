// Draws the render list with WebGL: the shared quad batch's triangles from
// one texture (the sprite atlas, glyphs in its spare rows), in one draw call
// a frame, through the GLES2 API that Emscripten maps onto WebGL.
#pragma once

#include <string>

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
  size_t Quads() const { return batch_.Quads(); }

 private:
  bool BuildProgram(std::string& error);
  void Upload();
  static void FillBuffer(GLenum target, GLuint buffer, GLsizeiptr& capacity, const void* data,
                         GLsizeiptr bytes);

  QuadBatch batch_;
  GLuint texture_ = 0, program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  GLint targetSize_ = -1;
  GLsizeiptr vertexCapacity_ = 0, indexCapacity_ = 0;
  int drawCalls_ = 0;
  Rgba barColor_{0.07f, 0.07f, 0.1f, 1};
};

}  // namespace gf
