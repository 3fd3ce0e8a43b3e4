import { resolve } from 'node:path';
import { runnerImport, type Plugin } from 'vite';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

type ShellModules = typeof import('./core/boot/shellMarkup') &
  typeof import('./core/boot/installShell') &
  typeof import('./core/session/signedInHint');

// JSON inside a script element: no "</script>" or "<!--" can end it early.
const scriptSafe = (value: unknown) => JSON.stringify(value).replace(/</g, '\\u003c');

// Markup needs no styles: the stylesheet the page links is built apart, as usual.
const stylesAside: Plugin = {
  name: 'kudiro-shell-styles-aside',
  enforce: 'pre',
  resolveId: (id) => (id.endsWith('.css') ? '\0kudiro-shell-no-style' : undefined),
  load: (id) => (id === '\0kudiro-shell-no-style' ? 'export {}' : undefined),
};

/**
 * Draws the first screen into the built index.html: the markup React renders for the
 * sign-in and "Loading…" screens, and the inline script that picks one before the
 * first paint (core/boot/installShell.ts). The page is painted without waiting for the application's scripts.
 */
function staticShell(): Plugin {
  let root = '';
  return {
    name: 'kudiro-static-shell',
    apply: 'build',
    configResolved(config) {
      root = config.root;
    },
    transformIndexHtml: { order: 'post', handler: drawFirstScreen },
  };

  async function drawFirstScreen(html: string): Promise<string> {
    const load = async <T,>(path: string) =>
      (await runnerImport<T>(resolve(root, path), { root, configFile: false, logLevel: 'error', plugins: [stylesAside] }))
        .module;
    const { renderShellMarkup } = await load<ShellModules>('core/boot/shellMarkup.tsx');
    const { installShell, SHELL_TEMPLATE_IDS } = await load<ShellModules>('core/boot/installShell.ts');
    const { SIGNED_IN_HINT_KEY } = await load<ShellModules>('core/session/signedInHint.ts');
    const markup = renderShellMarkup();
    // The screens wait in templates: not drawn, not part of the page's text, until picked.
    const shell = [
      `<template id="${SHELL_TEMPLATE_IDS['sign-in']}">${markup.signIn}</template>`,
      `<template id="${SHELL_TEMPLATE_IDS.loading}">${markup.loading}</template>`,
      `<script data-kudiro-shell>(${installShell.toString()})` +
        `(document, ${scriptSafe(SHELL_TEMPLATE_IDS)}, ${scriptSafe(SIGNED_IN_HINT_KEY)});</script>`,
    ].join('\n    ');
    const marker = '<div id="root"></div>';
    if (!html.includes(marker)) throw new Error(`index.html has no ${marker} to draw the first screen in`);
    // The stylesheet is asked for first: the first screen waits for it, the entry script does not.
    const entry = html.match(/\s*(<script type="module"[^>]*><\/script>)/);
    return (entry ? html.replace(entry[0], '').replace(/\s*<\/head>/, `\n    ${entry[1]}\n  </head>`) : html).replace(
      marker,
      `${marker}\n    ${shell}`,
    );
  }
}

// The fault-injection run (e2e) builds the app once more with its driver as a second
// entry, into a folder of its own: the driver then shares the app's chunks, so it drives
// the page's own queues and session. The shipped build never contains it.
const faultRunDriver = process.env.KUDIRO_FAULT_DRIVER === '1';
const faultRunInput = faultRunDriver
  ? {
      rollupOptions: {
        input: {
          index: resolve(import.meta.dirname, 'index.html'),
          faultRunDriver: resolve(import.meta.dirname, 'test/faultRun/faultRunDriver.ts'),
        },
        output: {
          entryFileNames: (chunk: { name: string }) =>
            chunk.name === 'faultRunDriver' ? 'assets/faultRunDriver.js' : 'assets/[name]-[hash].js',
        },
      },
    }
  : {};

// The build output lands in dist/ at the repository root, where the host's
// asset-table generator reads it. Every asset keeps a content hash in its name.
export default defineConfig({
  root: import.meta.dirname,
  plugins: [react(), staticShell()],
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    ...faultRunInput,
  },
  test: {
    environment: 'jsdom',
    globals: true,
    setupFiles: ['./test/setup.ts'],
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['node_modules/**'],
  },
});
