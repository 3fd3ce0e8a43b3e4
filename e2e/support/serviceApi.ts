import type { RunningService } from './service';

export interface ServiceAnswer {
  status: number;
  /** The body as sent. */
  body: any;
  /** The body's `data`, or the body itself when it has none. */
  data: any;
}

export type ServiceCall = (path: string, init?: { method?: string; body?: unknown }) => Promise<ServiceAnswer>;

/** The service straight over HTTP as one signed-in user, to set a journey up and to check what it left. */
export async function serviceAs(service: RunningService, user: { email: string; password: string }): Promise<ServiceCall> {
  const login = await fetch(`${service.apiUrl}auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email: user.email, password: user.password }),
  });
  const signedIn = (await login.json()) as { data?: { accessToken?: string }; accessToken?: string };
  const token = signedIn.data?.accessToken ?? signedIn.accessToken;
  if (!login.ok || !token) throw new Error(`sign-in of ${user.email} refused with ${login.status}`);
  return async (path, init = {}) => {
    const answer = await fetch(`${service.apiUrl}${path.replace(/^\//, '')}`, {
      method: init.method ?? 'GET',
      headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
      body: init.body === undefined ? undefined : JSON.stringify(init.body),
    });
    const text = await answer.text();
    const body = text ? JSON.parse(text) : null;
    return { status: answer.status, body, data: body?.data ?? body };
  };
}
