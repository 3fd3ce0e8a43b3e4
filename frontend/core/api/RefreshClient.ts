import axios from 'axios';
import { appConfig } from '../config';
import { failureResponse } from './apiErrorMessage';
import { useSessionStore } from '../session/SessionStore';
import { payloadOf } from './envelope';

/**
 * The bare client used only to renew tokens: no bearer header, no toast and
 * no refresh of its own, so a refused refresh cannot recurse.
 */
export const RefreshClient = axios.create({ baseURL: appConfig.apiUrl });

let running: Promise<boolean> | null = null;

async function refreshOnce(): Promise<boolean> {
  const { user, refreshToken } = useSessionStore.getState();
  const userId = user?._id;
  if (!userId || !refreshToken) return false;
  try {
    const response = await RefreshClient.post('/auth/refresh', { userId, refreshToken });
    const payload = payloadOf<{ accessToken?: unknown; refreshToken?: unknown }>(response.data);
    const session = useSessionStore.getState();
    // A session closed (or replaced) while the refresh was out must not be written back.
    if (!session.isAuthenticated || session.refreshToken !== refreshToken || session.user?._id !== userId) {
      return false;
    }
    if (typeof payload?.accessToken !== 'string' || typeof payload.refreshToken !== 'string') return false;
    session.setTokens(payload.accessToken, payload.refreshToken);
    return true;
  } catch (failure) {
    if (failureResponse(failure)?.status === 401) {
      const session = useSessionStore.getState();
      if (session.refreshToken === refreshToken) session.logout();
    }
    return false;
  }
}

/**
 * Renews the token pair. Every caller that arrives while a renewal is out
 * shares its result, so concurrent 401s send one POST /auth/refresh.
 */
export function refreshAccessToken(): Promise<boolean> {
  if (!running) {
    running = refreshOnce().finally(() => {
      running = null;
    });
  }
  return running;
}
