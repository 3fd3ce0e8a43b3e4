import { RefreshClient } from '../api/RefreshClient';
import { failureResponse } from '../api/apiErrorMessage';
import { payloadOf } from '../api/envelope';

/** The parts of the session a token renewal reads and writes. */
export interface RefreshableSession {
  user: { _id?: string } | null;
  refreshToken: string | null;
  isAuthenticated: boolean;
  setTokens(accessToken: string, refreshToken: string): void;
  logout(): void;
}

/**
 * A renewal of the token pair for the session that `current` reads. Every caller that
 * arrives while a renewal is out shares its result, so concurrent 401s send one
 * POST /auth/refresh.
 */
export function createTokenRefresh(current: () => RefreshableSession): () => Promise<boolean> {
  let running: Promise<boolean> | null = null;

  async function refreshOnce(): Promise<boolean> {
    const { user, refreshToken } = current();
    const userId = user?._id;
    if (!userId || !refreshToken) return false;
    try {
      const response = await RefreshClient.post('/auth/refresh', { userId, refreshToken });
      const payload = payloadOf<{ accessToken?: unknown; refreshToken?: unknown }>(response.data);
      const session = current();
      // A session closed (or replaced) while the refresh was out must not be written back.
      if (!session.isAuthenticated || session.refreshToken !== refreshToken || session.user?._id !== userId) {
        return false;
      }
      if (typeof payload?.accessToken !== 'string' || typeof payload.refreshToken !== 'string') return false;
      session.setTokens(payload.accessToken, payload.refreshToken);
      return true;
    } catch (failure) {
      if (failureResponse(failure)?.status === 401) {
        const session = current();
        if (session.refreshToken === refreshToken) session.logout();
      }
      return false;
    }
  }

  return () => {
    if (!running) {
      running = refreshOnce().finally(() => {
        running = null;
      });
    }
    return running;
  };
}
