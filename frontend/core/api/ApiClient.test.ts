import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { api, server } from '../../test/server';
import { OWNER, signIn } from '../../test/session';
import { useSessionStore } from '../session/SessionStore';
import { useToastStore } from '../toast/ToastCenter';
import { ApiClient, isPublicPath, SESSION_EXPIRED_MESSAGE } from './ApiClient';

const toastMessages = () => useToastStore.getState().toasts.map((toast) => `${toast.type}: ${toast.message}`);

/** A service whose valid access token is `valid`; counts refreshes and records every Authorization header. */
function tokenService({ valid = 'access-2', refresh = () => HttpResponse.json({ data: { accessToken: 'access-2', refreshToken: 'refresh-2' } }) as Response } = {}) {
  const seen: Array<string | null> = [];
  const refreshBodies: unknown[] = [];
  server.use(
    http.post(api('/auth/refresh'), async ({ request }) => {
      refreshBodies.push(await request.json());
      seen.push(`refresh:${request.headers.get('authorization')}`);
      return refresh();
    }),
    http.get(api('/items/:id'), ({ request, params }) => {
      const auth = request.headers.get('authorization');
      seen.push(auth);
      return auth === `Bearer ${valid}` ? HttpResponse.json({ id: params.id }) : new HttpResponse(null, { status: 401 });
    }),
  );
  return { seen, refreshBodies };
}

describe('ApiClient requests', () => {
  it('resolves paths against the base URL and leaves absent query values out', async () => {
    signIn();
    let url = '';
    server.use(http.get(api('/inventory'), ({ request }) => ((url = request.url), HttpResponse.json([]))));
    await ApiClient.get('/inventory', { params: { search: 'rice', category: undefined, branch: null, page: 2 } });
    expect(url).toBe(`${api('/inventory')}?search=rice&page=2`);
  });

  it.each([
    ['/auth/login', true],
    ['/auth/refresh', true],
    ['/business/register', true],
    ['/v2/auth/login/extra', true],
    ['/users/42/reset-password', false],
    ['/auth/logins-report', true],
    ['/sales', false],
  ])('path %s is public: %s (substring rule)', (path, expected) => {
    expect(isPublicPath(path)).toBe(expected);
  });

  it('sends the bearer token on private paths only', async () => {
    signIn();
    const headers: Record<string, string | null> = {};
    server.use(
      http.post(api('/users/:id/reset-password'), ({ request }) => ((headers.reset = request.headers.get('authorization')), HttpResponse.json({}))),
      http.post(api('/auth/forgot-password'), ({ request }) => ((headers.forgot = request.headers.get('authorization')), HttpResponse.json({}))),
    );
    await ApiClient.post('/users/7/reset-password', {});
    await ApiClient.post('/auth/forgot-password', { email: 'a@b.c' });
    expect(headers).toEqual({ reset: 'Bearer access-1', forgot: null });
  });
});

describe('ApiClient failures and toasts', () => {
  it.each([
    ['a message list', 400, { message: ['name is required', 'price must be positive'] }, 'name is required, price must be positive'],
    ['a message string', 409, { message: 'Customer has sales' }, 'Customer has sales'],
    ['an empty body', 500, null, 'Request failed (500). Please try again.'],
    ['a body without message', 422, { error: 'x' }, 'Request failed (422). Please try again.'],
  ])('a response with %s toasts its sentence and rejects with the response', async (_label, status, body, message) => {
    signIn();
    server.use(http.get(api('/sales'), () => (body === null ? new HttpResponse(null, { status }) : HttpResponse.json(body, { status }))));
    const failure = await ApiClient.get('/sales').catch((error: unknown) => error);
    expect(failure).toMatchObject({ response: { status } });
    expect(toastMessages()).toEqual([`error: ${message}`]);
  });

  it('a network failure rejects without a response and toasts the network sentence', async () => {
    signIn();
    server.use(http.get(api('/sales'), () => HttpResponse.error()));
    const failure = await ApiClient.get('/sales').catch((error: unknown) => error);
    expect(failure).toMatchObject({ isAxiosError: true });
    expect((failure as { response?: unknown }).response).toBeUndefined();
    expect(toastMessages()).toEqual(['error: Network error — check your connection and try again.']);
  });

  it('suppressToast keeps quiet but still fails to the caller', async () => {
    signIn();
    server.use(http.get(api('/sales'), () => HttpResponse.json({ message: 'nope' }, { status: 400 })));
    await expect(ApiClient.get('/sales', { suppressToast: true })).rejects.toMatchObject({ response: { status: 400 } });
    expect(toastMessages()).toEqual([]);
  });

  it('a 401 from /auth/login is not refreshed and toasts the service message', async () => {
    signIn();
    const { seen } = tokenService();
    server.use(http.post(api('/auth/login'), () => HttpResponse.json({ message: 'Invalid credentials' }, { status: 401 })));
    await expect(ApiClient.post('/auth/login', { email: 'x', password: 'y' })).rejects.toMatchObject({ response: { status: 401 } });
    expect(seen).toEqual([]);
    expect(toastMessages()).toEqual(['error: Invalid credentials']);
  });
});

