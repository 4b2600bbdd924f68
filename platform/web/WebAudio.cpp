#include "platform/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include "platform/Audio.h"

namespace gf {
namespace {

// Makes the context (at the mixer's rate where the browser allows, else at
// its own, read with linear steps), the processor and the ring, and the
// listeners that start, suspend and resume it. 0 when there is no Web Audio.
EM_JS(int, gf_audio_open, (int rate, int channels, int capacity), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  let ctx;
  try {
    ctx = new Context({sampleRate: rate, latencyHint: 'interactive'});
  } catch (e) {
    try { ctx = new Context(); } catch (e2) { return 0; }
  }
  const a = {ctx: ctx, channels: channels, ring: new Float32Array(capacity * channels),
             capacity: capacity, read: 0, size: 0, step: rate / ctx.sampleRate, frac: 0};
  const node = ctx.createScriptProcessor(1024, 0, 2);
  node.onaudioprocess = function(ev) {
    const left = ev.outputBuffer.getChannelData(0), right = ev.outputBuffer.getChannelData(1);
    const c = a.channels;
    for (let i = 0; i < left.length; ++i) {
      if (a.size < 2) { left[i] = right[i] = 0; continue; }
      const i0 = a.read * c, i1 = ((a.read + 1) % a.capacity) * c;
      const l = a.ring[i0] + (a.ring[i1] - a.ring[i0]) * a.frac;
      const r = c > 1 ? a.ring[i0 + 1] + (a.ring[i1 + 1] - a.ring[i0 + 1]) * a.frac : l;
      left[i] = l; right[i] = r;
      a.frac += a.step;
      const whole = Math.floor(a.frac);
      a.frac -= whole;
      a.read = (a.read + whole) % a.capacity;
      a.size -= whole;
    }
  };
  node.connect(ctx.destination);
  a.node = node;
  const resume = function() {
    if (!document.hidden && ctx.state !== 'running') ctx.resume().catch(function() {});
  };
  for (const type of ['touchstart', 'touchend', 'mousedown', 'keydown'])
    document.addEventListener(type, resume, {capture: true, passive: true});
  document.addEventListener('visibilitychange', function() {
    if (document.hidden) ctx.suspend().catch(function() {});
    else if (a.started) resume();
  });
  ctx.addEventListener('statechange', function() { if (ctx.state === 'running') a.started = true; });
  Module.gfAudio = a;
  return 1;
});

// Frames the ring may take now; none while the browser holds the sound back,
// so the mixer's voices wait for it rather than play to no one.
EM_JS(int, gf_audio_room, (int lead), {
  const a = Module.gfAudio;
  if (!a || a.ctx.state !== 'running') return 0;
  return Math.max(0, Math.min(lead, a.capacity) - a.size);
});

EM_JS(void, gf_audio_push, (const float* samples, int frames), {
  const a = Module.gfAudio;
  const c = a.channels;
  const source = HEAPF32.subarray(samples >> 2, (samples >> 2) + frames * c);
  let write = (a.read + a.size) % a.capacity;
  for (let i = 0; i < frames && a.size < a.capacity; ++i) {
    for (let k = 0; k < c; ++k) a.ring[write * c + k] = source[i * c + k];
    write = (write + 1) % a.capacity;
    a.size++;
  }
});

}  // namespace

bool WebAudio::Open(int sampleRate, int channels, std::string& error) {
  const int capacity = sampleRate;  // a second: far more than the lead
  if (!gf_audio_open(sampleRate, channels, capacity)) {
    error = "this browser has no Web Audio";
    return false;
  }
  sampleRate_ = sampleRate;
  channels_ = channels;
  buffer_.resize(static_cast<size_t>(sampleRate * kLead) * static_cast<size_t>(channels));
  return true;
}

void WebAudio::Pump(Audio& audio) {
  const int lead = static_cast<int>(sampleRate_ * kLead);
  const int room = gf_audio_room(lead);
  if (room <= 0) return;
  audio.Mix(buffer_.data(), room);
  gf_audio_push(buffer_.data(), room);
}

}  // namespace gf
