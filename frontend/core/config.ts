/**
 * Where the front end finds the service, the public site and the web font.
 *
 * The desktop host injects `window.__KUDIRO_CONFIG__` before any page script runs;
 * a plain browser (development, end-to-end runs without a host) falls back to the
 * values baked in at build time, then to the defaults below.
 */
export interface AppConfig {
  /** Base URL of the service API; its path ends in "/api/v1/". */
  apiUrl: string;
  /** Public web site, used for referral links. */
  siteUrl: string;
  /** Web-font stylesheet. */
  fontUrl: string;
  /** Set by the host when it could not start the service on this computer: why. */
  serviceProblem?: string;
}

export const DEFAULT_CONFIG: Readonly<AppConfig> = Object.freeze({
  apiUrl: 'http://127.0.0.1:8720/api/v1/',
  siteUrl: 'https://kudiro.app/',
  fontUrl: 'https://fonts.googleapis.com/css2?family=Inter:wght@300..800&display=swap',
});

declare global {
  interface Window {
    __KUDIRO_CONFIG__?: Partial<AppConfig>;
  }
}

function pick(...candidates: Array<string | undefined | null>): string | undefined {
  return candidates.find((value): value is string => typeof value === 'string' && value.trim() !== '');
}

/** Reads the configuration afresh; `appConfig` is this, taken once at start-up. */
export function readAppConfig(): AppConfig {
  const injected = (typeof window !== 'undefined' && window.__KUDIRO_CONFIG__) || {};
  const env = import.meta.env ?? {};
  return {
    apiUrl: pick(injected.apiUrl, env.VITE_KUDIRO_API_URL) ?? DEFAULT_CONFIG.apiUrl,
    siteUrl: pick(injected.siteUrl, env.VITE_KUDIRO_SITE_URL) ?? DEFAULT_CONFIG.siteUrl,
    fontUrl: pick(injected.fontUrl, env.VITE_KUDIRO_FONT_URL) ?? DEFAULT_CONFIG.fontUrl,
    ...(pick(injected.serviceProblem) ? { serviceProblem: pick(injected.serviceProblem) } : {}),
  };
}

/** What the sign-in screen says when the window could not start its service, else null. */
export function serviceProblemSentence(config: AppConfig = appConfig): string | null {
  return config.serviceProblem
    ? `Kudiro could not start its service on this computer (${config.serviceProblem}). Close Kudiro and open it again.`
    : null;
}

export const appConfig: Readonly<AppConfig> = Object.freeze(readAppConfig());
