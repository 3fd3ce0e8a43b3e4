import { http, HttpResponse } from 'msw';
import { renderHook, waitFor } from '@testing-library/react';
import { ReadCache } from '../core/offline/ReadCache';
import { TailoringApi } from './TailoringApi';
import { loadFashionList, useFashionList } from './loadFashionList';
import { api, later, server, signInTailor } from './testFixtures';

beforeEach(() => signInTailor());

describe('loadFashionList', () => {
  it.each([
    { name: 'no network', answer: () => HttpResponse.error() },
    { name: 'a refusal', answer: () => HttpResponse.json({ message: 'boom' }, { status: 500 }) },
  ])('on $name shows the cached list as offline, and keeps the list shown when nothing is cached', async ({ answer }) => {
    server.use(http.get(api('/fashion/customers'), answer));
    const call = () => TailoringApi.getCustomers({ search: '' });
    expect(await loadFashionList('fashion_customers', call)).toBeNull();
    ReadCache.put('fashion_customers', { data: [{ _id: 'c1' }] });
    expect(await loadFashionList('fashion_customers', call)).toEqual({ list: [{ _id: 'c1' }], offline: true });
  });

  it('shows and keeps only the latest query answer when an earlier one arrives late', async () => {
    server.use(
      http.get(api('/fashion/customers'), async ({ request }) => {
        const search = new URL(request.url).searchParams.get('search');
        if (search === 'a') await later(150);
        return HttpResponse.json({ data: [{ _id: search, name: `match ${search}` }] });
      }),
    );
    const { result, rerender } = renderHook(({ search }) =>
      useFashionList('fashion_customers', search, () => TailoringApi.getCustomers({ search })),
    { initialProps: { search: 'a' } });
    rerender({ search: 'ab' });
    await waitFor(() => expect(result.current.list).toEqual([{ _id: 'ab', name: 'match ab' }]));
    await later(250);
    expect(result.current.list).toEqual([{ _id: 'ab', name: 'match ab' }]);
    expect(result.current.loading).toBe(false);
    expect(ReadCache.get('fashion_customers')?.data).toMatchObject({ data: [{ _id: 'ab', name: 'match ab' }] });
  });

  it('never serves another business its cached list', async () => {
    ReadCache.put('fashion_customers', { data: [{ _id: 'c1' }] });
    signInTailor({ _id: 'u2', role: 'BUSINESS_OWNER', businessId: 'other-house', customPermissions: {} });
    server.use(http.get(api('/fashion/customers'), () => HttpResponse.error()));
    expect(await loadFashionList('fashion_customers', () => TailoringApi.getCustomers({}))).toBeNull();
  });
});
