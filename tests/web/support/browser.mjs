// Starts the system's Chromium through the caller's playwright-core (never a downloaded browser).
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';

// The Chromium to drive: $TARVEX_CHROMIUM, else the first chromium (or chromium-browser) on PATH.
export function findChromium() {
  if (process.env.TARVEX_CHROMIUM) return process.env.TARVEX_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set TARVEX_CHROMIUM)');
}

// A headless persistent context in a fresh profile folder, removed again by close().
// playwright-core adds --no-sandbox itself; the other flags keep Chromium off the network.
export async function launchChromium(chromium) {
  const profile = mkdtempSync(join(tmpdir(), 'tarvex-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    args: [
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-quic',
    ],
    viewport: { width: 800, height: 600 },
    deviceScaleFactor: 1,
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
