// <tarvex-number>: the element around the control. This file follows the WebAssembly module's
// loader (createTarvexModule) in tarvex-number.js.
//
// The page has one module instance: one host, one form and one number registry of twenty slots
// for all its elements. Each element shows one control's number in a real <input> of its
// shadow root; the browser never edits that input's text: every edit arrives as a keystroke of
// the control, and after each one the input shows the control's display text and selection.

const kEvents = {
  ValueChange: 'valuechange',
  TextChange: 'textchange',
  OverflowKey: 'overflow',
  OverflowCode: 'overflow',
  ValueError: 'valueerror',
  ParmError: 'parmerror',
};

// Attributes that stand for a property of the control: [attribute, property, control property,
// kind]. A number is a whole number, a flag "true"/"false" (empty: true), a colour a CSS hex
// colour or a number 0x00BBGGRR. They are applied to a new control in this order, the value
// last.
const kProperties = [
  ['digits-before', 'digitsBefore', 'DigitsBeforeDP', 'number'],
  ['digits-after', 'digitsAfter', 'DigitsAfterDP', 'number'],
  ['array-dimension', 'arrayDimension', 'ArrayDimension', 'number'],
  ['array-base', 'arrayBase', 'ArrayBase', 'number'],
  ['array-element', 'arrayElement', 'ArrayElement', 'number'],
  ['mask', 'mask', 'Mask', 'text'],
  ['round', 'round', 'Round', 'flag'],
  ['auto-refresh', 'autoRefresh', 'AutoRefresh', 'flag'],
  ['overflow-key', 'overflowKey', 'OverflowKey', 'number'],
  ['overflow-code', 'overflowCode', 'OverflowCode', 'number'],
  ['value-error', 'valueError', 'ValueError', 'number'],
  ['parm-error', 'parmError', 'ParmError', 'number'],
  ['edit-protect', 'editProtect', 'EditProtect', 'flag'],
  ['active-back-color', 'activeBackColor', 'ActiveBackColor', 'color'],
  ['num-id1', 'numId1', 'NumID1', 'number'],
  ['num-id2', 'numId2', 'NumID2', 'number'],
  ['parm-string', 'parmString', 'ParmString', 'text'],
];
const kByAttribute = new Map(kProperties.map((p) => [p[0], p]));

// Caret keys as the control's virtual keys.
const kCaretKeys = { ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28, Home: 0x24, End: 0x23 };
const VK_BACK = 0x08;
const VK_DELETE = 0x2e;
const kShift = 1;
const kCtrl = 2;

// A failure the control or its host reported: number is the host error's (e.g. 380), or -1.
export class TarvexError extends Error {
  constructor(number, message) {
    super(message);
    this.name = 'TarvexError';
    this.number = number;
  }
}

// Every Unicode decimal digit (full-width, Arabic-Indic, Devanagari, mathematical, ...) as its
// ASCII digit; other characters stay. Decimal digits come in runs of ten from zero, so a digit's
// value is its distance from the start of its run of digits, modulo ten.
const kDecimalDigit = /\p{Nd}/u;
export function asciiDigits(text) {
  let out = '';
  for (const ch of text) {
    const code = ch.codePointAt(0);
    let mapped = ch;
    if (code > 0x7f && kDecimalDigit.test(ch)) {
      let start = code;
      while (kDecimalDigit.test(String.fromCodePoint(start - 1))) start--;
      mapped = String.fromCharCode(0x30 + ((code - start) % 10));
    } else if (code === 0xff0d || code === 0x2212) {
      // Full-width signs and points, as a numeric keypad of an East Asian IME types them.
      mapped = '-';
    } else if (code === 0xff0b) {
      mapped = '+';
    } else if (code === 0xff0e || code === 0x066b) {
      mapped = '.'; // also the Arabic decimal separator
    } else if (code === 0xff0c || code === 0x066c) {
      mapped = ','; // also the Arabic thousands separator
    }
    out += mapped;
  }
  return out;
}

function cssColor(value) {
  const n = Number(value);
  const bgr = n & 0xffffff;
  const hex = (c) => c.toString(16).padStart(2, '0');
  return `#${hex(bgr & 0xff)}${hex((bgr >> 8) & 0xff)}${hex((bgr >> 16) & 0xff)}`;
}

