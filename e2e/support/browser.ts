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
}

/** Opens the app with the configuration the host would inject before page scripts. */
export async function openApp(browser: Browser, options: OpenAppOptions): Promise<Page> {
  const context = options.context ?? (await browser.newContext());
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
