// The service straight over HTTP, signed in as the demo owner: how a journey
// prepares data the screens do not reach, or checks what the screens saved.
import { DEMO } from './browser';
import type { RunningService } from './service';

/** The answer's envelope: `data`, and `meta` on paged lists; a few routes answer bare fields. */
export interface ApiAnswer {
  data?: unknown;
  meta?: { total: number };
  [field: string]: unknown;
}

export type OwnerCall = (method: string, path: string, payload?: unknown) => Promise<ApiAnswer>;

export async function ownerApi(service: RunningService): Promise<OwnerCall> {
  const login = await fetch(`${service.apiUrl}auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email: DEMO.owner.email, password: DEMO.owner.password }),
  });
  const body = (await login.json()) as { data?: { accessToken: string }; accessToken?: string };
  const token = body.data?.accessToken ?? body.accessToken;
  if (!token) throw new Error(`the demo owner could not sign in (${login.status})`);
  return async (method, path, payload) => {
    const answer = await fetch(`${service.apiUrl}${path.replace(/^\//, '')}`, {
      method,
      headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
      body: payload === undefined ? undefined : JSON.stringify(payload),
    });
    return (await answer.json()) as ApiAnswer;
  };
}