function controlValue(kind, text) {
  switch (kind) {
    case 'text':
      return text;
    case 'flag':
      return text === '' || text.toLowerCase() === 'true' ? -1 : 0;
    case 'color': {
      const m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(text.trim());
      if (m) return parseInt(m[1], 16) | (parseInt(m[2], 16) << 8) | (parseInt(m[3], 16) << 16);
      return Number(text);
    }
    default:
      return Number(text);
  }
}

// ---------------------------------------------------------------- the page's module

const page = {
  module: null,
  loading: null,
  views: new Map(), // control id -> Set of elements showing it
  events: [], // [id, event, text, number] fired during the current call
  touched: new Set(), // ids of the controls the current call works on
  focused: 0, // the id of the control with the focus
  depth: 0,
};

function loadModule() {
  if (!page.loading) {
    page.loading = createTarvexModule({
      locateFile: (path) => new URL(path, import.meta.url).href,
    }).then((module) => {
      module.tarvexEvent = (id, event, text, number) => page.events.push([id, event, text, number]);
      page.module = module;
      return module;
    });
  }
  return page.loading;
}

// A call of a bridge function. Texts go in through the module's heap (its stack is too small
// for a long pasted text) and come out as the function's UTF-8 answer.
function call(name, returns, types, args) {
  const module = page.module;
  const blocks = [];
  try {
    const values = args.map((arg, i) => {
      if (types[i] !== 'string') return arg;
      const size = module.lengthBytesUTF8(arg) + 1;
      const block = module._malloc(size);
      if (block === 0) throw new TarvexError(7, 'Out of memory');
      blocks.push(block);
      module.stringToUTF8(arg, block, size);
      return block;
    });
    const result = module['_' + name](...values);
    return returns === 'string' ? module.UTF8ToString(result) : result;
  } finally {
    for (const block of blocks) module._free(block);
  }
}
const get = (id, property) => call('TarvexGet', 'string', ['number', 'string'], [id, property]);

function failure(result) {
  return new TarvexError(result, call('TarvexErrorText', 'string', [], []) || `error ${result}`);
}

// Runs calls into the controls of the ids given; when the outermost returns, the elements of
// those controls, of the focused one and of every control that raised an event meanwhile show
// their controls anew, and the events are dispatched, in order. (A control changes only through
// calls into it or its events: an operation refreshes its own control alone.) Throws the call's
// failure.
function run(work, ...ids) {
  for (const id of ids) page.touched.add(id);
  page.depth++;
  let result;
  try {
    result = work();
  } finally {
    page.depth--;
    if (page.depth === 0) settle();
  }
  if (typeof result === 'number' && result !== 0) throw failure(result);
  return result;
}

function settle() {
  if (page.focused !== 0) page.touched.add(page.focused);
  for (const [id] of page.events) page.touched.add(id);
  const touched = [...page.touched];
  page.touched.clear();
  for (const id of touched) for (const element of page.views.get(id) ?? []) element._show();
  while (page.events.length > 0) {
    const [id, event, text, number] = page.events.shift();
    const type = kEvents[event];
    const elements = page.views.get(id);
    if (!type || !elements) continue;
    for (const element of [...elements]) element._fire(type, event, text, number);
  }
}

// ---------------------------------------------------------------- the element

const kStyle = `
:host { display: inline-block; }
:host([hidden]) { display: none; }
input { font: inherit; color: inherit; background: inherit; width: 100%; box-sizing: border-box;
        text-align: right; font-variant-numeric: tabular-nums; }
`;

export class TarvexNumberElement extends HTMLElement {
  static formAssociated = true;
  static get observedAttributes() {
    return [...kByAttribute.keys(), 'num-id', 'value', 'disabled', 'required', 'aria-label', 'autocomplete'];
  }

  #internals;
  #input;
  #spoken;
  #id = 0;
  #pending = []; // [null, value]: values set before the control exists
  #ready;
  #resolveReady;
  #reflecting = false;
  #composing = false;
  #customError = '';
  #removal = null;

