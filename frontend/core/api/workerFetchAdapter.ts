import axios, { AxiosError, AxiosHeaders, type AxiosAdapter, type AxiosResponse, type InternalAxiosRequestConfig } from 'axios';
import type { BodyFetchReply, BodyFetchRequest } from './bodyFetcher';

type Settled = (reply: BodyFetchReply | null) => void;

const onMainThread: AxiosAdapter = (config) => axios.getAdapter('fetch')(config);

// One worker for the page's life, started on the first big answer; null once it could not start.
let worker: Worker | null | undefined;
const waiting = new Map<number, Settled>();
let nextSeq = 1;

function fetchWorker(): Worker | null {
  if (worker !== undefined) return worker;
  try {
    if (typeof Worker !== 'function') return (worker = null);
    const started = new Worker(new URL('./bodyFetch.worker.ts', import.meta.url), { type: 'module' });
    started.onmessage = ({ data }: MessageEvent<BodyFetchReply>) => {
      const settle = waiting.get(data.seq);
      waiting.delete(data.seq);
      settle?.(data);
    };
    started.onerror = (event) => {
      event.preventDefault();
      started.terminate();
      worker = null;
      // What it was asked goes out again from the page.
      const lost = [...waiting.values()];
      waiting.clear();
      for (const settle of lost) settle(null);
    };
    return (worker = started);
  } catch {
    return (worker = null);
  }
}

/** Stops the worker and gives up what it was sending; the next big answer starts another. */
export function closeBodyFetchWorker(): void {
  worker?.terminate();
  worker = undefined;
  const lost = [...waiting.values()];
  waiting.clear();
  for (const settle of lost) settle(null);
}

function headersToSend(config: InternalAxiosRequestConfig, hasBody: boolean): Record<string, string> {
  const headers: Record<string, string> = {};
  for (const [name, value] of Object.entries(AxiosHeaders.from(config.headers).toJSON() as Record<string, unknown>)) {
    if (value === null || value === undefined || value === false) continue;
    if (!hasBody && name.toLowerCase() === 'content-type') continue;
    headers[name] = Array.isArray(value) ? value.join(', ') : String(value);
  }
  return headers;
}

/** Settles like axios itself: the answer, or an AxiosError carrying it when its status is refused. */
function settleAnswer(config: InternalAxiosRequestConfig, reply: Extract<BodyFetchReply, { kind: 'answered' }>): AxiosResponse {
  const response: AxiosResponse = {
    data: reply.body,
    status: reply.status,
    statusText: reply.statusText,
    headers: AxiosHeaders.from(Object.fromEntries(reply.headers)),
    config,
    request: null,
  };
  if (!config.validateStatus || config.validateStatus(reply.status)) return response;
  const code = reply.status >= 500 ? AxiosError.ERR_BAD_RESPONSE : AxiosError.ERR_BAD_REQUEST;
  throw new AxiosError(`Request failed with status code ${reply.status}`, code, config, null, response);
}

/**
 * An axios adapter for a big answer taken as an ArrayBuffer (`RAW_BODY`): a worker sends the
 * request and reads the body, which reaches the page without a copy. Read on the page, a body of
 * 3 MB costs its main thread over 100 ms. Token, time limit, refresh on 401 and toasts stay with
 * `ApiClient`. A request the worker cannot send (no worker, no answer at all, a body that is not
 * text) is sent from the page, so every failure is axios's own: offline it fails there at once.
 */
export const workerFetchAdapter: AxiosAdapter = async (config) => {
  const hasBody = config.data !== undefined && config.data !== null;
  const sender = config.responseType === 'arraybuffer' && (!hasBody || typeof config.data === 'string') ? fetchWorker() : null;
  const signal = config.signal as AbortSignal | undefined;
  if (!sender || signal?.aborted) return onMainThread(config);
  const seq = nextSeq++;
  const reply = await new Promise<BodyFetchReply | null>((resolve) => {
    const giveUp = () => {
      waiting.delete(seq);
      sender.postMessage({ kind: 'abort', seq } satisfies BodyFetchRequest);
      resolve(null);
    };
    signal?.addEventListener('abort', giveUp, { once: true });
    waiting.set(seq, (settled) => {
      signal?.removeEventListener('abort', giveUp);
      resolve(settled);
    });
    sender.postMessage({
      kind: 'fetch',
      seq,
      url: axios.getUri(config),
      method: (config.method ?? 'get').toUpperCase(),
      headers: headersToSend(config, hasBody),
      body: hasBody ? (config.data as string) : undefined,
      withCredentials: Boolean(config.withCredentials),
    } satisfies BodyFetchRequest);
  });
  if (reply?.kind === 'answered') return settleAnswer(config, reply);
  // Given up (its signal, already aborted, makes axios fail at once as it would have), or no answer.
  return onMainThread(config);
};
