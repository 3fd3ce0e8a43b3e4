import { create } from 'zustand';
import { ApiClient, setSessionHooks } from '../api/ApiClient';
import { failureBodyMessage, isNetworkFailure } from '../api/apiErrorMessage';
import { serverCertificateProblem } from '../host/serverCertificate';
import { payloadOf } from '../api/envelope';
import { SecureStorage } from './SecureStorage';
import { forgetSignedIn, rememberSignedIn } from './signedInHint';
import { createTokenRefresh } from './tokenRefresh';
import type { RegistrationRequest, SessionUser, SignInPayload } from './types';

export type { RegistrationRequest, SessionUser, SignInPayload, UserBranch } from './types';

export interface SessionState {
  user: SessionUser | null;
  accessToken: string | null;
  refreshToken: string | null;
  isAuthenticated: boolean;
  isAuthReady: boolean;
  isLoading: boolean;
  error: string | null;
  businessProfile: Record<string, unknown> | null;

  initAuth(): Promise<void>;
  login(email: string, password: string): Promise<SignInPayload>;
  register(registration: RegistrationRequest): Promise<unknown>;
  forgotPassword(email: string): Promise<unknown>;
  verifyOtp(email: string, otp: string): Promise<unknown>;
  resetPassword(email: string, otp: string, password: string): Promise<unknown>;
  setTokens(accessToken: string, refreshToken: string): void;
  setBusinessProfile(profile: Record<string, unknown> | null): void;
  /** Replaces the in-memory user (a filled-in branch or bank details); not stored. */
  setUser(user: SessionUser): void;
  logout(): void;
  clearError(): void;
}

const SESSION_KEYS = ['access_token', 'refresh_token', 'user_json'] as const;

/** The auth screens show a list of messages one after another, without separator. */
function accountErrorText(failure: unknown, fallback: string): string {
  const message = failureBodyMessage(failure);
  if (Array.isArray(message)) return message.join('');
  return message ?? fallback;
}

export const initialSessionState = {
  user: null,
  accessToken: null,
  refreshToken: null,
  isAuthenticated: false,
  isAuthReady: false,
  isLoading: false,
  error: null,
  businessProfile: null,
} satisfies Partial<SessionState>;

export const useSessionStore = create<SessionState>()((set, get) => {
  /** The common frame of the account operations that do not open a session. */
  async function accountCall<T>(fallback: string, call: () => Promise<T>): Promise<T> {
    set({ isLoading: true, error: null });
    try {
      const result = await call();
      set({ isLoading: false });
      return result;
    } catch (failure) {
      set({ isLoading: false, error: accountErrorText(failure, fallback) });
      throw failure;
    }
  }

  return {
    ...initialSessionState,

    async initAuth() {
      try {
        const [accessToken, refreshToken, userJson] = await Promise.all(
          SESSION_KEYS.map((key) => SecureStorage.read(key)),
        );
        if (accessToken && userJson) {
          const user: unknown = JSON.parse(userJson);
          if (user === null || typeof user !== 'object' || Array.isArray(user)) {
            throw new Error('the stored user record is not an object');
          }
          set({ user: user as SessionUser, accessToken, refreshToken, isAuthenticated: true });
        }
      } catch (error) {
        console.warn('[authStore] could not restore the stored session:', error);
      } finally {
        // Keeps the next start's first paint in step with what was found this time.
        if (get().isAuthenticated) rememberSignedIn();
        else forgetSignedIn();
        set({ isAuthReady: true });
      }
    },

    async login(email, password) {
      set({ isLoading: true, error: null });
      try {
        const response = await ApiClient.post('/auth/login', { email, password });
        const payload = payloadOf<SignInPayload>(response.data);
        if (!payload || typeof payload.accessToken !== 'string' || !payload.user) {
          throw new Error('The service answered the sign-in without a session');
        }
        // The session opens only once its values are in the credential store.
        await Promise.all([
          SecureStorage.put('access_token', payload.accessToken),
          payload.refreshToken
            ? SecureStorage.put('refresh_token', payload.refreshToken)
            : SecureStorage.remove('refresh_token'),
          SecureStorage.put('user_json', JSON.stringify(payload.user)),
        ]);
        rememberSignedIn();
        set({
          user: payload.user,
          accessToken: payload.accessToken,
          refreshToken: payload.refreshToken ?? null,
          isAuthenticated: true,
          isLoading: false,
        });
        return payload;
      } catch (failure) {
        // A till that cannot reach its server only because the certificate changed must say so,
        // or the shop looks for a network fault that is not there.
        const certificateProblem = isNetworkFailure(failure) ? await serverCertificateProblem() : null;
        set({ isLoading: false, error: certificateProblem ?? accountErrorText(failure, 'Login failed') });
        throw failure;
      }
    },

    register: (registration) =>
      accountCall('Registration failed', async () => (await ApiClient.post('/business/register', registration)).data),

    forgotPassword: (email) =>
      accountCall('Failed to request password reset', async () =>
        payloadOf((await ApiClient.post('/auth/forgot-password', { email })).data),
      ),

    verifyOtp: (email, otp) =>
      accountCall('Invalid or expired code', async () =>
        payloadOf((await ApiClient.post('/auth/verify-otp', { email, otp })).data),
      ),

    resetPassword: (email, otp, password) =>
      accountCall('Failed to reset password', async () =>
        payloadOf((await ApiClient.post('/auth/reset-password', { email, otp, password })).data),
      ),

    setTokens(accessToken, refreshToken) {
      set({ accessToken, refreshToken });
      void SecureStorage.put('access_token', accessToken);
      void SecureStorage.put('refresh_token', refreshToken);
    },

    setBusinessProfile(profile) {
      set({ businessProfile: profile });
    },

    setUser(user) {
      if (get().isAuthenticated) set({ user });
    },

    logout() {
      set({ user: null, accessToken: null, refreshToken: null, businessProfile: null, isAuthenticated: false });
      forgetSignedIn();
      for (const key of SESSION_KEYS) void SecureStorage.remove(key);
    },

    clearError() {
      set({ error: null });
    },
  };
});

/** Renews this session's token pair; concurrent callers share one request. */
export const refreshAccessToken = createTokenRefresh(() => useSessionStore.getState());

setSessionHooks({
  accessToken: () => useSessionStore.getState().accessToken,
  refresh: refreshAccessToken,
  isSignedIn: () => useSessionStore.getState().isAuthenticated,
});

/** The signed-in user's id, or null; queued writes are stamped with it. */
export function currentUserId(): string | null {
  const { isAuthenticated, user } = useSessionStore.getState();
  return isAuthenticated && typeof user?._id === 'string' ? user._id : null;
}

/** The business the signed-in user works for, as a key for data that must not cross businesses. */
export function currentBusinessScope(): string | null {
  const { isAuthenticated, user } = useSessionStore.getState();
  if (!isAuthenticated || !user) return null;
  const business: unknown = user.businessId ?? user.business?._id ?? user.business?.id;
  if ((typeof business === 'string' && business !== '') || typeof business === 'number') return `business:${business}`;
  // Without a business id, scope to the user: stricter, never wider.
  return typeof user._id === 'string' ? `user:${user._id}` : null;
}
