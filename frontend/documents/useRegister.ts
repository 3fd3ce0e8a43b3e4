import { useMemo } from 'react';
import { currentBusinessScope, useSessionStore } from '../core/session/SessionStore';
import { isCreationQueued, scopedCollection, useCollectionsStore, type CollectionDoc } from '../core/sync/CollectionsStore';
import type { DocumentKind } from './documentKinds';

export interface RegisterRow {
  doc: CollectionDoc;
  /** Its creation still waits to be sent: the service has no PDF of it yet. */
  queued: boolean;
  /** Number and client in lower case, made once per change of the register, not per keystroke. */
  searchKey: string;
}

/** The signed-in business's documents of one register, each with its sync state. */
export function useRegister(kind: DocumentKind): RegisterRow[] {
  const collections = useCollectionsStore((s) => s.collections);
  const actionQueue = useCollectionsStore((s) => s.actionQueue);
  const scopes = useCollectionsStore((s) => s.scopes);
  const user = useSessionStore((s) => s.user);
  const signedIn = useSessionStore((s) => s.isAuthenticated);
  return useMemo(() => {
    const docs = scopedCollection({ collections, actionQueue, scopes }, kind.collection, signedIn && user ? currentBusinessScope() : null);
    return docs.map((doc) => ({
      doc,
      queued: isCreationQueued(actionQueue, kind.collection, doc.id),
      searchKey: `${doc.id}\n${String(doc.client ?? '')}`.toLowerCase(),
    }));
  }, [collections, actionQueue, scopes, user, signedIn, kind.collection]);
}

/** By number or client, ignoring case (a search never spans the two: it holds no line break). */
export function searchRegister(rows: readonly RegisterRow[], search: string): RegisterRow[] {
  const needle = search.trim().toLowerCase();
  if (!needle) return rows as RegisterRow[];
  return rows.filter((row) => row.searchKey.includes(needle));
}
