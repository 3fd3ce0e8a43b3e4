import { isAxiosError } from 'axios';
import { ApiClient } from '../api/ApiClient';
import { listOf, metaOf, payloadOf } from '../api/envelope';
import { currentBusinessScope, currentUserId, useSessionStore } from '../session/SessionStore';
import { create } from 'zustand';
import { collectionPath, PulledCollections, PulledRegisters } from './collectionPaths';
import { persistCollections } from './collectionsPersistence';
import type { ActionType, CollectionAction, CollectionDoc } from './collectionTypes';
import { mergePulled, queuedDocuments, queuedFor } from './registerMerge';

export type { ActionType, CollectionAction, CollectionDoc } from './collectionTypes';

export interface CollectionsState {
  collections: Record<string, CollectionDoc[]>;
  actionQueue: CollectionAction[];
  /** The business whose documents each collection holds; another business sees only its own queued work. */
  scopes: Record<string, string>;
  isSyncing: boolean;
  lastSyncTime: number | null;
  /** False until the copy kept on this computer has been read: until then the lists are incomplete. */
  isHydrated: boolean;

  setCollection(name: string, list: CollectionDoc[]): void;
  addDoc(name: string, doc: Record<string, unknown>): CollectionDoc;
  updateDoc(name: string, id: string, changes: Record<string, unknown>): void;
  deleteDoc(name: string, id: string): void;
  processQueue(): Promise<void>;
  syncAll(): Promise<void>;
  /** Pulls the signed-in business's invoices and estimates, keeping what is still queued. */
  pullRegisters(): Promise<void>;
}

/** Only the first few pages of a register are pulled; a page holds up to this many. */
export const REGISTER_PAGE_SIZE = 1000;
const REGISTER_PAGE_LIMIT = 100;

/** The signed-in business's documents of a collection, as screens should show them. */
export function scopedCollection(state: Pick<CollectionsState, 'collections' | 'actionQueue' | 'scopes'>, name: string, scope = currentBusinessScope()): CollectionDoc[] {
  if (scope !== null && state.scopes[name] === scope) return state.collections[name] ?? [];
  return queuedDocuments(state.actionQueue, name, scope);
}

/** True while the creation of that document waits in the queue (it is not on the service yet). */
export function isCreationQueued(queue: readonly CollectionAction[], name: string, id: string): boolean {
  return queue.some((action) => action.type === 'ADD' && action.collection === name && action.payload.id === id);
}

function messageOf(body: unknown): string {
  const message = body !== null && typeof body === 'object' ? (body as { message?: unknown }).message : undefined;
  if (Array.isArray(message)) return message.join(', ');
  return typeof message === 'string' && message !== '' ? message : 'The service refused this document.';
}