describe('token refresh', () => {
  it('two concurrent 401s share one refresh and both are re-sent with the new token', async () => {
    signIn();
    const { seen, refreshBodies } = tokenService();
    const [a, b] = await Promise.all([ApiClient.get('/items/a'), ApiClient.get('/items/b')]);
    expect([a.data, b.data]).toEqual([{ id: 'a' }, { id: 'b' }]);
    expect(refreshBodies).toEqual([{ userId: OWNER._id, refreshToken: 'refresh-1' }]);
    // The refresh itself carries no bearer token; each request went out twice.
    expect(seen.filter((entry) => entry === 'refresh:null')).toHaveLength(1);
    expect(seen.filter((entry) => entry === 'Bearer access-1')).toHaveLength(2);
    expect(seen.filter((entry) => entry === 'Bearer access-2')).toHaveLength(2);
    expect(useSessionStore.getState()).toMatchObject({ accessToken: 'access-2', refreshToken: 'refresh-2', isAuthenticated: true });
    expect(toastMessages()).toEqual([]);
  });

  it('a re-sent request that gets 401 again is not refreshed twice and toasts once', async () => {
    signIn();
    const { refreshBodies } = tokenService({ valid: 'never-valid' });
    await expect(ApiClient.get('/items/a')).rejects.toMatchObject({ response: { status: 401 } });
    expect(refreshBodies).toHaveLength(1);
    expect(toastMessages()).toEqual(['error: Request failed (401). Please try again.']);
  });

  it('a refresh answered 401 signs out and the toast says the session expired', async () => {
    signIn();
    tokenService({ refresh: () => HttpResponse.json({ message: 'bad refresh' }, { status: 401 }) });
    await expect(ApiClient.get('/items/a')).rejects.toMatchObject({ response: { status: 401 } });
    expect(useSessionStore.getState()).toMatchObject({ isAuthenticated: false, user: null, accessToken: null });
    expect(toastMessages()).toEqual([`error: ${SESSION_EXPIRED_MESSAGE}`]);
  });

  it.each([
    ['fails without an answer', () => HttpResponse.error()],
    ['answers 500', () => new HttpResponse(null, { status: 500 })],
    ['answers without tokens', () => HttpResponse.json({ data: {} })],
  ])('a refresh that %s keeps the session and toasts the request failure', async (_label, refresh) => {
    signIn();
    tokenService({ refresh: refresh as () => Response });
    await expect(ApiClient.get('/items/a')).rejects.toMatchObject({ response: { status: 401 } });
    expect(useSessionStore.getState()).toMatchObject({ isAuthenticated: true, accessToken: 'access-1' });
    expect(toastMessages()).toEqual(['error: Request failed (401). Please try again.']);
  });

  it('without a refresh token no refresh is asked for and the user stays signed in', async () => {
    signIn(OWNER, { accessToken: 'access-1', refreshToken: null as unknown as string });
    const { refreshBodies } = tokenService();
    await expect(ApiClient.get('/items/a')).rejects.toMatchObject({ response: { status: 401 } });
    expect(refreshBodies).toEqual([]);
    expect(useSessionStore.getState().isAuthenticated).toBe(true);
  });

  it('a refresh answer that arrives after sign-out is dropped', async () => {
    signIn();
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    tokenService({
      refresh: (() => gate.then(() => HttpResponse.json({ accessToken: 'late', refreshToken: 'late-r' }))) as unknown as () => Response,
    });
    const request = ApiClient.get('/items/a').catch((error: unknown) => error);
    await new Promise((resolve) => setTimeout(resolve, 20));
    useSessionStore.getState().logout();
    release();
    expect(await request).toMatchObject({ response: { status: 401 } });
    expect(useSessionStore.getState()).toMatchObject({ accessToken: null, refreshToken: null, isAuthenticated: false });
    expect(toastMessages()).toEqual([`error: ${SESSION_EXPIRED_MESSAGE}`]);
  });

  it('the next 401 after a finished refresh starts a new one', async () => {
    signIn();
    let valid = 'access-2';
    let round = 1;
    const refreshes: unknown[] = [];
    server.use(
      http.post(api('/auth/refresh'), async ({ request }) => {
        refreshes.push(await request.json());
        round += 1;
        valid = `access-${round}`;
        return HttpResponse.json({ accessToken: valid, refreshToken: `refresh-${round}` });
      }),
      http.get(api('/items/:id'), ({ request }) =>
        request.headers.get('authorization') === `Bearer ${valid}` ? HttpResponse.json({}) : new HttpResponse(null, { status: 401 }),
      ),
    );
    await ApiClient.get('/items/a');
    useSessionStore.setState({ accessToken: 'expired' });
    await ApiClient.get('/items/b');
    expect(refreshes).toEqual([
      { userId: OWNER._id, refreshToken: 'refresh-1' },
      { userId: OWNER._id, refreshToken: 'refresh-2' },
    ]);
  });
});
