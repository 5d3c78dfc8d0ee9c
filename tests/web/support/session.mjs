// One Chromium and one static server for a test file: the web build is served under /pkg/ and
// tests/web/pages/ under /pages/. Each test opens a fresh page (each page has its own number
// registry of twenty slots).
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { launchChromium } from './browser.mjs';
import { tarvexForm, webPackageDir } from './package_dir.mjs';
import { serveFolders } from './server.mjs';

export { tarvexForm };

const here = dirname(fileURLToPath(import.meta.url));

export async function openSession() {
  const server = await serveFolders({ '/pkg': webPackageDir(), '/pages': join(here, '../pages') });
  const browser = await launchChromium(chromium);
  await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], {
    origin: server.url,
  });
  for (const page of browser.context.pages()) await page.close();
  return {
    server,
    browser,
    // A new page showing pages/NAME once <tarvex-number> is defined in it.
    async open(name = 'blank.html') {
      const page = await browser.context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(String(error)));
      page.on('console', (message) => {
        if (message.type() === 'error') errors.push(message.text());
      });
      page.errors = errors;
      await page.goto(`${server.url}/pages/${name}`);
      await page.evaluate(() => customElements.whenDefined('tarvex-number'));
      return page;
    },
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

// Adds a <tarvex-number> with these attributes ([[name, value|true]]) to the page's form,
// after a label; returns when its input shows the value.
export async function addElement(page, attributes, label = 'Amount') {
  await page.evaluate(
    async ({ attributes, label }) => {
      const element = document.createElement('tarvex-number');
      for (const [name, value] of attributes) element.setAttribute(name, value === true ? '' : value);
      const wrapper = document.createElement('label');
      wrapper.append(label + ' ', element);
      document.getElementById('form').append(wrapper);
      window.tested = element;
      window.firedEvents = [];
      // Recorded under the control's names, as tarvex-form reports them.
      element.addEventListener('valuechange', () => window.firedEvents.push('ValueChange'));
      element.addEventListener('textchange', () => window.firedEvents.push('TextChange'));
      element.addEventListener('overflow', ({ detail }) => {
        const name = detail.source === 'key' ? 'OverflowKey' : 'OverflowCode';
        window.firedEvents.push(`${name}(${detail.newValue})`);
      });
      if (element.ready) await element.ready;
    },
    { attributes, label },
  );
}

// What the tested element shows: its input's text and selection and its value.
export function observe(page) {
  return page.evaluate(() => {
    const element = window.tested;
    const input = element.shadowRoot?.querySelector('input') ?? element.querySelector('input');
    return {
      display: input.value,
      selection: [input.selectionStart, input.selectionEnd],
      value: element.value,
      events: window.firedEvents.splice(0),
    };
  });
}
