// Attributes and properties in step: each stands for a property of the control, a refused one is
// reported without stopping the others, and what the control changes itself (a DigitsBeforeDP
// widened by an overflow) shows in the attribute.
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

test('refused attributes at the start are reported and the others apply', async () => {
  const page = await session.open();
  const seen = await page.evaluate(async () => {
    const reported = [];
    document.addEventListener('tarvexerror', (e) => {
      reported.push(e.detail.number);
      e.preventDefault();
    });
    const element = document.createElement('tarvex-number');
    element.setAttribute('overflow-key', '9');
    element.setAttribute('value', '12x');
    element.setAttribute('mask', '[OB$ ]');
    element.setAttribute('digits-after', '3');
    document.body.append(element);
    await element.ready;
    return { reported: reported.length, display: element.displayText, digitsAfter: element.digitsAfter };
  });
  assert.equal(seen.reported, 2, 'the overflow policy 9 and the value 12x');
  assert.equal(seen.display, '$ 0.000');
  assert.equal(seen.digitsAfter, 3);
  assert.deepEqual(page.errors, []);
  await page.close();
});

const rows = [
  { property: 'digitsBefore', attribute: 'digits-before', value: 12, text: '12' },
  { property: 'mask', attribute: 'mask', value: '[OA EUR]', text: '[OA EUR][DV.]' },
  { property: 'editProtect', attribute: 'edit-protect', value: true, text: 'true' },
  { property: 'overflowKey', attribute: 'overflow-key', value: 4, text: '4' },
  { property: 'activeBackColor', attribute: 'active-back-color', value: '#ffee00', text: '#ffee00' },
];

for (const row of rows) {
  test(`${row.property} and ${row.attribute} go together both ways`, async () => {
    const page = await session.open();
    const seen = await page.evaluate(async (row) => {
      const element = document.createElement('tarvex-number');
      document.body.append(element);
      await element.ready;
      element[row.property] = row.value;
      const attribute = element.getAttribute(row.attribute);
      const read = element[row.property];
      element.removeAttribute(row.attribute);
      element.setAttribute(row.attribute, attribute);
      return { attribute, read, again: element[row.property] };
    }, row);
    assert.equal(seen.attribute, String(row.value === true ? 'true' : row.value));
    const expected = row.property === 'mask' ? row.text : row.value;
    assert.equal(seen.read, expected);
    assert.equal(seen.again, expected);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('a DigitsBeforeDP widened by an overflow shows in digits-before', async () => {
  const page = await session.open();
  const seen = await page.evaluate(async () => {
    const element = document.createElement('tarvex-number');
    element.setAttribute('digits-before', '3');
    element.setAttribute('overflow-key', '5');
    element.setAttribute('value', '999');
    document.body.append(element);
    await element.ready;
    const input = element.shadowRoot.querySelector('input');
    input.focus();
    input.setSelectionRange(0, 0);
    input.dispatchEvent(new InputEvent('beforeinput', { inputType: 'insertText', data: '1', cancelable: true }));
    return { attribute: element.getAttribute('digits-before'), value: element.value };
  });
  assert.equal(seen.value, '1999.00');
  assert.equal(seen.attribute, '4');
  assert.deepEqual(page.errors, []);
  await page.close();
});
