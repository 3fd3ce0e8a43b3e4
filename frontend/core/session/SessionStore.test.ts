import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { api, server } from '../../test/server';
import { OWNER, signIn } from '../../test/session';
import { fallbackEntry, SecureStorage } from './SecureStorage';
import { initialSessionState, useSessionStore } from './SessionStore';

const session = () => useSessionStore.getState();
const signInPayload = { accessToken: 'acc', refreshToken: 'ref', user: OWNER };

/** A fresh start of the front end: in-memory state gone, the credential store and local storage kept. */
function restart() {
  SecureStorage.forgetSessionMemory();
  useSessionStore.setState({ ...initialSessionState });
}

describe('initAuth', () => {
  it.each([
    ['token, refresh token and user', { access_token: 'a', refresh_token: 'r', user_json: JSON.stringify(OWNER) }, true, 'r'],
    ['token and user without refresh token', { access_token: 'a', user_json: JSON.stringify(OWNER) }, true, null],
    ['a token without a user record', { access_token: 'a', refresh_token: 'r' }, false, null],
    ['a user record without a token', { refresh_token: 'r', user_json: JSON.stringify(OWNER) }, false, null],
    ['a corrupt user record', { access_token: 'a', user_json: '{not json' }, false, null],
    ['nothing stored', {}, false, null],
  ])('with %s restores: %s', async (_label, stored, restored, refreshToken) => {
    installFakeBridge(stored);
    expect(session().isAuthReady).toBe(false);
    await session().initAuth();
    expect(session().isAuthReady).toBe(true);
    expect(session().isAuthenticated).toBe(restored);
    if (restored) {
      expect(session()).toMatchObject({ user: OWNER, accessToken: 'a', refreshToken });
    } else {
      expect(session()).toMatchObject({ user: null, accessToken: null });
    }
  });

  it('restores from an old local fallback entry when the credential store has nothing', async () => {
    installFakeBridge({ user_json: JSON.stringify(OWNER) });
    localStorage.setItem(fallbackEntry('access_token'), 'legacy-access');
    await session().initAuth();
    expect(session()).toMatchObject({ isAuthenticated: true, accessToken: 'legacy-access' });
    session().logout();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(localStorage.getItem(fallbackEntry('access_token'))).toBeNull();
  });
});

describe('login', () => {
  it('stores the three values before opening the session and returns the payload', async () => {
    const bridge = installFakeBridge();
    let body: unknown;
    server.use(http.post(api('/auth/login'), async ({ request }) => ((body = await request.json()), HttpResponse.json({ data: signInPayload }))));
    const payload = await session().login('owner@demo.kudiro.test', 'demo-owner-1');
    expect(body).toEqual({ email: 'owner@demo.kudiro.test', password: 'demo-owner-1' });
    expect(payload).toEqual(signInPayload);
    expect(Object.fromEntries(bridge.store)).toEqual({ access_token: 'acc', refresh_token: 'ref', user_json: JSON.stringify(OWNER) });
    expect(session()).toMatchObject({ isAuthenticated: true, isLoading: false, user: OWNER, accessToken: 'acc', refreshToken: 'ref', error: null });
  });

  it('with the credential store down opens the session, but a restart shows sign-in and no token is in local storage', async () => {
    const bridge = installFakeBridge();
    bridge.failing = true;
    server.use(http.post(api('/auth/login'), () => HttpResponse.json(signInPayload)));
    await session().login('owner@demo.kudiro.test', 'pw');
    expect(session().isAuthenticated).toBe(true);
    const local = JSON.stringify({ ...localStorage });
    expect(local).not.toContain('acc');
    expect(local).not.toContain('ref"');

    restart();
    await session().initAuth();
    expect(session()).toMatchObject({ isAuthReady: true, isAuthenticated: false });
  });

  it.each([
    ['the service message', 401, { message: 'Invalid email or password' }, 'Invalid email or password'],
    ['a message list without separator', 400, { message: ['email must be an email', 'password is required'] }, 'email must be an emailpassword is required'],
    ['"Login failed" when there is no message', 500, null, 'Login failed'],
    ['"Login failed" without an answer', 0, null, 'Login failed'],
  ])('a failure shows %s and keeps the session closed', async (_label, status, body, error) => {
    installFakeBridge();
    server.use(
      http.post(api('/auth/login'), () =>
        status === 0 ? HttpResponse.error() : body ? HttpResponse.json(body, { status }) : new HttpResponse(null, { status }),
      ),
    );
    await expect(session().login('a@b.c', 'x')).rejects.toBeTruthy();
    expect(session()).toMatchObject({ error, isLoading: false, isAuthenticated: false });
  });

  it.each([
    ['presents another certificate', 0, 'other', "The shop server's certificate is not the one this till trusts."],
    ['presents the trusted certificate', 0, 'trusted', 'Login failed'],
    ['is unreachable', 0, 'unreachable', 'Login failed'],
    ['is judged by the system alone', 0, 'system', 'Login failed'],
    ['answers, whatever the host would say', 401, 'other', 'Invalid email or password'],
  ])('a sign-in to a server that %s shows the matching sentence', async (_label, status, verdict, error) => {
    const bridge = installFakeBridge();
    bridge.serverCertificate = verdict;
    server.use(
      http.post(api('/auth/login'), () =>
        status === 0 ? HttpResponse.error() : HttpResponse.json({ message: 'Invalid email or password' }, { status }),
      ),
    );
    await expect(session().login('a@b.c', 'x')).rejects.toBeTruthy();
    expect(session()).toMatchObject({ error, isLoading: false, isAuthenticated: false });
    expect(bridge.calls.some((c) => c.command === 'server_certificate')).toBe(status === 0);
  });

  it('marks isLoading while the service is asked', async () => {
    installFakeBridge();
    let seenLoading = false;
    server.use(http.post(api('/auth/login'), () => ((seenLoading = session().isLoading), HttpResponse.json(signInPayload))));
    await session().login('a@b.c', 'x');
    expect(seenLoading).toBe(true);
    expect(session().isLoading).toBe(false);
  });
});