/** Follows renames made by the service: later writes of a renamed document go to its new id. */
function renamed(action: CollectionAction, renames: ReadonlyMap<string, string>): CollectionAction {
  const id = action.payload?.id;
  const to = typeof id === 'string' ? renames.get(`${action.collection}\u0000${id}`) : undefined;
  return to === undefined ? action : { ...action, payload: { ...action.payload, id: to } };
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

/** Sends one action; answers the body of a creation's answer. */
async function sendAction(action: CollectionAction): Promise<unknown> {
  const path = collectionPath(action.collection);
  const id = typeof action.payload?.id === 'string' ? action.payload.id : '';
  switch (action.type) {
    case 'ADD':
      return (await ApiClient.post(`/${path}`, action.payload, { headers: { 'Idempotency-Key': action.id } })).data;
    case 'UPDATE':
      await ApiClient.put(`/${path}/${id}`, action.payload);
      return;
    case 'DELETE':
      await ApiClient.delete(`/${path}/${id}`);
      return;
  }
}

const useStore = create<CollectionsState>()((set, get) => {
  function enqueue(type: ActionType, collection: string, payload: Record<string, unknown>): CollectionAction {
    return { type, collection, payload, id: crypto.randomUUID(), userId: currentUserId() ?? undefined, scope: currentBusinessScope() ?? undefined };
  }

  /** The signed-in business's list and its scope entry, for a write that changes it. */
  function ownList(state: CollectionsState, name: string): { list: CollectionDoc[]; scopes: Record<string, string> } {
    const scope = currentBusinessScope();
    const list = scopedCollection(state, name, scope);
    return { list, scopes: scope === null || state.scopes[name] === scope ? state.scopes : { ...state.scopes, [name]: scope } };
  }

  /** The service kept a creation under another id: the copy and its later writes follow it. */
  function renameDoc(name: string, from: string, to: string, scope: string | undefined) {
    set((state) => {
      const inScope = scope !== undefined && state.scopes[name] === scope;
      return {
        collections: inScope
          ? { ...state.collections, [name]: (state.collections[name] ?? []).map((doc) => (doc.id === from ? { ...doc, id: to } : doc)) }
          : state.collections,
        actionQueue: state.actionQueue.map((action) => renamed(action, new Map([[`${name}\u0000${from}`, to]]))),
      };
    });
  }

  function markRefused(action: CollectionAction, body: unknown) {
    const id = action.payload.id;
    set((state) => {
      if (action.scope === undefined || state.scopes[action.collection] !== action.scope) return {};
      const list = state.collections[action.collection] ?? [];
      return { collections: { ...state.collections, [action.collection]: list.map((doc) => (doc.id === id ? { ...doc, syncError: messageOf(body) } : doc)) } };
    });
  }

  return {
    collections: initialCollections(),
    actionQueue: [],
    scopes: {},
    isSyncing: false,
    lastSyncTime: null,
    isHydrated: false,

    setCollection(name, list) {
      const scope = currentBusinessScope();
      set((state) => ({ collections: { ...state.collections, [name]: list }, scopes: scope === null || state.scopes[name] === scope ? state.scopes : { ...state.scopes, [name]: scope } }));
    },

    addDoc(name, fields) {
      const doc: CollectionDoc = {
        ...fields,
        id: typeof fields.id === 'string' && fields.id !== '' ? fields.id : crypto.randomUUID(),
        createdAt: new Date().toISOString(),
      };
      set((state) => {
        const { list, scopes } = ownList(state, name);
        return { collections: { ...state.collections, [name]: [...list, doc] }, scopes, actionQueue: [...state.actionQueue, enqueue('ADD', name, doc)] };
      });
      void get().processQueue();
      return doc;
    },

    updateDoc(name, id, changes) {
      set((state) => {
        const { list, scopes } = ownList(state, name);
        return {
          collections: { ...state.collections, [name]: list.map((doc) => (doc.id === id ? { ...doc, ...changes, id } : doc)) },
          scopes,
          actionQueue: [...state.actionQueue, enqueue('UPDATE', name, { ...changes, id })],
        };
      });
      void get().processQueue();
    },

    deleteDoc(name, id) {
      set((state) => {
        const { list, scopes } = ownList(state, name);
        return {
          collections: { ...state.collections, [name]: list.filter((doc) => doc.id !== id) },
          scopes,
          actionQueue: [...state.actionQueue, enqueue('DELETE', name, { id })],
        };
      });
      void get().processQueue();
    },

    async processQueue() {
      // Before the kept copy is read, the queue and the lists are not all there.
      if (!get().isHydrated) await persistence.whenHydrated();
      const { actionQueue, isSyncing } = get();
      if (actionQueue.length === 0 || !isOnline() || !useSessionStore.getState().isAuthenticated || isSyncing) return;
      const userId = currentUserId();
      set({ isSyncing: true });
      const finished = new Set<string>();
      const renames = new Map<string, string>();
      try {
        for (const queued of actionQueue.slice()) {
          if (!isOwn(queued, userId)) continue;
          const action = renamed(queued, renames);
          try {
            const answer = await sendAction(action);
            finished.add(action.id);
            const kept = action.type === 'ADD' ? payloadOf<{ id?: unknown } | null>(answer)?.id : undefined;
            const sentId = action.payload.id;
            if (typeof kept === 'string' && typeof sentId === 'string' && kept !== sentId) {
              renames.set(`${action.collection}\u0000${sentId}`, kept);
              renameDoc(action.collection, sentId, kept, action.scope);
            }
          } catch (failure) {
            const response = isAxiosError(failure) ? failure.response : undefined;
            if (response && hasBody(response.data)) {
              if (response.status === 400 || response.status === 500) {
                console.warn('[Sync] Dropping permanently failed action from queue:', action);
                finished.add(action.id);
                if (action.type === 'ADD') markRefused(action, response.data);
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
        await get().pullRegisters();
        set({ lastSyncTime: Date.now() });
        window.alert(SYNC_COMPLETE_ALERT);
      } catch (failure) {
        console.error('[SyncAll]', failure);
        window.alert(SYNC_PROBLEM_ALERT);
      }
    },

    async pullRegisters() {
      if (!get().isHydrated) await persistence.whenHydrated();
      const scope = currentBusinessScope();
      if (scope === null) return;
      for (const name of PulledRegisters) {
        const path = collectionPath(name);
        const queuedAtStart = new Set(
          queuedFor(get().actionQueue, name, scope)
            .filter((action) => action.type === 'ADD')
            .map((action) => String(action.payload.id)),
        );
        try {
          const pulled: CollectionDoc[] = [];
          for (let page = 1; page <= REGISTER_PAGE_LIMIT; page += 1) {
            // A person who may not read a register is not told so at every sign-in.
            const response = await ApiClient.get(`/${path}`, { params: { page, limit: REGISTER_PAGE_SIZE }, suppressToast: true });
            const body: unknown = response.data;
            if (!Array.isArray(payloadOf(body))) throw new Error(`/${path} did not answer a list`);
            pulled.push(...listOf<CollectionDoc>(body));
            const meta = metaOf(body);
            if (!meta || page >= meta.lastPage) break;
          }
          // Another business signed in while the pull was out: its answer is not ours to keep.
          if (currentBusinessScope() !== scope) return;
          set((state) => {
            const local = state.scopes[name] === scope ? state.collections[name] ?? [] : [];
            const stillQueued = new Set(queuedFor(state.actionQueue, name, scope).map((action) => String(action.payload.id)));
            const sentDuringPull = new Set([...queuedAtStart].filter((id) => !stillQueued.has(id)));
            return {
              collections: { ...state.collections, [name]: mergePulled(pulled, local, state.actionQueue, name, scope, sentDuringPull) },
              scopes: { ...state.scopes, [name]: scope },
            };
          });
        } catch (failure) {
          console.warn(`[Sync] Failed to pull ${name} from /${path}:`, failure);
        }
      }
    },
  };
});

const persistence = persistCollections(useStore, 'kudiro-db-storage');

/** The collections store, kept on this computer one record per document and queued write. */
export const useCollectionsStore = Object.assign(useStore, persistence);
