import { appConfig } from '../config';

/**
 * Adds the web-font stylesheet named by the configuration. An injected empty
 * address means "no web font" (offline kiosks, tests); the system fonts then serve.
 */
export function loadFont(doc: Document = document): void {
  const injected = typeof window !== 'undefined' ? window.__KUDIRO_CONFIG__ : undefined;
  if (injected && 'fontUrl' in injected && !injected.fontUrl) return;
  const href = appConfig.fontUrl;
  if (!href || doc.querySelector(`link[data-kudiro-font]`)) return;
  const link = doc.createElement('link');
  link.rel = 'stylesheet';
  link.href = href;
  link.dataset.kudiroFont = '';
  doc.head.appendChild(link);
}
