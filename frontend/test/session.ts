import { useSessionStore, type SessionUser } from '../core/session/SessionStore';

export const OWNER: SessionUser = {
  _id: 'user-owner-1',
  email: 'owner@demo.kudiro.test',
  ownerName: 'Ada Owner',
  businessName: 'Demo Shop',
  role: 'BUSINESS_OWNER',
  businessId: 'business-1',
  onboardingBusinessType: 'POS',
  customPermissions: {},
};

export const CASHIER: SessionUser = {
  _id: 'user-cashier-1',
  email: 'cashier@demo.kudiro.test',
  name: 'Chidi Cashier',
  role: 'SHOP_ATTENDANT',
  businessId: 'business-1',
  onboardingBusinessType: 'POS',
  customPermissions: { view_sales: true, create_sale: true },
};

/** Opens a session in the store directly (no request, nothing stored), as a restored one would be. */
export function signIn(user: SessionUser = OWNER, tokens = { accessToken: 'access-1', refreshToken: 'refresh-1' }): SessionUser {
  useSessionStore.setState({
    user,
    accessToken: tokens.accessToken,
    refreshToken: tokens.refreshToken,
    isAuthenticated: true,
    isAuthReady: true,
    isLoading: false,
    error: null,
  });
  return user;
}

/** Closes the session in the store directly. */
export function signOut(): void {
  useSessionStore.setState({ user: null, accessToken: null, refreshToken: null, isAuthenticated: false, businessProfile: null });
}

/** Sets the web view's online flag (jsdom's navigator.onLine) and fires the matching event. */
export function setOnline(online: boolean, fireEvent = true): void {
  Object.defineProperty(window.navigator, 'onLine', { configurable: true, get: () => online });
  if (fireEvent) window.dispatchEvent(new Event(online ? 'online' : 'offline'));
}
