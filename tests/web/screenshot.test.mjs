// What the element looks like, checked by pixels at known places of a screenshot (fonts and
// antialiasing differ between machines, so no golden image): the text right-aligned in the
// box, the box's background, and the active background colour while it has the focus.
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

// The input's box in page pixels, and a function giving the colour at a point of it of a
// screenshot taken now (decoded by the page's own canvas).
async function shoot(page) {
  const box = await page.evaluate(() => {
    const input = tested.shadowRoot?.querySelector('input') ?? tested.querySelector('input');
    const r = input.getBoundingClientRect();
    return { x: Math.ceil(r.x), y: Math.ceil(r.y), width: Math.floor(r.width), height: Math.floor(r.height) };
  });
  const png = (await page.screenshot({ clip: box })).toString('base64');
  const pixels = await page.evaluate(async ({ png, width, height }) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return Array.from(context.getImageData(0, 0, width, height).data);
  }, { png, ...box });
  return {
    box,
    at: (x, y) => pixels.slice((y * box.width + x) * 4, (y * box.width + x) * 4 + 3),
    // Dark pixels (text) in the columns x0..x1 of the middle half of the rows.
    darkIn: (x0, x1) => {
      let n = 0;
      for (let y = Math.floor(box.height / 4); y < Math.ceil((3 * box.height) / 4); y++) {
        for (let x = x0; x < x1; x++) {
          const [r, g, b] = pixels.slice((y * box.width + x) * 4, (y * box.width + x) * 4 + 3);
          if (r + g + b < 3 * 110) n++;
        }
      }
      return n;
    },
  };
}

const near = (actual, expected, what) =>
  assert.ok(actual.every((c, i) => Math.abs(c - expected[i]) <= 8), `${what}: ${actual}, expected about ${expected}`);

test('the value is drawn right-aligned on the background, which turns to the active colour with the focus', async () => {
  const page = await session.open();
  await page.addStyleTag({ content: 'tarvex-number { width: 320px; }' });
  await addElement(page, [['digits-before', '7'], ['digits-after', '2'], ['mask', '[OB$ ]'], ['value', '-1234.5'],
    ['active-back-color', '#ffff00']], 'Price');
  const before = await shoot(page);
  const { width, height } = before.box;
  assert.ok(width >= 300, `the box is ${width} pixels wide`);
  near(before.at(6, Math.floor(height / 2)), [255, 255, 255], 'background at the left');
  assert.equal(before.darkIn(4, Math.floor(width / 3)), 0, 'no text in the left third');
  assert.ok(before.darkIn(Math.floor((2 * width) / 3), width - 2) > 20, 'text in the right third');

  await page.focus('#elsewhere');
  await page.keyboard.press('Tab');
  const focused = await shoot(page);
  near(focused.at(6, Math.floor(height / 2)), [255, 255, 0], 'active background at the left');
  assert.ok(focused.darkIn(Math.floor((2 * width) / 3), width - 2) > 20, 'text in the right third while focused');

  await page.focus('#elsewhere');
  near((await shoot(page)).at(6, Math.floor(height / 2)), [255, 255, 255], 'background after the focus left');
  await page.close();
});
