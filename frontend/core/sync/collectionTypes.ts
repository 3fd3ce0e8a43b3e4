/** The shapes the collections store keeps and persists. */

export interface CollectionDoc {
  id: string;
  createdAt: string;
  /** Set on a creation the service refused: its message. The document exists only here. */
  syncError?: string;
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
  /** The business it was made for (`currentBusinessScope`). */
  scope?: string;
}

/** What the store keeps on this computer between runs. */
export interface PersistedCollections {
  collections: Record<string, CollectionDoc[]>;
  actionQueue: CollectionAction[];
  /** The business whose documents each collection holds. */
  scopes: Record<string, string>;
  lastSyncTime: number | null;
}

export const PersistedCollectionFields: ReadonlyArray<keyof PersistedCollections> = ['collections', 'actionQueue', 'scopes', 'lastSyncTime'];