  constructor() {
    super();
    this.#internals = this.attachInternals();
    // The input inside is what assistive technology meets; the element itself only holds it.
    this.#internals.role = 'none';
    const root = this.attachShadow({ mode: 'open', delegatesFocus: true });
    const style = document.createElement('style');
    style.textContent = kStyle;
    const input = document.createElement('input');
    input.type = 'text';
    input.inputMode = 'decimal';
    input.spellcheck = false;
    input.setAttribute('autocorrect', 'off');
    input.setAttribute('part', 'input');
    input.setAttribute('aria-describedby', 'spoken');
    const spoken = document.createElement('span');
    spoken.id = 'spoken';
    spoken.hidden = true;
    root.append(style, input, spoken);
    this.#input = input;
    this.#spoken = spoken;
    this.#ready = new Promise((resolve) => {
      this.#resolveReady = resolve;
    });
    this.#listen();
  }

  // ---- life

  connectedCallback() {
    if (this.#removal) {
      clearTimeout(this.#removal);
      this.#removal = null;
    }
    if (this.#id !== 0) return;
    loadModule().then(() => {
      if (this.isConnected && this.#id === 0) this.#attach();
    });
  }

  disconnectedCallback() {
    // A move within the page keeps the number; a removal frees its slot.
    this.#removal = setTimeout(() => {
      this.#removal = null;
      if (!this.isConnected) this.#detach();
    }, 0);
  }

  // Resolves once the element shows its number.
  get ready() {
    return this.#ready;
  }

  #attach() {
    const wanted = Number(this.getAttribute('num-id'));
    let shared = 0;
    if (wanted > 0) {
      for (const [id, elements] of page.views) {
        const first = elements.values().next().value;
        if (first && first.numId === wanted) shared = id;
      }
    }
    if (shared !== 0) {
      this.#id = shared;
      page.views.get(shared).add(this);
    } else {
      const id = call('TarvexCreate', 'number', [], []);
      if (id === 0) {
        this.#report(failure(-1));
        return;
      }
      this.#id = id;
      page.views.set(id, new Set([this]));
      // An attribute the control refuses is reported, and the others still apply.
      run(() => {
        for (const [attribute] of kProperties) {
          if (this.hasAttribute(attribute)) this.#guard(() => this.#apply(attribute, this.getAttribute(attribute)));
        }
        if (this.hasAttribute('value')) this.#guard(() => this.#setValue(this.getAttribute('value'), false));
      }, id);
    }
    this._numId = Number(get(this.#id, 'NumID'));
    const pending = this.#pending;
    this.#pending = [];
    run(() => {
      for (const [, value] of pending) this.#guard(() => this.#setValue(value, true));
      if (this.disabled) this.#guard(() => this.#enable(false));
      // Undo goes back no further than the value the element started with.
      if (shared === 0) this.#guard(() => this.#forgetHistory());
    }, this.#id);
    this.#label();
    this.#resolveReady();
  }

  #detach() {
    const id = this.#id;
    if (id === 0) return;
    this.#id = 0;
    const elements = page.views.get(id);
    elements.delete(this);
    if (elements.size === 0) {
      page.views.delete(id);
      if (page.focused === id) page.focused = 0;
      run(() => call('TarvexRemove', 'number', ['number'], [id]));
    }
    this.#ready = new Promise((resolve) => {
      this.#resolveReady = resolve;
    });
  }

  // ---- attributes and properties

  attributeChangedCallback(name, old, value) {
    if (this.#reflecting || old === value) return;
    if (name === 'disabled') {
      this.#input.disabled = value !== null;
      if (this.#id !== 0) this.#guard(() => run(() => this.#enable(value === null), this.#id));
      return;
    }
    if (name === 'required') {
      this.#validate();
      return;
    }
    if (name === 'aria-label') {
      this.#label();
      return;
    }
    if (name === 'autocomplete') {
      if (value === null) this.#input.removeAttribute('autocomplete');
      else this.#input.setAttribute('autocomplete', value);
      return;
    }
    if (name === 'value' || name === 'num-id' || value === null) return;
    // Before the element has its number, the attributes are read when it gets it.
    if (this.#id === 0) return;
    this.#guard(() => run(() => this.#apply(name, value), this.#id));
  }

  #apply(attribute, text) {
    const [, , property, kind] = kByAttribute.get(attribute);
    const value = controlValue(kind, text);
    const result =
      kind === 'text'
        ? call('TarvexSetText', 'number', ['number', 'string', 'string'], [this.#id, property, value])
        : call('TarvexSetNumber', 'number', ['number', 'string', 'number'], [this.#id, property, value]);
    if (result !== 0) throw failure(result);
    if (attribute === 'active-back-color') this.#colour();
  }

  // The attribute as the control now holds the property, without applying it again.
  #reflect(attribute) {
    const [, , property, kind] = kByAttribute.get(attribute);
    const text = get(this.#id, property);
    let shown = text;
    if (kind === 'flag') shown = Number(text) !== 0 ? 'true' : 'false';
    else if (kind === 'color') shown = cssColor(text);
    if (this.getAttribute(attribute) === shown) return;
    this.#reflecting = true;
    try {
      this.setAttribute(attribute, shown);
    } finally {
      this.#reflecting = false;
    }
  }

  #enable(enabled) {
    const result = call('TarvexSetNumber', 'number', ['number', 'string', 'number'], [this.#id, 'Enabled', enabled ? -1 : 0]);
    if (result !== 0) throw failure(result);
  }

  #guard(work) {
    try {
      work();
    } catch (error) {
      this.#report(error);
    }
  }

  // An attribute the control refused: a tarvexerror event, and the console's warning when no
  // listener took it.
  #report(error) {
    const event = new CustomEvent('tarvexerror', {
      bubbles: true,
      composed: true,
      cancelable: true,
      detail: { number: error.number ?? -1, message: error.message },
    });
    if (this.dispatchEvent(event)) console.warn(`<tarvex-number>: ${error.message}`);
  }

  // The value: the control's ValueString, an exact decimal text.
  get value() {
    if (this.#id === 0) {
      const pending = this.#pending.filter(([a]) => a === null).pop();
      return pending ? pending[1] : (this.getAttribute('value') ?? '');
    }
    return get(this.#id, 'ValueString');
  }

  set value(text) {
    const value = String(text);
    if (this.#id === 0) {
      this.#pending.push([null, value]);
      return;
    }
    run(() => this.#setValue(value, true), this.#id);
  }

  #setValue(text, dirty) {
    const result = call('TarvexSetText', 'number', ['number', 'string', 'string'], [this.#id, 'ValueString', text]);
    if (result !== 0) throw failure(result);
    if (dirty) this._dirty = true;
  }

  // The value attribute: the initial value, which form.reset() restores.
  get defaultValue() {
    return this.getAttribute('value') ?? '';
  }
  set defaultValue(text) {
    this.setAttribute('value', String(text));
  }

  // The slot (1 to 20) of the number the element shows, 0 when it has none.
  get numId() {
    return this.#id === 0 ? 0 : (this._numId ?? 0);
  }

  get displayText() {
    return this.#id === 0 ? '' : call('TarvexDisplay', 'string', ['number'], [this.#id]);
  }

  get spokenValue() {
    return this.#id === 0 ? '' : call('TarvexSpoken', 'string', ['number'], [this.#id]);
  }

  get compareResult() {
    return this.#id !== 0 && Number(get(this.#id, 'CompareResult')) !== 0;
  }

  // Runs a named operation (Operation = name) on this element's number. The operands may be
  // given as elements or slots: they become NumID1 and NumID2 first.
  operation(name, first, second) {
    const slot = (operand) => (typeof operand === 'object' && operand !== null ? operand.numId : Number(operand));
    if (this.#id === 0) throw new TarvexError(-1, 'the element shows no number yet (await element.ready)');
    run(() => {
      if (first !== undefined) this.#apply('num-id1', String(slot(first)));
      if (second !== undefined) this.#apply('num-id2', String(slot(second)));
      const result = call('TarvexSetText', 'number', ['number', 'string', 'string'], [this.#id, 'Operation', String(name)]);
      if (result !== 0) throw failure(result);
    }, this.#id);
    for (const attribute of ['digits-before', 'array-element']) if (this.hasAttribute(attribute)) this.#reflect(attribute);
    return this.compareResult;
  }

  // ---- the form

  get form() {
    return this.#internals.form;
  }
  get name() {
    return this.getAttribute('name') ?? '';
  }
  set name(v) {
    this.setAttribute('name', v);
  }
  get type() {
    return 'tarvex-number';
  }
  get labels() {
    return this.#internals.labels;
  }
  get disabled() {
    return this.hasAttribute('disabled') || this.matches(':disabled');
  }
  set disabled(on) {
    this.toggleAttribute('disabled', Boolean(on));
  }
  get required() {
    return this.hasAttribute('required');
  }
  set required(on) {
    this.toggleAttribute('required', Boolean(on));
  }
  get validity() {
    return this.#internals.validity;
  }
  get validationMessage() {
    return this.#internals.validationMessage;
  }
  get willValidate() {
    return this.#internals.willValidate;
  }
  checkValidity() {
    return this.#internals.checkValidity();
  }
  reportValidity() {
    return this.#internals.reportValidity();
  }
  setCustomValidity(message) {
    this.#customError = String(message);
    this.#validate();
  }

  formResetCallback() {
    if (this.#id === 0) {
      this.#pending = this.#pending.filter(([a]) => a !== null);
      return;
    }
    this.#guard(() =>
      run(() => {
        this.#setValue(this.hasAttribute('value') ? this.getAttribute('value') : '0', false);
        this.#forgetHistory();
      }, this.#id),
    );
    this._dirty = false;
  }

  formDisabledCallback(disabled) {
    this.#input.disabled = disabled;
    if (this.#id !== 0) this.#guard(() => run(() => this.#enable(!disabled), this.#id));
  }

  formStateRestoreCallback(state) {
    if (typeof state === 'string') this.value = state;
  }

  // Required: a value of zero is missing, as an empty native input is.
  #validate(value = this.value) {
    if (this.#id === 0) return;
    const missing = this.required && !/[1-9]/.test(value);
    if (this.#customError) {
      this.#internals.setValidity({ customError: true }, this.#customError, this.#input);
    } else if (missing) {
      this.#internals.setValidity({ valueMissing: true }, 'Please enter a value other than zero.', this.#input);
    } else {
      this.#internals.setValidity({});
    }
  }

  // ---- showing the number

  // The input shows the control's display text and selection; the form gets the value.
  _show() {
    if (this.#id === 0 || this.#composing) return;
    const input = this.#input;
    const text = call('TarvexDisplay', 'string', ['number'], [this.#id]);
    if (input.value !== text) input.value = text;
    const start = call('TarvexSelectionStart', 'number', ['number'], [this.#id]);
    const end = call('TarvexSelectionEnd', 'number', ['number'], [this.#id]);
    if (input.selectionStart !== start || input.selectionEnd !== end) input.setSelectionRange(start, end);
    this._shownText = text;
    const value = get(this.#id, 'ValueString');
    if (value !== this._shownValue) {
      this._shownValue = value;
      this.#internals.setFormValue(value);
      this.#spoken.textContent = call('TarvexSpoken', 'string', ['number'], [this.#id]);
      this.#validate(value);
    }
  }

  _fire(type, event, text, number) {
    if (type === 'overflow' || type === 'valuechange') {
      if (this.hasAttribute('digits-before')) this.#reflect('digits-before');
    }
    let detail;
    // The elements were shown anew before their events: what they show is what the control holds.
    if (type === 'valuechange') detail = { value: this._shownValue };
    else if (type === 'textchange') detail = { text: this._shownText };
    else if (type === 'overflow') detail = { newValue: text, source: event === 'OverflowKey' ? 'key' : 'code' };
    else detail = { newValue: text, errorPosition: number };
    this.dispatchEvent(new CustomEvent(type, { bubbles: true, composed: true, detail }));
  }

  #colour() {
    this._activeBack = this.hasAttribute('active-back-color') ? cssColor(get(this.#id, 'ActiveBackColor')) : '';
    this.#input.style.backgroundColor = this._activeBack && this.#focused() ? this._activeBack : '';
  }

  #focused() {
    return this.shadowRoot.activeElement === this.#input;
  }

  // The label is the input's accessible name.
  #label() {
    let name = this.getAttribute('aria-label');
    if (name === null) {
      name = [...this.#internals.labels].map((label) => label.textContent.trim()).join(' ');
    }
    if (name) this.#input.setAttribute('aria-label', name);
    else this.#input.removeAttribute('aria-label');
  }

  // ---- input

  // The person's selection in the input becomes the control's before anything else.
  #syncSelection() {
    const input = this.#input;
    const start = call('TarvexSelectionStart', 'number', ['number'], [this.#id]);
    const end = call('TarvexSelectionEnd', 'number', ['number'], [this.#id]);
    if (input.selectionStart === start && input.selectionEnd === end) return;
    const result = call('TarvexSelect', 'number', ['number', 'number', 'number'], [this.#id, input.selectionStart, input.selectionEnd]);
    if (result !== 0) throw failure(result);
  }

  #keystrokes(work) {
    if (this.#id === 0) return;
    this.#guard(() =>
      run(() => {
        this.#syncSelection();
        return work();
      }, this.#id),
    );
  }

  #type(text) {
    const typed = asciiDigits(text);
    if (typed) this.#keystrokes(() => call('TarvexType', 'number', ['number', 'string'], [this.#id, typed]));
  }

  #press(virtualKey, modifiers) {
    this.#keystrokes(() => call('TarvexPressKey', 'number', ['number', 'number', 'number'], [this.#id, virtualKey, modifiers]));
  }

  #paste(text) {
    this.#keystrokes(() => {
      const taken = call('TarvexSetClipboard', 'number', ['string'], [asciiDigits(text)]);
      if (taken !== 0) return taken;
      return call('TarvexPressKey', 'number', ['number', 'number', 'number'], [this.#id, 0x56, kCtrl]);
    });
  }

  // Ctrl+C or Ctrl+X through the control; what it put on its clipboard.
  #copy(virtualKey) {
    let text = '';
    this.#keystrokes(() => {
      call('TarvexSetClipboard', 'number', ['string'], ['']);
      const result = call('TarvexPressKey', 'number', ['number', 'number', 'number'], [this.#id, virtualKey, kCtrl]);
      text = call('TarvexClipboard', 'string', [], []);
      return result;
    });
    return text;
  }

  #listen() {
    const input = this.#input;
    input.addEventListener('beforeinput', (e) => {
      if (e.isComposing || e.inputType === 'insertCompositionText' || e.inputType === 'deleteCompositionText') return;
      e.preventDefault();
      switch (e.inputType) {
        case 'insertText':
        case 'insertReplacementText':
          this.#type(e.data ?? e.dataTransfer?.getData('text/plain') ?? '');
          break;
        case 'insertFromPaste':
        case 'insertFromPasteAsQuotation':
        case 'insertFromDrop':
        case 'insertFromYank': {
          const text = e.data ?? e.dataTransfer?.getData('text/plain') ?? '';
          const [range] = e.getTargetRanges();
          if (e.inputType === 'insertFromDrop' && range) input.setSelectionRange(range.startOffset, range.endOffset);
          this.#paste(text);
          break;
        }
        case 'deleteContentBackward':
        case 'deleteWordBackward':
        case 'deleteSoftLineBackward':
        case 'deleteHardLineBackward':
          this.#press(VK_BACK, 0);
          break;
        case 'deleteContentForward':
        case 'deleteWordForward':
        case 'deleteSoftLineForward':
        case 'deleteHardLineForward':
          this.#press(VK_DELETE, 0);
          break;
        case 'deleteByCut':
          this.#copy(0x58);
          break;
        case 'historyUndo':
          this.undo();
          break;
        case 'historyRedo':
          this.redo();
          break;
        default:
          break;
      }
    });
    input.addEventListener('keydown', (e) => {
      if (e.isComposing || this.#id === 0) return;
      const modifiers = (e.shiftKey ? kShift : 0) | (e.ctrlKey || e.metaKey ? kCtrl : 0);
      const caret = kCaretKeys[e.key];
      if (caret !== undefined && !e.altKey) {
        e.preventDefault();
        this.#press(caret, modifiers);
      } else if (e.key === 'Enter') {
        this.#internals.form?.requestSubmit();
      } else if ((e.ctrlKey || e.metaKey) && !e.altKey && (e.code === 'KeyZ' || e.code === 'KeyY')) {
        // The browser keeps no history of the input (it never edits it): the control's host does.
        e.preventDefault();
        this.#press(e.code === 'KeyZ' ? 0x5a : 0x59, modifiers);
      }
    });
    input.addEventListener('copy', (e) => {
      e.preventDefault();
      if (this.#id === 0) return;
      e.clipboardData.setData('text/plain', this.#copy(0x43));
    });
    input.addEventListener('cut', (e) => {
      e.preventDefault();
      if (this.#id === 0) return;
      e.clipboardData.setData('text/plain', this.#copy(0x58));
    });
    input.addEventListener('paste', (e) => {
      e.preventDefault();
      this.#paste(e.clipboardData?.getData('text/plain') ?? '');
    });
    input.addEventListener('drop', (e) => {
      // The text dropped arrives as insertFromDrop; nothing else is taken.
      if (!e.dataTransfer?.types.includes('text/plain')) e.preventDefault();
    });
    input.addEventListener('compositionstart', () => {
      this.#composing = true;
      if (this.#id !== 0) this.#guard(() => this.#syncSelection());
    });
    input.addEventListener('compositionend', (e) => {
      this.#composing = false;
      if (this.#id === 0) return;
      // The input shows the control's text again before the composed text goes through it.
      const start = call('TarvexSelectionStart', 'number', ['number'], [this.#id]);
      const end = call('TarvexSelectionEnd', 'number', ['number'], [this.#id]);
      input.value = call('TarvexDisplay', 'string', ['number'], [this.#id]);
      input.setSelectionRange(start, end);
      if (e.data) this.#type(e.data);
    });
    input.addEventListener('input', () => {
      if (this.#composing || this.#id === 0) return;
      // A text put into the input without a beforeinput (the browser's autofill) goes through
      // the control as a paste over the whole value; anything else is put back.
      const text = input.value;
      if (text === call('TarvexDisplay', 'string', ['number'], [this.#id])) return;
      input.value = call('TarvexDisplay', 'string', ['number'], [this.#id]);
      input.setSelectionRange(0, input.value.length);
      this.#paste(text);
    });
    input.addEventListener('focus', () => {
      if (this.#id === 0) return;
      // The control that had the focus loses it to this one.
      const previous = page.focused;
      page.focused = this.#id;
      this.#guard(() => run(() => call('TarvexFocus', 'number', ['number'], [this.#id]), previous, this.#id));
      if (this._activeBack) input.style.backgroundColor = this._activeBack;
    });
    input.addEventListener('blur', (e) => {
      input.style.backgroundColor = '';
      if (this.#id === 0) return;
      // A move to another number gives the focus to it directly.
      const next = e.relatedTarget;
      if (next instanceof TarvexNumberElement) return;
      run(() => call('TarvexBlur', null, [], []), this.#id);
      page.focused = 0;
      this.#label();
    });
  }

  // One step back or forward through the values the control showed, with their selections (as
  // Ctrl+Z and Ctrl+Y do); false when there was no step to take.
  undo() {
    return this.#history(0);
  }
  redo() {
    return this.#history(1);
  }

  #forgetHistory() {
    const result = call('TarvexForgetHistory', 'number', ['number'], [this.#id]);
    if (result !== 0) throw failure(result);
  }

  #history(forward) {
    let stepped = false;
    this.#keystrokes(() => {
      const result = call('TarvexHistory', 'number', ['number', 'number'], [this.#id, forward]);
      stepped = result === 1;
      return result < 0 ? -result : 0;
    });
    return stepped;
  }

  // A property of the control as the accessor of its attribute reads it.
  _property(attribute) {
    const [, , property, kind] = kByAttribute.get(attribute);
    const text = this.#id !== 0 ? get(this.#id, property) : this.getAttribute(attribute);
    if (text === null) return kind === 'text' ? '' : kind === 'flag' ? false : 0;
    if (kind === 'text') return text;
    if (kind === 'flag') return this.#id !== 0 ? Number(text) !== 0 : controlValue('flag', text) !== 0;
    if (kind === 'color') return cssColor(controlValue('color', text));
    return Number(text);
  }
}

// Each attribute's property: reading asks the control, setting sets the attribute.
for (const [attribute, name, , kind] of kProperties) {
  Object.defineProperty(TarvexNumberElement.prototype, name, {
    configurable: true,
    enumerable: true,
    get() {
      return this._property(attribute);
    },
    set(value) {
      this.setAttribute(attribute, kind === 'flag' ? (value ? 'true' : 'false') : String(value));
    },
  });
}

if (!customElements.get('tarvex-number')) customElements.define('tarvex-number', TarvexNumberElement);
