import { create } from 'zustand';

export type ToastType = 'success' | 'error' | 'info';

export interface Toast {
  id: number;
  type: ToastType;
  message: string;
}

interface ToastState {
  toasts: Toast[];
}

/** How long a toast stays unless clicked away. */
export const TOAST_LIFETIME_MS = 4000;

export const useToastStore = create<ToastState>()(() => ({ toasts: [] }));

// Ids are never reused while the front end runs, so a late timer can only ever
// remove the toast it was made for.
let nextId = 1;
const timers = new Map<number, ReturnType<typeof setTimeout>>();

function pushToast(type: ToastType = 'info', message: string): number {
  const id = nextId++;
  useToastStore.setState((state) => ({ toasts: [...state.toasts, { id, type, message }] }));
  timers.set(
    id,
    setTimeout(() => dismissToast(id), TOAST_LIFETIME_MS),
  );
  return id;
}

function dismissToast(id: number): void {
  const timer = timers.get(id);
  if (timer !== undefined) {
    clearTimeout(timer);
    timers.delete(id);
  }
  useToastStore.setState((state) =>
    state.toasts.some((toast) => toast.id === id)
      ? { toasts: state.toasts.filter((toast) => toast.id !== id) }
      : state,
  );
}

/** Removes every live toast at once (tests; nothing in the app needs it). */
function clearToasts(): void {
  for (const timer of timers.values()) clearTimeout(timer);
  timers.clear();
  useToastStore.setState({ toasts: [] });
}

export const ToastCenter = {
  pushToast,
  dismissToast,
  clearToasts,
  success: (message: string) => pushToast('success', message),
  error: (message: string) => pushToast('error', message),
  info: (message: string) => pushToast('info', message),
};
