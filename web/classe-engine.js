// The class's engine: classe-engine.wasm, a WebAssembly module with no
// JavaScript glue of its own, instantiated here. Its functions take and give
// numbers; texts and bytes pass through its memory (see class_bindings.cpp).
// `wasmBinary` gives the bytes when they are at hand (the single file);
// otherwise they are fetched beside the page.

// The module calls this only on a fault it cannot go on from.
class Stopped extends Error {}

export default async function createClassEngine({ wasmBinary } = {}) {
  const imports = {
    env: { emscripten_notify_memory_growth: () => {} },
    wasi_snapshot_preview1: {
      proc_exit: (code) => {
        throw new Stopped(`the class's engine stopped (${code})`);
      },
    },
  };
  let instance;
  if (wasmBinary) {
    ({ instance } = await WebAssembly.instantiate(wasmBinary, imports));
  } else {
    const response = await fetch('classe-engine.wasm');
    try {
      ({ instance } = await WebAssembly.instantiateStreaming(response.clone(), imports));
    } catch {
      // A host that sends another type than application/wasm: read it whole.
      ({ instance } = await WebAssembly.instantiate(await response.arrayBuffer(), imports));
    }
  }
  const exports = instance.exports;
  exports._initialize();
  return exports;
}
