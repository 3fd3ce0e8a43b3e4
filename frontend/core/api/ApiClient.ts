import axios, { AxiosHeaders, type AxiosError } from 'axios';
import { appConfig } from '../config';
import { ToastCenter } from '../toast/ToastCenter';
import { apiErrorMessage } from './apiErrorMessage';
import { workerFetchAdapter } from './workerFetchAdapter';

declare module 'axios' {
  interface AxiosRequestConfig {
    /** The caller reports this request's failure itself: no error toast (for every failure, or those the test picks). */
    suppressToast?: boolean | ((failure: AxiosError) => boolean);
    /** Set internally on the one re-send after a token refresh. */
    _retried?: boolean;
  }
}

/**
 * What the client needs from whoever holds the session. The session registers them
 * (`setSessionHooks`), so the client never imports the session and the two stay untied.
 */
export interface SessionHooks {
  /** The bearer token to send, or null when signed out. */
  accessToken(): string | null;
  /** Renews the token pair once (shared by concurrent callers); true when a re-send may go out. */
  refresh(): Promise<boolean>;
  /** Whether a session is still open (a refresh that ended it reads "session expired"). */
  isSignedIn(): boolean;
}

const signedOut: SessionHooks = { accessToken: () => null, refresh: async () => false, isSignedIn: () => false };
let session: SessionHooks = signedOut;

export function setSessionHooks(hooks: SessionHooks): void {
  session = hooks;
}

export const SESSION_EXPIRED_MESSAGE = 'Session expired — please log in again.';

/** Account paths that never carry the bearer token and are never refreshed. */
export const PublicAuthPaths = [
  '/auth/login',
  '/auth/refresh',
  '/auth/forgot-password',
  '/auth/verify-otp',
  '/auth/reset-password',
  '/business/register',
] as const;

/** Substring test on purpose: any path that contains a public path is public. */
export function isPublicPath(path: string | undefined): boolean {
  const url = path ?? '';
  return PublicAuthPaths.some((publicPath) => url.includes(publicPath));
}

/**
 * How long a request may go unanswered. A network that drops without the computer noticing
 * (Wi-Fi to the shop's server gone quiet) would otherwise hold a checkout on "PROCESSING…" for
 * minutes; after this the request counts as unanswered, so a sale is queued, under its
 * Idempotency-Key, and a list falls back to its cached page. The token refresh has no such
 * limit: giving up on a refresh the service may have done would spend the session's token.
 */
export const REQUEST_TIMEOUT_MS = 20_000;

// The abort signals this client made for its time limit (see the request interceptor).
const timeLimits = new WeakSet<object>();

/**
 * The one configured client every screen and store talks to the service with.
 * Callers use axios's get/post/put/patch/delete/request and read `response.data`;
 * a failure is an AxiosError whose `response` is absent for a network failure.
 */
export const ApiClient = axios.create({
  baseURL: appConfig.apiUrl,
  headers: { 'Content-Type': 'application/json' },
  timeout: REQUEST_TIMEOUT_MS,
});

ApiClient.interceptors.request.use((config) => {
  const accessToken = session.accessToken();
  if (accessToken && !isPublicPath(config.url)) {
    config.headers.set('Authorization', `Bearer ${accessToken}`);
  }
  // The time limit also as an abort signal: not every request layer the page may run on honours
  // the XMLHttpRequest timeout, and an aborted request counts as unanswered like a timed-out one.
  // The re-send after a token refresh gets a time limit of its own.
  if (config.timeout && (!config.signal || timeLimits.has(config.signal))) {
    const limit = AbortSignal.timeout(config.timeout);
    timeLimits.add(limit);
    config.signal = limit;
  }
  return config;
});

function report(failure: AxiosError, message: string): void {
  const quiet = failure.config?.suppressToast;
  if (typeof quiet === 'function' ? !quiet(failure) : !quiet) ToastCenter.error(message);
}

/**
 * Options for a request whose big answer is parsed elsewhere (a row source's worker): the body
 * comes as an ArrayBuffer, never decoded on the main thread, and is read off the network by a
 * worker (`workerFetchAdapter`; with `fetch` on the page where none can start, which still spares
 * the script time, about 200 ms for 13 MB, the XMLHttpRequest path spends on it).
 */
export const RAW_BODY = { responseType: 'arraybuffer', adapter: workerFetchAdapter } as const;

// A request that asked for the raw body (`responseType: 'arraybuffer'`, for a big answer parsed
// elsewhere) still gets a readable refusal: the service's `message` is what the user is shown.
function readableFailureBody(failure: AxiosError): void {
  const response = failure.response;
  if (!response || Object.prototype.toString.call(response.data) !== '[object ArrayBuffer]') return;
  const text = new TextDecoder().decode(response.data as ArrayBuffer);
  try {
    response.data = JSON.parse(text);
  } catch {
    response.data = text;
  }
}

ApiClient.interceptors.response.use(undefined, async (failure: AxiosError) => {
  readableFailureBody(failure);
  const config = failure.config;
  const status = failure.response?.status;
  if (config && status === 401 && !isPublicPath(config.url) && !config._retried) {
    if (await session.refresh()) {
      const headers = AxiosHeaders.from(config.headers);
      headers.set('Authorization', `Bearer ${session.accessToken()}`);
      // The outcome of the re-send, toast included, is handled by this same interceptor.
      return ApiClient.request({ ...config, headers, _retried: true });
    }
    report(failure, session.isSignedIn() ? apiErrorMessage(failure) : SESSION_EXPIRED_MESSAGE);
    throw failure;
  }
  report(failure, apiErrorMessage(failure));
  throw failure;
});
