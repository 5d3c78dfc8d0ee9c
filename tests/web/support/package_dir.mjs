// Where the source tree and the web build's package are (no npm packages needed here, so the
// benchmark in bench/web uses it too).
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');

// The folder the web build writes the element's package into ($TARVEX_WEB_PACKAGE overrides).
export function webPackageDir() {
  const dir = process.env.TARVEX_WEB_PACKAGE ?? join(sourceDir, 'build/web/web/package');
  if (!existsSync(join(dir, 'tarvex-number.js'))) {
    throw new Error(`no tarvex-number.js in ${dir}: build the web preset first (./dev web)`);
  }
  return dir;
}

// tarvex-form of the default build, which the browser tests hold the element against.
export function tarvexForm() {
  const form = process.env.TARVEX_FORM ?? join(sourceDir, 'build/default/tools/tarvex-form');
  if (!existsSync(form)) throw new Error(`no ${form}: build the default preset first (./dev test does)`);
  return form;
}
