// A signed-in tailoring house over core's mocked service.
import { useSessionStore } from '../core/session/SessionStore';
import type { SessionUser } from '../core/session/types';

export { api, server } from '../test/server';

export const tailor: SessionUser = {
  _id: 'user-tailor-1',
  name: 'Kemi Tailor',
  role: 'BUSINESS_OWNER',
  businessId: 'tailors-1',
  onboardingBusinessType: 'FASHION',
  customPermissions: {},
};

export function signInTailor(user: SessionUser = tailor): void {
  useSessionStore.setState({ user, accessToken: 'token', refreshToken: 'refresh', isAuthenticated: true, isAuthReady: true });
}

/** Resolves after `ms`: lets a test hold one answer back while a later one arrives. */
export const later = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
