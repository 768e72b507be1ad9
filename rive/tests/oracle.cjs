// Runs the format's published runtime under node, as the oracle the player's tests compare
// against. Usage:
//   node oracle.cjs NODE_MODULES FILE.riv summary
//   node oracle.cjs NODE_MODULES FILE.riv frames OUTDIR ANIMATION_INDEX:SECONDS ...
//   node oracle.cjs NODE_MODULES FILE.riv machine OUTDIR MACHINE_INDEX ACCENT_ARGB|none SECONDS ...
//   node oracle.cjs NODE_MODULES FILE.riv bench SIZE FRAMES
//   node oracle.cjs NODE_MODULES FILE.riv steps OUTDIR STEPS.json
// summary prints one JSON line; a refused file prints {"refused": true}. steps plays a script
// of host calls on one state machine (pointers, focus, keys, text, view-model changes, sound)
// and prints {"records": [...]}, one record per step, with frames drawn into OUTDIR.
'use strict';
const fs = require('fs');
const path = require('path');

const [modules, rivPath, command, ...rest] = process.argv.slice(2);
const requireFrom = (name) => require(path.join(modules, name));
const napi = requireFrom('@napi-rs/canvas');

globalThis.navigator = { userAgent: 'node', platform: 'Linux' };
globalThis.document = { createElement: () => ({ getContext: () => null }),
                        addEventListener: () => {}, removeEventListener: () => {} };
// Sound goes to script processors whose output the steps pull and measure.
const processors = [];
if (command === 'steps') {
  class AudioContextStub {
    constructor(options) {
      this.sampleRate = (options && options.sampleRate) || 48000;
      this.destination = {};
    }
    suspend() { return Promise.resolve(); }
    resume() { return Promise.resolve(); }
    close() { return Promise.resolve(); }
    createScriptProcessor(frames, inputs, outputs) {
      const processor = { frames: frames || 4096, channels: outputs || 2, connect() {}, disconnect() {},
                          onaudioprocess: null };
      processors.push(processor);
      return processor;
    }
  }
  globalThis.window = { AudioContext: AudioContextStub };
}
globalThis.Path2D = napi.Path2D;
const blobs = new Map();
let blobCount = 0;
globalThis.URL.createObjectURL = (blob) => {
  const url = `blob:oracle/${++blobCount}`;
  blobs.set(url, blob);
  return url;
};
globalThis.URL.revokeObjectURL = (url) => blobs.delete(url);
class OracleImage extends napi.Image {
  set src(url) {
    const blob = blobs.get(url);
    if (!blob) { super.src = url; return; }
    blob.arrayBuffer().then((buffer) => { super.src = Buffer.from(buffer); });
  }
  get src() { return super.src; }
}
globalThis.Image = OracleImage;

const pkgDir = path.dirname(require.resolve(path.join(modules, '@rive-app/canvas-advanced/package.json')));
const RiveFactory = requireFrom('@rive-app/canvas-advanced').default || requireFrom('@rive-app/canvas-advanced');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function inputType(rive, input) {
  if (input.type === rive.SMIInput.bool) return 'boolean';
  if (input.type === rive.SMIInput.number) return 'number';
  if (input.type === rive.SMIInput.trigger) return 'trigger';
  return 'unknown';
}

function summary(rive, file) {
  const out = { artboards: [], viewModels: [] };
  for (let i = 0; i < file.artboardCount(); ++i) {
    const artboard = file.artboardByIndex(i);
    const b = artboard.bounds;
    const entry = { name: artboard.name, width: b.maxX - b.minX, height: b.maxY - b.minY,
                    animations: [], stateMachines: [] };
    for (let a = 0; a < artboard.animationCount(); ++a) {
      const anim = artboard.animationByIndex(a);
      entry.animations.push({ name: anim.name, duration: anim.duration, fps: anim.fps, loop: anim.loopValue });
    }
    for (let s = 0; s < artboard.stateMachineCount(); ++s) {
      const def = artboard.stateMachineByIndex(s);
      const sm = new rive.StateMachineInstance(def, artboard);
      const inputs = [];
      for (let k = 0; k < sm.inputCount(); ++k) {
        const input = sm.input(k);
        inputs.push({ name: input.name, type: inputType(rive, input) });
      }
      entry.stateMachines.push({ name: def.name, inputs });
      sm.delete();
    }
    out.artboards.push(entry);
  }
  for (let v = 0; v < file.viewModelCount(); ++v) {
    const vm = file.viewModelByIndex(v);
    const properties = vm.getProperties().map((p) => ({ name: p.name, type: p.type }));
    const instances = [];
    for (const name of vm.getInstanceNames()) {
      const vmi = vm.instanceByName(name);
      const values = {};
      for (const p of properties) {
        if (p.type === 'number') values[p.name] = vmi.number(p.name).value;
        else if (p.type === 'color') values[p.name] = vmi.color(p.name).value >>> 0;
        else if (p.type === 'string') values[p.name] = vmi.string(p.name).value;
        else if (p.type === 'boolean') values[p.name] = vmi.boolean(p.name).value;
      }
      instances.push({ name, values });
    }
    out.viewModels.push({ name: vm.name, properties, instances });
  }
  return out;
}

