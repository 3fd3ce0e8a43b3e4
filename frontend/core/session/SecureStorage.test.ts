import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { fallbackEntry, SecureStorage } from './SecureStorage';

describe('SecureStorage with a working credential store', () => {
  it('round-trips a value and removes it', async () => {
    const bridge = installFakeBridge();
    await SecureStorage.put('access_token', 'tok');
    expect(bridge.store.get('access_token')).toBe('tok');
    await expect(SecureStorage.read('access_token')).resolves.toBe('tok');
    await SecureStorage.remove('access_token');
    await expect(SecureStorage.read('access_token')).resolves.toBeNull();
  });

  it('uses an old fallback entry while the store has nothing, and drops it at the next successful store', async () => {
    const bridge = installFakeBridge();
    localStorage.setItem(fallbackEntry('access_token'), 'old-token');
    await expect(SecureStorage.read('access_token')).resolves.toBe('old-token');
    await SecureStorage.put('access_token', 'new-token');
    expect(localStorage.getItem(fallbackEntry('access_token'))).toBeNull();
    expect(bridge.store.get('access_token')).toBe('new-token');
  });

  it('prefers the credential store over a fallback entry', async () => {
    installFakeBridge({ user_json: '{"_id":"new"}' });
    localStorage.setItem(fallbackEntry('user_json'), '{"_id":"old"}');
    await expect(SecureStorage.read('user_json')).resolves.toBe('{"_id":"new"}');
  });
});

describe('SecureStorage with the credential store down', () => {
  it.each([
    ['a failing Secret Service', () => (installFakeBridge().failing = true)],
    ['no host at all', () => undefined],
  ])('with %s, tokens stay in memory only and the user record goes to local storage', async (_label, breakStore) => {
    breakStore();
    await SecureStorage.put('access_token', 'secret-access');
    await SecureStorage.put('refresh_token', 'secret-refresh');
    await SecureStorage.put('user_json', '{"_id":"u1"}');

    await expect(SecureStorage.read('access_token')).resolves.toBe('secret-access');
    await expect(SecureStorage.read('refresh_token')).resolves.toBe('secret-refresh');
    await expect(SecureStorage.read('user_json')).resolves.toBe('{"_id":"u1"}');
    const stored = Object.keys(localStorage).map((key) => `${key}=${localStorage.getItem(key)}`);
    expect(stored).toEqual([`${fallbackEntry('user_json')}={"_id":"u1"}`]);

    // A restart loses the in-memory tokens but keeps the user record.
    SecureStorage.forgetSessionMemory();
    await expect(SecureStorage.read('access_token')).resolves.toBeNull();
    await expect(SecureStorage.read('user_json')).resolves.toBe('{"_id":"u1"}');
  });

  it('remove forgets the memory copy and the fallback entry even when the store refuses', async () => {
    const bridge = installFakeBridge();
    bridge.failing = true;
    await SecureStorage.put('access_token', 'a');
    localStorage.setItem(fallbackEntry('access_token'), 'legacy');
    await SecureStorage.remove('access_token');
    await expect(SecureStorage.read('access_token')).resolves.toBeNull();
    expect(localStorage.getItem(fallbackEntry('access_token'))).toBeNull();
  });
});
