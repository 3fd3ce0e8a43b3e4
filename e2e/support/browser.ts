import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';

export const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export function launchChromium(): Promise<Browser> {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS, headless: true });
}

export interface OpenAppOptions {
  /** The service's API base URL, ending in /api/v1/. */
  apiUrl: string;
  /** The static server's origin serving dist/. */
  origin: string;
  siteUrl?: string;
  /** An existing context, to keep local storage across pages (a "restart"). */
  context?: BrowserContext;
  /**
   * Give the page a stand-in for the host's bridge whose credential store lives in
   * this test process (default true), so a reload finds the session as the real
   * window would. false leaves the page as a plain browser (no bridge).
   */
  hostBridge?: boolean;
}

/** The stand-in credential store of each context (service "com.kudiro.app" → key → value). */
const credentialStores = new WeakMap<BrowserContext, Map<string, string>>();

/** What the stand-in bridge of a context holds, or undefined when it has none. */
export function credentialsOf(context: BrowserContext): Map<string, string> | undefined {
  return credentialStores.get(context);
}

async function installHostBridge(context: BrowserContext): Promise<void> {
  if (credentialStores.has(context)) return;
  const store = new Map<string, string>();
  credentialStores.set(context, store);
  await context.exposeFunction('__kudiroTestCredential', (command: string, key: string, value?: string) => {
    if (command === 'secure_set') store.set(key, value ?? '');
    else if (command === 'secure_delete') store.delete(key);
    else if (command === 'secure_get') return store.get(key) ?? null;
    else throw new Error(`unknown command ${command}`);
    return null;
  });
  await context.addInitScript(() => {
    const call = (window as unknown as { __kudiroTestCredential: (c: string, k: string, v?: string) => Promise<unknown> })
      .__kudiroTestCredential;
    Object.defineProperty(window, '__KUDIRO_BRIDGE__', {
      configurable: true,
      value: Object.freeze({
        invoke: (command: string, args: { key?: string; value?: string } = {}) =>
          call(command, String(args.key), args.value).catch((e: unknown) => Promise.reject(String(e))),
      }),
    });
  });
}

/** Opens the app with the configuration the host would inject before page scripts. */
export async function openApp(browser: Browser, options: OpenAppOptions): Promise<Page> {
  const context = options.context ?? (await browser.newContext());
  if (options.hostBridge ?? true) await installHostBridge(context);
  const config = { apiUrl: options.apiUrl, siteUrl: options.siteUrl ?? 'https://kudiro.app/', fontUrl: '' };
  await context.addInitScript((cfg) => {
    Object.defineProperty(window, '__KUDIRO_CONFIG__', { value: Object.freeze(cfg), configurable: true });
  }, config);
  const page = await context.newPage();
  await page.goto(`${options.origin}/`);
  return page;
}

/** Signs in through the sign-in screen and waits for the workspace's navigation. */
export async function signIn(page: Page, email: string, password: string): Promise<void> {
  await page.getByLabel('Email').fill(email);
  await page.getByLabel('Password', { exact: true }).fill(password);
  await page.getByRole('button', { name: 'Sign In' }).click();
  await page.getByRole('button', { name: 'Logout' }).waitFor();
}

export const DEMO = {
  owner: { email: 'owner@demo.kudiro.test', password: 'demo-owner-1' },
  cashier: { email: 'cashier@demo.kudiro.test', password: 'demo-cashier-1' },
  clerk: { email: 'clerk@demo.kudiro.test', password: 'demo-clerk-1' },
} as const;
