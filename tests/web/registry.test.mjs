// The elements of one page share one number registry: two elements of one num-id show one
// number, and operation() computes exactly on the numbers of other elements.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openSession } from './support/session.mjs';

let session;
before(async () => {
  session = await openSession();
});
after(async () => {
  await session?.close();
});

// Adds elements (a list of attribute objects) to the page and waits until each is ready.
const addAll = (page, list) =>
  page.evaluate(async (list) => {
    window.els = list.map((attributes) => {
      const element = document.createElement('tarvex-number');
      for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
      document.getElementById('form').append(element);
      return element;
    });
    await Promise.all(window.els.map((e) => e.ready));
    return window.els.map((e) => e.numId);
  }, list);

test('two elements of one num-id show one number, typed into through either', async () => {
  const page = await session.open();
  const [first, second] = await addAll(page, [{ 'digits-before': '7', 'digits-after': '2', value: '12.5' }, {}]);
  assert.deepEqual([first, second], [1, 2]);
  const [shared] = await addAll(page, [{ 'num-id': '1' }]);
  assert.equal(shared, 1);
  await page.evaluate(() => document.querySelectorAll('tarvex-number')[0].shadowRoot.querySelector('input').focus());
  await page.keyboard.press('Home');
  await page.keyboard.type('9');
  const seen = await page.evaluate(() =>
    [...document.querySelectorAll('tarvex-number')].map((e) => [e.value, e.shadowRoot.querySelector('input').value]));
  assert.deepEqual(seen, [['912.50', '912.50'], ['0.00', '0.00'], ['912.50', '912.50']]);
  await page.evaluate(() => document.querySelectorAll('tarvex-number')[2].shadowRoot.querySelector('input').focus());
  await page.keyboard.press('Home');
  await page.keyboard.press('Delete');
  const after = await page.evaluate(() =>
    [...document.querySelectorAll('tarvex-number')].map((e) => [e.value, e.shadowRoot.querySelector('input').value]));
  assert.deepEqual(after, [['12.50', '12.50'], ['0.00', '0.00'], ['12.50', '12.50']]);
  await page.close();
});

// Sums and products a binary float gets wrong, through the control's operations.
const operations = [
  { name: 'add12', first: '0.1', second: '0.2', after: 2, result: '0.30' },
  { name: 'mult12', first: '19.99', second: '17', after: 2, result: '339.83' },
  { name: 'add12', first: '9999999999999999.99', second: '0.01', after: 2, result: '10000000000000000.00' },
  { name: 'sub12', first: '1234567890123456789012345678.9', second: '0.8', after: 1, result: '1234567890123456789012345678.1' },
];

for (const op of operations) {
  test(`operation("${op.name}") of ${op.first} and ${op.second} gives ${op.result}`, async () => {
    const page = await session.open();
    const digits = { 'digits-before': '30', 'digits-after': String(op.after) };
    await addAll(page, [{ ...digits, value: op.first }, { ...digits, value: op.second }, digits]);
    const result = await page.evaluate(async (name) => {
      const changes = [];
      els[2].addEventListener('valuechange', (e) => changes.push(e.detail.value));
      els[2].operation(name, els[0], els[1]);
      return { value: els[2].value, changes };
    }, op.name);
    assert.equal(result.value, op.result);
    assert.deepEqual(result.changes, [op.result]);
    await page.close();
  });
}
