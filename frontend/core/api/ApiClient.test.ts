import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { api, server } from '../../test/server';
import { signIn } from '../../test/session';
import { ApiClient } from './ApiClient';

describe('smoke', () => {
  it('sends the bearer token', async () => {
    signIn();
    let auth: string | null = null;
    server.use(http.get(api('/sales'), ({ request }) => { auth = request.headers.get('authorization'); return HttpResponse.json({ data: [] }); }));
    const response = await ApiClient.get('/sales');
    expect(response.data).toEqual({ data: [] });
    expect(auth).toBe('Bearer access-1');
  });
});
