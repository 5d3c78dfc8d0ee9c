// Texts far longer than any value cross into the module without harm: a paste of 200,000
// characters and an assignment of 100,000 digits leave the element, and the page's other
// elements, working and showing what their controls hold.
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

// The text as the person's paste into the tested element's input.
function paste(page, text) {
  return page.evaluate((text) => {
    const input = tested.shadowRoot.querySelector('input');
    input.focus();
    const data = new DataTransfer();
    data.setData('text/plain', text);
    input.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, cancelable: true, bubbles: true }));
  }, text);
}

const cases = [
  { name: 'a paste of 200,000 digits', act: (page) => paste(page, '9'.repeat(200000)) },
  { name: 'a paste of 200,000 letters and digits', act: (page) => paste(page, 'x7'.repeat(100000)) },
  {
    name: 'an assignment of 100,000 digits',
    act: (page) =>
      page.evaluate(() => {
        try {
          tested.value = '1'.repeat(100000);
        } catch (error) {
          if (error.name !== 'TarvexError') throw error;
        }
      }),
  },
];

for (const c of cases) {
  test(`${c.name} leaves the elements working`, async () => {
    const page = await session.open();
    await addElement(page, [['digits-before', '5'], ['digits-after', '2'], ['value', '12.5']]);
    await c.act(page);
    const seen = await observe(page);
    assert.match(seen.value, /^-?\d{1,5}\.\d{2}$/, 'the value is one the control can hold');
    assert.equal(seen.display, await page.evaluate(() => tested.displayText), 'the input shows the control');

    // Another element made afterwards takes typing as ever.
    await addElement(page, [['digits-before', '5'], ['digits-after', '2']], 'Other');
    await page.focus('#elsewhere');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.type('12');
    assert.equal((await observe(page)).value, '12.00');
    assert.deepEqual(page.errors, [], 'the page reported errors');
    await page.close();
  });
}
