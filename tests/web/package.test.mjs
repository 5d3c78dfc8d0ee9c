// The element as a web project gets it: `npm pack` of the web build's package, installed from
// the tarball into a scratch project, imported from its node_modules by a page, typed into.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { launchChromium } from './support/browser.mjs';
import { webPackageDir } from './support/package_dir.mjs';
import { serveFolders } from './support/server.mjs';

let scratch;
before(() => {
  scratch = mkdtempSync(join(tmpdir(), 'tarvex-package-'));
});
after(() => {
  rmSync(scratch, { recursive: true, force: true });
});

const npm = (args, cwd) =>
  execFileSync('npm', [...args, '--no-audit', '--no-fund', '--offline', '--loglevel=error'], { cwd, encoding: 'utf8' });

test('the packed tarball installs into a project and its element works there', async () => {
  const manifest = JSON.parse(readFileSync(join(webPackageDir(), 'package.json'), 'utf8'));
  const tarball = join(scratch, npm(['pack', '--pack-destination', scratch, webPackageDir()], scratch).trim().split('\n').pop());
  const project = join(scratch, 'project');
  execFileSync('mkdir', [project]);
  writeFileSync(join(project, 'package.json'), JSON.stringify({ name: 'scratch', private: true }));
  npm(['install', tarball], project);
  const installed = join(project, 'node_modules', manifest.name);
  const files = JSON.parse(readFileSync(join(installed, 'package.json'), 'utf8'));
  assert.equal(files.version, manifest.version);
  for (const file of ['tarvex-number.js', 'tarvex-number.wasm', 'tarvex-number.d.ts']) {
    assert.ok(readFileSync(join(installed, file)).length > 0, `${file} installed`);
  }
  const types = readFileSync(join(installed, 'tarvex-number.d.ts'), 'utf8');
  for (const name of ['digits-before', 'valuechange', 'operation']) assert.ok(types.includes(name), `the declarations name ${name}`);

  writeFileSync(join(project, 'index.html'), `<!doctype html><meta charset="utf-8">
<script type="module" src="/node_modules/${manifest.name}/tarvex-number.js"></script>
<form><label>Price <tarvex-number name="price" digits-before="7" digits-after="2" mask="[OB$ ]"></tarvex-number></label></form>`);
  const server = await serveFolders({ '/': project });
  const browser = await launchChromium(chromium);
  try {
    const page = await browser.context.newPage();
    await page.goto(`${server.url}/index.html`);
    await page.evaluate(async () => {
      await customElements.whenDefined('tarvex-number');
      const element = document.querySelector('tarvex-number');
      if (element.ready) await element.ready;
    });
    await page.keyboard.press('Tab');
    await page.keyboard.type('42');
    assert.equal(await page.evaluate(() => new FormData(document.querySelector('form')).get('price')), '42.00');
  } finally {
    await browser.close();
    await server.close();
  }
});
