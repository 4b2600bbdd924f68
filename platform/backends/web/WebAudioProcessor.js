// The browser's half of the web sound device (WebAudio.cpp), on its audio
// thread: the samples that the game's mixer made on the frame loop arrive
// here in messages, wait in a ring a little ahead of the speaker, and are
// read out at the context's own rate, stepping linearly between them where
// it differs from the mixer's. The page is told how far the reading has got,
// so that it keeps the ring just full enough.
"use strict";

// How many of the browser's blocks (128 frames each) between two reports.
const BLOCKS_PER_REPORT = 4;

class WebAudioProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { channels, capacity, step } = options.processorOptions;
    this.channels = channels;
    this.capacity = capacity;
    this.step = step;
    this.ring = new Float32Array(capacity * channels);
    this.read = 0;
    this.size = 0;
    this.frac = 0;
    // Ring frames read or turned away since the start: what the page counts
    // against the frames it sent.
    this.done = 0;
    this.blocks = 0;
    this.port.onmessage = (event) => this.take(event.data);
  }

  take(samples) {
    const c = this.channels, frames = samples.length / c;
    let write = (this.read + this.size) % this.capacity;
    const room = Math.min(frames, this.capacity - this.size);
    for (let i = 0; i < room; ++i) {
      for (let k = 0; k < c; ++k) this.ring[write * c + k] = samples[i * c + k];
      write = (write + 1) % this.capacity;
    }
    this.size += room;
    this.done += frames - room;
  }

  process(inputs, outputs) {
    const output = outputs[0];
    const left = output[0], right = output.length > 1 ? output[1] : null;
    const c = this.channels, ring = this.ring;
    for (let i = 0; i < left.length; ++i) {
      if (this.size < 2) {
        left[i] = 0;
        if (right) right[i] = 0;
        continue;
      }
      const i0 = this.read * c, i1 = ((this.read + 1) % this.capacity) * c;
      const l = ring[i0] + (ring[i1] - ring[i0]) * this.frac;
      left[i] = l;
      if (right) right[i] = c > 1 ? ring[i0 + 1] + (ring[i1 + 1] - ring[i0 + 1]) * this.frac : l;
      this.frac += this.step;
      const steps = Math.floor(this.frac);
      this.frac -= steps;
      // A context far slower than the mixer may step past what is there.
      const whole = Math.min(steps, this.size);
      this.read = (this.read + whole) % this.capacity;
      this.size -= whole;
      this.done += whole;
    }
    if (++this.blocks % BLOCKS_PER_REPORT === 0) this.port.postMessage(this.done);
    return true;
  }
}

registerProcessor("web-audio-processor", WebAudioProcessor);
