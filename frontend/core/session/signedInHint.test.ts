import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { api, server } from '../../test/server';
import { OWNER } from '../../test/session';
import { useSessionStore } from './SessionStore';
import { SIGNED_IN_HINT_KEY } from './signedInHint';

const session = () => useSessionStore.getState();
const hint = () => localStorage.getItem(SIGNED_IN_HINT_KEY);

describe('the signed-in hint the first paint reads', () => {
  it('is set by a sign-in and removed by the sign-out, and never holds a token', async () => {
    installFakeBridge();
    server.use(http.post(api('/auth/login'), () => HttpResponse.json({ data: { accessToken: 'acc-secret', refreshToken: 'ref-secret', user: OWNER } })));
    await session().login('owner@demo.kudiro.test', 'pw');
    expect(hint()).toBe('1');
    session().logout();
    expect(hint()).toBeNull();
  });

  it('is left unset by a failed sign-in', async () => {
    installFakeBridge();
    server.use(http.post(api('/auth/login'), () => HttpResponse.json({ message: 'Invalid email or password' }, { status: 401 })));
    await expect(session().login('owner@demo.kudiro.test', 'wrong')).rejects.toBeTruthy();
    expect(hint()).toBeNull();
  });

  it.each([
    ['a stored session is restored', { access_token: 'a', user_json: JSON.stringify(OWNER) }, '1', '1'],
    ['a session stored before the hint existed is restored', { access_token: 'a', user_json: JSON.stringify(OWNER) }, null, '1'],
    ['the stored session is gone', {}, '1', null],
    ['the stored user record is corrupt', { access_token: 'a', user_json: '{' }, '1', null],
  ])('follows the start-up restore when %s', async (_label, stored, before, after) => {
    if (before) localStorage.setItem(SIGNED_IN_HINT_KEY, before);
    installFakeBridge(stored);
    await session().initAuth();
    expect(hint()).toBe(after);
  });
});
