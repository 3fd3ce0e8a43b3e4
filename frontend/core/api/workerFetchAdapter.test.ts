import { delay, http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { api, server } from '../../test/server';
import { signIn } from '../../test/session';
import { useToastStore } from '../toast/ToastCenter';
import { ApiClient, RAW_BODY } from './ApiClient';
import { isNetworkFailure } from './apiErrorMessage';
import { createBodyFetcher, type BodyFetchRequest } from './bodyFetcher';
import { closeBodyFetchWorker } from './workerFetchAdapter';

const text = (body: ArrayBuffer) => new TextDecoder().decode(body);

/** A worker running the real body fetcher on this thread; `startable: false` is a web view that refuses it. */
class InProcessWorker {
  static startable = true;
  static asked: BodyFetchRequest[] = [];
  onmessage: ((event: { data: unknown }) => void) | null = null;
  onerror: ((event: { preventDefault(): void }) => void) | null = null;
  private fetcher = createBodyFetcher((message) => queueMicrotask(() => this.onmessage?.({ data: message })));
  postMessage(request: BodyFetchRequest) {
    InProcessWorker.asked.push(request);
    if (!InProcessWorker.startable) queueMicrotask(() => this.onerror?.({ preventDefault() {} }));
    else void this.fetcher.handle(request);
  }
  terminate() {}
}

const fetchesAsked = () => InProcessWorker.asked.filter((r) => r.kind === 'fetch').length;

beforeEach(() => {
  InProcessWorker.startable = true;
  InProcessWorker.asked = [];
  vi.stubGlobal('Worker', InProcessWorker);
  signIn();
});

afterEach(() => {
  closeBodyFetchWorker();
  vi.unstubAllGlobals();
});

describe('big answers read by a worker (RAW_BODY)', () => {
  it('sends the path, query and token from the worker and gives the body as an ArrayBuffer', async () => {
    const seen: { url: string; auth: string | null; type: string | null }[] = [];
    server.use(
      http.get(api('/fashion/orders'), ({ request }) => {
        seen.push({ url: request.url, auth: request.headers.get('authorization'), type: request.headers.get('content-type') });
        return HttpResponse.json({ data: [{ _id: 'o1' }] });
      }),
    );
    const response = await ApiClient.get<ArrayBuffer>('/fashion/orders', { params: { status: 'cutting', page: undefined }, ...RAW_BODY });
    expect(JSON.parse(text(response.data))).toEqual({ data: [{ _id: 'o1' }] });
    expect(response.status).toBe(200);
    expect(response.headers['content-type']).toContain('application/json');
    expect(seen).toEqual([{ url: `${api('/fashion/orders')}?status=cutting`, auth: 'Bearer access-1', type: null }]);
    expect(fetchesAsked()).toBe(1);
  });

  it.each([
    [400, { message: ['status must be one of the seven stages', 'page must be a number'] }, 'status must be one of the seven stages, page must be a number'],
    [500, { message: 'Database is locked' }, 'Database is locked'],
  ])('a refusal (%i) fails with its answer, read back as JSON, and toasts the service message', async (status, body, toast) => {
    server.use(http.get(api('/fashion/orders'), () => HttpResponse.json(body, { status })));
    const failure = await ApiClient.get('/fashion/orders', RAW_BODY).catch((e: unknown) => e);
    expect(failure).toMatchObject({ isAxiosError: true, response: { status, data: body } });
    expect(useToastStore.getState().toasts.map((t) => t.message)).toEqual([toast]);
    expect(fetchesAsked()).toBe(1);
  });

  it('a 401 renews the token once and the worker sends the request again with the new one', async () => {
    const auths: (string | null)[] = [];
    server.use(
      http.post(api('/auth/refresh'), () => HttpResponse.json({ data: { accessToken: 'access-2', refreshToken: 'refresh-2' } })),
      http.get(api('/fashion/orders'), ({ request }) => {
        auths.push(request.headers.get('authorization'));
        return auths.length === 1 ? new HttpResponse(null, { status: 401 }) : HttpResponse.json({ data: [] });
      }),
    );
    const response = await ApiClient.get<ArrayBuffer>('/fashion/orders', RAW_BODY);
    expect(JSON.parse(text(response.data))).toEqual({ data: [] });
    expect(auths).toEqual(['Bearer access-1', 'Bearer access-2']);
    expect(fetchesAsked()).toBe(2);
  });

  it.each([
    ['the worker could not start', false, () => HttpResponse.json({ data: ['sent from the page'] })],
    ['the worker got no answer', true, 'page-only'],
  ] as const)('when %s, the page sends the request itself', async (_, startable, answer) => {
    InProcessWorker.startable = startable;
    let tries = 0;
    server.use(
      http.get(api('/fashion/orders'), () => {
        tries += 1;
        // The worker's try is the first: it finds the network down; the page's goes through.
        if (answer === 'page-only') return tries === 1 ? HttpResponse.error() : HttpResponse.json({ data: ['sent from the page'] });
        return answer();
      }),
    );
    const response = await ApiClient.get<ArrayBuffer>('/fashion/orders', RAW_BODY);
    expect(JSON.parse(text(response.data))).toEqual({ data: ['sent from the page'] });
    expect(tries).toBe(startable ? 2 : 1);
  });

  it('offline, fails without a response, as a list falling back to its cached copy expects', async () => {
    server.use(http.get(api('/fashion/orders'), () => HttpResponse.error()));
    const failure = await ApiClient.get('/fashion/orders', { ...RAW_BODY, suppressToast: true }).catch((e: unknown) => e);
    expect(isNetworkFailure(failure)).toBe(true);
  });

  it('past its time limit, the worker gives the request up and it fails as unanswered, never sent again', async () => {
    let tries = 0;
    server.use(
      http.get(api('/fashion/orders'), async () => {
        tries += 1;
        await delay('infinite');
        return HttpResponse.json({});
      }),
    );
    const failure = await ApiClient.get('/fashion/orders', { ...RAW_BODY, timeout: 50, suppressToast: true }).catch((e: unknown) => e);
    expect(isNetworkFailure(failure)).toBe(true);
    expect(InProcessWorker.asked.map((r) => r.kind)).toEqual(['fetch', 'abort']);
    expect(tries).toBe(1);
  });
});
