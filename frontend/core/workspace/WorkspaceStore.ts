import type { StateCreator } from 'zustand';
import { createPersistedStore } from '../store/persistedStore';
import { DefaultTabTitles } from './tabTitles';

export interface Tab {
  id: string;
  title: string;
  params?: Record<string, unknown>;
}

export interface WorkspaceNotification {
  id: string;
  type: string;
  icon: string;
  message: string;
  time: string;
  read: boolean;
}

export interface OpenTabOptions {
  title?: string;
  params?: Record<string, unknown>;
}

export interface WorkspaceState {
  openTabs: Tab[];
  activeTabId: string;
  expandedNavGroups: string[];
  /** true = dark mode; not kept across starts. */
  theme: boolean;
  /** When the last sync ended (ms since the epoch); the status bar shows it as a time of day. */
  syncStatus: { lastSyncAt: number };
  version: string;
  notifications: WorkspaceNotification[];
  showNotifications: boolean;
  showCommandPalette: boolean;
  showFab: boolean;
  cart: unknown[];

  openTab: (id: string, options?: OpenTabOptions) => void;
  closeTab: (id: string) => void;
  setActiveTab: (id: string) => void;
  toggleNavGroup: (key: string) => void;
  toggleTheme: () => void;
  sync: () => void;
  toggleNotifications: () => void;
  markNotificationRead: (id: string) => void;
  unreadCount: () => number;
  openCommandPalette: () => void;
  closeCommandPalette: () => void;
  toggleFab: () => void;
  closeFab: () => void;
  clearCart: () => void;
}

/** Only the tabs survive a restart. */
export type PersistedWorkspace = Pick<WorkspaceState, 'openTabs' | 'activeTabId'>;

export const WORKSPACE_STORAGE_KEY = 'kudiro-workspace';
export const FRONTEND_VERSION = '3.0.0';

/** Local time of day as two-digit hour and minute in the user's locale. */
export function clockTime(date: Date = new Date()): string {
  return date.toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' });
}

export const createWorkspaceState: StateCreator<WorkspaceState> = (set, get) => ({
  openTabs: [{ id: 'dashboard', title: 'Dashboard' }],
  activeTabId: 'dashboard',
  expandedNavGroups: ['sales'],
  theme: false,
  // A moment, not its text: formatting a time loads the locale's data, which start-up does not need.
  syncStatus: { lastSyncAt: Date.now() },
  version: FRONTEND_VERSION,
  notifications: [],
  showNotifications: false,
  showCommandPalette: false,
  showFab: false,
  cart: [],

  openTab: (id, options) => {
    if (get().openTabs.some((t) => t.id === id)) {
      // An open tab keeps the title and params of its first opening.
      set({ activeTabId: id });
      return;
    }
    const tab: Tab = { id, title: options?.title || DefaultTabTitles[id] || id };
    if (options?.params !== undefined) tab.params = options.params;
    set({ openTabs: [...get().openTabs, tab], activeTabId: id });
  },
  closeTab: (id) => {
    const { openTabs, activeTabId } = get();
    if (openTabs.length <= 1 || !openTabs.some((t) => t.id === id)) return;
    const remaining = openTabs.filter((t) => t.id !== id);
    set({
      openTabs: remaining,
      activeTabId: activeTabId === id ? remaining[remaining.length - 1].id : activeTabId,
    });
  },
  setActiveTab: (id) => set({ activeTabId: id }),
  toggleNavGroup: (key) => {
    const groups = get().expandedNavGroups;
    set({ expandedNavGroups: groups.includes(key) ? groups.filter((g) => g !== key) : [...groups, key] });
  },
  toggleTheme: () => set({ theme: !get().theme }),
  sync: () => set({ syncStatus: { lastSyncAt: Date.now() } }),
  toggleNotifications: () => set({ showNotifications: !get().showNotifications }),
  markNotificationRead: (id) =>
    set({ notifications: get().notifications.map((n) => (n.id === id ? { ...n, read: true } : n)) }),
  unreadCount: () => get().notifications.filter((n) => !n.read).length,
  openCommandPalette: () => set({ showCommandPalette: true }),
  closeCommandPalette: () => set({ showCommandPalette: false }),
  toggleFab: () => set({ showFab: !get().showFab }),
  closeFab: () => set({ showFab: false }),
  clearCart: () => set({ cart: [] }),
});

/** The workspace; its open tabs and active tab are kept under "kudiro-workspace". */
export const useWorkspaceStore = createPersistedStore<WorkspaceState>(
  { name: WORKSPACE_STORAGE_KEY, persist: ['openTabs', 'activeTabId'] },
  createWorkspaceState,
);
