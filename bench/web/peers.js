// The page side of the benchmark: makes one field of each kind, configured alike (a currency
// prefix, group separators, a count of decimals), reads back what it shows and times keys.
// run.mjs drives it through the DevTools protocol.
'use strict';

const fields = document.getElementById('fields');

// config: {prefix, integers, decimals}. Each maker returns {input, set(value), read()}.
const makers = {
  // A plain input, which the browser edits itself: the floor under every field's time.
  async input() {
    const input = document.createElement('input');
    fields.append(input);
    return {
      input,
      set: (value) => {
        input.value = value;
      },
      read: () => input.value,
    };
  },
  async 'tarvex-number'(config) {
    const element = document.createElement('tarvex-number');
    element.setAttribute('digits-before', String(config.integers));
    element.setAttribute('digits-after', String(config.decimals));
    element.setAttribute('mask', `[OB${config.prefix}][3S,][DP.][DI.]`);
    fields.append(element);
    await customElements.whenDefined('tarvex-number');
    if (element.ready) await element.ready;
    const input = element.shadowRoot?.querySelector('input') ?? element.querySelector('input');
    return {
      input,
      set: (value) => {
        element.value = value;
      },
      read: () => element.value,
    };
  },
  async autonumeric(config) {
    const input = document.createElement('input');
    fields.append(input);
    const largest = '9'.repeat(config.integers) + (config.decimals ? '.' + '9'.repeat(config.decimals) : '');
    const field = new AutoNumeric(input, {
      currencySymbol: config.prefix,
      currencySymbolPlacement: 'p',
      decimalPlaces: config.decimals,
      decimalCharacter: '.',
      digitGroupSeparator: ',',
      maximumValue: largest,
      minimumValue: '-' + largest,
      modifyValueOnWheel: false,
    });
    return {
      input,
      set: (value) => field.set(value),
      read: () => field.getNumericString(),
    };
  },
  async imask(config) {
    const input = document.createElement('input');
    fields.append(input);
    const largest = Number('9'.repeat(config.integers) + '.' + '9'.repeat(config.decimals));
    const field = IMask(input, {
      mask: config.prefix.replace(/[0a*]/g, '\\$&') + 'num',
      lazy: false,
      blocks: {
        num: {
          mask: Number,
          scale: config.decimals,
          thousandsSeparator: ',',
          radix: '.',
          mapToRadix: ['.'],
          padFractionalZeros: true,
          normalizeZeros: true,
          min: -largest,
          max: largest,
        },
      },
    });
    return {
      input,
      set: (value) => {
        field.unmaskedValue = value;
      },
      read: () => field.unmaskedValue,
    };
  },
};

let current;

// Replaces the field by a new one of this kind; focuses it.
window.makeField = async (kind, config) => {
  fields.replaceChildren();
  current = await makers[kind](config);
  current.input.focus();
  return true;
};

// Sets the value as a program would and puts the selection at start..end of the input.
window.resetField = (value, start, end) => {
  current.set(value);
  current.input.focus();
  const length = current.input.value.length;
  const at = (p) => (p < 0 ? length + 1 + p : p); // -1 is the end
  current.input.setSelectionRange(at(start), at(end));
};

window.readField = () => ({
  shown: current.input.value,
  caret: current.input.selectionStart === current.input.selectionEnd
    ? String(current.input.selectionStart)
    : `${current.input.selectionStart}-${current.input.selectionEnd}`,
  value: String(current.read()),
});

// Key timing. A key's time runs from its keydown reaching the window (before any field's own
// handler) to the end of the last of its events (keydown, keypress, beforeinput, input, paste,
// keyup) that changed the input's text; for a key that changes no text (a caret move), to the
// end of its last event before keyup. Only the text is looked at while timing, since reading
// the selection would make the browser lay out the page inside the measured time.
// When `reset` is given, the first key of every `every` keys first resets the field, untimed.
let timing = null;
const stateOf = (input) => input.value;

window.startTiming = (reset) => {
  timing = { samples: [], reset, keys: 0, start: 0, last: '', changedAt: 0, endedAt: 0 };
};

function finishKey() {
  if (timing && timing.start) {
    timing.samples.push((timing.changedAt || timing.endedAt) - timing.start);
    timing.start = 0;
  }
}

window.addEventListener('keydown', (event) => {
  if (!timing || event.key === 'Control' || event.key === 'Shift') return;
  finishKey();
  if (timing.reset && timing.keys % timing.reset.every === 0) {
    window.resetField(...timing.reset.args);
  }
  timing.keys++;
  timing.last = stateOf(current.input);
  timing.changedAt = 0;
  timing.start = performance.now();
}, true);

for (const type of ['keydown', 'keypress', 'beforeinput', 'input', 'paste', 'keyup']) {
  window.addEventListener(type, () => {
    if (!timing || !timing.start) return;
    const now = performance.now();
    if (type !== 'keyup') timing.endedAt = now;
    const state = stateOf(current.input);
    if (state !== timing.last) {
      timing.changedAt = now;
      timing.last = state;
    }
  });
}

window.stopTiming = () => {
  finishKey();
  const samples = timing.samples.sort((a, b) => a - b);
  timing = null;
  const at = (q) => samples[Math.min(samples.length - 1, Math.floor(q * samples.length))];
  return { keys: samples.length, median: at(0.5), p99: at(0.99) };
};
