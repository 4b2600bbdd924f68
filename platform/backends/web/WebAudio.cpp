#include "platform/backends/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include "platform/audio/Audio.h"

namespace gf {
namespace {

// Makes the context (at the mixer's rate where the browser allows, else at
// its own, which the processor steps to), starts loading the processor, and
// adds the listeners that start, suspend and resume the context. 1 when it
// is on its way; 0 without Web Audio; -1 without audio worklets (a page
// served over plain http has none).
EM_JS(int, gf_audio_open, (int rate, int channels, int capacity), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  let ctx;
  try {
    ctx = new Context({sampleRate: rate, latencyHint: 'interactive'});
  } catch (e) {
    try { ctx = new Context(); } catch (e2) { return 0; }
  }
  if (!ctx.audioWorklet) {
    ctx.close().catch(function() {});
    return -1;
  }
  // sent: frames posted to the processor; done: frames it has read (or had
  // no room for), as it last said.
  const a = {ctx: ctx, channels: channels, capacity: capacity, sent: 0, done: 0, node: null};
  // Under the page's build mark, where the page gives one, so that no cache
  // hands this build another build's processor.
  const processor = Module.locateFile ? Module.locateFile("WebAudioProcessor.js", "") : 'WebAudioProcessor.js';
  ctx.audioWorklet.addModule(processor).then(function() {
    const node = new AudioWorkletNode(ctx, 'web-audio-processor', {
      numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
      processorOptions: {channels: channels, capacity: capacity, step: rate / ctx.sampleRate}});
    node.port.onmessage = function(ev) { a.done = ev.data; };
    node.connect(ctx.destination);
    a.node = node;
  }).catch(function(e) { console.error('grainfall: no sound: ' + e); });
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

// Frames the processor may take now; none until it is loaded or while the
// browser holds the sound back, so the mixer's voices wait for it rather
// than play to no one.
EM_JS(int, gf_audio_room, (int lead), {
  const a = Module.gfAudio;
  if (!a || !a.node || a.ctx.state !== 'running') return 0;
  return Math.max(0, Math.min(lead, a.capacity) - (a.sent - a.done));
});

EM_JS(void, gf_audio_push, (const float* samples, int frames), {
  const a = Module.gfAudio;
  const start = samples >> 2;
  const copy = HEAPF32.slice(start, start + frames * a.channels);
  a.node.port.postMessage(copy, [copy.buffer]);
  a.sent += frames;
});

}  // namespace

bool WebAudio::Open(int sampleRate, int channels, std::string& error) {
  const int capacity = sampleRate;  // a second: far more than the lead
  const int opened = gf_audio_open(sampleRate, channels, capacity);
  if (opened <= 0) {
    error = opened < 0 ? "this page cannot run an audio worklet (it needs https or 127.0.0.1)"
                       : "this browser has no Web Audio";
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