function drawFrame(rive, renderer, artboard, w, h) {
  renderer.clear();
  renderer.save();
  renderer.align(rive.Fit.none, rive.Alignment.topLeft, { minX: 0, minY: 0, maxX: w, maxY: h }, artboard.bounds);
  artboard.draw(renderer);
  renderer.restore();
  rive.resolveAnimationFrame();
}

function pullSound(frames) {
  let peak = 0;
  for (const processor of processors) {
    for (let done = 0; done < frames; done += processor.frames) {
      const data = [];
      for (let c = 0; c < processor.channels; ++c) data.push(new Float32Array(processor.frames));
      if (processor.onaudioprocess)
        processor.onaudioprocess({ outputBuffer: { numberOfChannels: processor.channels, getChannelData: (c) => data[c] } });
      for (const channel of data) for (const v of channel) peak = Math.max(peak, Math.abs(v));
    }
  }
  return peak;
}

async function runSteps(rive, file, outDir, script) {
  const artboard = script.artboard === undefined ? file.artboardByIndex(0)
      : typeof script.artboard === 'number' ? file.artboardByIndex(script.artboard) : file.artboardByName(script.artboard);
  const sm = new rive.StateMachineInstance(artboard.stateMachineByIndex(script.machine || 0), artboard);
  let vmi = null;
  if (script.bind) {
    vmi = file.defaultArtboardViewModel(artboard).defaultInstance();
    sm.bindViewModelInstance(vmi);
  }
  const b = artboard.bounds;
  const w = Math.round(b.maxX - b.minX), h = Math.round(b.maxY - b.minY);
  const canvas = napi.createCanvas(w, h);
  const renderer = rive.makeRenderer(canvas);
  const events = () => {
    const names = [];
    for (let i = 0; i < sm.reportedEventCount(); ++i) names.push(sm.reportedEventAt(i).name);
    return names;
  };
  const records = [];
  for (const step of script.steps) {
    const r = { op: step.op };
    switch (step.op) {
      case 'advance':
        sm.advanceAndApply(step.seconds);
        artboard.advance(step.seconds);
        r.events = events();
        break;
      case 'pointerDown': sm.pointerDown(step.x, step.y, 1); r.events = events(); break;
      case 'pointerMove': sm.pointerMove(step.x, step.y, 1); r.events = events(); break;
      case 'pointerUp': sm.pointerUp(step.x, step.y, 1); r.events = events(); break;
      case 'focusNext': case 'focusPrevious': case 'focusLeft': case 'focusRight': case 'focusUp': case 'focusDown':
        r.result = !!sm[step.op]();
        break;
      case 'clearFocus': sm.clearFocus(); break;
      case 'focusState': {
        const state = sm.focusState();
        r.hasFocus = !!state.hasFocus;
        r.expectsKeyboardInput = !!state.expectsKeyboardInput;
        break;
      }
      case 'key': r.result = !!sm.keyInput(step.key, step.modifiers || 0, step.pressed !== false, !!step.repeat); break;
      case 'text': r.result = !!sm.textInput(step.text); break;
      case 'inputs': {
        r.values = {};
        for (let k = 0; k < sm.inputCount(); ++k) {
          const input = sm.input(k);
          if (input.type === rive.SMIInput.bool) r.values[input.name] = input.asBool().value;
          else if (input.type === rive.SMIInput.number) r.values[input.name] = input.asNumber().value;
        }
        break;
      }
      case 'textRun': r.text = artboard.textRun(step.name).text; break;
      case 'setTextRun': artboard.textRun(step.name).text = step.text; break;
      case 'volume': artboard.volume = step.value; break;
      case 'sound': r.peak = Math.round(pullSound(step.frames) * 1000) / 1000; break;
      case 'vmNumber': vmi.number(step.path).value = step.value; break;
      case 'vmString': r.value = vmi.string(step.path).value; break;
      case 'vmImage': {
        const img = step.file === null ? null
            : await new Promise((resolve) => rive.decodeImage(new Uint8Array(fs.readFileSync(step.file)), resolve));
        vmi.image(step.path).value(img);
        await sleep(50);
        break;
      }
      case 'vmArtboard':
        vmi.artboard(step.path).value(step.name === null ? null : file.bindableArtboardByName(step.name));
        break;
      case 'vmListRemoveAt': vmi.list(step.path).removeInstanceAt(step.index); break;
      case 'vmListSize': r.size = vmi.list(step.path).size; break;
      case 'draw':
        drawFrame(rive, renderer, artboard, w, h);
        fs.writeFileSync(path.join(outDir, `${step.name}.png`), canvas.toBuffer('image/png'));
        break;
      default: throw new Error(`unknown step ${step.op}`);
    }
    records.push(r);
  }
  process.stdout.write(JSON.stringify({ records }) + '\n');
}

