// Decimal digits of every script reach the control as ASCII digits, whether inserted as text
// (a virtual keyboard or an IME's commit) or pasted; other characters are left to the control.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { addElement, observe, openSession } from './support/session.mjs';

let session;
before(async () => {
  session = await openSession();
});
after(async () => {
  await session?.close();
});

const rows = [
  { script: 'full-width', text: '１２３．４５', value: '123.45' },
  { script: 'Arabic-Indic', text: '٤٥٦', value: '456.00' },
  { script: 'extended Arabic-Indic', text: '۷۸۹', value: '789.00' },
  { script: 'Devanagari', text: '१०२', value: '102.00' },
  { script: 'Thai', text: '๓๑', value: '31.00' },
  { script: 'mathematical double-struck', text: '𝟙𝟚', value: '12.00' },
  { script: 'full-width minus', text: '－７', value: '-7.00' },
];

for (const row of rows) {
  test(`${row.script} digits typed as text give ${row.value}`, async () => {
    const page = await session.open();
    await addElement(page, [['digits-before', '5'], ['digits-after', '2']]);
    await page.focus('#elsewhere');
    await page.keyboard.press('Tab');
    await page.keyboard.insertText(row.text);
    const seen = await observe(page);
    assert.equal(seen.value, row.value);
    assert.equal(seen.display, await page.evaluate(() => tested.displayText));
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('a paste of an Arabic-Indic number, its decimal separator too, over the whole value loads it', async () => {
  const page = await session.open();
  await addElement(page, [['digits-before', '5'], ['digits-after', '2'], ['value', '1']]);
  await page.focus('#elsewhere');
  await page.keyboard.press('Tab');
  await page.evaluate(() => {
    const input = tested.shadowRoot.querySelector('input');
    input.setSelectionRange(0, input.value.length);
    const data = new DataTransfer();
    data.setData('text/plain', '١٢٣٤٫٥');
    input.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, cancelable: true, bubbles: true }));
  });
  assert.equal((await observe(page)).value, '1234.50');
  assert.deepEqual(page.errors, []);
  await page.close();
});
