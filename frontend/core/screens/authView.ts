import { create } from 'zustand';

export type AuthViewName = 'login' | 'register' | 'forgot' | 'verify-otp' | 'reset';

export interface AuthViewState {
  view: AuthViewName;
  /** The address whose password is being reset. */
  email: string;
  /** The verified code, carried from "verify-otp" to "reset". */
  otp: string;
  navigate: (view: AuthViewName, extra?: { email?: string; otp?: string }) => void;
  reset: () => void;
}

/** Which unauthenticated screen is shown; in memory only. */
export const useAuthView = create<AuthViewState>()((set) => ({
  view: 'login',
  email: '',
  otp: '',
  navigate: (view, extra) => set({ view, ...extra }),
  reset: () => set({ view: 'login', email: '', otp: '' }),
}));

export type Navigate = AuthViewState['navigate'];