async function main() {
  const rive = await RiveFactory({
    locateFile: (f) => path.join(pkgDir, f),
    wasmBinary: fs.readFileSync(path.join(pkgDir, 'rive.wasm')),
  });
  const file = await rive.load(new Uint8Array(fs.readFileSync(rivPath)));
  if (!file) {
    process.stdout.write(JSON.stringify({ refused: true }) + '\n');
    return;
  }
  await sleep(100);  // embedded images decode asynchronously
  if (command === 'summary') {
    process.stdout.write(JSON.stringify(summary(rive, file)) + '\n');
    return;
  }
  const artboard = file.artboardByIndex(0);
  const b = artboard.bounds;
  if (command === 'frames') {
    const [outDir, ...specs] = rest;
    const w = Math.round(b.maxX - b.minX), h = Math.round(b.maxY - b.minY);
    const canvas = napi.createCanvas(w, h);
    const renderer = rive.makeRenderer(canvas);
    for (const spec of specs) {
      const [index, seconds] = spec.split(':').map(Number);
      const artboard = file.artboardByIndex(0);  // fresh: no value left over from another frame
      const instance = index < artboard.animationCount()
          ? new rive.LinearAnimationInstance(artboard.animationByIndex(index), artboard) : null;
      if (instance) {
        instance.advance(seconds);
        instance.apply(1);
      }
      artboard.advance(0);
      drawFrame(rive, renderer, artboard, w, h);
      fs.writeFileSync(path.join(outDir, `${index}-${seconds}.png`), canvas.toBuffer('image/png'));
      if (instance) instance.delete();
    }
    return;
  }
  if (command === 'machine') {
    // One state machine advanced in 1/60 s steps, optionally bound to the artboard's default
    // view-model instance with its accentColor set; a frame at each requested time.
    const [outDir, machineIndex, accent, ...times] = rest;
    const w = Math.round(b.maxX - b.minX), h = Math.round(b.maxY - b.minY);
    const canvas = napi.createCanvas(w, h);
    const renderer = rive.makeRenderer(canvas);
    const sm = new rive.StateMachineInstance(artboard.stateMachineByIndex(Number(machineIndex)), artboard);
    if (accent !== 'none') {
      const vmi = file.defaultArtboardViewModel(artboard).defaultInstance();
      vmi.color('accentColor').value = Number(accent) | 0;
      sm.bindViewModelInstance(vmi);
    }
    let elapsed = 0, step = 0;
    for (const t of times.map(Number)) {
      while (elapsed + 1e-6 < t) {
        sm.advanceAndApply(1 / 60);
        artboard.advance(1 / 60);
        elapsed = ++step / 60;
      }
      drawFrame(rive, renderer, artboard, w, h);
      fs.writeFileSync(path.join(outDir, `machine-${machineIndex}-${t}.png`), canvas.toBuffer('image/png'));
    }
    return;
  }
  if (command === 'steps') {
    await runSteps(rive, file, rest[0], JSON.parse(fs.readFileSync(rest[1], 'utf8')));
    return;
  }
  if (command === 'bench') {
    const size = Number(rest[0]), frames = Number(rest[1]);
    const canvas = napi.createCanvas(size, size);
    const renderer = rive.makeRenderer(canvas);
    const sm = new rive.StateMachineInstance(artboard.stateMachineByIndex(0), artboard);
    const step = () => {
      sm.advanceAndApply(1 / 60);
      artboard.advance(1 / 60);
      renderer.clear();
      renderer.save();
      renderer.align(rive.Fit.contain, rive.Alignment.center, { minX: 0, minY: 0, maxX: size, maxY: size }, artboard.bounds);
      artboard.draw(renderer);
      renderer.restore();
      rive.resolveAnimationFrame();
      canvas.getContext('2d').getImageData(0, 0, 1, 1);
    };
    for (let i = 0; i < 10; ++i) step();
    const start = process.hrtime.bigint();
    for (let i = 0; i < frames; ++i) step();
    const ms = Number(process.hrtime.bigint() - start) / 1e6 / frames;
    process.stdout.write(JSON.stringify({ msPerFrame: ms }) + '\n');
  }
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
