import { isAxiosError } from 'axios';
import { ApiClient } from '../api/ApiClient';
import { currentUserId, useSessionStore } from '../session/SessionStore';
import { createPersistedStore } from '../store/persistedStore';
import { collectionPath, PulledCollections } from './collectionPaths';

export interface CollectionDoc {
  id: string;
  createdAt: string;
  [field: string]: unknown;
}

export type ActionType = 'ADD' | 'UPDATE' | 'DELETE';

/** One pending write of a collection. */
export interface CollectionAction {
  type: ActionType;
  collection: string;
  payload: Record<string, unknown>;
  /** Random UUID of the action; also its Idempotency-Key when it creates. */
  id: string;
  /** Who made it: only that user's session sends it. */
  userId?: string;
}

export interface CollectionsState {
  collections: Record<string, CollectionDoc[]>;
  actionQueue: CollectionAction[];
  isSyncing: boolean;
  lastSyncTime: number | null;

  setCollection(name: string, list: CollectionDoc[]): void;
  addDoc(name: string, doc: Record<string, unknown>): CollectionDoc;
  updateDoc(name: string, id: string, changes: Record<string, unknown>): void;
  deleteDoc(name: string, id: string): void;
  processQueue(): Promise<void>;
  syncAll(): Promise<void>;
}

export const OFFLINE_ALERT = 'You are offline. Cannot sync right now.';
export const SYNC_COMPLETE_ALERT = 'Sync complete! All data is up to date.';
export const SYNC_PROBLEM_ALERT = 'There was a problem syncing data with the server.';

export function initialCollections(): Record<string, CollectionDoc[]> {
  return { sales: [], invoices: [], estimates: [], clients: [], referrals: [], expenses: [], notifications: [], staff: [] };
}

function isOnline(): boolean {
  return typeof navigator === 'undefined' || navigator.onLine !== false;
}

function hasBody(data: unknown): boolean {
  return data !== undefined && data !== null && data !== '';
}

function describeFailure(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

/** Entries of another user wait for that user's session. */
function isOwn(action: CollectionAction, userId: string | null): boolean {
  return action.userId === undefined || action.userId === userId;
}

async function sendAction(action: CollectionAction): Promise<void> {
  const path = collectionPath(action.collection);
  const id = typeof action.payload?.id === 'string' ? action.payload.id : '';
  switch (action.type) {
    case 'ADD':
      console.log(`[Sync] Sending ADD payload to /${path}:`, action.payload);
      await ApiClient.post(`/${path}`, action.payload, { headers: { 'Idempotency-Key': action.id } });
      return;
    case 'UPDATE':
      await ApiClient.put(`/${path}/${id}`, action.payload);
      return;
    case 'DELETE':
      await ApiClient.delete(`/${path}/${id}`);
      return;
  }
}

export const useCollectionsStore = createPersistedStore<CollectionsState>(
  { name: 'kudiro-db-storage', persist: ['collections', 'actionQueue', 'lastSyncTime'] },
  (set, get) => {
    function enqueue(type: ActionType, collection: string, payload: Record<string, unknown>): CollectionAction {
      return { type, collection, payload, id: crypto.randomUUID(), userId: currentUserId() ?? undefined };
    }

    return {
      collections: initialCollections(),
      actionQueue: [],
      isSyncing: false,
      lastSyncTime: null,

      setCollection(name, list) {
        set((state) => ({ collections: { ...state.collections, [name]: list } }));
      },

      addDoc(name, fields) {
        const doc: CollectionDoc = {
          ...fields,
          id: typeof fields.id === 'string' && fields.id !== '' ? fields.id : crypto.randomUUID(),
          createdAt: new Date().toISOString(),
        };
        set((state) => ({
          collections: { ...state.collections, [name]: [...(state.collections[name] ?? []), doc] },
          actionQueue: [...state.actionQueue, enqueue('ADD', name, doc)],
        }));
        void get().processQueue();
        return doc;
      },

      updateDoc(name, id, changes) {
        set((state) => ({
          collections: {
            ...state.collections,
            [name]: (state.collections[name] ?? []).map((doc) => (doc.id === id ? { ...doc, ...changes, id } : doc)),
          },
          actionQueue: [...state.actionQueue, enqueue('UPDATE', name, { ...changes, id })],
        }));
        void get().processQueue();
      },

      deleteDoc(name, id) {
        set((state) => ({
          collections: { ...state.collections, [name]: (state.collections[name] ?? []).filter((doc) => doc.id !== id) },
          actionQueue: [...state.actionQueue, enqueue('DELETE', name, { id })],
        }));
        void get().processQueue();
      },

      async processQueue() {
        const { actionQueue, isSyncing } = get();
        if (actionQueue.length === 0 || !isOnline() || !useSessionStore.getState().isAuthenticated || isSyncing) return;
        const userId = currentUserId();
        set({ isSyncing: true });
        const finished = new Set<string>();
        try {
          for (const action of actionQueue.slice()) {
            if (!isOwn(action, userId)) continue;
            try {
              await sendAction(action);
              finished.add(action.id);
            } catch (failure) {
              const response = isAxiosError(failure) ? failure.response : undefined;
              if (response && hasBody(response.data)) {
                if (response.status === 400 || response.status === 500) {
                  console.warn('[Sync] Dropping permanently failed action from queue:', action);
                  finished.add(action.id);
                  continue;
                }
                window.alert(`Backend Sync Error:\n${JSON.stringify(response.data, null, 2)}`);
              } else {
                window.alert(`Sync Error: ${describeFailure(failure)}`);
              }
              break;
            }
          }
        } finally {
          // Actions queued while the run was out are kept behind the ones it left.
          set((state) => ({ actionQueue: state.actionQueue.filter((action) => !finished.has(action.id)), isSyncing: false }));
        }
      },

      async syncAll() {
        if (!isOnline()) {
          window.alert(OFFLINE_ALERT);
          return;
        }
        try {
          await get().processQueue();
          for (const name of PulledCollections) {
            const path = collectionPath(name);
            try {
              const response = await ApiClient.get(`/${path}`);
              const body: unknown = response.data;
              const data = body !== null && typeof body === 'object' ? (body as { data?: unknown }).data : undefined;
              const list = (data ?? body ?? []) as CollectionDoc[];
              get().setCollection(name, list);
            } catch (failure) {
              console.warn(`[SyncAll] Failed to fetch collection ${name} from /${path}`, failure);
            }
          }
          set({ lastSyncTime: Date.now() });
          window.alert(SYNC_COMPLETE_ALERT);
        } catch (failure) {
          console.error('[SyncAll]', failure);
          window.alert(SYNC_PROBLEM_ALERT);
        }
      },
    };
  },
);