describe('account operations that do not sign in', () => {
  const cases = [
    { name: 'register', path: '/business/register', fallback: 'Registration failed', call: () => session().register({ businessName: 'B', businessEmail: 'b@x.ng', businessPhone: '080', businessType: 'POS', ownerName: 'O', ownerEmail: 'o@x.ng' }) },
    { name: 'forgotPassword', path: '/auth/forgot-password', fallback: 'Failed to request password reset', call: () => session().forgotPassword('o@x.ng') },
    { name: 'verifyOtp', path: '/auth/verify-otp', fallback: 'Invalid or expired code', call: () => session().verifyOtp('o@x.ng', '123456') },
    { name: 'resetPassword', path: '/auth/reset-password', fallback: 'Failed to reset password', call: () => session().resetPassword('o@x.ng', '123456', 'new-password') },
  ];

  it.each(cases)('$name posts to $path without a bearer token and leaves the session alone', async ({ path, call }) => {
    signIn();
    let auth: string | null = 'unset';
    server.use(http.post(api(path), ({ request }) => ((auth = request.headers.get('authorization')), HttpResponse.json({ data: { ok: true } }))));
    const result = await call();
    expect(auth).toBeNull();
    expect(result).toEqual(path === '/business/register' ? { data: { ok: true } } : { ok: true });
    expect(session()).toMatchObject({ isLoading: false, error: null, isAuthenticated: true, accessToken: 'access-1' });
  });

  it.each(cases)('$name falls back to "$fallback" and uses the service message when there is one', async ({ path, fallback, call }) => {
    server.use(http.post(api(path), () => new HttpResponse(null, { status: 500 })));
    await expect(call()).rejects.toBeTruthy();
    expect(session()).toMatchObject({ error: fallback, isLoading: false });

    server.use(http.post(api(path), () => HttpResponse.json({ message: 'Email not found' }, { status: 404 })));
    await expect(call()).rejects.toBeTruthy();
    expect(session().error).toBe('Email not found');
    session().clearError();
    expect(session().error).toBeNull();
  });
});

describe('setTokens and logout', () => {
  it('setTokens replaces the pair and stores it', async () => {
    const bridge = installFakeBridge();
    signIn();
    session().setTokens('a2', 'r2');
    expect(session()).toMatchObject({ accessToken: 'a2', refreshToken: 'r2' });
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(Object.fromEntries(bridge.store)).toEqual({ access_token: 'a2', refresh_token: 'r2' });
  });

  it('logout closes the session and deletes the stored values', async () => {
    const bridge = installFakeBridge({ access_token: 'a', refresh_token: 'r', user_json: '{}' });
    localStorage.setItem(fallbackEntry('user_json'), '{}');
    signIn();
    session().setBusinessProfile({ name: 'Demo Shop' });
    session().logout();
    expect(session()).toMatchObject({ user: null, accessToken: null, refreshToken: null, businessProfile: null, isAuthenticated: false });
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(bridge.store.size).toBe(0);
    expect(localStorage.getItem(fallbackEntry('user_json'))).toBeNull();
  });
});
