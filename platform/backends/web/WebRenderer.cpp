/*
 * Draws a render list with one textured draw call. Init builds the shader program, the atlas
 * texture and two buffers, and leaves the program, texture and blending set; Draw relies on that
 * and on the WebGL context being current. For a frame, the batch turns the list into vertices and
 * indices, new glyphs go into the texture, and Sync sends the parts of the buffers that changed,
 * judged against a copy kept in memory.
 */
#include "platform/backends/web/WebRenderer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include <emscripten/emscripten.h>

#include "platform/backends/web/ChangedStretches.h"
#include "platform/render/RenderList.h"

namespace gf {
namespace {

// Maps target pixels, y down, to clip space, y up: at a width of 1080, x of 0, 540 and 1080
// becomes -1, 0 and 1, while y of 0 becomes 1, the top.
constexpr const char* kVertexShader = R"(
attribute vec2 position;
attribute vec4 color;
attribute vec2 uv;
uniform vec2 target;
varying vec4 vColor;
varying vec2 vUv;
void main() {
  vColor = color;
  vUv = uv;
  gl_Position = vec4(position.x / target.x * 2.0 - 1.0, 1.0 - position.y / target.y * 2.0, 0.0, 1.0);
}
)";

// Straight alpha, as the atlas is drawn and as SDL blends it.
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D atlas;
varying vec4 vColor;
varying vec2 vUv;
void main() {
  gl_FragColor = texture2D(atlas, vUv) * vColor;
}
)";

// Returns 0 on failure, with the shader log in `error`; BuildProgram tests for that 0.
GLuint Compile(GLenum type, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("cannot compile a shader: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Buffers are compared and sent in blocks of this many bytes: small enough
// that a few sliding groups send little, large enough that a frame makes
// few calls into the browser.
constexpr size_t kBlock = 8192;
// More separate stretches than this go as one, from the first to the last.
constexpr size_t kMostStretches = 8;

}  // namespace

bool WebRenderer::BuildProgram(std::string& error) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
  const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, kFragmentShader, error) : 0;
  if (!fs) return false;
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  // Bound before linking, since a binding takes effect at the link; Draw's attribute calls use the
  // same 0, 1 and 2.
  glBindAttribLocation(program_, 0, "position");
  glBindAttribLocation(program_, 1, "color");
  glBindAttribLocation(program_, 2, "uv");
  glLinkProgram(program_);
  // Attached shaders are only marked for deletion here and live on while the program holds them.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = "cannot link the shaders";
    return false;
  }
  targetSize_ = glGetUniformLocation(program_, "target");
  return true;
}

bool WebRenderer::Init(SpriteAtlas atlas, const std::string& fontPath, std::string& error) {
  if (!batch_.Init(atlas, fontPath, error)) return false;
  // Checked up front because an oversized glTexImage2D would merely raise a GL error and leave the
  // texture without an image.
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (atlas.width > maxSize || atlas.height > maxSize) {
    error = "the sprite texture (" + std::to_string(atlas.width) + " x " +
            std::to_string(atlas.height) + ") is larger than WebGL allows here";
    return false;
  }
  if (!BuildProgram(error)) return false;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, atlas.width, atlas.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               atlas.rgba.data());
  vertices_.target = GL_ARRAY_BUFFER;
  indices_.target = GL_ELEMENT_ARRAY_BUFFER;
  glGenBuffers(1, &vertices_.id);
  glGenBuffers(1, &indices_.id);
  glUseProgram(program_);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1 gives 0.5 +
  // 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  return true;
}

// Writes into the texture that Init left bound.
void WebRenderer::Upload() {
  for (const GlyphCache::Upload& u : batch_.TakeUploads())
    glTexSubImage2D(GL_TEXTURE_2D, 0, u.x, u.y, u.w, u.h, GL_RGBA, GL_UNSIGNED_BYTE, u.rgba.data());
}

// A buffer grows to twice what it must hold, so that a growing board does not
// reallocate it every frame; one that grew is sent whole.
size_t WebRenderer::Sync(SyncedBuffer& buffer, const void* data, size_t bytes) {
  glBindBuffer(buffer.target, buffer.id);
  const auto* next = static_cast<const uint8_t*>(data);
  // For a new buffer, 10000 bytes reserve 20000; later frames up to that size go through the
  // comparison below.
  if (static_cast<GLsizeiptr>(bytes) > buffer.capacity) {
    buffer.capacity = static_cast<GLsizeiptr>(bytes * 2);
    glBufferData(buffer.target, buffer.capacity, nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(buffer.target, 0, static_cast<GLsizeiptr>(bytes), data);
    buffer.sent.assign(next, next + bytes);
    return bytes;
  }
  std::array<Stretch, kMostStretches> stretches;
  const size_t count = ChangedStretches(buffer.sent, {next, bytes}, kBlock, stretches);
  // Resized after the comparison, which needs the old contents.
  buffer.sent.resize(bytes);
  size_t sent = 0;
  for (size_t i = 0; i < count; ++i) {
    const auto [from, to] = stretches[i];
    glBufferSubData(buffer.target, static_cast<GLintptr>(from), static_cast<GLsizeiptr>(to - from), next + from);
    // Keeps the copy in step with what WebGL holds, as the next frame's comparison depends on it.
    std::memcpy(buffer.sent.data() + from, next + from, to - from);
    sent += to - from;
  }
  return sent;
}

void WebRenderer::Draw(const RenderList& list, Vec2 screenSize, Vec2i target, TargetRect viewport) {
  drawCalls_ = 0;
  batchMs_ = 0;
  sentBytes_ = 0;
  glViewport(0, 0, target.x, target.y);
  // The frame before may have left the scissor on, which would keep the clear out of the bars.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(barColor_.r, barColor_.g, barColor_.b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (!texture_) return;
  const double start = emscripten_get_now();
  batch_.Build(list, screenSize, viewport);
  batchMs_ = emscripten_get_now() - start;
  const auto& vertices = batch_.Vertices();
  const auto& indices = batch_.Indices();
  if (indices.empty()) return;
  Upload();  // glyphs met while building the batch

  // Sync leaves both buffers bound, and the attribute pointers and the draw call below read from
  // those bindings.
  sentBytes_ = Sync(vertices_, vertices.data(), vertices.size() * sizeof(QuadVertex)) +
               Sync(indices_, indices.data(), indices.size() * sizeof(int));

  const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
  glUniform2f(targetSize_, static_cast<float>(target.x), static_cast<float>(target.y));

  // Whatever lies off the game's screen stays out of the bars; GL's rows run from the bottom.
  glEnable(GL_SCISSOR_TEST);
  // In a target 2000 high, a viewport at y 100 and 1700 high starts 2000 - 100 - 1700 = 200 rows
  // from the bottom.
  glScissor(viewport.x, target.y - viewport.y - viewport.h, viewport.w, viewport.h);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
}

}  // namespace gf
