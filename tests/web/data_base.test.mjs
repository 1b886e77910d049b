// The layer tells a name from an integer resource identifier by its address, as the platform does, so no
// data of the module may lie in the first 64 KiB of its memory, where wasm puts it by default: the link
// keeps the rule (cmake/web.cmake), and this reads where the module's data segments start.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {test} from 'node:test';

// The lowest address any active data segment of a wasm module is placed at.
function lowestData(file) {
  const bytes = fs.readFileSync(file);
  let at = 8;
  const leb = (signed = false) => {
    let value = 0, shift = 0, byte;
    do {
      byte = bytes[at++];
      value |= (byte & 0x7f) << shift;
      shift += 7;
    } while (byte & 0x80);
    return signed && shift < 32 && (byte & 0x40) ? value | (-1 << shift) : value;
  };
  assert.equal(bytes.readUInt32LE(0), 0x6d736100, `${file} is not a wasm module`);
  let lowest = Infinity;
  while (at < bytes.length) {
    const id = bytes[at++];
    const size = leb();
    const end = at + size;
    if (id === 11) {
      for (let count = leb(); count > 0; --count) {
        const kind = leb();
        if (kind === 2) leb();  // memory index
        if (kind !== 1) {
          assert.equal(bytes[at++], 0x41, 'a data offset that is not a constant');
          lowest = Math.min(lowest, leb(true) >>> 0);
          assert.equal(bytes[at++], 0x0b);
        }
        const length = leb();
        at += length;
      }
    }
    at = end;
  }
  return lowest;
}

test('the page keeps its data above the first 64 KiB', () => {
  for (const file of process.env.ZORVA_MODULES.split(','))
    assert.ok(lowestData(file) >= 0x10000, `${file}: data from ${lowestData(file)}`);
});

test('a module linked with the default data place is seen to break the rule', () => {
  assert.ok(lowestData(process.env.ZORVA_LOW_MODULE) < 0x10000);
});
