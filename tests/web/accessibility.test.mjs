// What assistive technology gets (the DevTools protocol's full accessibility tree): the label
// as the element's name, and the whole value exactly as the control speaks it under
// tarvex-form, a negative read as negative.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, test } from 'node:test';
import { addElement, openSession, tarvexForm } from './support/session.mjs';

let session;
before(async () => {
  session = await openSession();
});
after(async () => {
  await session?.close();
});

// The texts the tree offers for the node named `name`: its value, its value text and its
// description.
async function spokenTexts(page, name) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const named = nodes.filter((n) => !n.ignored && n.name?.value === name && n.role?.value !== 'LabelText');
  assert.equal(named.length, 1, `one node named ${name}: ${JSON.stringify(named.map((n) => n.role?.value))}`);
  const [node] = named;
  const texts = [node.value?.value, node.description?.value,
    ...(node.properties ?? []).filter((p) => p.name === 'valuetext').map((p) => p.value.value)];
  return { role: node.role?.value, texts: texts.filter((t) => typeof t === 'string') };
}

// What tarvex-form's control speaks for the same value and mask (c:spoken()).
function spokenByForm(mask, value) {
  const program = `local c = form:add("Price", {DigitsBeforeDP = 20, DigitsAfterDP = 2, Mask = ${JSON.stringify(mask)},
    ValueString = ${JSON.stringify(value)}})
io.write(c:spoken())`;
  return execFileSync(tarvexForm(), ['-'], { input: program, encoding: 'utf8', env: { ...process.env, LC_ALL: 'C' } });
}

// A negative in every form, a prefix, and more digits than a binary float keeps.
const rows = [
  { mask: '', value: '1234567890123456789.25', reads: /^1234567890123456789\.25$/ },
  { mask: '', value: '-1234567890123456789.25', reads: /^minus 1234567890123456789\.25$/ },
  { mask: '[NB(][NA)]', value: '-1234.5', reads: /^minus 1234\.50$/ },
  { mask: '[NA-][NB]', value: '-0.75', reads: /^minus 0\.75$/ },
  { mask: '[OB$ ]', value: '-1234.5', reads: /^minus \$ 1234\.50$/ },
];

for (const row of rows) {
  test(`the label names the element and ${row.value} is read as tarvex-form speaks it (mask ${row.mask || 'none'})`, async () => {
    const spoken = spokenByForm(row.mask, row.value);
    assert.match(spoken, row.reads);
    const page = await session.open();
    await addElement(page, [['digits-before', '20'], ['digits-after', '2'], ['mask', row.mask], ['value', row.value]], 'Price');
    const { role, texts } = await spokenTexts(page, 'Price');
    assert.ok(['textbox', 'spinbutton'].includes(role), `role ${role}`);
    assert.ok(texts.includes(spoken), `none of ${JSON.stringify(texts)} is ${JSON.stringify(spoken)}`);
    await page.close();
  });
}
