// Fixtures for the selling and customers tests, over core's mocked service.
import { useSessionStore } from '../core/session/SessionStore';
import type { SessionUser } from '../core/session/types';
import { useToastStore } from '../core/toast/ToastCenter';

export { api, server } from '../test/server';

export const cashier: SessionUser = {
  _id: 'user-1',
  name: 'Tolu Cashier',
  role: 'CASHIER',
  businessId: 'biz-1',
  businessName: 'Mama Put Stores',
  branchId: 'branch-1',
  customPermissions: { create_sales: true, view_sales_history: true, view_customers: true, manage_customers: true },
  business: { _id: 'biz-1', name: 'Mama Put Stores', branches: [{ id: 'branch-1', name: 'Ikeja', location: '1 Allen Ave' }] },
};

export function signIn(user: SessionUser = cashier): void {
  useSessionStore.setState({ user, accessToken: 'token', refreshToken: 'refresh', isAuthenticated: true, isAuthReady: true });
}

export function signOut(): void {
  useSessionStore.setState({ user: null, accessToken: null, refreshToken: null, isAuthenticated: false });
}

export function toastTexts(type?: 'success' | 'error' | 'info'): string[] {
  return useToastStore
    .getState()
    .toasts.filter((t) => !type || t.type === type)
    .map((t) => t.message);
}
