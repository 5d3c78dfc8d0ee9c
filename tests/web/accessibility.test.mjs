// What assistive technology gets (the DevTools protocol's full accessibility tree): the label
// as the element's name, and the whole value exactly, a negative read as negative.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { addElement, openSession } from './support/session.mjs';

let session;
before(async () => {
  session = await openSession();
});
after(async () => {
  await session?.close();
});

// The texts the tree offers for the node named `name`: its value, its value text and its
// description, each with the group separators taken out.
async function spokenTexts(page, name) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const named = nodes.filter((n) => !n.ignored && n.name?.value === name && n.role?.value !== 'LabelText');
  assert.equal(named.length, 1, `one node named ${name}: ${JSON.stringify(named.map((n) => n.role?.value))}`);
  const [node] = named;
  const texts = [node.value?.value, node.description?.value, ...(node.properties ?? []).filter((p) => p.name === 'valuetext').map((p) => p.value.value)];
  return { role: node.role?.value, texts: texts.filter((t) => typeof t === 'string').map((t) => t.replace(/,/g, '')) };
}

const rows = [
  { mask: '', value: '1234567890123456789.25', reads: /^1234567890123456789\.25$/ },
  { mask: '', value: '-1234567890123456789.25', reads: /^(-|−|minus\s*)1234567890123456789\.25$/ },
  { mask: '[NB(][NA)]', value: '-1234.5', reads: /^(-|−|minus\s*)1234\.50$/ },
  { mask: '[NA-][NB]', value: '-0.75', reads: /^(-|−|minus\s*)0\.75$/ },
];

for (const row of rows) {
  test(`the label names the element and ${row.value} is read exactly (mask ${row.mask || 'none'})`, async () => {
    const page = await session.open();
    await addElement(page, [['digits-before', '20'], ['digits-after', '2'], ['mask', row.mask], ['value', row.value]], 'Price');
    const { role, texts } = await spokenTexts(page, 'Price');
    assert.ok(['textbox', 'spinbutton'].includes(role), `role ${role}`);
    assert.ok(texts.some((t) => row.reads.test(t)), `none of ${JSON.stringify(texts)} reads ${row.reads}`);
    await page.close();
  });
}
