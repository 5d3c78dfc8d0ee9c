// The input tables (input.cases) typed into <tarvex-number> in Chromium: real key events,
// clipboard paste through Ctrl+V, IME composition and drops through the DevTools protocol.
// After each step the input's text and selection, the element's value and the events fired
// must be those of the table, which tarvex-form checks against the replacement host
// (form_cases.lua).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { readCases } from './support/cases.mjs';
import { addElement, observe, openSession } from './support/session.mjs';

const cases = readCases(new URL('./input.cases', import.meta.url).pathname);

// The table's key names are tarvex-form's; these are the browser's for the ones that differ.
const keyNames = { Left: 'ArrowLeft', Right: 'ArrowRight', Up: 'ArrowUp', Down: 'ArrowDown' };
const browserKey = (name) =>
  name
    .split('+')
    .map((part) => (part === 'Ctrl' ? 'Control' : (keyNames[part] ?? part)))
    .join('+');

const settle = (page) => page.evaluate(() => new Promise((r) => setTimeout(r, 0)));

const isFocused = () => {
  const input = tested.shadowRoot?.querySelector('input') ?? tested.querySelector('input');
  return (tested.shadowRoot?.activeElement ?? document.activeElement) === input;
};

async function focusFromElsewhere(page) {
  await page.focus('#elsewhere');
  await page.keyboard.press('Tab');
}

async function runStep(page, cdp, step) {
  const [first] = step.args;
  if (!['focus', 'set'].includes(step.action) && !(await page.evaluate(isFocused))) {
    await focusFromElsewhere(page);
  }
  switch (step.action) {
    case 'focus':
      await focusFromElsewhere(page);
      break;
    case 'select':
      await page.evaluate(([start, end]) => {
        const input = tested.shadowRoot?.querySelector('input') ?? tested.querySelector('input');
        input.setSelectionRange(start, end);
      }, step.args.map(Number));
      break;
    case 'type':
      await page.keyboard.type(first);
      break;
    case 'key':
      for (const name of step.args) await page.keyboard.press(browserKey(name));
      break;
    case 'paste':
      await page.evaluate((text) => navigator.clipboard.writeText(text), first);
      await page.keyboard.press('Control+V');
      break;
    case 'copy':
    case 'cut': {
      await page.evaluate(() => navigator.clipboard.writeText(''));
      await page.keyboard.press(step.action === 'copy' ? 'Control+C' : 'Control+X');
      const clipboard = await page.evaluate(() => navigator.clipboard.readText());
      if (clipboard !== first) return `clipboard ${JSON.stringify(clipboard)}, expected ${JSON.stringify(first)}`;
      break;
    }
    case 'set':
      await page.evaluate((text) => {
        tested.value = text;
      }, first);
      break;
    case 'compose': {
      // The IME shows the text growing one character at a time, then commits it.
      const chars = [...first];
      for (let n = 1; n <= chars.length; n++) {
        const text = chars.slice(0, n).join('');
        await cdp.send('Input.imeSetComposition', { text, selectionStart: n, selectionEnd: n });
      }
      await cdp.send('Input.insertText', { text: first });
      break;
    }
    case 'drop': {
      // Dragged from elsewhere and dropped at the input's left edge: with the text aligned
      // right, that is before its first character.
      const box = await page.evaluate(() => {
        const input = tested.shadowRoot?.querySelector('input') ?? tested.querySelector('input');
        const r = input.getBoundingClientRect();
        return { x: r.x + 3, y: r.y + r.height / 2 };
      });
      const data = { items: [{ mimeType: 'text/plain', data: first }], dragOperationsMask: 1 };
      for (const type of ['dragEnter', 'dragOver', 'drop']) {
        await cdp.send('Input.dispatchDragEvent', { type, ...box, data });
      }
      break;
    }
    default:
      throw new Error(`${step.where}: unknown step ${step.action}`);
  }
  await settle(page);
  return undefined;
}

let session;
before(async () => {
  session = await openSession();
});
after(async () => {
  await session?.close();
});

for (const c of cases) {
  test(c.name, { todo: c.todo }, async () => {
    const page = await session.open();
    const cdp = await page.context().newCDPSession(page);
    await addElement(page, c.attributes);
    await observe(page); // the events of the element's creation are not the first step's
    const problems = [];
    for (const step of c.steps) {
      const clipboardProblem = await runStep(page, cdp, step);
      const seen = await observe(page);
      const expected = {
        display: step.display,
        selection: step.selection,
        value: step.value,
        events: step.events,
      };
      const bad = [];
      if (clipboardProblem) bad.push(clipboardProblem);
      for (const key of ['display', 'selection', 'value', 'events']) {
        if (JSON.stringify(seen[key]) !== JSON.stringify(expected[key])) {
          bad.push(`${key} ${JSON.stringify(seen[key])}, expected ${JSON.stringify(expected[key])}`);
        }
      }
      if (bad.length) problems.push(`${step.where}: ${step.action} ${step.args.join(' ')}: ${bad.join('; ')}`);
    }
    assert.deepEqual(page.errors, [], 'the page reported errors');
    await page.close();
    assert.equal(problems.length, 0, `\n${problems.join('\n')}`);
  });
}
