// <tarvex-number> in a form as a native input is: it submits its exact value under its name,
// form.reset() brings back the value it started with, and disabled works.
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

const inputOf = 'tested.shadowRoot?.querySelector("input") ?? tested.querySelector("input")';

// Values no binary float keeps, typed as a person types them.
const submitted = [
  { attributes: { 'digits-before': '20', 'digits-after': '2' }, keys: '12345678901234567.89', value: '12345678901234567.89' },
  { attributes: { 'digits-before': '37', 'digits-after': '0' }, keys: '9999999999999999999999999999999999999', value: '9999999999999999999999999999999999999' },
  { attributes: { 'digits-before': '3', 'digits-after': '5' }, keys: '-0.10001', value: '-0.10001' },
];

for (const row of submitted) {
  test(`the form submits ${row.value} as typed`, async () => {
    const page = await session.open();
    await addElement(page, [['name', 'amount'], ...Object.entries(row.attributes)]);
    await page.focus('#elsewhere');
    await page.keyboard.press('Tab');
    await page.keyboard.type(row.keys);
    assert.equal((await observe(page)).value, row.value);
    assert.equal(await page.evaluate(() => new FormData(document.getElementById('form')).get('amount')), row.value);
    await Promise.all([page.waitForURL(/submitted\.html/), page.evaluate(() => document.getElementById('form').requestSubmit())]);
    assert.equal(new URL(page.url()).searchParams.get('amount'), row.value);
    await page.close();
  });
}

test('form.reset() restores the value the element started with', async () => {
  const page = await session.open();
  await addElement(page, [['name', 'price'], ['digits-before', '7'], ['digits-after', '2'], ['value', '1234.5']]);
  await page.focus('#elsewhere');
  await page.keyboard.press('Tab');
  await page.keyboard.press('End');
  await page.keyboard.type('-');
  await page.evaluate(() => {
    tested.value = '77';
  });
  assert.equal((await observe(page)).value, '77.00');
  await page.evaluate(() => document.getElementById('form').reset());
  const seen = await observe(page);
  assert.equal(seen.value, '1234.50');
  assert.equal(seen.display, '1,234.50');
  assert.equal(await page.evaluate(() => new FormData(document.getElementById('form')).get('price')), '1234.50');
  // The history starts again at the reset value: there is no step back from it.
  assert.equal(await page.evaluate(() => tested.undo()), false);
  assert.equal((await observe(page)).value, '1234.50');
  await page.close();
});

// disabled on the element and on a fieldset around it: no typing, nothing submitted.
for (const where of ['element', 'fieldset']) {
  test(`disabled on the ${where}: no input, not submitted`, async () => {
    const page = await session.open();
    await addElement(page, [['name', 'price'], ['digits-before', '7'], ['digits-after', '2'], ['value', '12.5']]);
    await page.evaluate((where) => {
      if (where === 'element') {
        tested.setAttribute('disabled', '');
      } else {
        const fieldset = document.createElement('fieldset');
        tested.closest('label').before(fieldset);
        fieldset.append(tested.closest('label'));
        fieldset.disabled = true;
      }
    }, where);
    const state = await page.evaluate(`({ matches: tested.matches(':disabled'), inputDisabled: (${inputOf}).disabled,
      data: [...new FormData(document.getElementById('form')).keys()] })`);
    assert.deepEqual(state, { matches: true, inputDisabled: true, data: [] });
    await page.focus('#elsewhere');
    await page.keyboard.press('Tab');
    await page.keyboard.type('9');
    assert.equal((await observe(page)).value, '12.50');
    await page.evaluate((where) => {
      if (where === 'element') tested.removeAttribute('disabled');
      else document.querySelector('fieldset').disabled = false;
    }, where);
    assert.equal(await page.evaluate(() => new FormData(document.getElementById('form')).get('price')), '12.50');
    await page.close();
  });
}

// required: zero is a missing value, as an empty native input is; the form will not submit it.
test('required refuses zero until a value is typed; setCustomValidity works as on an input', async () => {
  const page = await session.open();
  await addElement(page, [['name', 'qty'], ['digits-before', '5'], ['digits-after', '0'], ['required', true]]);
  const validity = () =>
    page.evaluate(() => ({
      valueMissing: tested.validity.valueMissing,
      customError: tested.validity.customError,
      element: tested.checkValidity(),
      form: document.getElementById('form').checkValidity(),
      invalid: tested.matches(':invalid'),
    }));
  assert.deepEqual(await validity(), { valueMissing: true, customError: false, element: false, form: false, invalid: true });
  await page.focus('#elsewhere');
  await page.keyboard.press('Tab');
  await page.keyboard.type('3');
  assert.deepEqual(await validity(), { valueMissing: false, customError: false, element: true, form: true, invalid: false });
  await page.evaluate(() => tested.setCustomValidity('not in stock'));
  assert.deepEqual(await validity(), { valueMissing: false, customError: true, element: false, form: false, invalid: true });
  assert.equal(await page.evaluate(() => tested.validationMessage), 'not in stock');
  await page.evaluate(() => tested.setCustomValidity(''));
  assert.equal((await validity()).element, true);
  await page.close();
});
