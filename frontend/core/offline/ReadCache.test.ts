import { AxiosError, type AxiosResponse } from 'axios';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { OWNER, signIn, signOut } from '../../test/session';
import { CACHE_BUDGET_CHARS, cacheEntryKey, ReadCache } from './ReadCache';

describe('ReadCache', () => {
  afterEach(() => vi.restoreAllMocks());

  it('keeps the last answer per key with the time it was stored', () => {
    signIn();
    ReadCache.put('inventory:b1::rice:2:20', { data: [{ _id: 'x' }], meta: { page: 2 } });
    ReadCache.put('inventory:b1::rice:2:20', { data: [{ _id: 'y' }], meta: { page: 2 } });
    const entry = ReadCache.get('inventory:b1::rice:2:20');
    expect(entry?.data).toEqual({ data: [{ _id: 'y' }], meta: { page: 2 } });
    expect(Date.parse(entry!.cachedAt)).not.toBeNaN();
    expect(JSON.parse(localStorage.getItem(cacheEntryKey('inventory:b1::rice:2:20'))!)).toHaveProperty('data');
    // Page 3 of the same query is another key.
    expect(ReadCache.get('inventory:b1::rice:3:20')).toBeNull();
  });

  it.each([
    ['another business', false, { ...OWNER, _id: 'u-9', businessId: 'business-2' }],
    ['another user of the same business', true, { ...OWNER, _id: 'u-9' }],
    ['a user whose business comes only as an object', true, { _id: 'u-9', business: { _id: 'business-1' } }],
    ['a user whose business object names another one', false, { _id: 'u-9', business: { id: 'business-3' } }],
  ])('an entry stored for business-1 is given to %s: %s', (_label, visible, user) => {
    signIn();
    ReadCache.put('sales:{}', { data: [1] });
    signIn(user);
    expect(ReadCache.get('sales:{}') !== null).toBe(visible);
  });

  it('keeps data given as JSON text as if given parsed, and its stored text is read back only for its business', () => {
    signIn();
    ReadCache.putText('orders', '{"data":[["o1",7]],"askedAt":5}');
    expect(ReadCache.get('orders')?.data).toEqual({ data: [['o1', 7]], askedAt: 5 });
    const parsed: unknown = JSON.parse(ReadCache.keptText('orders')!);
    expect(ReadCache.ownEntry(parsed)?.data).toEqual({ data: [['o1', 7]], askedAt: 5 });
    signIn({ ...OWNER, _id: 'u-9', businessId: 'business-2' });
    expect(ReadCache.ownEntry(parsed)).toBeNull();
    expect(ReadCache.keptText('missing')).toBeNull();
  });

  it('a user record without a business id scopes entries to that user', () => {
    signIn({ _id: 'lone' });
    ReadCache.put('k', 1);
    expect(ReadCache.get('k')?.data).toBe(1);
    signIn({ _id: 'other' });
    expect(ReadCache.get('k')).toBeNull();
    signOut();
    expect(ReadCache.get('k')).toBeNull();
  });

  it.each([['not JSON', '{x'], ['JSON null', 'null'], ['an object without data', '{"cachedAt":"x"}']])('an entry that is %s counts as none', (_label, text) => {
    signIn();
    localStorage.setItem(cacheEntryKey('k'), text);
    expect(ReadCache.get('k')).toBeNull();
  });

  it('drops the oldest answers once all together pass the budget, so the cache never crowds out the queues', () => {
    signIn();
    const third = 'x'.repeat(Math.floor(CACHE_BUDGET_CHARS / 3));
    for (const key of ['a', 'b', 'c', 'd']) ReadCache.put(key, { data: third });
    expect(ReadCache.get('a')).toBeNull();
    expect(ReadCache.get('d')?.data).toEqual({ data: third });
    let cached = 0;
    for (let i = 0; i < localStorage.length; i += 1) {
      const key = localStorage.key(i)!;
      if (key.startsWith('kudiro-cache:') && !key.endsWith('#index')) cached += localStorage.getItem(key)!.length;
    }
    expect(cached).toBeLessThanOrEqual(CACHE_BUDGET_CHARS);
  });

  it.each([
    { name: 'pushes out an older entry, never the spared one', size: 0.3, kept: ['whole', 'part'] },
    { name: 'is not kept, and its older copy goes, when only the spared one could make room', size: 0.5, kept: ['whole', 'older'] },
  ])('an entry that spares another $name', ({ size, kept }) => {
    signIn();
    const text = (share: number) => 'x'.repeat(Math.floor(CACHE_BUDGET_CHARS * share));
    ReadCache.put('whole', text(0.6));
    ReadCache.put('older', text(0.1));
    ReadCache.put('part', text(0.05));
    ReadCache.put('part', text(size), { sparing: ['whole'] });
    const present = ['whole', 'older', 'part'].filter((key) => ReadCache.get(key) !== null);
    expect(present).toEqual(kept);
  });

  it('a full storage is ignored silently', () => {
    signIn();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(() => ReadCache.put('k', { data: [] })).not.toThrow();
    expect(ReadCache.get('k')).toBeNull();
  });
});

describe('ReadCache.readThrough', () => {
  const noAnswer = () => Promise.reject(new AxiosError('Network Error', 'ERR_NETWORK'));
  const refused = () =>
    Promise.reject(new AxiosError('Request failed', 'ERR_BAD_RESPONSE', undefined, undefined, { status: 500, data: {} } as AxiosResponse));

  it('keeps a fresh answer, a bare list as {data}, and gives it back while no answer comes', async () => {
    signIn();
    expect(await ReadCache.readThrough('pos-products:b1::', () => Promise.resolve([{ _id: 'rice' }]))).toEqual({ body: [{ _id: 'rice' }], cachedAt: null });
    const offline = await ReadCache.readThrough('pos-products:b1::', noAnswer);
    expect(offline.body).toEqual({ data: [{ _id: 'rice' }] });
    expect(Date.parse(offline.cachedAt!)).not.toBeNaN();
  });

  it.each([
    ['no answer and nothing kept for the key', 'other-key', noAnswer],
    ['a refusal, even with an answer kept', 'k', refused],
  ])('throws the failure as it came on %s', async (_label, key, load) => {
    signIn();
    await ReadCache.readThrough('k', () => Promise.resolve({ data: [1] }));
    const failure = await ReadCache.readThrough(key, load).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(AxiosError);
  });
});
